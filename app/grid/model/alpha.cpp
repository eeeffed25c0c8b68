/*
 * Sorts an alpha into legal, too low or too high, words the refusal, and names the tools whose
 * value equals the current alpha or tails exactly.
 */
#include "grid/model/alpha.h"

namespace tw::commands {

AlphaCheck CheckAlpha(double alpha)
{
    // NaN fails each comparison, so the negated test catches it where alpha < kAlphaLowest would
    // let it pass as Ok.
    if (!(alpha >= kAlphaLowest))
        return AlphaCheck::TooLow;
    if (alpha > kAlphaHighest)
        return AlphaCheck::TooHigh;
    return AlphaCheck::Ok;
}

std::string_view AlphaMessage(AlphaCheck check)
{
    switch (check) {
    case AlphaCheck::TooLow:
        return "Alpha must be .001 or higher         ";
    case AlphaCheck::TooHigh:
        return "Alpha must be .49 or lower         ";
    case AlphaCheck::Ok:
        break;
    }
    return {};
}

std::string_view AlphaToolFor(double alpha)
{
    for (const auto &a : kFixedAlphas)
        if (alpha == a.value)
            return a.tool;
    return {};
}

std::string_view TailsToolFor(double tails)
{
    if (tails == 1.0)
        return kTailsTools[0];
    if (tails == 2.0)
        return kTailsTools[1];
    return {};
}

} // namespace tw::commands
