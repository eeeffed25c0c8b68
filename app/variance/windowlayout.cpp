/*
 * Turns a design into the captions, twip positions and visibility that the ICC and tau-squared
 * windows apply, and picks the pop-up band for a mouse press on one of their panels. The functions
 * keep no state and work from their arguments alone. Both layout functions move a row position
 * down 600 twips for each level shown, then pass the last one to LowerPartBelow, which places what
 * lies under the rows.
 */
#include "app/variance/windowlayout.h"

#include "app/variance/numfmt.h"
#include "app/variance/texts.h"

#include <algorithm>

namespace tw::variance {

std::optional<SpanStepTools5> SpanStepToolsFor(int DataType, int BinaryType)
{
    SpanStepTools5 t;
    if (DataType == 1) {
        t.Checked = {false, false, true, false, false};
        t.Shown = {true, true, true, true, true};
    } else if (DataType == 2 && (BinaryType == 1 || BinaryType == 3)) {
        t.Checked = {true, false, false, false, false};
        t.Shown = {true, true, false, false, false};
    } else {
        return std::nullopt;
    }
    return t;
}

// Level k is stored at names[k - 1] and the ends are not checked, so callers keep from at 4 or
// less and downTo at 1 or more. With from below downTo the result is empty.
std::string JoinLevelNames(const std::array<std::string, 4> &names, int from, int downTo)
{
    std::string out;
    const int n = from - downTo + 1;
    for (int k = from, i = 0; k >= downTo; --k, ++i) {
        if (i > 0)
            out += i == n - 1 ? " and " : ", ";
        out += LowerCase(names[k - 1]);
    }
    return out;
}

// A last row at 2200 gives a schematic 1015 high, the rule at 2800, the footer at 3000 and a
// height of 3960. The message panel then starts at 3360, exactly at the foot of the footer.
LowerPart LowerPartBelow(int lastRowTop)
{
    LowerPart p;
    p.SchematicHeight = lastRowTop - SchematicTop + RowHeight;
    p.RuleY = lastRowTop + 600;
    p.FooterTop = lastRowTop + 800;
    p.Height = lastRowTop + 800 + FooterHeight + 600;
    p.MsgTop = p.Height - 600;
    return p;
}

IccLayout LayoutICC(const VarianceInputs &d)
{
    IccLayout l;
    const bool means = d.DataType == 1, binary = d.DataType == 2;
    const bool levelsOk = d.NumLevels >= 2 && d.NumLevels <= 4;
    const std::string c = LowerCase(d.GroupNames[1]);
    if (means || binary) {
        const std::string list = levelsOk ? JoinLevelNames(d.LevelNames, d.NumLevels, 2) : "";
        // The fixed BinaryType of 1 gives a binary design the same two steps whatever its own
        // BinaryType is; LayoutTauSq passes the real one.
        l.StepTools = SpanStepToolsFor(means ? 1 : 2, 1);
        l.SpanStepZeroToOne = means;
        l.SpanStepToOne = binary;
        l.OptionsShown = means;
        l.Title = levelsOk ? "The " + c + (means ? "-group mean" : "-group risk") + " will vary across " + list +
                                 " as shown here."
                           : "";
        l.Footer = "Range includes 95% of units, shown centered on mean.";
        l.MaxSpan = means ? 1000000 : 1;
        l.SpanToolCaption = means ? "Enter span of means" : "Enter span of risks";
        l.Caption = means ? "  ICC and range of means" : "  ICC and range of risks";
        if (binary)
            l.SpanDecimals = 2;
        l.HeadExample = std::string(means ? "Range of means" : "Range of risks") + " in the " + c + " group";
    }

    // Rows from the top level down; a binary outcome has no level-1 row.
    int y = 1000;
    if (means || binary) {
        if (binary)
            l.RowShown[1] = false;
        for (int k = 4; k >= (means ? 1 : 2); --k) {
            if (k > d.NumLevels) {
                l.RowShown[k] = false;
                continue;
            }
            // Only shown rows move y, so hidden levels leave no gap. Three levels of means put
            // level 3 at 1600, level 2 at 2200 and level 1 at 2800; a binary design stops at level
            // 2.
            y += 600;
            l.RowShown[k] = true;
            l.RowTop[k] = y;
        }
    }
    static_cast<LowerPart &>(l) = LowerPartBelow(y);
    return l;
}

TauLayout LayoutTauSq(const VarianceInputs &d, bool showOmega)
{
    TauLayout l;
    // Randomizing at the top level leaves no level above it to block on. The other fields keep
    // their defaults, which are not meant to be applied.
    if (d.RandomizedAt == d.NumLevels) {
        l.HideOnly = true;
        return l;
    }
    const bool means = d.DataType == 1;
    const bool odds = d.DataType == 2 && d.BinaryType == 1;
    const bool rd = d.DataType == 2 && d.BinaryType == 3;
    l.StepTools = SpanStepToolsFor(d.DataType, d.BinaryType);

    // Title: the blocked levels, top level first.
    const int top = std::min(d.NumLevels, 4), low = std::max(d.RandomizedAt + 1, 2);
    const char *prefix = means  ? "The effect size (d) will vary across "
                         : odds ? "The effect size (the log odds ratio) will vary across "
                         : rd   ? "The effect size (the risk difference) will vary across "
                                : nullptr;
    if (prefix)
        l.Title = prefix + (top >= low ? JoinLevelNames(d.LevelNames, top, low) : std::string()) + " as shown here.";
    l.Footer = "Range is 95% of effects, centered on mean effect.";

    // Held as a string so that a literal plus cr concatenates; a literal plus a single char would
    // be pointer arithmetic.
    const std::string cr(1, CR);
    if (odds) {
        l.HeadWidth = "Span" + cr + "(log scale)";
        l.HeadTauSq = "Tau-sq" + cr + "(log scale)";
        l.HeadTop = 860;
        l.HeadHeight = 695;
        l.UnderlineY = 510;
    } else {
        l.HeadWidth = "Span";
        l.HeadTauSq = "Tau-sq";
    }
    // The limit is set just for metric 2, the one for which TauPanelBand treats the span column as
    // the value column.
    if (d.TauSqMetric == 2)
        l.MaxSpan = means ? 1000000 : 1;
    if (means)
        l.Caption = "Tau-squared and distribution of effect sizes (d)";
    else if (odds)
        l.Caption = "Tau-squared and distribution of effect sizes (log odds ratio)";
    else if (rd)
        l.Caption = "Tau-squared and distribution of effect sizes (risk differences)";

    int T = 1000;
    for (int k = 4; k >= 2; --k) {
        // Rows are kept for the levels above RandomizedAt. Four levels randomized at 2 put level 4
        // at 1600 and level 3 at 2200.
        if (k > d.NumLevels || k <= d.RandomizedAt)
            continue;
        T += 600;
        l.RowShown[k] = true;
        l.RowTop[k] = T;
    }
    static_cast<LowerPart &>(l) = LowerPartBelow(T);
    if (means) {
        l.HeadUnit = "Unit";
        l.HeadExample = d.DType == 1 ? "Range of the effect size d (within) across blocks"
                                     : "Range of the effect size d (total) across blocks";
    } else if (odds) {
        l.HeadUnit = cr + "Unit";
        l.HeadExample = cr + "Range of the odds ratio (raw scale) across blocks";
    } else if (rd) {
        l.HeadUnit = "Unit";
        l.HeadExample = "Range of the effect size (risk difference) across blocks";
    }
    l.Width = TauWindowWidth(showOmega);
    l.TitleRuleEnd = TauTitleRuleEnd(showOmega);
    return l;
}

// Metric 1 gives the level rows of pnlICC their own band, popICC; under metric 2 they fall back to
// popICCView and the widths open popMRange. The width of level 1 opens popMRange under both
// metrics.
std::string IccPanelBand(const std::string &panel, int index, int button, int IccMetric)
{
    const bool levelRow = index >= 2 && index <= 4;
    if (panel == "pnlICC") {
        if (button != 2 || index == 1)
            return "";
        if (IccMetric == 1)
            return index == 0 ? "popICCView" : levelRow ? "popICC" : "";
        if (IccMetric == 2)
            return index == 0 || levelRow ? "popICCView" : "";
        return "";
    }
    if (panel == "pnlWidth") {
        // Every button but the left one.
        if (button == 1 || index < 0 || index > 4)
            return "";
        if (IccMetric == 1)
            return index == 1 ? "popMRange" : "popICCView";
        if (IccMetric == 2)
            return index == 0 ? "popICCView" : "popMRange";
    }
    return "";
}

// Columns are numbered like the metrics they stand for, so one comparison picks the band. Under
// metric 2, pnlWidth at index 3 opens popDRange and pnlOmega at index 3 opens popTauSqView. Index
// 1 opens nothing.
std::string TauPanelBand(const std::string &panel, int index, int button, int TauSqMetric)
{
    if (button != 2 || TauSqMetric < 1 || TauSqMetric > 3)
        return "";
    int column = 0;
    const char *valueBand = nullptr;
    if (panel == "pnlTauSq")
        column = 1, valueBand = "popTauSq";
    else if (panel == "pnlWidth")
        column = 2, valueBand = "popDRange";
    else if (panel == "pnlOmega")
        column = 3, valueBand = "popOmega";
    else
        return "";
    if (index == 0)
        return "popTauSqView";
    if (index < 2 || index > 4)
        return "";
    return column == TauSqMetric ? valueBand : "popTauSqView";
}

} // namespace tw::variance
