// The message buffer every entry point writes its failure into.
#pragma once

#include "kernova.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace kernova {

// Writes text into a message buffer of kKernovaMessageSize characters,
// truncated and NUL-terminated; returns the number of characters written.
inline int write_message(char *buffer, std::string_view text)
{
    std::size_t n = std::min<std::size_t>(text.size(), kKernovaMessageSize - 1);
    // Never cut a UTF-8 sequence in two.
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    if (buffer) {
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<int>(n);
}

} // namespace kernova
