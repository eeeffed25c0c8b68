#pragma once
// The control-group mean dialog's arithmetic and notes.
#include <optional>
#include <string>

namespace tw::variance {

// The dialog counts decimals from 0 to 4: one fewer (direction -1) or one
// more (+1) than `current`, kept in that range.
int StepMeanDecimals(int current, int direction);

// v written with n fixed decimals and read back.
double RoundedToDecimals(double v, int n);

// The note the dialog writes while the span is edited (two blanks after the
// first sentence): " is ..." while typing, " is " + the standard deviation in
// the general number form + "." once the box is left. Level names as entered.
std::string SpanNote(const std::string &level1, const std::string &level2, std::optional<double> span);

} // namespace tw::variance
