#pragma once
// The two schematics as geometry: from the design's numbers to the line
// coordinates (twips inside the schematic panel, x right, y down) and the
// captions of the rows and the axis. The windows only paint what these give.
#include "app/variance/variance_inputs.h"

#include <array>
#include <optional>
#include <string>

namespace tw::variance {

// Where the layout left the schematic panel and the level rows (twips).
struct SchematicFrame {
    double Width = 3855;               // of pnlSchematic
    double Top = 1560;                 // of pnlSchematic
    std::array<double, 5> RowTop{};    // pnlUnit(k).Top, by level
    double RowHeight = 375;            // pnlUnit(k).Height
};

// A horizontal range line; unset ends are left as they were.
struct RangeLine {
    std::optional<double> X1, X2;
    double Y = 0;
};

// A caption written by a schematic, with its alignment when it sets one
// (Threed codes: 4 right and vertically centred, 7 centred both ways).
struct PlacedCaption {
    std::string Text;
    std::optional<int> Align;
};

using LevelCaptionsOf = std::array<std::optional<PlacedCaption>, 5>;

// The mean line runs from y 0 to y 5000, past the foot of any schematic.
inline constexpr double MeanLineBottom = 5000;

struct IccDrawing {
    std::array<std::optional<RangeLine>, 5> LineRange; // by level
    std::optional<double> LineMeanX;
    LevelCaptionsOf pnlExample, pnlWidth, pnlICC;
    std::array<std::optional<std::string>, 3> pnlVal; // left end, centre, right end
    std::optional<std::string> pnlFooter;
    std::optional<bool> SchematicVisible;
};

// The ICC schematic and the captions of the ICC window's rows, from the inputs
// (txtMean and its decimals, txtPrev, txtMRange, txtICC, the entry mode) and
// the ICC state of the last pass (sheet texts, formats, show flags).
IccDrawing DrawICC(const VarianceInputs &in, const IccState &st, const SchematicFrame &frame);

struct TauRangeLine {
    RangeLine Line;
    bool Visible = true;
    std::optional<Rgb> Colour;
};

struct TauDrawing {
    std::array<std::optional<TauRangeLine>, 5> LineRange; // blocked levels only
    std::optional<double> LineMeanX;
    std::array<std::optional<std::string>, 5> pnlExample;
    std::array<std::optional<std::string>, 3> pnlVal;
    std::optional<std::string> pnlFooter;
};

// The fixed axis of the tau-squared schematic: left end L and twips per unit.
struct EffectAxis {
    double Mean = 0; // the mean effect on the effect scale
    double Left = 0;
    double Scale = 0;
};
// Unset for an effect size the schematic does not draw (codes 2 and 4).
std::optional<EffectAxis> EffectAxisOf(const VarianceInputs &in, double width);

// The tau-squared schematic, from the inputs (txtd, txtOR, txtRD, the design)
// and the tau state (spans, validity and show flags, DRangeFormat).
TauDrawing DrawTauSq(const VarianceInputs &in, const TauState &st, const SchematicFrame &frame);

} // namespace tw::variance
