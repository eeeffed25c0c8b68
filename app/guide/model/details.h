// The texts of the details window: one builder per kind of grid cell, each
// filling the fifteen texts of one record, and the dispatch by column code.
#pragma once

#include "guide_design.h"

#include <string>

namespace tw::guide {

struct DetailsTexts {
    std::string yWiz, yGeneral, yDef, yRange, yImpact, yCurrent, yModify;
    std::string xWiz, xGeneral, xDef, xRange, xImpact, xCurrent, xModify, xReport;
    // All seven headings at once.
    void headings(const std::string &title);
};

// Column codes of the grid cells (DetailsColCode).
enum DetailsCol {
    ColRole = 1, ColLevels, ColUnits, ColICC, ColMRange, ColTauSq, ColDRange, ColOmega, ColModel, ColRsq,
    ColCost, ColEffectSize
};

DetailsTexts GetTextRandomization(const GuideDesign &d, int index);
DetailsTexts GetTextLevels(const GuideDesign &d, int index);
DetailsTexts GetTextN(const GuideDesign &d, int index);
DetailsTexts GetTextICC(const GuideDesign &d, int index);
DetailsTexts GetTextMRange(const GuideDesign &d, int index);
DetailsTexts GetTextTauSq(const GuideDesign &d, int index);
DetailsTexts GetTextDRange(const GuideDesign &d, int index);
DetailsTexts GetTextOmega(const GuideDesign &d, int index);
DetailsTexts GetTextModel(const GuideDesign &d, int index);
DetailsTexts GetTextRsq(const GuideDesign &d, int index);
DetailsTexts GetTextCost(const GuideDesign &d, int index);
DetailsTexts GetTextES(const GuideDesign &d, int index);

// The builder of a column code; empty texts for a code outside 1 to 12.
DetailsTexts BuildDetails(const GuideDesign &d, int col, int index);

// "(in log units) " or "(in raw units) " for an odds ratio, else nothing.
std::string GetUnits(const GuideDesign &d, bool preSpace, const std::string &logRaw, bool postSpace);

// The heading row of a column (index 0): its heading and the invitation to
// click a row. True when the builder has nothing more to write: the heading
// row, or a row outside 1 to 4.
bool ColumnHeadingRow(DetailsTexts &t, int index, const std::string &heading);

// The lower-cased names of the levels from the top down, joined by ") + V(".
std::string VarianceSum(const GuideDesign &d);

// The page fonts of the details window: the Definition text is set smaller
// for the level roles of a four-level design.
int definitionPointSize(int col, int numLevels);

} // namespace tw::guide
