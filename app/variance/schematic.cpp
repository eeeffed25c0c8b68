/*
 * Turns the design's numbers and the state of the last passes into line coordinates and captions.
 * DrawICC picks the means or the binary routine by DataType and then applies the show flags, which
 * must come last because they blank captions already written. DrawTauSq works level by level on
 * the axis from EffectAxisOf, which is in logs for odds ratios. Range ends in both drawings go
 * through Between, as distance from the left end times twips per unit.
 */
#include "app/variance/schematic.h"

#include "app/variance/binaryicc.h"
#include "app/variance/iccsync.h"
#include "app/variance/numfmt.h"
#include "app/variance/tausync.h"

#include <cmath>

namespace tw::variance {

namespace {

using C = IccSheetCols;

const std::string kEight(8, ' ');
const std::string kTwo(2, ' ');
const std::string kFooterCentred = "Range includes 95% of units, shown centered on mean.";
const std::string kFooterMoved = "Range includes 95% of units.";
const std::string kTauFooterCentred = "Range includes 95% of effects, shown centered on mean.";
const std::string kTauFooterMoved = "Range includes 95% of effects.";

// The vertical centre of a level's row inside the schematic panel.
double RowCentre(const SchematicFrame &f, int k) { return f.RowTop[k] + f.RowHeight / 2 - f.Top; }

// A line between two values of an axis; an axis without a usable scale
// leaves the ends as they were.
RangeLine Between(double lo, double hi, double left, double scale, double y)
{
    RangeLine l;
    l.Y = y;
    if (std::isfinite(scale)) {
        l.X1 = (lo - left) * scale;
        l.X2 = (hi - left) * scale;
    }
    return l;
}

// The trailing blanks hold a right-aligned number off the edge.
PlacedCaption Right(const std::string &number) { return {number + kEight, AlignRightMiddle}; }
PlacedCaption Centred(const std::string &text) { return {text, AlignCentred}; }

void MeansIcc(const VarianceInputs &in, const IccState &st, const SchematicFrame &f, IccDrawing &d)
{
    // Decimals outside 0 to 5 give the empty pattern, hence the general number form.
    const std::string F = in.MeanDecimals >= 0 && in.MeanDecimals <= 5 ? DecFormats[in.MeanDecimals] : "";
    const double m = in.txtMean;
    const double s1 = in.txtMRange[1];
    // The axis is twice as wide as the level 1 span. With mean 100 and span 40 it runs from 60 to
    // 140, and on a width of 3855 the level 1 line goes from 963.75 to 2891.25. A zero span falls
    // back to one unit either side, which avoids dividing by zero; a negative or NaN span leaves
    // the axis unset.
    std::optional<double> lo, hi;
    if (s1 == 0)
        lo = m - 1, hi = m + 1;
    else if (s1 > 0)
        lo = m - s1, hi = m + s1;
    // NAN marks the missing axis: Between then leaves the line ends unset, and the mean line is
    // skipped below.
    const double scale = lo ? f.Width / (*hi - *lo) : NAN;
    const double left = lo.value_or(0);
    for (int k = 1; k <= 4; ++k) {
        const double s = in.txtMRange[k];
        d.pnlExample[k] = PlacedCaption{GetInsertICC(st, in.DataType, k, C::ExampleW, true), {}};
        d.LineRange[k] = Between(m - s / 2, m + s / 2, left, scale, RowCentre(f, k));
    }
    for (int k = 2; k <= 4; ++k) {
        const std::string icc = GetInsertICC(st, in.DataType, k, C::ICCW, true);
        if (in.IccMetric == 1)
            d.pnlICC[k] = Right(icc);
        else if (in.IccMetric == 2)
            d.pnlICC[k] = Centred(icc);
    }
    if (in.IccMetric == 1 || in.IccMetric == 2)
        for (int k = 1; k <= 4; ++k)
            d.pnlWidth[k] = Right(FormatNumber(in.txtMRange[k], st.MRangeFormat));
    if (std::isfinite(scale))
        d.LineMeanX = (m - left) * scale;
    if (lo) {
        d.pnlVal[0] = FormatNumber(*lo, F);
        d.pnlVal[1] = FormatNumber(m, F);
        d.pnlVal[2] = FormatNumber(*hi, F);
    }
}

void BinaryIcc(const VarianceInputs &in, const IccState &st, const SchematicFrame &f, IccDrawing &d)
{
    std::string footer = kFooterCentred;
    const double W = f.Width;
    const double p = in.txtPrev;
    // The ranges keep to the risks the power model allows, as the sheet does.
    const double bound = RiskBound(in.BinaryType, in.txtDelta);
    for (int k = 2; k <= 4; ++k) {
        const double s = in.txtMRange[k];
        const RiskRange r = GetRange(p, s, bound);
        // Ends that differ from p plus or minus s / 2 are no longer centred on the mean. One such
        // level changes the footer for the whole drawing.
        if (r.LL != p - s / 2 || r.UL != p + s / 2)
            footer = kFooterMoved;
        d.pnlExample[k] = PlacedCaption{GetInsertICC(st, in.DataType, k, C::ExampleW, true), {}};
        // Risks from 0 to 1 fill the panel, so the scale is the width itself: risk 0.2 falls at
        // 771 of 3855.
        d.LineRange[k] = Between(r.LL, r.UL, 0, W, RowCentre(f, k));
    }
    for (int k = 2; k <= 4; ++k) {
        const std::string icc = FormatNumber(in.txtICC[k], st.ICCFormat);
        const std::string span = FormatNumber(in.txtMRange[k], st.MRangeFormat);
        // The entry mode decides which of the two columns is right-aligned; the other is centred
        // behind two blanks.
        if (in.IccMetric == 1) {
            d.pnlICC[k] = Right(icc);
            d.pnlWidth[k] = Centred(kTwo + span);
        } else if (in.IccMetric == 2) {
            d.pnlICC[k] = Centred(kTwo + icc);
            d.pnlWidth[k] = Right(span);
        }
    }
    d.LineMeanX = p * W;
    d.pnlVal = {"0.00", "0.50", "1.00"};
    d.pnlFooter = footer;
}

} // namespace

IccDrawing DrawICC(const VarianceInputs &in, const IccState &st, const SchematicFrame &frame)
{
    IccDrawing d;
    if (in.DataType == 1)
        MeansIcc(in, st, frame, d);
    else if (in.DataType == 2)
        BinaryIcc(in, st, frame, d);
    // An empty text is written, not an unset caption, because unset would leave the old number on
    // show. An alignment chosen above is kept.
    if (st.ShowICC == 0)
        for (int k = 1; k <= 4; ++k)
            d.pnlICC[k] = PlacedCaption{"", d.pnlICC[k] ? d.pnlICC[k]->Align : std::nullopt};
    // Any value other than 0 or 1 leaves the panel's visibility as it was.
    if (st.ShowSpan == 1) {
        d.SchematicVisible = true;
    } else if (st.ShowSpan == 0) {
        for (int k = 1; k <= 4; ++k) {
            d.pnlWidth[k] = PlacedCaption{"", d.pnlWidth[k] ? d.pnlWidth[k]->Align : std::nullopt};
            d.pnlExample[k] = PlacedCaption{"", {}};
        }
        d.SchematicVisible = false;
    }
    return d;
}

std::optional<EffectAxis> EffectAxisOf(const VarianceInputs &in, double width)
{
    if (in.DataType == 1)
        return EffectAxis{in.txtd, -1, width / 2};
    // The axis runs from 0.1 to 10 in logs, so an odds ratio of 1 falls exactly in the middle.
    if (in.DataType == 2 && in.BinaryType == 1)
        return EffectAxis{std::log(in.txtOR), std::log(0.1), width / (std::log(10.0) - std::log(0.1))};
    if (in.DataType == 2 && in.BinaryType == 3)
        return EffectAxis{in.txtRD, -1, width / 2};
    return std::nullopt;
}

TauDrawing DrawTauSq(const VarianceInputs &in, const TauState &st, const SchematicFrame &frame)
{
    TauDrawing d;
    const std::optional<EffectAxis> axis = EffectAxisOf(in, frame.Width);
    const bool odds = in.DataType == 2 && in.BinaryType == 1;
    const bool rd = in.DataType == 2 && in.BinaryType == 3;
    bool moved = false;
    const int top = std::min(in.NumLevels, 4);
    // Lines start above the level of randomization and never below level 2: randomizing at 1 with
    // 3 levels draws levels 2 and 3. The cap of 4 keeps the index inside the arrays.
    for (int k = std::max(in.RandomizedAt + 1, 2); k <= top; ++k) {
        TauRangeLine line;
        line.Line.Y = RowCentre(frame, k);
        if (axis) {
            const double s = st.txtSpan[k];
            double lo = axis->Mean - s / 2, hi = axis->Mean + s / 2;
            // A risk difference cannot pass -1 or 1, so the range is shifted by the excess and
            // keeps its width: mean 0.8 with span 0.6 gives 0.5 to 1.1, drawn as 0.4 to 1.
            if (rd) {
                if (lo < -1) {
                    hi += std::fabs(lo + 1);
                    lo = -1;
                    moved = true;
                }
                if (hi > 1) {
                    lo -= hi - 1;
                    hi = 1;
                    moved = true;
                }
            }
            // Only the caption goes back to odds ratios; the line stays in logs to match the axis.
            // A span of ln 4 around an odds ratio of 1 reads as 0.5 to 2.
            const double shownLo = odds ? std::exp(lo) : lo, shownHi = odds ? std::exp(hi) : hi;
            d.pnlExample[k] = FormatNumber(shownLo, st.DRangeFormat) + " to " + FormatNumber(shownHi, st.DRangeFormat);
            line.Line = Between(lo, hi, axis->Left, axis->Scale, line.Line.Y);
        }
        if (st.ValidSpan[k] == 0)
            line.Colour = Rgb{255, 0, 0};
        else if (st.ValidSpan[k] == 1)
            line.Colour = Rgb{0, 0, 0};
        // Runs after the caption is built, so that a hidden level ends up with an empty one.
        if (st.ShowSpan[k] == 0) {
            d.pnlExample[k] = "";
            line.Visible = false;
        }
        d.LineRange[k] = line;
    }
    // Without an axis the levels still carry their row position, colour and visibility, but no
    // line ends or axis captions.
    if (!axis)
        return d;
    d.LineMeanX = (axis->Mean - axis->Left) * axis->Scale;
    if (in.DataType == 1)
        d.pnlVal = {"-1.0", "0.0", "1.0"};
    else if (odds)
        d.pnlVal = {"0.10", "1.0", "10.00"};
    else
        d.pnlVal = {"-1.00", "0.0", "1.00"};
    // For means the footer stays unset. Only risk differences can have been shifted, so odds
    // ratios get the centred wording.
    if (in.DataType == 2)
        d.pnlFooter = rd && moved ? kTauFooterMoved : kTauFooterCentred;
    return d;
}

} // namespace tw::variance
