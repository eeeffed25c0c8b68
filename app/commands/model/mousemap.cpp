/*
 * Answers, from three constant tables, what the mouse buttons do on a grid cell, a panel or a
 * column header. Cells and panels are looked up by control name and headers by number, each
 * through FindRow. A cell's row may hold a band pattern rather than a finished name, so a caller
 * passes the row it found to CellBand with the level to get the band to open. Nothing here changes
 * after start-up or opens a window itself.
 */
#include "commands/model/mousemap.h"
#include "grid/model/findrow.h"

namespace tw::commands {

namespace {

using A = AfterClick;

constexpr CellMouse kCells[] = {
    {"pnlLevel", 1, false, A::None, "popRandomize", false},
    {"txtName", 2, false, A::None, "", true},
    {"pnlNT", 3, false, A::None, "popLinkN#", false},
    {"pnlNC", 3, false, A::None, "popLinkN#", false},
    {"pnlNB", 3, false, A::None, "popLinkN#B", false},
    {"pnlICC", 4, false, A::ShowIcc, "popICC", false},
    {"pnlMRange", 5, false, A::ShowIcc, "popMRange", false},
    {"pnlTauSq", 6, true, A::ShowTauSq, "popTauSq", false},
    {"pnlDRange", 7, false, A::ShowTauSq, "popDRange", false},
    {"pnlOmega", 8, false, A::None, "popOmega", false},
    {"pnlModel", 9, false, A::None, "", false},
    {"pnlQ", 10, false, A::None, "", false},
    {"pnlRsq", 10, false, A::None, "popR-squared", false},
    {"pnlCostT", 11, false, A::None, "popLinkCost#", false},
    {"pnlCostC", 11, false, A::None, "popLinkCost#", false},
    {"pnlCostB", 11, false, A::None, "popCostB#", false},
};

constexpr PanelMouse kPanels[] = {
    {"pnlesOuter", "popDesign", true},
    {"pnlExplainES", "popDesign", true},
    {"pnld", "popd", false},
    {"pnldW", "popd", false},
    {"pnldT", "popd", false},
    {"pnlOR", "popOR", false},
    {"pnlRR", "popRR", false},
    {"pnlRD", "popRD", false},
    {"pnlP2", "popP2", false},
    {"pnlPrev", "popPrevalence", false},
    {"pnlPower", "popPowerMode", false},
    {"pnlPowerOuter", "popPowerMode", false},
    {"pnlPowerBar", "popPowerMode", false},
    {"pnlCostOuter", "popCostMode", false},
    {"pnlCostBar", "popCostMode", false},
    {"pnlCost", "", false},
};

// The header numbers have gaps (2 is followed by 4, then 8), so a row is found by its index field
// and not by its position. Each details code equals that of the cells under the same heading, such
// as 4 for both header 1 and pnlICC.
constexpr HeaderMouse kHeaders[] = {
    {0, SecSampleSize, 3, "", false},
    {1, SecIcc, 4, "popICCView", false},
    {2, SecStudyDesign, 2, "", true},
    {4, SecCovariates, 10, "", false},
    {8, SecModel, 9, "", false},
    {10, SecTauSq, 6, "popTauSqView", false},
    {13, SecCosts, 11, "", false},
};

} // namespace

std::span<const CellMouse> GridCells() { return kCells; }

const CellMouse *FindGridCell(std::string_view cell)
{
    return FindRow(kCells, &CellMouse::cell, cell);
}

// Puts the level in place of "#": "popLinkN#B" at level 3 gives "popLinkN3B". A band without "#"
// comes back as it is, whatever the level, because the level is tested only after the mark is
// found.
std::string CellBand(const CellMouse &cell, int level)
{
    std::string band(cell.band);
    const auto hash = band.find('#');
    if (hash == std::string::npos)
        return band;
    if (level < 1 || level > 4)
        return {};
    band.replace(hash, 1, std::to_string(level));
    return band;
}

std::span<const PanelMouse> Panels() { return kPanels; }

const PanelMouse *FindPanel(std::string_view panel)
{
    return FindRow(kPanels, &PanelMouse::panel, panel);
}

const HeaderMouse *FindHeader(int index)
{
    return FindRow(kHeaders, &HeaderMouse::index, index);
}

} // namespace tw::commands
