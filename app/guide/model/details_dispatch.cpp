#include "details.h"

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

int definitionPointSize(int col, int numLevels) { return col == ColRole && numLevels == 4 ? 10 : 11; }

} // namespace tw::guide
