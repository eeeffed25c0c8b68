#pragma once
// One formatter for every fixed text of the program: {0} ... {99} mark where
// values go, and a value is copied as it is, never searched for markers again,
// so a name holding "{1}" or "%" stays that name.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tw::texts {

std::string Fill(std::string_view pattern, std::span<const std::string> values);
std::string Fill(std::string_view pattern, std::initializer_list<std::string> values);

// The marker numbers a pattern uses, in order of appearance.
std::vector<int> Markers(std::string_view pattern);

} // namespace tw::texts
