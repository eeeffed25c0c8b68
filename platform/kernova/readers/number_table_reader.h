// A plain table of numbers, as Octave's load reads one: rows of numbers
// separated by blanks, tabs or commas, the same count on each; '%' and '#'
// begin a comment that runs to the end of its line; lines end in line feeds,
// carriage returns or both. Read by the engine's own reader; no interpreter
// is needed.
#pragma once

#include "readers/wall.h"

#include <string>
#include <string_view>

#include <octave/oct.h>

namespace kernova {

// The table BYTES hold; throws LoadRefusal.
Matrix read_number_table(std::string_view bytes);

// The name load gives the table of FILE: its name without folder and
// extension, every character but letters, digits and '_' made '_', and an
// "X" before it unless it starts with a letter and is no keyword.
std::string table_name(const std::string &file);

} // namespace kernova
