/*
 * Keeps the lowest allowed risk in range, builds the texts that quote it, and stores typed limits.
 * ApplyDelta clamps first, so the captions and the reset message quote the clamped value, not the
 * typed one.
 */
#include "app/variance/risklimits.h"

#include "app/variance/binaryicc.h"
#include "app/variance/numfmt.h"
#include "app/variance/texts.h"

#include <cmath>

namespace tw::variance {

double ClampDelta(double delta)
{
    if (!(delta >= MinDelta))
        return MinDelta;
    if (delta > MaxDelta)
        return MaxDelta;
    return delta;
}

std::string DeltaMenuCaption(double delta)
{
    return Fill(Text::DeltaMenuCaption, {FormatNumber(delta, "0.0000"), FormatNumber(1 - delta, "0.0000")});
}

DeltaTexts GoDisplay(double delta)
{
    DeltaTexts t;
    t.Title = TextOf(Text::DeltaTitle);
    t.OddsRatioOnly = TextOf(Text::DeltaOddsRatioOnly);
    t.Instruction = TextOf(Text::DeltaInstruction);
    t.Consequences = Fill(Text::DeltaConsequences, {FormatNumber(delta, "0.0000"), FormatNumber(1 - delta, "0.0000")});
    return t;
}

const std::string &DeltaInProcessText() { return TextOf(Text::DeltaInProcess); }

DeltaApplyResult ApplyDelta(double typed, int index)
{
    DeltaApplyResult r;
    r.Delta = ClampDelta(typed);
    // A typed NaN equals nothing, so it too counts as reset.
    r.Reset = !(r.Delta == typed);
    r.MenuCaption = DeltaMenuCaption(r.Delta);
    r.Texts = GoDisplay(r.Delta);
    if (r.Reset)
        r.ResetMessage = Fill(Text::DeltaReset, {FormatNumber(r.Delta, "0.0000")});
    // Ok hides the dialog only if the typed value stood: 0.5 becomes 0.1, with a message and no
    // hiding.
    r.Hide = index == 0 && !r.Reset;
    return r;
}

bool StoreTypedLimit(RiskLimits &limits, int level, double LL, double UL)
{
    // Both limits are tested before either is stored, so a refused pair leaves no half-updated
    // level.
    if (level < 2 || level > 4 || !std::isfinite(LL) || !std::isfinite(UL))
        return false;
    limits.txtLL[level] = LL;
    limits.txtUL[level] = UL;
    return true;
}

} // namespace tw::variance
