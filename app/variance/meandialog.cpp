/*
 * Supplies the mean dialog's arithmetic: stepping the decimals, rounding through formatted text,
 * and wording the span note.
 */
#include "app/variance/meandialog.h"

#include "app/variance/numfmt.h"
#include "app/variance/texts.h"

#include <algorithm>
#include <cstdlib>

namespace tw::variance {

int StepMeanDecimals(int current, int direction) { return std::clamp(current + (direction < 0 ? -1 : 1), 0, 4); }

double RoundedToDecimals(double v, int n)
{
    // Going through the text makes the value equal to what is displayed: 2.675 with 2 decimals
    // becomes 2.68.
    const std::string text = FormatNumber(v, PatternOfDecimals(std::clamp(n, 0, 4)));
    return std::strtod(text.c_str(), nullptr);
}

std::string SpanNote(const std::string &level1, const std::string &level2, std::optional<double> span)
{
    // A span of 40 ends the note with " is 10."
    const std::string tail = span ? " is " + FormatNumber(*span / 4, "") + "." : std::string(" is ...");
    return "The span is 4 standard deviations.  This span implies that the" + std::string(1, CR) +
           "standard deviation of " + LowerCase(level1) + " scores within " + LowerCase(level2) + tail;
}

} // namespace tw::variance
