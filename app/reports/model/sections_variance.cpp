// Sections on the effect size, the variance of means or prevalence, the
// variance of the effect size and the expected cell counts.
#include "sections.h"
#include "textkit.h"

#include "app/variance/worksheet.h"

#include <algorithm>
#include <vector>

namespace tw::reports {

namespace {

using Icc = variance::IccSheetCols;
using Tau = variance::TauSheetCols;

// Multiplying by 100 moves two decimals in front of the point, so two fewer are shown, but at
// least one. With esDecimals 3, an RD of 0.125 is written with one decimal as 12.5; with
// esDecimals 2 the count would be 0 and is raised to 1.
std::string RiskDifferencePoints(const ReportInputs &in)
{
    // A difference of two proportions reads in percentage points only once
    // multiplied by 100.
    return fixed(in.RD * 100, std::max(1, in.esDecimals - 2));
}

// The event rates go in as the captions already displayed, while the effect itself is formatted
// here. The odds ratio has one wording for both forms, the risk difference one per form. Another
// BinaryType returns an empty text.
std::string BinaryEffectText(const ReportInputs &in, int form)
{
    if (in.BinaryType == 1)
        return F("es.oddsratio", {fixed(in.OR, 2), in.prevCaption, in.treatedRateCaption});
    if (in.BinaryType == 3)
        return F(form == 1 ? "es.riskdiff.1" : "es.riskdiff.2",
                 {in.prevCaption, in.treatedRateCaption, RiskDifferencePoints(in)});
    return {};
}

// The ICC sentence of both forms.
std::string IccValues(const ReportInputs &in)
{
    // The names come first and the values follow in the same order, top level down to level 2, so
    // both lists must change together. Level 1 has no value of its own in these sentences. Another
    // number of levels gives an empty string.
    const int L = in.NumLevels;
    if (L == 2)
        return F("icc.values.2", {name(in, 2), IccText(in, 2, Icc::ICCW)});
    if (L == 3)
        return F("icc.values.3", {name(in, 3), name(in, 2), IccText(in, 3, Icc::ICCW), IccText(in, 2, Icc::ICCW)});
    if (L == 4)
        return F("icc.values.4", {name(in, 4), name(in, 3), name(in, 2), IccText(in, 4, Icc::ICCW),
                                  IccText(in, 3, Icc::ICCW), IccText(in, 2, Icc::ICCW)});
    return {};
}

void IccSummary(const ReportInputs &in, std::string &x)
{
    const int L = in.NumLevels;
    // Assigns rather than appends, so this must be the first text written to x.
    x = T("icc.1.ratio") + IccValues(in);
    // The span sentence is for means with spans included; a binary outcome or a design without
    // spans ends after the ICC values.
    if (in.DataType != 1 || in.IncludeSpans != 1)
        return;
    AddLineBreaks(x, 2);
    // Level 1 opens the sentence: its name, the level 2 name and its span come before the upper
    // levels, whose names and spans then follow from the top down. That is why s1 stands in the
    // middle of the arguments.
    const std::string s1 = IccText(in, 1, Icc::SpanW);
    if (L == 2)
        x += F("icc.1.spans.2", {name(in, 1), name(in, 2), s1, IccText(in, 2, Icc::SpanW)});
    else if (L == 3)
        x += F("icc.1.spans.3",
               {name(in, 1), name(in, 2), s1, name(in, 3), IccText(in, 3, Icc::SpanW), IccText(in, 2, Icc::SpanW)});
    else if (L == 4)
        x += F("icc.1.spans.4", {name(in, 1), name(in, 2), s1, name(in, 4), name(in, 3), IccText(in, 4, Icc::SpanW),
                                 IccText(in, 3, Icc::SpanW), IccText(in, 2, Icc::SpanW)});
}

void IccComponents(const ReportInputs &in, std::string &x)
{
    const int L = in.NumLevels;
    const bool means = in.DataType == 1;
    // Picks the variant of the keys by outcome, "1" for means and "2" for binary, so each key used
    // with it needs both texts.
    const std::string v = means ? "1" : "2";
    x += T("icc.2.components." + v);
    AddLineBreaks(x, 2);
    x += F("icc.2.top." + v, {name(in, L)});
    // Covers the levels between the top and level 1, each named with the level above it. With two
    // levels it does not run, since level 2 is the top and was written just before.
    for (int k = L - 1; k >= 2; --k) {
        AddLineBreaks(x, 1);
        x += F("icc.2.below." + v, {name(in, k), name(in, k + 1)});
    }
    // For means, level 1 has a variance component of its own, so its line joins the list and the
    // sum of the components is explained afterwards. For a binary outcome level 1 gets a separate
    // paragraph instead. Both branches end with a blank line, which the definitions in
    // ReportGetICC rely on.
    if (means) {
        AddLineBreaks(x, 1);
        x += F("icc.2.level1.1", {name(in, 1), name(in, 2)});
        AddLineBreaks(x, 2);
        std::string chain;
        // The joining text goes in front of every name but the first, so three levels give name 3,
        // join, name 2, join, name 1.
        for (int k = L; k >= 1; --k)
            chain += (k < L ? T("icc.2.additive.join") : std::string()) + name(in, k);
        x += F("icc.2.additive", {chain});
        if (L == 2)
            x += F("icc.2.equivalent.2", {name(in, 1), name(in, 2)});
        else if (L == 3)
            x += F("icc.2.equivalent.3", {name(in, 1), name(in, 2), name(in, 3)});
        else
            x += F("icc.2.equivalent.4", {name(in, 1), name(in, 2), name(in, 3), name(in, 4)});
        AddLineBreaks(x, 2);
    } else {
        AddLineBreaks(x, 2);
        x += F("icc.2.level1.2", {name(in, 1)});
        AddLineBreaks(x, 2);
    }
}

// Level 1 is named first but its percentage comes last, after the name and percentage pairs of the
// upper levels. With two levels the names precede both percentages. The text follows the ICC
// values directly, without a break, and is written for means.
void IccShares(const ReportInputs &in, std::string &x)
{
    const int L = in.NumLevels;
    auto pct = [&](int k) { return IccText(in, k, Icc::PctW); };
    if (L == 2)
        x += F("icc.2.shares.2", {name(in, 1), name(in, 2), pct(2), pct(1)});
    else if (L == 3)
        x += F("icc.2.shares.3", {name(in, 1), name(in, 3), pct(3), name(in, 2), pct(2), pct(1)});
    else
        x += F("icc.2.shares.4",
               {name(in, 1), name(in, 4), pct(4), name(in, 3), pct(3), name(in, 2), pct(2), pct(1)});
}

void IccSpansWithin(const ReportInputs &in, std::string &x)
{
    const int L = in.NumLevels;
    const bool means = in.DataType == 1;
    const std::string v = means ? "1" : "2";
    // The introduction for means quotes the level 1 span, against which the others are read; the
    // binary one takes no values.
    if (means)
        x += F("icc.2.spans.intro.1", {name(in, 1), IccText(in, 1, Icc::SpanW)});
    else
        x += T("icc.2.spans.intro.2");
    AddLineBreaks(x, 2);
    x += F("icc.2.spans.top." + v, {name(in, L), IccText(in, L, Icc::SpanW), IccText(in, L, Icc::ExampleW)});
    // The top level was written above with its own text, as it has no level over it to name. The
    // levels below are written with the level that contains them, down to level 2.
    for (int k = L - 1; k >= 2; --k) {
        AddLineBreaks(x, 1);
        x += F("icc.2.spans.below." + v,
               {name(in, k), name(in, k + 1), IccText(in, k, Icc::SpanW), IccText(in, k, Icc::ExampleW)});
    }
    // A level 1 line exists for means only. Two-level designs have their own key for it, but the
    // arguments are the same in both cases.
    if (means) {
        AddLineBreaks(x, 1);
        x += F(L == 2 ? "icc.2.spans.level1.2levels" : "icc.2.spans.level1",
               {name(in, 1), name(in, 2), IccText(in, 1, Icc::SpanW), IccText(in, 1, Icc::ExampleW)});
    }
    AddLineBreaks(x, 2);
}

// Reads the SpanC and ExampleC columns, where IccSpansWithin reads SpanW and ExampleW. A level's
// sentence names the levels above it as well, so the key changes with the distance from the top:
// with four levels, level 3 uses "across.one", level 2 "across.two" and level 1 its own text with
// all four names.
void IccSpansAcross(const ReportInputs &in, std::string &x)
{
    const int L = in.NumLevels;
    auto span = [&](int k) { return IccText(in, k, Icc::SpanC); };
    auto ex = [&](int k) { return IccText(in, k, Icc::ExampleC); };
    x += T("icc.2.across.intro");
    AddLineBreaks(x, 2);
    // Shares the top-level sentence of the within part, in its variant for means, because at the
    // top there is no higher level to name. This function is called for means alone.
    x += F("icc.2.spans.top.1", {name(in, L), span(L), ex(L)});
    AddLineBreaks(x, 1);
    if (L == 2) {
        x += F("icc.2.across.level1.2", {name(in, 1), name(in, 2), span(1), ex(1)});
    } else if (L == 3) {
        // With three levels, level 2 lies one step below the top, so it takes the same text that
        // level 3 takes in a four-level design.
        x += F("icc.2.across.one", {name(in, 2), name(in, 3), span(2), ex(2)});
        AddLineBreaks(x, 1);
        x += F("icc.2.across.level1.3", {name(in, 1), name(in, 2), name(in, 3), span(1), ex(1)});
    } else {
        x += F("icc.2.across.one", {name(in, 3), name(in, 4), span(3), ex(3)});
        AddLineBreaks(x, 1);
        x += F("icc.2.across.two", {name(in, 2), name(in, 3), name(in, 4), span(2), ex(2)});
        AddLineBreaks(x, 1);
        x += F("icc.2.across.level1.4", {name(in, 1), name(in, 2), name(in, 3), name(in, 4), span(1), ex(1)});
    }
    AddLineBreaks(x, 2);
}

void IccNotesAndTerms(const ReportInputs &in, std::string &x)
{
    const std::string gt = lower(in.groups[0]), gc = lower(in.groups[1]);
    const bool means = in.DataType == 1, spans = in.IncludeSpans == 1;
    x += T("notes");
    AddLineBreaks(x, 2);
    // The control group's name is passed before the treated one in all three notes. A binary
    // outcome has a single note; for means the note depends on whether spans are shown.
    if (!means)
        x += F("icc.2.note.binary", {gc, gt});
    else
        x += F(spans ? "icc.2.note.spans" : "icc.2.note.nospans", {gc, gt});
    AddLineBreaks(x, 2);
    // Without spans one text explains the terms, and the three-part list below, which is written
    // for spans or for a binary outcome, must not follow.
    if (means && !spans) {
        x += T("icc.2.terms.nospans");
        return;
    }
    const std::string v = means ? "icc.2.terms.spans." : "icc.2.terms.binary.";
    x += T(v + "1");
    AddLineBreaks(x, 2);
    x += T(v + "2");
    AddLineBreaks(x, 2);
    x += T(v + "3");
    // The standard deviation paragraph belongs to means, so a binary outcome ends after its three
    // terms, without trailing breaks.
    if (!means)
        return;
    AddLineBreaks(x, 2);
    x += F("icc.2.sd", {name(in, 1), name(in, 2), IccText(in, 1, Icc::SDW), IccText(in, 1, Icc::SpanW)});
}

// The blocked levels the effect-size variance reports, top level first.
std::vector<int> ReportedLevels(int blockedCase)
{
    // The levels in a list are consecutive and descending, and the builder depends on it: from the
    // second entry on it names level k + 1 as the one above, which is the entry before. Case 4
    // gives 4 and 3, so the second entry is level 3 within level 4. An unknown case gives an empty
    // list, and the sentences per level are then left out.
    switch (blockedCase) {
    case 0: return {2};
    case 1: return {3};
    case 2: return {3, 2};
    case 3: return {4};
    case 4: return {4, 3};
    case 5: return {4, 3, 2};
    default: return {};
    }
}

// Gives the effect on the scale the variance refers to: d within or total by DType with two
// decimals, the odds ratio or the risk difference with three. The risk difference stays a
// proportion here and is not turned into percentage points. Other codes give an empty string,
// which leaves the placeholder blank.
std::string MeanEffect(const ReportInputs &in)
{
    if (in.DataType == 1)
        return in.DType == 1 ? fixed(in.dW, 2) : in.DType == 2 ? fixed(in.dT, 2) : std::string();
    if (in.DataType == 2 && in.BinaryType == 1)
        return fixed(in.OR, 3);
    if (in.DataType == 2 && in.BinaryType == 3)
        return fixed(in.RD, 3);
    return {};
}

} // namespace

void ReportGetES(const ReportInputs &in, int form, std::string &Y, std::string &x)
{
    Y.clear(), x.clear();
    Y = T("es.title");
    // A binary effect is one short text in either form, so the explanation of the two versions of
    // d below is reached for means only.
    if (in.DataType == 2) {
        x = BinaryEffectText(in, form);
        return;
    }
    if (in.DataType != 1)
        return;
    if (form == 1) {
        // The summary reports just the version of d selected by DType. The detailed report gives
        // both, whatever DType says.
        if (in.DType == 1)
            x = F("es.1.within", {fixed(in.dW, 3)});
        else if (in.DType == 2)
            x = F("es.1.total", {fixed(in.dT, 3)});
        return;
    }
    const int L = in.NumLevels;
    x = T("es.2.intro");
    AddLineBreaks(x, 2);
    x += T("es.2.versions");
    AddLineBreaks(x, 2);
    x += F("es.2.within", {name(in, 1), name(in, 2)});
    AddLineBreaks(x, 2);
    // Another number of levels leaves out the definition of the total version, but the text around
    // it is still written.
    if (L == 2)
        x += F("es.2.total.2", {name(in, 1), name(in, 2)});
    else if (L == 3)
        x += F("es.2.total.3", {name(in, 1), name(in, 2), name(in, 3)});
    else if (L == 4)
        x += F("es.2.total.4", {name(in, 1), name(in, 2), name(in, 3), name(in, 4)});
    AddLineBreaks(x, 2);
    x += F("es.2.groups", {lower(in.groups[0]), lower(in.groups[1])});
    AddLineBreaks(x, 2);
    const std::string dw = fixed(in.dW, 3), dt = fixed(in.dT, 3);
    // With spans, d is turned back into a difference in raw units by multiplying it by its own
    // standard deviation: sdW 10 and dW 0.5 give 5 with two decimals. Each d must stay with the
    // deviation of its own scale. A value of IncludeSpans other than 1 or 2 writes neither
    // version.
    if (in.IncludeSpans == 1) {
        x += F("es.2.within.sd", {dw, fixed(in.sdW, 3), fixed(in.sdW * in.dW, 2)});
        AddLineBreaks(x, 2);
        x += F("es.2.total.sd", {dt, name(in, 1), fixed(in.sdT, 3), fixed(in.sdT * in.dT, 2)});
        AddLineBreaks(x, 2);
    } else if (in.IncludeSpans == 2) {
        x += F("es.2.within.nosd", {dw});
        AddLineBreaks(x, 2);
        x += F("es.2.total.nosd", {dt, name(in, 1)});
        AddLineBreaks(x, 2);
    }
    x += T("es.2.note");
}

void ReportGetICC(const ReportInputs &in, int form, std::string &Y, std::string &x)
{
    Y.clear(), x.clear();
    // Anything but 2 counts as means for the title, so an unknown data type still gets one. The
    // test that follows then stops it, so further down "means" is the same as DataType 1.
    const bool means = in.DataType != 2;
    Y = F(means ? "icc.title.1" : "icc.title.2", {lower(in.groups[1])});
    // The helpers below depend on this limit: their last branch takes whatever is not 2 or 3
    // levels as 4, and would name levels the design does not have.
    if ((in.DataType != 1 && in.DataType != 2) || in.NumLevels < 2 || in.NumLevels > 4)
        return;
    if (form == 1) {
        IccSummary(in, x);
        return;
    }
    const bool spans = means && in.IncludeSpans == 1;
    IccComponents(in, x);
    x += T("icc.2.definitions");
    AddLineBreaks(x, 2);
    // Lists the upper levels from the top down to level 2, as level 1 has no ICC to define. The
    // break stands between the lines, and the blank line comes after the loop.
    for (int k = in.NumLevels; k >= 2; --k) {
        x += F("icc.2.definition", {name(in, k)});
        if (k > 2)
            AddLineBreaks(x, 1);
    }
    AddLineBreaks(x, 2);
    if (means) {
        const int L = in.NumLevels;
        if (L == 2)
            x += F("icc.2.between.2", {name(in, 2), name(in, 1)});
        else if (L == 3)
            x += F("icc.2.between.3", {name(in, 3), name(in, 2), name(in, 1)});
        else
            x += F("icc.2.between.4", {name(in, 4), name(in, 3), name(in, 2), name(in, 1)});
        AddLineBreaks(x, 2);
    }
    // The ICC sentence is the same as in the summary. For means the percentage shares continue it
    // in the same paragraph.
    x += IccValues(in);
    if (means)
        IccShares(in, x);
    AddLineBreaks(x, 2);
    // A binary outcome gets its spans whatever IncludeSpans says, while means need the option set.
    // The spans across levels have no binary variant, so they follow for means with spans alone.
    if (spans || !means)
        IccSpansWithin(in, x);
    if (spans)
        IccSpansAcross(in, x);
    IccNotesAndTerms(in, x);
}

void ReportGetTauSq(const ReportInputs &in, int form, std::string &Y, std::string &x)
{
    Y.clear(), x.clear();
    Y = T("tau.title");
    // The levels come from BlockedCase, not from the role captions, and all the loops and index
    // reads below go through this list.
    const std::vector<int> R = ReportedLevels(in.BlockedCase);
    const bool oddsRatio = in.DataType == 2 && in.BinaryType == 1;
    auto ex = [&](int k) { return TauText(in, k, Tau::ExampleW); };
    if (form == 1) {
        x = T("tau.1.intro");
        AddLineBreaks(x, 2);
        for (size_t i = 0; i < R.size(); ++i) {
            const int k = R[i];
            // The first entry is the highest reported level and needs no level above it in its
            // sentence. Later entries put the break in front of themselves, so the list ends
            // without one and the odds ratio note can add its own.
            if (i == 0) {
                x += F("tau.1.top", {ex(k), name(in, k)});
            } else {
                AddLineBreaks(x, 1);
                x += F("tau.1.below", {ex(k), name(in, k), name(in, k + 1)});
            }
        }
        if (oddsRatio) {
            AddLineBreaks(x, 1);
            x += T("tau.1.oddsratio");
        }
        return;
    }
    const std::string mean = MeanEffect(in);
    x = T("tau.2.intro");
    AddLineBreaks(x, 2);
    for (size_t i = 0; i < R.size(); ++i) {
        const int k = R[i];
        const std::string t = TauText(in, k, Tau::TauSqW), s = TauText(in, k, Tau::SpanW);
        // The same mean effect goes into every sentence, since the spans and examples of all
        // levels are centred on one effect.
        if (i == 0)
            x += F("tau.2.top", {name(in, k), t, s, mean, ex(k)});
        else
            x += F("tau.2.below", {name(in, k), t, name(in, k + 1), s, mean, ex(k)});
        AddLineBreaks(x, 2);
    }
    auto spanA = [&](int k) { return TauText(in, k, Tau::SpanA); };
    auto exA = [&](int k) { return TauText(in, k, Tau::ExampleA); };
    // Guards the reads of R[0]; with no reported level the whole part on spans across levels is
    // left out.
    if (!R.empty()) {
        x += T("tau.2.across.intro");
        AddLineBreaks(x, 2);
        x += F("tau.2.across.top", {name(in, R[0]), spanA(R[0]), exA(R[0])});
        AddLineBreaks(x, 1);
    }
    // The second and third entries name one and two levels above them. Because the list is
    // consecutive, k + 1 and k + 2 are entries already described: for case 5 the third entry is
    // level 2, named with levels 3 and 4.
    if (R.size() > 1) {
        const int k = R[1];
        x += F("tau.2.across.second", {name(in, k), name(in, k + 1), spanA(k), exA(k)});
        AddLineBreaks(x, 1);
    }
    if (R.size() > 2) {
        const int k = R[2];
        x += F("tau.2.across.third", {name(in, k), name(in, k + 1), name(in, k + 2), spanA(k), exA(k)});
        AddLineBreaks(x, 2);
    }
    x += T("notes");
    AddLineBreaks(x, 2);
    // The odds ratio note stands between the heading and the general terms, and brings its own
    // blank line so that nothing is left open when it is absent.
    if (oddsRatio) {
        x += T("tau.2.oddsratio");
        AddLineBreaks(x, 2);
    }
    x += T("tau.2.terms");
    AddLineBreaks(x, 2);
    x += T("tau.2.span");
}

void ReportGetCounts(const ReportInputs &in, int, std::string &Y, std::string &x)
{
    Y.clear(), x.clear();
    Y = T("counts.title");
    x = F("counts.tables", {name(in, 2)});
    x += F("counts.concern", {name(in, 2), name(in, 1)});
    AddLineBreaks(x, 2);
    x += T("counts.following");
    // Element 0 sums up all cells, so the single cells need not be looked at: -1 announces a low
    // count, 0 says there is none, and another value adds no statement.
    if (in.LowCountCells[0] == -1)
        x += T("counts.low");
    else if (in.LowCountCells[0] == 0)
        x += T("counts.none");
}

} // namespace tw::reports
