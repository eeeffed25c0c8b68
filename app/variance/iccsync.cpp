/*
 * Keeps ICCs, spans and standard deviations of the levels in step, whichever of them was entered,
 * and fills the work sheet from them. SynchICC works on a copy of the inputs: it clamps delta,
 * checks the effect size, converts through MeansStep or BinaryStep, and then lets Checks judge the
 * outcome and complete the sheet. The state is changed during the pass, but the caller's inputs
 * change only when ApplyTo is given the result. GetInsertICC, GetSDW and GetSDT read the finished
 * sheet, so they need a pass to have run first.
 */
#include "app/variance/iccsync.h"

#include "app/variance/binaryicc.h"
#include "app/variance/numfmt.h"
#include "app/variance/risklimits.h"
#include "app/variance/texts.h"

#include <charconv>
#include <cmath>

namespace tw::variance {

namespace {

using C = IccSheetCols;

// Red marks failures; blue replaces it when the message is only a truncation notice.
constexpr Rgb kDarkRed{192, 0, 0};
constexpr Rgb kDarkBlue{0, 0, 125};

bool LevelsOk(int L) { return L >= 2 && L <= 4; }

// Writes to the result and to the working copy alike. The copy lets Checks judge the new value in
// the same pass, and the result lets ApplyTo carry it to the caller.
void WriteBox(LevelWrites &w, LevelValues &box, int k, double v)
{
    w[k] = v;
    box[k] = v;
}

// Cumulative spans: C_1 from the total, C_L the top level's own span.
LevelValues CumulativeSpans(const LevelValues &sd, const LevelValues &span, double total, int L)
{
    LevelValues c{};
    c[1] = 4 * total;
    // Variances add, not spans: with L = 3 and SDs of 3 and 4 at levels 2 and 3, c[2] is 4 *
    // sqrt(9 + 16) = 20.
    for (int k = 2; k < L; ++k) {
        double v = 0;
        for (int j = k; j <= L; ++j)
            v += sd[j] * sd[j];
        c[k] = 4 * std::sqrt(v);
    }
    c[L] = span[L];
    return c;
}

// Writes the columns that CompleteSheet later reads back to derive the others. The total SD goes
// to row 5 whatever L is, and level rows above L are not touched.
void WriteCoreCells(WorkSheet &s, int L, const LevelValues &icc, const LevelValues &sd, double total,
                    const LevelValues &span, const LevelValues &cum)
{
    for (int k = 1; k <= L; ++k)
        s.SetNumber(SheetRow(k), C::ICCW, icc[k]);
    for (int k = 1; k <= L; ++k)
        s.SetNumber(SheetRow(k), C::SDW, sd[k]);
    s.SetNumber(SheetRow(5), C::SDW, total);
    for (int k = 1; k <= L; ++k)
        s.SetNumber(SheetRow(k), C::SpanW, span[k]);
    for (int k = 1; k <= L; ++k)
        s.SetNumber(SheetRow(k), C::SpanC, cum[k]);
}

// With IccMetric 1 the level 1 span and the ICCs are the entry and the other spans follow; with
// IccMetric 2 the spans are the entry and the ICCs follow. Any other metric writes nothing and
// leaves Converted unset.
void MeansStep(VarianceInputs &in, IccPassResult &r, IccState &st)
{
    const int L = in.NumLevels;
    LevelValues sd{}, span{}, icc{};
    double total = 0;
    if (in.IccMetric == 1) {
        in.txtSD = in.txtMRange[1] / 4;
        r.txtSD = in.txtSD;
        const double s1 = in.txtSD;
        // W is the share of the variance left to level 1, so the total variance is s1 * s1 / W. A
        // level 1 span of 40 and an ICC of 0.2 give s1 = 10, W = 0.8, a total SD of 11.18, and at
        // level 2 an SD of 5 and a span of 20. W must stay above 0, which SynchICC ensures by
        // calling GetOkICC first.
        double W = 1;
        for (int k = 2; k <= L; ++k)
            W -= in.txtICC[k];
        total = std::sqrt(s1 * s1 / W);
        sd[1] = s1;
        for (int k = 2; k <= L; ++k)
            sd[k] = std::sqrt(s1 * s1 * in.txtICC[k] / W);
        for (int k = 1; k <= L; ++k) {
            span[k] = 4 * sd[k];
            WriteBox(r.txtMRange, in.txtMRange, k, span[k]);
        }
        icc = in.txtICC;
        icc[1] = W;
    } else if (in.IccMetric == 2) {
        // The reverse of the branch above: spans of 40 and 20 give SDs of 10 and 5, a sum of 125
        // and a level 2 ICC of 25 / 125 = 0.2.
        double sum = 0;
        for (int k = 1; k <= L; ++k) {
            span[k] = in.txtMRange[k];
            sd[k] = span[k] / 4;
            sum += sd[k] * sd[k];
        }
        total = std::sqrt(sum);
        double W = 1;
        for (int k = 2; k <= L; ++k) {
            // With every span 0 there is no variance to share: the ICCs are 0.
            const double rho = sum > 0 ? sd[k] * sd[k] / (total * total) : 0.0;
            WriteBox(r.txtICC, in.txtICC, k, rho);
            icc[k] = rho;
            W -= rho;
        }
        icc[1] = W;
    } else {
        return;
    }
    r.Converted = true;
    WriteCoreCells(st.Sheet, L, icc, sd, total, span, CumulativeSpans(sd, span, total, L));
}

// Converts levels 2 to L between ICC and span, using p * (1 - p) as the total variance, then has
// GetLogitV place each span as limits and store its variance. Level 1 has no entry and gets fixed
// values at the end.
void BinaryStep(VarianceInputs &in, IccPassResult &r, IccState &st)
{
    const int L = in.NumLevels;
    if (in.IccMetric != 1 && in.IccMetric != 2)
        return;
    const double p = in.txtPrev;
    const double pq = p * (1 - p);
    const double sdP = std::sqrt(pq);
    LevelValues sd{}, span{}, icc{};
    RiskLimits &lim = st.Limits;
    const bool typed = in.IccMetric == 2 && in.RiskRangeMode == 2;

    for (int k = 2; k <= L; ++k) {
        // At p 0.5 an ICC of 0.04 gives an SD of 0.1 and a span of 0.4; the other branch takes a
        // span of 0.4 back to 0.04.
        if (in.IccMetric == 1) {
            icc[k] = in.txtICC[k];
            sd[k] = std::sqrt(icc[k]) * std::sqrt(pq);
            span[k] = 4 * sd[k];
        } else {
            span[k] = typed ? lim.txtUL[k] - lim.txtLL[k] : in.txtMRange[k];
            sd[k] = span[k] / 4;
            icc[k] = sd[k] * sd[k] / (sdP * sdP);
            WriteBox(r.txtICC, in.txtICC, k, icc[k]);
        }
    }
    // The total is passed as 0 because element 1 of the result is replaced below before it reaches
    // the sheet.
    const LevelValues cum = CumulativeSpans(sd, span, 0, L);

    for (int k = 2; k <= L; ++k) {
        const LogitResult g =
            GetLogitV(span[k], p, lim.txtLL[k], lim.txtUL[k], in.txtDelta, in.IccMetric, in.RiskRangeMode);
        // LogitVar is replaced only when a variance was computed; otherwise the earlier value
        // stays and is also what txtVariance receives.
        if (g.HasLogitV)
            st.LogitVar[k - 1] = g.LogitV;
        st.LogitValid[k - 1] = g.ValidLogit;
        st.LogitError[k - 1] = g.ErrorLogit;
        // Warnings are indexed by k, unlike the k - 1 of the arrays above, because element 0 is
        // the flag Checks sets for the whole pass.
        st.LogitWarning[k] = g.WarningLogit;
        // Typed limits are the user's entry and are not overwritten; only limits derived from a
        // span are stored.
        if (g.LimitsWritten) {
            lim.txtLL[k] = g.LL;
            lim.txtUL[k] = g.UL;
        }
        lim.txtVariance[k] = st.LogitVar[k - 1];
    }
    // The span box follows the entry: derived from the ICC, or from typed
    // limits, so the checks judge the span actually in use.
    if (in.IccMetric == 1 || typed)
        for (int k = 2; k <= L; ++k)
            WriteBox(r.txtMRange, in.txtMRange, k, span[k]);

    double W = 1;
    for (int k = 2; k <= L; ++k)
        W -= icc[k];
    icc[1] = W;
    sd[1] = 0;
    span[1] = 1;
    LevelValues cumCells = cum;
    cumCells[1] = 1;
    r.Converted = true;
    WriteCoreCells(st.Sheet, L, icc, sd, std::sqrt(p * (1 - p)), span, cumCells);
}

// Derives the remaining columns from the core cells already in the sheet. The order matters:
// variances come before their running sums, and those sums before the cumulative SDs.
void CompleteSheet(const VarianceInputs &in, IccState &st, double delta)
{
    // The example ranges keep to the risks the power model allows.
    const double bound = RiskBound(in.BinaryType, delta);
    const int L = in.NumLevels;
    WorkSheet &s = st.Sheet;
    auto num = [&](int k, int c) { return s.Number(SheetRow(k), c); };
    auto set = [&](int k, int c, double v) { s.SetNumber(SheetRow(k), c, v); };
    for (int k = 1; k <= L; ++k)
        set(k, C::VarW, num(k, C::SDW) * num(k, C::SDW));
    set(L, C::VarC, num(L, C::VarW));
    // Runs from the top level down, since each row adds its own value to the finished row above it
    // in level. ICCs of 0.8, 0.15 and 0.05 at levels 1 to 3 accumulate below to 1, 0.2 and 0.05.
    for (int k = L - 1; k >= 1; --k)
        set(k, C::VarC, num(k + 1, C::VarC) + num(k, C::VarW));
    set(L, C::ICCC, num(L, C::ICCW));
    for (int k = L - 1; k >= 1; --k)
        set(k, C::ICCC, num(k + 1, C::ICCC) + num(k, C::ICCW));
    for (int k = 1; k <= L; ++k) {
        set(k, C::SDC, std::pow(num(k, C::VarC), 0.5));
        if (in.DataType == 1) {
            const double m = in.txtMean;
            set(k, C::LLW, m - num(k, C::SpanW) / 2);
            set(k, C::ULW, m + num(k, C::SpanW) / 2);
            set(k, C::LLC, m - num(k, C::SpanC) / 2);
            set(k, C::ULC, m + num(k, C::SpanC) / 2);
        } else if (in.DataType == 2) {
            // Unlike a range of means, a range of risks cannot simply be centred: GetRange shifts
            // it where it would pass the bound, so with bound 0 a rate of 0.1 and a span of 0.3
            // show as 0 to 0.3.
            const RiskRange w = GetRange(in.txtPrev, num(k, C::SpanW), bound);
            set(k, C::LLW, w.LL);
            set(k, C::ULW, w.UL);
            const RiskRange c = GetRange(in.txtPrev, num(k, C::SpanC), bound);
            set(k, C::LLC, c.LL);
            set(k, C::ULC, c.UL);
        }
    }
    for (int k = 1; k <= L; ++k) {
        set(k, C::PctW, 100 * num(k, C::ICCW));
        set(k, C::PctC, 100 * num(k, C::ICCC));
    }
    for (int k = 1; k <= L; ++k)
        s.SetText(SheetRow(k), C::Level, in.LevelNames[k - 1]);
}

// The entered quantity follows the decimals of its entry, and the derived one gets a fixed
// pattern. Decimals outside the accepted range leave the pattern of an earlier pass in place.
void SetFormats(const VarianceInputs &in, IccState &st)
{
    if (in.DataType != 1 && in.DataType != 2)
        return;
    const bool means = in.DataType == 1;
    if (in.IccMetric == 1) {
        const int d = in.IccDecimals[1];
        if (d >= 1 && d <= 5)
            st.ICCFormat = DecFormats[d];
        st.MRangeFormat = means ? "0.0" : "0.00";
    } else if (in.IccMetric == 2) {
        st.ICCFormat = "0.0000";
        const int d = in.MRangeDecimals[1];
        if (d >= (means ? 0 : 1) && d <= 3)
            st.MRangeFormat = DecFormats[d];
    }
    // Limits get one decimal more than the span, because they lie half a span from the centre: a
    // span of 2.5 puts them 1.25 away.
    const int m = DecimalsOfPattern(st.MRangeFormat);
    if (m >= 0 && m <= 3)
        st.MRangeLimitFormat = DecFormats[m + 1];
}

// Judges the values now in the working copy, picks the message, and finishes the sheet. Elements 1
// to 4 of ValidICC stand for levels and element 0 for the whole pass. They are only ever lowered
// here, so SynchICC has to set them to 1 beforehand.
void Checks(const VarianceInputs &in, IccPassResult &r, IccState &st, double delta)
{
    const int L = in.NumLevels;
    const int top = std::min(L, 4);
    FirstMessage msg;
    r.view.MessageColour = kDarkRed;
    auto &valid = st.ValidICC;

    // effect size
    const bool esOk = r.es.ValidES != 0;
    if (!esOk) {
        valid[0] = 0;
        if (in.BinaryType == 1)
            msg.Offer(TextOf(Text::IccProblemOR));
        else if (in.BinaryType == 3)
            msg.Offer(TextOf(Text::IccProblemRD));
        st.ShowICC = 0;
    }

    // spans
    if (in.DataType == 1) {
        // NaN fails too: only a span of 0.001 or more passes.
        if (!(in.txtMRange[1] >= 0.001)) {
            valid[1] = 0;
            msg.Offer(Fill(Text::IccLevel1Span, {in.LevelNames[0]}));
            st.ShowICC = 0;
        }
    } else if (in.DataType == 2) {
        for (int k = 2; k <= top; ++k) {
            // A span that is not a number is out of range as well.
            if (!std::isfinite(in.txtMRange[k]) || in.txtMRange[k] >= 1) {
                valid[k] = 0;
                const std::string m = FormatNumber(MaxICC(in.txtPrev), "0.0000");
                const std::string &name = in.LevelNames[k - 1];
                if (in.BinaryType == 3)
                    msg.Offer(Fill(Text::IccRiskSpanRD, {name, m}));
                else if (in.BinaryType == 1)
                    msg.Offer(Fill(Text::IccRiskSpanOR, {name, FormatNumber(1 - 2 * delta, "0.0000"), m}));
            }
            // BinaryStep runs the logit check for other effect sizes too, but its verdict counts
            // only for the odds ratio.
            if (in.BinaryType == 1 && !st.LogitValid[k - 1]) {
                valid[k] = 0;
                // Codes 2 and 3 say the control rate is at or beyond delta or 1 - delta, which a
                // smaller delta can cure, so the delta button is offered with them.
                if (msg.Offer(GetErrMsg(st, in, k)) && (st.LogitError[k - 1] == 2 || st.LogitError[k - 1] == 3))
                    r.view.DeltaButtonVisible = true;
            }
        }
    }

    // sums, on the values now in the boxes
    const bool sumOk = esOk && GetOkICC(in);
    const bool treatedOk = esOk && GetOkICCTreatment(in);
    if (!sumOk) {
        valid[2] = valid[3] = valid[4] = 0;
        msg.Offer(TextOf(Text::IccSum));
        st.ShowSpan = 0;
    }
    if (!treatedOk) {
        valid[2] = valid[3] = valid[4] = 0;
        msg.Offer(Fill(Text::IccTreatedSum, {LowerCase(in.GroupNames[0])}));
    }

    // truncation notices: a warning, the entries stay usable
    st.LogitWarning[0] = 0;
    if (in.DataType == 2 && in.BinaryType == 1) {
        // A notice is considered only while no error text is held, and the loop ends once there is
        // a message, so one level at most is named.
        for (int k = 2; k <= top && msg.text.empty(); ++k) {
            const int w = st.LogitWarning[k];
            if (w != 1 && w != 2)
                continue;
            const double at = w == 1 ? delta : 1 - delta;
            msg.Offer(Fill(Text::IccTruncated, {LowerCase(in.LevelNames[k - 1]), FormatNumber(at, "0.0000")}));
            st.LogitWarning[0] = 1;
            r.view.DeltaButtonVisible = true;
            r.view.MessageColour = kDarkBlue;
        }
    }

    for (int k = 1; k <= 4; ++k)
        if (valid[k] == 0)
            valid[0] = 0;

    // A truncation notice leaves ValidICC[0] at 1 yet still needs the taller window, hence the
    // second test.
    if (valid[0] == 1 && st.LogitWarning[0] == 0) {
        r.view.Height = in.IccWindowBaseHeight;
        r.view.MessageVisible = false;
    } else {
        r.view.Height = in.IccWindowBaseHeight + 1000;
        r.view.MessageVisible = true;
        r.view.Message = msg.text;
    }

    for (int k = 1; k <= top; ++k) {
        st.txtICC[k] = in.txtICC[k];
        st.txtSpan[k] = in.txtMRange[k];
        st.ValidSpan[k] = valid[k];
    }

    // Set after the checks on purpose of order: it overrides a 0 written above for the quantity
    // being entered, while the flag of the derived quantity keeps the checks' result.
    if (in.IccMetric == 1)
        st.ShowICC = 1;
    else if (in.IccMetric == 2)
        st.ShowSpan = 1;

    if (sumOk && L >= 1 && L <= 4)
        CompleteSheet(in, st, delta);

    // Must come before the SetPattern calls, which hand the formats chosen here to the sheet.
    SetFormats(in, st);

    WorkSheet &s = st.Sheet;
    s.SetPattern(C::ICCW, st.ICCFormat);
    s.SetPattern(C::ICCC, st.ICCFormat);
    s.SetPattern(C::LLW, st.MRangeLimitFormat);
    s.SetPattern(C::ULW, st.MRangeLimitFormat);
    s.SetPattern(C::SpanW, st.MRangeFormat);
    s.SetPattern(C::LLC, st.MRangeLimitFormat);
    s.SetPattern(C::ULC, st.MRangeLimitFormat);
    s.SetPattern(C::SpanC, st.MRangeFormat);
    s.SetRedraw(2);
    r.DrawICC = true;
}

} // namespace

// Capping the sum at 0.99 leaves level 1 a share of at least about 0.01, which MeansStep divides
// by. ICCs of 0.6 and 0.3 pass, 0.6 and 0.4 do not. An unsupported number of levels passes, as
// there is nothing to add.
bool GetOkICC(const VarianceInputs &in)
{
    if (!LevelsOk(in.NumLevels))
        return true;
    double sum = 0;
    for (int k = 2; k <= in.NumLevels; ++k) {
        // The range is 0 to 0.99: a negative ICC or one that is not a number
        // fails, whatever the others add up to.
        if (!(in.txtICC[k] >= 0))
            return false;
        sum += in.txtICC[k];
    }
    return sum <= 0.99;
}

IccPassResult SynchICC(const VarianceInputs &given, IccState &st)
{
    VarianceInputs in = given;
    IccPassResult r;

    // Done before anything else reads delta, so the effect size, the limits and the messages use
    // the same value. The result carries it only if it changed.
    const double delta = ClampDelta(in.txtDelta);
    if (!(delta == in.txtDelta)) {
        in.txtDelta = delta;
        r.txtDelta = delta;
    }
    r.view.DeltaButtonVisible = false;

    r.es = ComputeES(in, true);
    double passDelta = 0; // the checks see 0 when the set-up was skipped
    if (r.es.ValidES != 0) {
        passDelta = in.txtDelta;
        st.Sheet.SetRedraw(0);
        st.ValidICC = {1, 1, 1, 1, 1};
        st.ShowICC = 1;
        st.ShowSpan = 1;
        // Entered ICCs must pass before conversion. In span mode the ICCs are an outcome of the
        // conversion, so they are tested only afterwards, in Checks.
        const bool gate = in.IccMetric != 1 || (GetOkICC(in) && GetOkICCTreatment(in));
        if (gate && LevelsOk(in.NumLevels)) {
            if (in.DataType == 1)
                MeansStep(in, r, st);
            else if (in.DataType == 2)
                BinaryStep(in, r, st);
        }
    }
    Checks(in, r, st, passDelta);
    return r;
}

// Completes a SynchICC pass by carrying its derived values into the caller's inputs. Element 0 of
// the boxes is skipped because levels count from 1.
void ApplyTo(const IccPassResult &r, VarianceInputs &in)
{
    WriteBack(in.txtDelta, r.txtDelta);
    WriteBack(in.txtSD, r.txtSD);
    for (size_t k = 1; k <= 4; ++k) {
        WriteBack(in.txtMRange[k], r.txtMRange[k]);
        WriteBack(in.txtICC[k], r.txtICC[k]);
    }
}

// Changes the column's pattern but not ICCFormat, so the text from GetInsertICC is unaffected and
// the next pass sets the column back.
void SetIccColumnDecimals(IccState &st, int decimals)
{
    if (decimals >= 0 && decimals <= 5)
        st.Sheet.SetPattern(C::ICCW, DecFormats[decimals]);
}

// Gives a cell as text for insertion elsewhere, with xrow as the level. For risks it formats the
// stored numbers itself, while means mostly reuse the sheet's displayed text.
std::string GetInsertICC(const IccState &st, int DataType, int xrow, int xCol, bool AddPoints)
{
    const WorkSheet &s = st.Sheet;
    const int row = SheetRow(xrow);
    const bool bin = DataType == 2;
    auto num = [&](int c) { return s.Number(row, c); };
    auto shown = [&](int c) { return s.DisplayText(row, c); };
    switch (xCol) {
    case C::PctW:
    case C::PctC:
        return FormatNumber(num(xCol), bin ? "0.000" : "0.0") + "%";
    case C::ICCW:
    case C::ICCC:
        return FormatNumber(num(xCol), st.ICCFormat);
    case C::ExampleW:
        if (bin)
            return FormatNumber(num(C::LLW), "0.000") + " to " + FormatNumber(num(C::ULW), "0.000");
        return shown(C::LLW) + " to " + shown(C::ULW);
    // Cumulative risks are shown times 100, unlike the within-level range: 0.1 and 0.3 read "10.0
    // to 30.0" here and "0.100 to 0.300" above.
    case C::ExampleC:
        if (bin)
            return FormatNumber(100 * num(C::LLC), "0.0") + " to " + FormatNumber(100 * num(C::ULC), "0.0");
        return shown(C::LLC) + " to " + shown(C::ULC);
    case C::SpanW:
    case C::SpanC:
        if (bin)
            return Trim(FormatNumber(100 * num(xCol), "0.0")) + (AddPoints ? " percentage points" : "");
        return Trim(shown(xCol)) + (AddPoints ? " points" : "");
    default:
        return Trim(shown(xCol));
    }
}

namespace {

double NumberOfText(const std::string &t)
{
    // Parsing stops at the first character that is not part of a number, and text without a
    // leading number leaves v at 0.
    double v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
}

} // namespace

// The value is read back from the displayed text, so it carries the rounding of the sheet's
// pattern rather than the stored precision.
double GetSDW(const IccState &st, int DataType) { return NumberOfText(GetInsertICC(st, DataType, 1, C::SDW, true)); }

// Row 1 of the cumulative column sums the variances of all levels, so its SD is the total one.
double GetSDT(const IccState &st, int DataType) { return NumberOfText(GetInsertICC(st, DataType, 1, C::SDC, true)); }

} // namespace tw::variance
