// Texts of the ICC and span-of-means cells.
#include "details.h"
#include "guide_texts.h"

#include "forms/format.h"
#include "variance/worksheet.h"

namespace tw::guide {

using Cols = tw::variance::IccSheetCols;

namespace {
std::string sheet(const GuideDesign &d, int level, int col, bool points)
{
    return d.iccInsert ? u8(d.iccInsert(level, col, points)) : std::string();
}
std::string dt(const GuideDesign &d) { return d.dataType == 2 ? "2" : "1"; }

// The role sentence of a level, from the catalogue's prefix and role.
std::string roleText(const GuideDesign &d, const std::string &prefix, int n)
{
    const std::string lvl = lowerLevel(d, n);
    switch (roleOf(d, n)) {
    case Role::Nested: return T(prefix + ".nested", {lvl});
    case Role::Randomized: return T(prefix + ".randomized", {lvl});
    case Role::Blocked: return T(prefix + ".blocked", {lvl});
    default: return {};
    }
}

// "a, b, and c" style lists are written per case below; these read the
// within-level cells of levels top..2 in that order.
struct LevelCells {
    std::string icc, span, range;
};
LevelCells cells(const GuideDesign &d, int k, bool spanPoints)
{
    return {sheet(d, k, Cols::ICCW, true), sheet(d, k, Cols::SpanW, spanPoints), sheet(d, k, Cols::ExampleW, true)};
}
} // namespace

DetailsTexts GetTextICC(const GuideDesign &d, int n)
{
    DetailsTexts t;
    const std::string heading = T("icc.heading." + dt(d));
    if (n == 0) {
        t.yGeneral = heading;
        t.xGeneral = T("clickrow");
        return t;
    }
    if (n < 1 || n > 4)
        return t;
    const int L = d.numLevels;
    const std::string lvl = lowerLevel(d, n);
    const std::string noun = T("words.noun." + dt(d)), unit = T("words.unit." + dt(d));

    t.xGeneral = T("icc.general", {lvl}) + T("icc.general." + dt(d)) + roleText(d, "icc.role", n);

    for (int k = L; k >= 2; --k) {
        t.xDef += T("icc.def.line." + dt(d), {lowerLevel(d, k)});
        if (k < L)
            t.xDef += T("icc.def.within", {lowerLevel(d, k + 1)});
        t.xDef += "." + LB;
    }
    if (d.dataType == 2) {
        t.xDef += T("icc.def.level1.2", {lowerLevel(d, 1)}) + T("icc.def.total", {lowerLevel(d, 1)});
    } else {
        std::string names;
        for (int k = L; k >= 1; --k)
            names += (k < L ? T("icc.def.vjoin") : std::string()) + lowerLevel(d, k);
        t.xDef += T("icc.def.level1.1", {lowerLevel(d, 1), lowerLevel(d, 2)}) + T("icc.def.additive", {names});
    }
    t.xDef += T("icc.def.then", {lvl});

    t.xRange = T("icc.range." + dt(d) + (L == 2 ? ".2" : ".n"));
    t.xImpact = T("icc.impact.open", {noun, lvl}) + roleText(d, "icc.impact", n);

    if (d.validICC == 0) {
        t.xCurrent = T("icc.current.invalid");
    } else if (d.validICC == 1) {
        const std::string gap = T("icc.current.gap." + dt(d));
        const LevelCells c2 = cells(d, 2, true), c3 = cells(d, 3, true), c4 = cells(d, 4, true);
        const std::string n2 = lowerLevel(d, 2), n3 = lowerLevel(d, 3), n4 = lowerLevel(d, 4);
        if (L == 2)
            t.xCurrent = T("icc.current.2", {n2, c2.icc, noun, c2.span, gap, c2.range, unit});
        else if (L == 3)
            t.xCurrent = T("icc.current.3", {n3, n2, c3.icc, c2.icc, noun, c3.span, c2.span, gap, c3.range, c2.range,
                                             unit});
        else if (L == 4)
            t.xCurrent = T("icc.current.4", {n4, n3, n2, c4.icc, c3.icc, c2.icc, noun, c4.span, c3.span, c2.span, gap,
                                             c4.range, c3.range, c2.range, unit});
        t.xCurrent += PB;
        if (d.dataType == 1)
            t.xCurrent += T("icc.conversion", {lowerLevel(d, 1), sheet(d, 1, Cols::SpanW, true)});
    }
    t.xModify = T("icc.modify." + dt(d), {levelName(d, n)});
    t.headings(d.validICC == 1 ? heading : T("icc.title", {lvl}));
    return t;
}

DetailsTexts GetTextMRange(const GuideDesign &d, int n)
{
    DetailsTexts t;
    if (n == 0) {
        t.yGeneral = T("icc.heading." + dt(d));
        t.xGeneral = T("clickrow");
        return t;
    }
    if (n < 1 || n > 4)
        return t;
    const int L = d.numLevels;
    const std::string lvl = lowerLevel(d, n);
    const std::string noun = T("words.noun." + dt(d)), unit = T("words.unit." + dt(d));
    t.headings(T("mrange.title." + dt(d), {lvl}));
    t.xGeneral = T("mrange.general." + dt(d), {lvl, lowerGroup(d, 1)}) + T("mrange.general.rest", {lvl});

    if (d.dataType == 1) {
        const int dec = d.meanDecimals;
        const std::u16string_view pattern = dec == 0 ? u"0" : dec == 2 ? u"0.00" : dec == 3 ? u"0.000"
                                          : dec == 4 ? u"0.0000" : u"0.0";
        const std::string mean = u8(formatNumber(d.mean, pattern));
        auto span = [&](int k) { return sheet(d, k, Cols::SpanW, false); };
        auto range = [&](int k) { return sheet(d, k, Cols::ExampleW, true); };
        if (n == 1)
            t.xDef = T("mrange.def.level1", {lowerLevel(d, 1), lowerLevel(d, 2), span(1), mean, range(1)});
        else if (n == L)
            t.xDef = T("mrange.def.top", {lowerLevel(d, L), span(L), mean, range(L)});
        else if (n == 2 && L == 4)
            t.xDef = T("mrange.def.middle", {lowerLevel(d, 2), lowerLevel(d, 3), span(2), mean, range(2)});
        else
            t.xDef = T("mrange.def.middle.the", {lowerLevel(d, n), lowerLevel(d, n + 1), span(n), mean, range(n)});
    }
    t.xRange = T("mrange.range." + dt(d));
    t.xImpact = T("mrange.impact.open", {noun, lvl}) + roleText(d, "mrange.impact", n);

    if (d.validICC == 0) {
        t.xCurrent = T("icc.current.invalid");
    } else if (d.validICC == 1) {
        const std::string single = T("words.single." + dt(d));
        const LevelCells c2 = cells(d, 2, false), c3 = cells(d, 3, false), c4 = cells(d, 4, false);
        const std::string n2 = lowerLevel(d, 2), n3 = lowerLevel(d, 3), n4 = lowerLevel(d, 4);
        if (L == 2)
            t.xCurrent = T("mrange.current.2", {n2, c2.icc, noun, c2.span, unit});
        else if (L == 3)
            t.xCurrent = T("mrange.current.3", {n3, n2, c3.icc, c2.icc, noun, single, c3.span, c2.span, unit});
        else if (L == 4)
            t.xCurrent = T("mrange.current.4", {n4, n3, n2, c4.icc, c3.icc, c2.icc, noun, single, c4.span, c3.span,
                                                c2.span, unit});
        if (d.dataType == 2)
            t.xCurrent += PB;
        t.xCurrent += PB;
        if (d.dataType == 1)
            t.xCurrent += T("mrange.conversion", {lowerLevel(d, 1), lowerLevel(d, 2), sheet(d, 1, Cols::SpanW, false)});
    }
    return t;
}

} // namespace tw::guide
