/*
 * Makes tau-squared, the span of effects and omega agree on each blocked level, starting from
 * whichever of the three was entered. SynchTauSq derives the other two into TauState, checks them,
 * builds captions and fills the work sheet, then hands its box values back in a TauPassResult.
 * ApplyTo copies those values into the inputs. GetInsertTauSq reads the sheet and the formats left
 * in the same state, so it needs an earlier pass to have something to show. The number formats
 * also live in that state and are renewed near the end of a pass, after the captions are made.
 */
#include "app/variance/tausync.h"

#include "app/variance/numfmt.h"
#include "app/variance/texts.h"

#include <cmath>

namespace tw::variance {

namespace {

using C = TauSheetCols;

// 4 sqrt(tau); a negative tau-squared has no real span and shows as 0 (its
// level is flagged invalid).
double SpanOfTau(double tau) { return tau > 0 ? 4 * std::sqrt(tau) : 0.0; }

// Covers levels 2 to 4 and leaves element 0, the overall flag, alone; a caller that voids the rows
// must clear that one itself.
void SetRowFlags(TauState &st, double v)
{
    for (int k = 2; k <= 4; ++k)
        st.ValidTauSq[k] = st.ValidOmega[k] = st.ValidSpan[k] = st.ShowTauSq[k] = st.ShowSpan[k] = st.ShowOmega[k] =
            v;
}

// The centre of the example ranges, when the outcome has one.
std::optional<double> Centre(const VarianceInputs &in)
{
    if (in.DataType == 1)
        return in.txtd;
    // The odds ratio is centred on its logarithm, because the range is symmetric there: an odds
    // ratio of 2 gives about 0.693.
    if (in.DataType == 2 && in.BinaryType == 1)
        return std::log(in.txtOR);
    if (in.DataType == 2 && in.BinaryType == 3)
        return in.txtRD;
    // A risk ratio or two event rates have no centre, so the sheet's limit columns are not written
    // for them.
    return std::nullopt;
}

// The entered quantity takes its format from the decimals of its level 1 box, while the derived
// one gets a fixed format. With omega entered, or decimals outside the accepted range, the format
// of the previous pass stays in force.
void SetFormats(const VarianceInputs &in, TauState &st)
{
    const bool means = in.DataType == 1;
    if (in.DataType == 1 || in.DataType == 2) {
        if (in.TauSqMetric == 1) {
            const int d = in.TauSqDecimals[1];
            if (d >= 1 && d <= 5)
                st.TauSqFormat = DecFormats[d];
            st.EffectSpanFormat = means ? "0.00" : "0.000";
        } else if (in.TauSqMetric == 2) {
            st.TauSqFormat = means ? "0.0000" : "0.00000";
            const int d = in.DRangeDecimals[1];
            if (d >= 1 && d <= 3)
                st.EffectSpanFormat = DecFormats[d];
        }
    }
    // The limits show one decimal more than the span, so 0.00 leads to 0.000, except that binary
    // data stop at three decimals.
    if (st.EffectSpanFormat == "0.0")
        st.DRangeFormat = "0.00";
    else if (st.EffectSpanFormat == "0.00")
        st.DRangeFormat = "0.000";
    else if (st.EffectSpanFormat == "0.000")
        st.DRangeFormat = means ? "0.0000" : "0.000";
}

} // namespace

// Blocked levels start just above the assignment level: four levels randomized at 2 give a first
// blocked level of 3. A pair not listed, such as three levels randomized at 3, keeps the defaults
// and counts as having no blocking.
BlockingOfDesign DeriveBlocking(int L, int at)
{
    BlockingOfDesign b;
    if (L == 2 && at == 1)
        b = {0, 2, 2};
    else if (L == 3 && at == 1)
        b = {2, 2, 2};
    else if (L == 3 && at == 2)
        b = {1, 3, 2};
    else if (L == 4 && at == 1)
        b = {5, 2, 2};
    else if (L == 4 && at == 2)
        b = {4, 3, 2};
    else if (L == 4 && at == 3)
        b = {3, 4, 2};
    return b;
}

// With L = 3, an ICC of 0.2 at level 2 and 0.1 at level 3, level 2 gets 0.7 and level 3 gets 0.9.
double WithinShare(const LevelValues &icc, int k, int L)
{
    double sum = 0;
    for (int j = k; j <= L; ++j)
        sum += icc[j];
    return 1 - sum;
}

TauPassResult SynchTauSq(const VarianceInputs &in, double iccOverall, TauState &st)
{
    TauPassResult r;
    FirstMessage msg;
    auto offer = [&](Text t) { msg.Offer(TextOf(t)); };

    const BlockingOfDesign b = DeriveBlocking(in.NumLevels, in.RandomizedAt);
    st.BlockedCase = b.BlockedCase;
    st.FirstBlockedLevel = b.FirstBlockedLevel;
    st.HasBlocking = b.HasBlocking;
    // Element 0 is reset as well, and before the blocking test, so a design without blocking
    // returns with its overall flag valid.
    st.ValidTauSq = {1, 1, 1, 1, 1};
    if (b.HasBlocking == 1) {
        // Nothing is written, so the sheet's redraw is left as it was.
        r.HideWindow = true;
        return r;
    }
    // Redraw stays off until the matching SetRedraw(2) at the end; the return above comes before
    // this call so that the two stay paired.
    st.Sheet.SetRedraw(0);
    const int L = in.NumLevels;
    const int first = b.FirstBlockedLevel;
    const int mode = in.TauSqMetric;
    SetRowFlags(st, 1);

    const bool iccOk = iccOverall == 1;
    // With a bad ICC nothing is recomputed: the derived values of the previous pass stay in the
    // state and are what the write-back below uses.
    if (iccOverall == 0) {
        offer(Text::TauIccInvalid);
        SetRowFlags(st, 0);
        st.ValidTauSq[0] = 0;
    }
    if (iccOk) {
        // At a zero ICC, an entered tau-squared or span still stands and just omega is lost. If
        // omega was the entry, nothing can be derived from it and the whole level is refused.
        for (int k = first; k <= L; ++k) {
            if (in.txtICC[k] != 0)
                continue;
            if (mode == 1 || mode == 2) {
                st.ValidOmega[k] = st.ShowOmega[k] = 0;
            } else if (mode == 3) {
                st.ValidTauSq[k] = st.ValidOmega[k] = st.ValidSpan[k] = 0;
                st.ShowTauSq[k] = st.ShowOmega[k] = st.ShowSpan[k] = 0;
                offer(Text::TauOmegaUndefined);
            }
        }
        for (int k = first; k <= L; ++k) {
            const double icc = in.txtICC[k];
            const double W = WithinShare(in.txtICC, k, L);
            double tau;
            if (mode == 1 || mode == 2) {
                if (mode == 1) {
                    tau = in.txtTauSq[k];
                    st.txtSpan[k] = SpanOfTau(tau);
                } else {
                    const double s = in.txtDRange[k];
                    // Inverts SpanOfTau: a span of 0.8 gives 0.64 / 16 = 0.04, and 4 sqrt(0.04) is
                    // 0.8 again.
                    tau = s * s / 16;
                    // The sign is kept here because squaring loses it: a span of -0.8 also gives
                    // 0.04, and the later check refuses the level by its span.
                    st.txtSpan[k] = s;
                }
                st.txtTauSq[k] = tau;
                if (icc > 0) {
                    // With an ICC of 0.2 at a single blocked level, W is 0.8 and a tau-squared of
                    // 0.04 gives omega 0.8 * 0.04 / 0.2 = 0.16. The omega branch below runs this
                    // backwards.
                    st.txtOmega[k] = W * tau / icc;
                } else {
                    st.txtOmega[k] = 0;
                    st.ValidOmega[k] = 0;
                }
            } else if (mode == 3) {
                const double omega = in.txtOmega[k];
                tau = icc * omega / W;
                st.txtTauSq[k] = tau;
                st.txtSpan[k] = SpanOfTau(tau);
                st.txtOmega[k] = omega;
            }
        }
    }

    for (int k = 2; k <= 4; ++k) {
        r.AlignTauSq[k] = mode == 1 ? AlignRightMiddle : AlignCentred;
        r.AlignWidth[k] = mode == 2 ? AlignRightMiddle : AlignCentred;
        r.AlignOmega[k] = mode == 3 ? AlignRightMiddle : AlignCentred;
    }

    // A risk difference lies between -1 and 1, so its span has to stay under 2. A tau-squared of
    // 0.25 gives a span of 2 and is refused; 0.24 gives about 1.96 and passes.
    if (iccOk && in.DataType == 2 && in.BinaryType == 3) {
        for (int k = first; k <= L; ++k)
            if (st.txtSpan[k] > 1.99) {
                st.ValidTauSq[k] = st.ValidSpan[k] = 0;
                offer(Text::TauRdRange);
            }
    }

    // write-back to the main window (also after a failed ICC gate)
    VarianceInputs now = in;
    // The entered quantity gets no write, so the user's own box stays as typed. Each derived value
    // also goes into the local copy, since the sheet below must show the new values while the
    // caller's inputs are still unchanged.
    for (int k = first; k <= L; ++k) {
        auto put = [&](LevelWrites &w, LevelValues &box, double v) {
            w[k] = v;
            box[k] = v;
        };
        if (mode == 1) {
            put(r.txtDRange, now.txtDRange, st.txtSpan[k]);
            put(r.txtOmega, now.txtOmega, st.txtOmega[k]);
        } else if (mode == 2) {
            put(r.txtTauSq, now.txtTauSq, st.txtTauSq[k]);
            put(r.txtOmega, now.txtOmega, st.txtOmega[k]);
        } else if (mode == 3) {
            put(r.txtDRange, now.txtDRange, st.txtSpan[k]);
            put(r.txtTauSq, now.txtTauSq, st.txtTauSq[k]);
        }
    }

    // captions, with the formats of the previous run
    const std::string blanks(8, ' ');
    for (int k = 2; k <= 4; ++k) {
        if (st.ShowTauSq[k] == 1)
            r.pnlTauSq[k] = FormatNumber(st.txtTauSq[k], st.TauSqFormat);
        else if (st.ShowTauSq[k] == 0)
            r.pnlTauSq[k] = "";
        if (st.ShowSpan[k] == 1)
            r.pnlWidth[k] = FormatNumber(st.txtSpan[k], st.EffectSpanFormat);
        else if (st.ShowSpan[k] == 0)
            r.pnlWidth[k] = "";
        auto entered = [&](double v, int decimals) {
            return FormatNumber(v, PatternOfDecimals(decimals)) + blanks;
        };
        // Replaces the caption just made for the entered column, whatever its show flag says,
        // using the decimals of the box itself. Omega captions are set in mode 3 alone; otherwise
        // they stay unset and the window keeps its old ones.
        if (mode == 1)
            r.pnlTauSq[k] = entered(now.txtTauSq[k], now.TauSqDecimals[k]);
        else if (mode == 2)
            r.pnlWidth[k] = entered(now.txtDRange[k], now.DRangeDecimals[k]);
        else if (mode == 3)
            r.pnlOmega[k] = entered(now.txtOmega[k], now.OmegaDecimals[k]);
    }

    // A negative value, or one that is not a number, has no real spread of
    // effects: the level is refused with its own message.
    for (int k = first; k <= L; ++k)
        if (!(st.txtTauSq[k] >= 0) || !(st.txtSpan[k] >= 0)) {
            // The negated comparisons also catch NaN, for which >= is false. This message is
            // offered last, so an earlier one takes precedence.
            st.ValidTauSq[k] = 0;
            offer(Text::TauNegative);
        }

    // Omega's flag counts when omega was entered; in the other modes a zero ICC may leave it
    // undefined without spoiling the pass.
    for (int k = first; k <= L; ++k)
        if (st.ValidTauSq[k] == 0 || st.ValidSpan[k] == 0 || (mode == 3 && st.ValidOmega[k] == 0))
            st.ValidTauSq[0] = 0;

    if (st.ValidTauSq[0] == 1) {
        r.Height = in.TauWindowBaseHeight;
        r.MessageVisible = false;
    } else {
        r.Height = in.TauWindowBaseHeight + 1000;
        r.MessageVisible = true;
        r.Message = msg.text;
    }

    // work sheet: within levels
    WorkSheet &s = st.Sheet;
    const std::optional<double> centre = Centre(now);
    for (int k = first; k <= L; ++k) {
        const int row = SheetRow(k);
        s.SetText(row, C::LevelW, now.LevelNames[k - 1]);
        s.SetNumber(row, C::TauSqW, now.txtTauSq[k]);
        s.SetNumber(row, C::SpanW, now.txtDRange[k]);
        s.SetNumber(row, C::OmegaW, now.txtOmega[k]);
        if (centre) {
            // the odds ratio's range is on the log scale, from the window's span
            const bool logOdds = now.DataType == 2 && now.BinaryType == 1;
            const double sk = logOdds ? st.txtSpan[k] : now.txtDRange[k];
            s.SetNumber(row, C::LLW, *centre - sk / 2);
            s.SetNumber(row, C::ULW, *centre + sk / 2);
        }
    }
    // across levels, summed from the top down
    double tcum = 0;
    // Variances add up but spans do not, so the span is taken from the running sum: 0.04 at level
    // 3 and 0.05 at level 2 give 0.09 in row 2, a span of 1.2.
    for (int k = L; k >= first; --k) {
        tcum = k == L ? now.txtTauSq[L] : now.txtTauSq[k] + tcum;
        const double scum = SpanOfTau(tcum);
        const int row = SheetRow(k);
        s.SetText(row, C::LevelA, now.LevelNames[k - 1]);
        s.SetNumber(row, C::TauSqA, tcum);
        s.SetNumber(row, C::SpanA, scum);
        s.SetNumber(row, C::OmegaA, 0);
        if (centre) {
            s.SetNumber(row, C::LLA, *centre - scum / 2);
            s.SetNumber(row, C::ULA, *centre + scum / 2);
        }
    }

    // Must follow the captions, which use the old formats; the sheet takes the new ones at once.
    SetFormats(in, st);
    s.SetPattern(C::TauSqW, st.TauSqFormat);
    s.SetPattern(C::TauSqA, st.TauSqFormat);
    s.SetPattern(C::LLW, st.DRangeFormat);
    s.SetPattern(C::ULW, st.DRangeFormat);
    s.SetPattern(C::LLA, st.DRangeFormat);
    s.SetPattern(C::ULA, st.DRangeFormat);
    s.SetPattern(C::SpanW, st.EffectSpanFormat);
    s.SetPattern(C::SpanA, st.EffectSpanFormat);
    s.SetRedraw(2);
    r.DrawTauSq = true;
    return r;
}

// An unset element leaves its box alone, which is how the entered quantity survives.
void ApplyTo(const TauPassResult &r, VarianceInputs &in)
{
    for (size_t k = 1; k <= 4; ++k) {
        WriteBack(in.txtTauSq[k], r.txtTauSq[k]);
        WriteBack(in.txtDRange[k], r.txtDRange[k]);
        WriteBack(in.txtOmega[k], r.txtOmega[k]);
    }
}

std::string GetInsertTauSq(const TauState &st, int DataType, int BinaryType, int xrow, int xCol)
{
    const WorkSheet &s = st.Sheet;
    const int row = SheetRow(xrow);
    const bool binary = DataType == 2;
    const bool odds = binary && BinaryType == 1;
    const bool other = binary && BinaryType != 1 && BinaryType != 3;
    auto shown = [&](int c) { return s.DisplayText(row, c); };
    // Odds ratio limits are stored as logarithms and turned back here: -0.4 and 0.4 read as "0.67
    // to 1.49" with two decimals. Other limits are shown as the sheet formats them.
    auto example = [&](int ll, int ul) {
        if (odds)
            return FormatNumber(std::exp(s.Number(row, ll)), st.DRangeFormat) + " to " +
                   FormatNumber(std::exp(s.Number(row, ul)), st.DRangeFormat);
        return shown(ll) + " to " + shown(ul);
    };
    switch (xCol) {
    case C::LevelW:
    case C::TauSqW:
    case C::TauSqA:
    case C::SpanW:
    case C::SpanA:
        return other ? std::string() : shown(xCol);
    case C::ExampleW:
        return other ? std::string() : example(C::LLW, C::ULW);
    case C::ExampleA:
        return other ? std::string() : example(C::LLA, C::ULA);
    // Columns not listed above return their sheet text even for outcomes without a centre.
    default:
        return shown(xCol);
    }
}

} // namespace tw::variance
