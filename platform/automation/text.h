// Text as automation values carry it (UTF-16 code units, like a BSTR), and the
// single-byte code page in which text crosses to narrow-character partners.
#pragma once

#include <string>
#include <string_view>

namespace tw::automation {

// A BSTR: a counted UTF-16 string that may hold NUL characters.
using Bstr = std::u16string;

Bstr FromUtf8(std::string_view s);
std::string ToUtf8(std::u16string_view s);

// The single-byte character set standing in for the ANSI code page
// (Windows-1252). A character it cannot represent gives '?'.
unsigned char ToAnsi(char16_t c);
char16_t FromAnsi(unsigned char b);
std::string ToAnsi(std::u16string_view s);
Bstr FromAnsi(std::string_view s);

// Case-insensitive comparison of ASCII names, as member names are matched.
bool EqualNoCase(std::string_view a, std::string_view b);

}  // namespace tw::automation
