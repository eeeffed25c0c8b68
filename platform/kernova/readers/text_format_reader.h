// Octave's text format, read by the engine's own reader: the file as save
// ("-text") writes it, one "# name:" and "# type:" line per value, then the
// header lines of that type and its data, read by their declared counts. The
// reader builds every value itself from numbers and texts; a type that is no
// data, a line not where save puts it, a count beyond the bytes left or a
// nesting beyond kDeepestNesting is refused before anything is made of it.
// No interpreter is needed.
#pragma once

#include "readers/wall.h"

#include <string>
#include <string_view>
#include <vector>

#include <octave/oct.h>

namespace kernova {

// Cells and structs inside one another, at most.
inline constexpr int kDeepestNesting = 256;

struct LoadedValue
{
    std::string name;
    octave_value value;
    bool global = false; // saved as a global variable
};

// True when BYTES are a file in the text format: the header save writes by
// default, or a line naming a value ("# name: "). Whatever precedes the first
// such line is the header, as save_header_format_string makes it.
bool is_text_format(std::string_view bytes);

// Every value of the file, in its order; throws LoadRefusal.
std::vector<LoadedValue> read_text_format(std::string_view bytes);

} // namespace kernova
