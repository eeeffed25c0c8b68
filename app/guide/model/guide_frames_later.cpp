// The later frames: tau-squared, covariates, model, costs, sample size, the
// wizards, reports, graphs, scenarios and saving.
#include "details.h"
#include "guide_frames.h"
#include "guide_texts.h"

#include "forms/format.h"
#include "optimal/model/optimaltexts.h"

namespace tw::guide {

namespace {
// The frame runs from row L down to row 1, so at L = 3 it goes from first in row 3 to last in row
// 1.
Highlight rows(const std::string &first, int L, const std::string &last) { return {first, L, last, 1}; }

// Names the blocked levels from the highest down to the lowest blocked one, taking each level
// above that as blocked too. With L = 4 and B = 3 the count is 2, and the names of levels 4 and 3
// are joined by "and".
std::string blockedNamesAsEntered(const GuideDesign &d)
{
    const int L = d.numLevels, B = lowestBlockedLevel(d);
    if (B < 2 || L < B)
        return {};
    switch (L - B + 1) {
    case 1: return levelName(d, L);
    case 2: return levelName(d, L) + " and " + levelName(d, L - 1);
    // With B at least 2 and no more than four levels, a count of 3 can only mean levels 4, 3 and
    // 2, so the numbers are written out.
    default: return levelName(d, 4) + ", " + levelName(d, 3) + ", and " + levelName(d, 2);
    }
}

// Joins the names in ascending order, the opposite of blockedNamesAsEntered; a from above to gives
// an empty string.
std::string lowerList(const GuideDesign &d, int from, int to)
{
    std::string s;
    for (int k = from; k <= to; ++k)
        s += (k > from ? ", " : "") + lowerLevel(d, k);
    return s;
}

std::string trimmed(const GuideDesign &d, int k) { return u8(QString::fromStdString(lowerLevel(d, k)).trimmed()); }

// The wizard's own problem lines: some are worded apart from the guide's
// list, and they too ask the user to correct the error.
bool wizardProblem(const std::string &s)
{
    namespace ot = tw::optimal::text;
    for (std::string_view p :
         {ot::FixedModel, ot::EnterEffect, ot::FixIcc, ot::FixSpanMeans, ot::FixSpanRisks, ot::FixTauSq,
          ot::FixSpanEffects, ot::FixOmega, ot::IccAboveZero, ot::RangeMeansAboveZero, ot::RangeRisksAboveZero,
          ot::CostsAboveZero, ot::TauSqAboveZero, ot::SpanEffectsAboveZero, ot::OmegaAboveZero,
          ot::CovariatesAboveZero, ot::TotalIcc})
        if (s == p)
            return true;
    return false;
}

// The frame 310 text for the wizard's status.
std::string optimalStatusText(const GuideDesign &d)
{
    // The visibility flag outranks the status: when it is false the text is the finished one,
    // whatever the status still says.
    if (!d.optimalComputeOrResetVisible)
        return T("frame.310.done");
    const std::string s = u8(d.optimalStatus);
    if (s == T("frame.310.status.options"))
        return T("frame.310.compute");
    // A result may carry a second line about covariates.
    const std::string shown = T("frame.310.status.shown");
    // Searching back from position 0 tests just the start of the string. The "\r" keeps a longer
    // sentence that merely begins with the same words from counting as a result.
    if (s == shown || s.rfind(shown + "\r", 0) == 0)
        return T("frame.310.paste");
    for (int i = 1; i <= 8; ++i)
        if (s == T("frame.310.status.error." + std::to_string(i)))
            return T("frame.310.error");
    if (wizardProblem(s))
        return T("frame.310.error");
    return {};
}
} // namespace

// Fills c in two passes: the ranges first set the title and highlight that neighbouring frames
// share, then the switch adds the text and, for frames 60 to 74 and 300, the title. Fields not
// assigned here keep what the caller put in c.
void laterFrames(const GuideDesign &d, int f, FrameContent &c)
{
    const int L = d.numLevels, B = lowestBlockedLevel(d);
    const std::string C = lowerGroup(d, 1), Tg = lowerGroup(d, 0);
    const std::string tauTitle = T("section.59", {esWord(d)});
    c.drawn = true;
    if (f >= 60 && f <= 74)
        c.highlight = rows("pnlTauSq", L, "pnlTauSq");
    else if (f >= 80 && f <= 86)
        c.highlight = rows("pnlQ", L, "pnlRsq"), c.title = T("section.79");
    else if (f >= 90 && f <= 92)
        c.highlight = rows("pnlModel", L, "pnlModel"), c.title = T("frame.90.title");
    else if (f >= 94 && f <= 96)
        c.highlight = rows("pnlCostT", L, "pnlCostC"), c.title = T("section.93");
    else if (f >= 302 && f <= 304)
        c.highlight = rows("pnlNT", L, "pnlNC"), c.title = T("section.301");
    else if (f >= 306 && f <= 311)
        c.title = T("section.305");
    else if (f == 313 || f == 314)
        c.title = T("section.312");
    else if (f == 316 || f == 317)
        c.title = T("section.315");
    else if (f >= 319 && f <= 321)
        c.title = T("section.318");
    else if (f == 323)
        c.title = T("section.322");
    else if (f == 325 || f == 326)
        c.title = T("section.324");
    else if (f == 328 || f == 329)
        c.title = T("section.327");

    switch (f) {
    case 60:
        c.title = tauTitle;
        c.text = T(B == 0 ? "frame.60.text.none" : "frame.60.text.blocked");
        break;
    case 61:
        c.title = tauTitle;
        c.text = T("frame.61.text", {esWord(d), blockedNamesAsEntered(d)});
        break;
    case 62:
    case 63:
    case 64: {
        // Frames 62, 63 and 64 stand for levels 4, 3 and 2, the same pairing by 66 that
        // FrameApplicability uses, so both must change together.
        const int k = 66 - f;
        c.title = T("frame.62.title", {lowerLevel(d, k)});
        c.text = T("frame.62.text", {lowerLevel(d, k)});
        break;
    }
    case 65:
    case 66:
        c.title = T("frame.65.title");
        c.text = T("frame." + std::to_string(f) + ".text");
        break;
    case 67:
        c.title = T("frame.65.title");
        c.modifyTag = "popTauSqView";
        c.modifyCaption = T("frame.67.modify");
        c.text = T("frame.67.text", {c.modifyCaption});
        break;
    case 69:
        c.title = T("frame.65.title");
        c.text = T("frame.69.text");
        if (d.dataType == 2 && d.binaryType == 1)
            c.text += T("frame.69.log");
        break;
    case 70:
        c.title = T("frame.65.title");
        c.text = T("frame.70.open") + (d.dataType == 1 ? PB : std::string()) + T("frame.70.prior");
        if (d.dataType == 2 && d.binaryType == 1)
            c.text += T("frame.70.log");
        break;
    case 73:
        c.title = tauTitle;
        // The metric number is also the ending of the catalogue keys, so metric 2 gives popDRange
        // and frame.73.text.2. Any other metric leaves the text and the modify fields unset.
        if (d.tauSqMetric >= 1 && d.tauSqMetric <= 3) {
            const std::string m = std::to_string(d.tauSqMetric);
            c.modifyTag = d.tauSqMetric == 1 ? "popTauSq" : d.tauSqMetric == 2 ? "popDRange" : "popOmega";
            c.modifyCaption = T("frame.73.modify." + m);
            c.text = T("frame.73.text." + m) + T("frame.73.rest", {c.modifyCaption});
        }
        break;
    case 74:
        c.title = T("frame.74.title");
        c.text = GetTextTauSq(d, 2).xCurrent;
        break;
    case 80:
    case 83:
    case 84:
    case 85:
        c.text = T("frame." + std::to_string(f) + ".text");
        break;
    case 81: {
        // Without the guard a B of 0 would start the list at level 0. With L = 4 and B = 3 the
        // list holds levels 3 and 4.
        const std::string list = B >= 2 ? lowerList(d, B, L) : std::string();
        c.text = (list.empty() ? T("frame.81.none") : T("frame.81.list", {list})) + T("frame.81.rest");
        break;
    }
    case 82:
        // Lists the levels below the lowest blocked one, or all of them when none is blocked: L =
        // 4 and B = 3 gives levels 1 and 2, while B = 0 gives 1 to 4.
        c.text = T("frame.82.open", {lowerList(d, 1, B == 0 ? L : B - 1)}) +
                 T(d.dataType == 2 ? "frame.82.binary" : "frame.82.means", {C}) + T("frame.82.rest");
        break;
    case 86:
        c.text = T("frame.86.text", {lowerLevel(d, 1)});
        break;
    case 90:
    case 91:
    case 92:
    case 94:
    case 96:
    case 302:
    case 306:
    case 311:
    case 313:
    case 314:
    case 319:
    case 320:
    case 321:
    case 323:
    case 325:
    case 326:
    case 328:
    case 329:
        c.text = T("frame." + std::to_string(f) + ".text");
        if (f == 306)
            c.highlight = rows("pnlNT", L, "pnlNC");
        break;
    case 95:
        c.modifyTag = "popCosts";
        c.modifyCaption = T("frame.95.modify");
        c.text = T("frame.95.text", {Tg, C, c.modifyCaption});
        break;
    case 300:
        c.title = T("frame.300.title");
        c.text = T("frame.300.text", {T(d.dataType == 2 ? "frame.300.binary" : "frame.300.means")});
        break;
    case 303: {
        std::string names;
        if (L == 2)
            names = T("frame.303.levels.2", {lowerLevel(d, 2), lowerLevel(d, 1)});
        else if (L == 3)
            names = T("frame.303.levels.3", {lowerLevel(d, 3), lowerLevel(d, 2), lowerLevel(d, 1)});
        else if (L == 4)
            names = T("frame.303.levels.4", {lowerLevel(d, 4), lowerLevel(d, 3), lowerLevel(d, 2), lowerLevel(d, 1)});
        c.text = T("frame.303.text", {names});
        break;
    }
    case 304:
        c.text = T("frame.304.text", {Tg, C});
        break;
    case 307:
        c.text = (d.optimalToolChecked ? T("frame.307.on") : T("frame.307.off", {u8(d.optimalToolCaption)})) +
                 T("frame.next");
        break;
    // Names the levels from the top down, then repeats those below the top with surrounding blanks
    // removed; at L = 3 the second list is levels 2 and 1.
    case 308:
        if (L == 2)
            c.text = T("frame.308.levels.2", {lowerLevel(d, 2), lowerLevel(d, 1)}) + PB +
                     T("frame.308.lower.2", {trimmed(d, 1)});
        else if (L == 3)
            c.text = T("frame.308.levels.3", {lowerLevel(d, 3), lowerLevel(d, 2), lowerLevel(d, 1)}) + PB +
                     T("frame.308.lower.3", {trimmed(d, 2), trimmed(d, 1)});
        else if (L == 4)
            c.text = T("frame.308.levels.4", {lowerLevel(d, 4), lowerLevel(d, 3), lowerLevel(d, 2),
                                              lowerLevel(d, 1)}) +
                     PB + T("frame.308.lower.4", {trimmed(d, 3), trimmed(d, 2), trimmed(d, 1)});
        c.text += T("frame.308.rest");
        break;
    case 309: {
        std::string pct;
        // The match is exact, so a power must equal one of these five literals to get a
        // percentage, as 0.95 gives "95%."; 0.93 leaves pct empty and the marker is filled with
        // nothing.
        for (double p : {0.99, 0.95, 0.90, 0.85, 0.80})
            if (d.reqPower == p)
                pct = u8(tw::formatNumber(p * 100, u"0")) + "%.";
        c.text = T("frame.309.text", {pct});
        break;
    }
    case 310:
        c.text = optimalStatusText(d);
        break;
    case 316:
        c.text = T("frame.316.text") +
                 (d.mdesToolChecked ? T("frame.316.on") : T("frame.316.off", {u8(d.mdesToolCaption)}));
        break;
    case 317: {
        // Just the first five characters of the status are compared, so the three catalogue
        // entries must hold exactly those five. With no match the text is the closing line added
        // below.
        const std::string head = u8(d.mdesStatus.left(5));
        if (head == T("frame.317.status.found"))
            c.text = T("frame.317.found", {u8(tw::formatNumber(d.reqPower * 100, u"0"))});
        else if (head == T("frame.317.status.problem"))
            c.text = T("frame.317.problem");
        else if (head == T("frame.317.status.changed"))
            c.text = T("frame.317.changed");
        c.text += T("frame.next");
        break;
    }
    default:
        // Undoes the early drawn = true for a number without a case. A title or highlight from the
        // ranges stays behind, as the pnlTauSq highlight does for 68, so a caller must check drawn
        // first.
        c.drawn = false;
        break;
    }
}

} // namespace tw::guide
