// The small tools every report builder writes with: the catalogue of fixed
// sentences, the one formatter, names in lower case and number formats.
#pragma once

#include "reportinputs.h"

#include <initializer_list>
#include <string>

namespace tw::reports {

// The sentence of that key, verbatim.
const std::string &T(const std::string &key);
// The sentence with its markers filled in one pass.
std::string F(const std::string &key, std::initializer_list<std::string> values);

// A name in lower case, as sentences insert it.
std::string lower(const std::string &s);
// One carriage return for 1, two for 2, nothing otherwise.
void AddLineBreaks(std::string &text, int count);
// The shortest decimal form (20, 2.5).
std::string plain(double v);
// Fixed decimals, halves away from zero.
std::string fixed(double v, int decimals);
// A number pattern such as "0.000" applied to v.
std::string pattern(double v, const std::string &pat);
// Money as the main window writes it, rounded to a whole amount (halves to
// the even neighbour).
std::string money(const ReportInputs &in, double v);
// Two doubles equal to nine places: a value typed or stepped in a box
// is never compared bit for bit.
bool same(double a, double b);

// Without leading and trailing blanks.
std::string trimmed(const std::string &s);
// Texts of the ICC work sheet (with units where asked) and of the
// tau-squared work sheet; empty when the report has no sheet.
std::string IccText(const ReportInputs &in, int k, int col, bool points = true);
std::string TauText(const ReportInputs &in, int k, int col);

// The level's name as entered and in lower case (level 1..4).
inline const std::string &Name(const ReportInputs &in, int k) { return in.level.at(k).name; }
inline std::string name(const ReportInputs &in, int k) { return lower(in.level.at(k).name); }

} // namespace tw::reports
