// What load may read: Octave's text format holding data only, and plain
// tables of numbers.
#pragma once

#include <string>

namespace kernova {

// Why a file in another format is refused.
inline constexpr char kLoadFormats[] = "the engine loads Octave's text format and plain tables of numbers only";

// Empty when BYTES, the whole of a file, hold data only, as far as Octave
// would read them; else why not. Binary and compressed formats are refused whole (MAT version 4 by its
// header as Octave recognises it). In the text format every keyword Octave's
// reader could take is checked: a type that is no data, a value declared
// larger than the file holds. The characters of texts are data, not
// keywords, where the file is laid out as save writes it: then Octave reads
// them by their declared lengths and nothing in them is a keyword.
std::string why_not_data(const std::string &bytes);

} // namespace kernova
