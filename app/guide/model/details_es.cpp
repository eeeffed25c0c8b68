// Effect-size texts.
#include "details.h"
#include "guide_texts.h"

#include "forms/format.h"

namespace tw::guide {

void DetailsTexts::headings(const std::string &title)
{
    yWiz = yGeneral = yDef = yRange = yImpact = yCurrent = yModify = title;
}

// The row index is unnamed and unused: each row, the heading row 0 included, gets the same texts.
DetailsTexts GetTextES(const GuideDesign &d, int)
{
    DetailsTexts t;
    const std::string kind = effectSizeKind(d);
    const std::string treated = lowerGroup(d, 0), control = lowerGroup(d, 1);
    t.xModify = T("es.modify", {u8(formatNumber(0.1, u"0.0")), u8(formatNumber(0.01, u"0.00")),
                                u8(formatNumber(0.001, u"0.000"))});
    // Without a kind only the Modify text is returned and the headings stay empty.
    if (kind.empty())
        return t;
    const bool isD = kind == "dw" || kind == "dt";
    if (isD) {
        t.xGeneral = T("es.general." + kind, {u8(formatNumber(d.currentD, u"0.000"))});
        t.xCurrent = T("es.current." + kind, {u8(d.pnld)});
        std::string sd;
        // The dw text names levels 1 and 2 whatever the depth of the design, while dt names each
        // level: three levels take es.sd.dt3 with levels 1 to 3. A dt design outside two to four
        // levels leaves sd empty.
        if (kind == "dw")
            sd = T("es.sd.dw", {lowerLevel(d, 1), lowerLevel(d, 2)});
        else if (d.numLevels == 2)
            sd = T("es.sd.dt2", {lowerLevel(d, 1), lowerLevel(d, 2)});
        else if (d.numLevels == 3)
            sd = T("es.sd.dt3", {lowerLevel(d, 1), lowerLevel(d, 2), lowerLevel(d, 3)});
        else if (d.numLevels == 4)
            sd = T("es.sd.dt4", {lowerLevel(d, 1), lowerLevel(d, 2), lowerLevel(d, 3), lowerLevel(d, 4)});
        t.xDef = T("es.def.d", {treated, control, sd});
        t.xRange = T("es.range.d");
        t.xImpact = T("es.impact.d");
    } else {
        // Built before xGeneral, which quotes this whole text as its third argument.
        t.xCurrent = T("es.current." + kind, {u8(d.pnlPrev), u8(d.SSPanel10), u8(kind == "or" ? d.pnlOR : d.pnlRD)});
        // Control comes first here but second in xDef below; the order must follow the
        // placeholders of each catalogue text.
        t.xGeneral = T("es.general." + kind, {control, treated, t.xCurrent});
        t.xDef = T("es.def." + kind, {treated, control});
        if (kind == "or")
            t.xRange = T("es.range.or", {treated, u8(formatNumber(0.001, u"0.000")), u8(formatNumber(1000, u"0000"))});
        else
            t.xRange = T("es.range.rd", {treated});
        t.xImpact = T("es.impact." + kind);
    }
    t.xWiz = t.xGeneral;
    // Fills only the y texts, so the x texts set above stay as they are.
    t.headings(T("es.title." + kind));
    return t;
}

} // namespace tw::guide
