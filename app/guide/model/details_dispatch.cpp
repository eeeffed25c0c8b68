/*
 * Sends a grid cell's column code to the builder of its texts, and holds helpers for those
 * builders: the test that ends one early for a row without a level, and the level names of a
 * variance sum. A code without a case yields a record of empty texts.
 */
#include "details.h"
#include "guide_texts.h"

namespace tw::guide {

DetailsTexts BuildDetails(const GuideDesign &d, int col, int index)
{
    switch (col) {
    case ColRole: return GetTextRandomization(d, index);
    case ColLevels: return GetTextLevels(d, index);
    case ColUnits: return GetTextN(d, index);
    case ColICC: return GetTextICC(d, index);
    case ColMRange: return GetTextMRange(d, index);
    case ColTauSq: return GetTextTauSq(d, index);
    case ColDRange: return GetTextDRange(d, index);
    case ColOmega: return GetTextOmega(d, index);
    case ColModel: return GetTextModel(d, index);
    case ColRsq: return GetTextRsq(d, index);
    case ColCost: return GetTextCost(d, index);
    case ColEffectSize: return GetTextES(d, index);
    default: return {};
    }
}

bool ColumnHeadingRow(DetailsTexts &t, int index, const std::string &heading)
{
    if (index == 0) {
        t.yGeneral = heading;
        t.xGeneral = T("clickrow");
    }
    // Row 0 returns true with the heading filled in; row 5 returns true with nothing written, so
    // the builder hands back empty texts.
    return index < 1 || index > 4;
}

std::string VarianceSum(const GuideDesign &d)
{
    std::string names;
    // Only the top level has no joiner before it: three levels give level 3, joiner, level 2,
    // joiner, level 1.
    for (int k = d.numLevels; k >= 1; --k)
        names += (k < d.numLevels ? T("icc.def.vjoin") : std::string()) + lowerLevel(d, k);
    return names;
}

int definitionPointSize(int col, int numLevels) { return col == ColRole && numLevels == 4 ? 10 : 11; }

} // namespace tw::guide
