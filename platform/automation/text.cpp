/*
 * Converts text between UTF-16 code units, UTF-8 and single Windows-1252 bytes, and compares ASCII
 * names. The byte conversions share one table, kHigh: FromAnsi indexes it and ToAnsi searches it,
 * so a byte turned into a character comes back as the same byte. No function reports bad input: a
 * character with no byte becomes '?', and a byte that cannot start a UTF-8 sequence becomes
 * U+FFFD.
 */
#include "text.h"

#include <array>

namespace tw::automation {

namespace {

// Windows-1252 positions 0x80 to 0x9F; 0 marks the five unused positions.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

unsigned char ToAnsi(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  // The index found gives the byte: 0x20AC at index 0 yields 0x80, and 0x0178 at index 31 yields
  // 0x9F.
  for (std::size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == c && c != 0) return static_cast<unsigned char>(0x80 + i);
  // The unused positions map to themselves, as the system's tables do.
  if (c >= 0x80 && c <= 0x9F && kHigh[c - 0x80] == 0) return static_cast<unsigned char>(c);
  // Each half of a surrogate pair ends here too, so a character above U+FFFF becomes two question
  // marks in the string overload.
  return '?';
}

char16_t FromAnsi(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) {
    char16_t c = kHigh[b - 0x80];
    return c ? c : static_cast<char16_t>(b);
  }
  return static_cast<char16_t>(b);
}

std::string ToAnsi(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char16_t c : s) out.push_back(static_cast<char>(ToAnsi(c)));
  return out;
}

Bstr FromAnsi(std::string_view s) {
  Bstr out;
  out.reserve(s.size());
  for (char c : s) out.push_back(FromAnsi(static_cast<unsigned char>(c)));
  return out;
}

Bstr FromUtf8(std::string_view s) {
  Bstr out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    // Unsigned, because a negative char would pass the b < 0x80 test below.
    auto b = static_cast<unsigned char>(s[i]);
    // These defaults stand when no branch matches, as for a lead byte too near the end: one U+FFFD
    // comes out and the loop still moves on by one byte.
    char32_t cp = 0xFFFD;
    std::size_t len = 1;
    if (b < 0x80) {
      cp = b;
    } else if ((b >> 5) == 0x6 && i + 1 < s.size()) {
      cp = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
      len = 2;
    } else if ((b >> 4) == 0xE && i + 2 < s.size()) {
      // E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
      cp = ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
      len = 3;
    } else if ((b >> 3) == 0x1E && i + 3 < s.size()) {
      cp = ((b & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
           ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
      len = 4;
    }
    i += len;
    if (cp >= 0x10000) {
      // Above U+FFFF the character takes two units: 0x1F600 leaves 0xF600, whose top ten bits give
      // 0xD83D and low ten bits 0xDE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t cp = s[i];
    // A surrogate without its partner is not joined; it takes the three-byte form below, which
    // FromUtf8 turns back into the same unit.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Only A to Z fold, whatever the locale; bytes of non-ASCII letters must match exactly.
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace tw::automation
