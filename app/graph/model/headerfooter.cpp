/*
 * Writes the header and footer texts of a graph from the study and the codes of its X and series
 * inputs. GraphFooterText wraps these in a Footer, whose methods each return one sentence or level
 * line, and files the results in numbered slots. JoinFooter then strings the slots together in
 * reading order, which differs from their numbering. An input that the graph varies has no single
 * value, so the methods ask Varied before they print a number. An empty string means that a
 * sentence does not apply, and its slot is then left out of the joined text.
 */
#include "headerfooter.h"

#include "study/graphvars.h"

#include "app/variance/numfmt.h"
#include "engine/Scales.h"

#include <vector>

namespace tw::powergraph {

std::optional<HeaderLines> GraphHeaderText(int lines, const std::string &xTitle, const std::string &seriesTitle)
{
    // Without a line there is no header at all, so the caller gets nothing rather than empty
    // texts.
    if (lines < 1)
        return std::nullopt;
    HeaderLines h;
    if (lines == 1) {
        h.line1 = "Power as a function of " + xTitle;
    } else {
        // The trailing space stays in line1, and kCR follows it in chartText.
        h.line1 = "Power as a function of ";
        h.line2 = xTitle + " and " + seriesTitle;
    }
    h.chartText = h.line2.empty() ? h.line1 : h.line1 + kCR + h.line2;
    return h;
}

std::string JoinFooter(const std::array<std::string, 13> &lines)
{
    std::string out;
    // General sentences come first, then the levels from 4 down to 2. Empty slots are skipped
    // together with their break, so a two-level design leaves no blank rows for levels 3 and 4.
    for (int i : {5, 6, 7, 8, 9, 10, 11, 12, 4, 3, 2})
        if (!lines[static_cast<size_t>(i)].empty())
            out += lines[static_cast<size_t>(i)] + kCR;
    // Level 1 closes the text without a break after it, and is added even when empty.
    out += lines[1];
    return out;
}

namespace {

using variance::FormatFixed;
using variance::LowerCase;

std::string Whole(double v) { return FormatFixed(v, 0); }

std::string Joined(const std::vector<std::string> &names)
{
    std::string out;
    for (size_t i = 0; i < names.size(); ++i)
        out += (i ? ", " : "") + names[i];
    return out;
}

// Holds the study by reference, so it must not outlive the Study it was made from. Levels k count
// from 1, the lowest, up to NumLevels.
struct Footer {
    const Study &s;
    int x, series;

    const variance::VarianceInputs &v() const { return s.var; }
    const DesignInputs &e() const { return s.engine; }
    // LevelNames counts from 0 while levels count from 1, hence the shift; At reads its arrays at
    // k directly. A k of 0 would wrap round to a huge index.
    std::string Name(int k) const { return v().LevelNames[static_cast<size_t>(k - 1)]; }
    std::string Treated() const { return LowerCase(v().GroupNames[0]); }
    std::string Control() const { return LowerCase(v().GroupNames[1]); }
    // With three levels and RandomizedAt 2, level 3 is blocked, level 2 is randomized and level 1
    // is nested.
    bool Blocked(int k) const { return k > v().RandomizedAt; }
    // True if the X or the series input is of this kind. The level k matters only for kinds set
    // per level and for counts, so callers leave it out for the others.
    bool Varied(VarKind kind, int k = 0) const
    {
        for (int code : {x, series}) {
            if (KindOf(code) == kind && (!IsPerLevel(kind) || LevelOf(code) == k))
                return true;
            // Units per group and blocks are both the level's number of units.
            if (IsCount(kind) && IsCount(KindOf(code)) && LevelOf(code) == k)
                return true;
        }
        return false;
    }
    double At(const LevelValues &values, int k) const { return values[static_cast<size_t>(k)]; }

    std::string Design() const
    {
        switch (v().NumLevels) {
        case 2: return "Two-level clustered design.";
        case 3: return "Three-level clustered design. ";
        case 4: return "Four-level clustered design. ";
        default: return {};
        }
    }

    std::string Roles() const
    {
        std::vector<std::string> blocked, nested;
        std::string randomized;
        // Going down from the top, the first level that is not blocked is the randomized one, and
        // those below it are nested. This order also sets the order of names in each list.
        for (int k = v().NumLevels; k >= 1; --k) {
            if (Blocked(k))
                blocked.push_back(Name(k));
            else if (randomized.empty())
                randomized = Name(k);
            else
                nested.push_back(Name(k));
        }
        std::string out;
        if (!blocked.empty())
            out += Joined(blocked) + " are blocked. ";
        if (!randomized.empty())
            out += randomized + " are randomized. ";
        if (!nested.empty())
            out += Joined(nested) + " are nested. ";
        return out;
    }

    std::string Test() const
    {
        if (v().DataType == 1)
            return "Test of difference in means";
        if (v().DataType == 2 && v().BinaryType == 1)
            return "Test of log odds ratio";
        if (v().DataType == 2 && v().BinaryType == 3)
            return "Test of difference in proportions";
        // Other combinations of data type and binary type yield an empty text, which drops the
        // sentence from the footer.
        return {};
    }

    std::string Model() const
    {
        std::string random, fixed;
        for (int k = v().NumLevels; k >= 1; --k) {
            // 0 marks a random level and 1 a fixed one; a level with another value is named in
            // neither list.
            const double m = At(e().txtModel, k);
            if (m == 0)
                random += (random.empty() ? " " : ", ") + Name(k);
            else if (m == 1)
                fixed += (fixed.empty() ? " " : ", ") + Name(k);
        }
        // With no fixed level the names are not needed, and the sentence speaks of all levels at
        // once.
        if (fixed.empty())
            return std::string("Statistical model - ") +
                   (v().NumLevels == 2 ? "Random-effects at both levels." : "Random-effects at all levels.");
        return "Statistical model - " + random + " are random, " + fixed + " are fixed.";
    }

    // Names the span for the current effect measure. LevelLine omits the whole clause when this is
    // empty, so no number appears without a name.
    std::string EffectSpanName() const
    {
        if (v().DataType == 1)
            return v().DType == 1 ? "span of d (within)" : v().DType == 2 ? "span of d (total)" : "";
        if (v().DataType == 2)
            return v().BinaryType == 1 ? "span of log(OR)" : v().BinaryType == 3 ? "span of RD" : "";
        return {};
    }

    std::string LevelLine(int k) const
    {
        std::string t = Name(k) + " - ";
        // Asking for NT is enough for blocks too, since Varied treats both counts of a level as
        // one. This test comes before Blocked so that a varied number of blocks is not printed as
        // fixed.
        const bool units = Varied(VarKind::NT, k);
        if (units)
            t += "Number varies, ";
        else if (Blocked(k))
            t += " " + Whole(At(e().txtNB, k)) + " (blocked) " + ", ";
        else if (At(e().txtNT, k) == At(e().txtNC, k))
            t += Whole(At(e().txtNT, k)) + " per group, ";
        else
            t += Whole(At(e().txtNT, k)) + " " + Treated() + " + " + Whole(At(e().txtNC, k)) + " " + Control() + ", ";
        // The lowest level gets neither an ICC nor a tau-squared clause, only its count and
        // covariates.
        if (k != 1) {
            if (v().IccMetric == 1)
                t += Varied(VarKind::ICC, k) ? "ICC varies, " : "ICC = " + FormatFixed(At(v().txtICC, k), 4) + ", ";
            else if (v().IccMetric == 2) {
                const std::string span = v().DataType == 2 ? "span of risks" : "span of means";
                t += Varied(VarKind::MRange, k) ? span + " varies, "
                                                : span + " = " + FormatFixed(At(v().txtMRange, k), 3) + ", ";
            }
            // Variation of the effect is reported only for levels above the randomized one, as
            // tau-squared or as a span according to TauSqMetric.
            if (Blocked(k)) {
                if (v().TauSqMetric == 1)
                    t += Varied(VarKind::TauSq, k) ? "Tau-squared varies, "
                                                   : "Tau-squared = " + FormatFixed(At(v().txtTauSq, k), 4) + ", ";
                else if (v().TauSqMetric == 2 && !EffectSpanName().empty())
                    t += Varied(VarKind::DRange, k)
                             ? EffectSpanName() + " varies, "
                             : EffectSpanName() + " = " + FormatFixed(At(v().txtDRange, k), 4) + ", ";
            }
        }
        const double q = At(e().txtQ, k);
        const std::string covariates = Whole(q) + (q == 1 ? " covariate, " : " covariates, ");
        // R-squared is mentioned only when there are covariates, even if the graph varies it.
        if (q == 0)
            t += "No covariates. ";
        else if (Varied(VarKind::Rsq, k))
            t += covariates + "R-squared varies. ";
        else
            t += covariates + "R-squared = " + FormatFixed(At(e().txtRsq, k), 2) + ". ";
        return t;
    }

    std::string EffectSize(const FooterCaptions &c) const
    {
        if (v().DataType == 1) {
            const bool within = v().DType == 1;
            if (!within && v().DType != 2)
                return {};
            const std::string head = std::string("Effect size - Standardized mean difference, d ") +
                                     (within ? "(within)" : "(total)");
            if (Varied(VarKind::D))
                return head + " varies.";
            // The printed d is computed from the study's inputs, by GetDW or GetDT to match the
            // wording of the head.
            const DesignInputs in = s.Inputs();
            return head + " = " + FormatFixed(within ? GetDW(in) : GetDT(in), 4) + ".";
        }
        if (v().DataType != 2 || (v().BinaryType != 1 && v().BinaryType != 3))
            return {};
        const bool prevVaried = Varied(VarKind::Prev);
        const std::string rate = prevVaried ? "Event rate in " + Control() + " group varies, "
                                            : "Event rate in " + Control() + " group = " + FormatFixed(v().txtPrev, 3) + ", ";
        const bool odds = v().BinaryType == 1;
        const std::string name = odds ? "Odds ratio" : "Risk difference";
        const double value = odds ? v().txtOR : v().txtRD;
        // A varied effect leaves the treated group's rate without one value, so that rate is left
        // out here.
        if (Varied(odds ? VarKind::OR : VarKind::RD))
            return rate + name + " varies.";
        // The treated rate is quoted only when both the control rate and the effect are fixed; it
        // arrives as ready text in the captions.
        if (!prevVaried)
            return rate + "Event rate in " + Treated() + " group = " + c.treatedRate + ", " + name + " = " +
                   FormatFixed(value, 3) + ".";
        const int decimals = odds ? 4 : (v().CurrFmt == 4 ? 4 : 3);
        return rate + name + " = " + FormatFixed(value, decimals) + ".";
    }
};

} // namespace

FooterLines GraphFooterText(const Study &s, int xCode, int seriesCode, const FooterCaptions &captions)
{
    const Footer f{s, xCode, seriesCode};
    FooterLines out;
    out.lines[5] = f.Design();
    out.lines[6] = f.Roles();
    out.lines[7] = f.Test();
    out.lines[10] = f.Model();
    for (int k = s.var.NumLevels; k >= 1; --k)
        if (k <= 4)
            out.lines[static_cast<size_t>(k)] = f.LevelLine(k);
    out.lines[11] = f.EffectSize(captions);
    // Given only for means whose ICC is entered as a span of means, the case where LevelLine
    // prints that span.
    if (s.var.DataType == 1 && s.var.IccMetric == 2)
        out.lines[12] = "Standard deviation within cells = " + captions.sd + ".";
    out.chartText = JoinFooter(out.lines);
    return out;
}

} // namespace tw::powergraph
