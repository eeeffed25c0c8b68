// Texts of the ICC and span-of-means cells.
#include "details.h"
#include "guide_texts.h"

#include "forms/format.h"
#include "variance/worksheet.h"

namespace tw::guide {

using Cols = tw::variance::IccSheetCols;

namespace {
// Reads one work-sheet cell through the design's callback; a design built without the callback
// gets empty text instead of a failed call.
std::string sheet(const GuideDesign &d, int level, int col, bool points)
{
    return d.iccInsert ? u8(d.iccInsert(level, col, points)) : std::string();
}
// Suffix of the catalogue keys, so data type 1 reads icc.heading.1. Any data type other than 2
// falls back to the texts of type 1.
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
// The flag reaches only the span cell; the ICC and example cells are asked for with points set to
// true on both pages.
LevelCells cells(const GuideDesign &d, int k, bool spanPoints)
{
    return {sheet(d, k, Cols::ICCW, true), sheet(d, k, Cols::SpanW, spanPoints), sheet(d, k, Cols::ExampleW, true)};
}

// What the Current pages quote: levels 2 to 4 with their cells.
struct CurrentRows {
    std::string n2, n3, n4;
    LevelCells c2, c3, c4;
};
CurrentRows currentRows(const GuideDesign &d, bool spanPoints)
{
    // Levels 2 to 4 are read whatever the depth of the design; the builders then quote only the
    // rows up to their own number of levels.
    return {lowerLevel(d, 2), lowerLevel(d, 3), lowerLevel(d, 4),
            cells(d, 2, spanPoints), cells(d, 3, spanPoints), cells(d, 4, spanPoints)};
}

// The Current page by the validity of the entries: the message, the text of
// valid entries, or nothing.
template <class Build>
std::string currentPage(const GuideDesign &d, bool spanPoints, Build build)
{
    // Three outcomes: 0 gives the message, 1 the built text, and any other value an empty page.
    // The cells are read and the builder called only for 1.
    if (d.validICC == 0)
        return T("icc.current.invalid");
    return d.validICC == 1 ? build(currentRows(d, spanPoints)) : std::string();
}
} // namespace

DetailsTexts GetTextICC(const GuideDesign &d, int n)
{
    DetailsTexts t;
    const std::string heading = T("icc.heading." + dt(d));
    // Ends here for row 0, with the column heading set, and for a row outside 1 to 4, with all
    // texts empty; below this n is 1 to 4.
    if (ColumnHeadingRow(t, n, heading))
        return t;
    const int L = d.numLevels;
    const std::string lvl = lowerLevel(d, n);
    const std::string noun = T("words.noun." + dt(d)), unit = T("words.unit." + dt(d));

    t.xGeneral = T("icc.general", {lvl}) + T("icc.general." + dt(d)) + roleText(d, "icc.role", n);

    // One line per level from the top down to 2, each below the top also naming the level above
    // it. Three levels give a line for level 3, then one for level 2 within level 3; level 1
    // follows separately because its wording depends on the data type.
    for (int k = L; k >= 2; --k) {
        t.xDef += T("icc.def.line." + dt(d), {lowerLevel(d, k)});
        if (k < L)
            t.xDef += T("icc.def.within", {lowerLevel(d, k + 1)});
        t.xDef += "." + LB;
    }
    if (d.dataType == 2) {
        t.xDef += T("icc.def.level1.2", {lowerLevel(d, 1)}) + T("icc.def.total", {lowerLevel(d, 1)});
    } else {
        // The additive sentence receives the joined names of all levels from VarianceSum, and
        // appears only when the data type is not 2.
        t.xDef += T("icc.def.level1.1", {lowerLevel(d, 1), lowerLevel(d, 2)}) +
                  T("icc.def.additive", {VarianceSum(d)});
    }
    t.xDef += T("icc.def.then", {lvl});

    // The key joins data type and depth: data type 1 with three levels reads icc.range.1.n, with
    // two levels icc.range.1.2.
    t.xRange = T("icc.range." + dt(d) + (L == 2 ? ".2" : ".n"));
    t.xImpact = T("icc.impact.open", {noun, lvl}) + roleText(d, "icc.impact", n);

    // The lambda may capture locals by reference because currentPage calls it before returning and
    // does not keep it.
    t.xCurrent = currentPage(d, true, [&](const CurrentRows &r) {
        const std::string gap = T("icc.current.gap." + dt(d));
        std::string s;
        // Arguments are positional and run from the top level down within each group: ICCs, then
        // spans, then ranges. Adding or moving one means changing the catalogue text of that depth
        // too.
        if (L == 2)
            s = T("icc.current.2", {r.n2, r.c2.icc, noun, r.c2.span, gap, r.c2.range, unit});
        else if (L == 3)
            s = T("icc.current.3", {r.n3, r.n2, r.c3.icc, r.c2.icc, noun, r.c3.span, r.c2.span, gap, r.c3.range,
                                    r.c2.range, unit});
        else if (L == 4)
            s = T("icc.current.4", {r.n4, r.n3, r.n2, r.c4.icc, r.c3.icc, r.c2.icc, noun, r.c4.span, r.c3.span,
                                    r.c2.span, gap, r.c4.range, r.c3.range, r.c2.range, unit});
        s += PB;
        // The closing conversion quotes the span cell of row 1, which currentRows does not
        // collect, so it is read from the sheet here.
        if (d.dataType == 1)
            s += T("icc.conversion", {lowerLevel(d, 1), sheet(d, 1, Cols::SpanW, true)});
        return s;
    });
    t.xModify = T("icc.modify." + dt(d), {levelName(d, n)});
    // Valid entries give the same heading as row 0; otherwise the title names the level clicked.
    t.headings(d.validICC == 1 ? heading : T("icc.title", {lvl}));
    return t;
}

// Builds the span-of-means page along the same path as the ICC page, but its headings do not
// depend on validICC, and its Definition text is filled for data type 1 only.
DetailsTexts GetTextMRange(const GuideDesign &d, int n)
{
    DetailsTexts t;
    if (ColumnHeadingRow(t, n, T("icc.heading." + dt(d))))
        return t;
    const int L = d.numLevels;
    const std::string lvl = lowerLevel(d, n);
    const std::string noun = T("words.noun." + dt(d)), unit = T("words.unit." + dt(d));
    t.headings(T("mrange.title." + dt(d), {lvl}));
    t.xGeneral = T("mrange.general." + dt(d), {lvl, lowerGroup(d, 1)}) + T("mrange.general.rest", {lvl});

    if (d.dataType == 1) {
        const int dec = d.meanDecimals;
        // Decimals 0, 2, 3 and 4 have their own pattern; any other value, 1 included, shows one
        // decimal. With 2 the pattern is 0.00.
        const std::u16string_view pattern = dec == 0 ? u"0" : dec == 2 ? u"0.00" : dec == 3 ? u"0.000"
                                          : dec == 4 ? u"0.0000" : u"0.0";
        const std::string mean = u8(formatNumber(d.mean, pattern));
        // Points is false here, unlike on the ICC page, so the span cell is requested in its other
        // form; the example range keeps true.
        auto span = [&](int k) { return sheet(d, k, Cols::SpanW, false); };
        auto range = [&](int k) { return sheet(d, k, Cols::ExampleW, true); };
        // The order of the tests matters: level 2 of a two-level design must be caught as the top
        // level before the middle cases. For n up to L, the last branch is left with level 2 of
        // three and level 3 of four, so n + 1 is still a level of the design.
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

    // Passing false makes the quoted spans match the form used in the definition above.
    t.xCurrent = currentPage(d, false, [&](const CurrentRows &r) {
        const std::string single = T("words.single." + dt(d));
        std::string s;
        if (L == 2)
            s = T("mrange.current.2", {r.n2, r.c2.icc, noun, r.c2.span, unit});
        else if (L == 3)
            s = T("mrange.current.3", {r.n3, r.n2, r.c3.icc, r.c2.icc, noun, single, r.c3.span, r.c2.span, unit});
        else if (L == 4)
            s = T("mrange.current.4", {r.n4, r.n3, r.n2, r.c4.icc, r.c3.icc, r.c2.icc, noun, single, r.c4.span,
                                       r.c3.span, r.c2.span, unit});
        // Data type 2 ends with two paragraph breaks, data type 1 with one followed by the
        // conversion sentence.
        if (d.dataType == 2)
            s += PB;
        s += PB;
        if (d.dataType == 1)
            s += T("mrange.conversion", {lowerLevel(d, 1), lowerLevel(d, 2), sheet(d, 1, Cols::SpanW, false)});
        return s;
    });
    return t;
}

} // namespace tw::guide
