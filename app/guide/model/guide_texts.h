// The guide's and the details window's fixed texts: one catalogue of verbatim
// fragments, filled by the one formatter.
#pragma once

#include "texts/catalogue.h"

#include <initializer_list>
#include <set>
#include <string>

namespace tw::guide {

// The catalogue built into the program.
const tw::texts::Catalogue &catalogue();
// The text of a key, its markers filled with the values.
std::string T(const std::string &key, std::initializer_list<std::string> values = {});
// Records every key asked for while set (tests check the catalogue with it).
void trackKeys(std::set<std::string> *keys);

inline const std::string PB = "\r\r"; // paragraph break
inline const std::string LB = "\r";   // line break

} // namespace tw::guide
