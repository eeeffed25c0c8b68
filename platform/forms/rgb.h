// A colour as red, green and blue, each 0 to 255: the arithmetic libraries
// name colours with it without Qt.
#pragma once

namespace tw {

struct Rgb {
    int r = 0, g = 0, b = 0;
    // The colour as one number, red in the lowest byte.
    int Long() const { return r + 256 * g + 65536 * b; }
    friend bool operator==(const Rgb &, const Rgb &) = default;
};

} // namespace tw
