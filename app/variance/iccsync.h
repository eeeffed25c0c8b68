#pragma once
// The ICC synchronisation: ICCs, spans of means or risks and risk limits per
// level made to agree, checked, and written into the ICC work sheet.
#include "app/variance/effectsize.h"
#include "app/variance/variance_inputs.h"

#include <optional>
#include <string>

namespace tw::variance {

using LevelWrites = std::array<std::optional<double>, 5>;

// How the ICC window presents the outcome of a pass.
struct IccWindowView {
    int Height = 0;                 // twips
    bool MessageVisible = false;    // pnlMsgOuter
    std::optional<std::string> Message; // caption of pnlMsgInner (unset: left as it was)
    Rgb MessageColour{192, 0, 0};   // pnlMsgOuter
    bool DeltaButtonVisible = false; // cmdDelta ("Options")
};

// What one pass writes outside the ICC state.
struct IccPassResult {
    std::optional<double> txtDelta; // the clamped lowest risk, when it changed
    EsResult es;                    // the ComputeES(true) at the start of the pass
    bool Converted = false;
    std::optional<double> txtSD;
    LevelWrites txtMRange;
    LevelWrites txtICC;
    IccWindowView view;
    bool DrawICC = true;            // the schematic is redrawn at the end of every pass
};

// The sum of the ICCs of levels 2..L is at most 0.99.
bool GetOkICC(const VarianceInputs &in);

// One pass. `st` is the model's ICC state, updated in place.
IccPassResult SynchICC(const VarianceInputs &in, IccState &st);

// Copies the box values a pass wrote into the inputs, so the next step reads
// what the main window now holds.
void ApplyTo(const IccPassResult &r, VarianceInputs &in);

// What SETDECS does to the sheet when the txtICC boxes change their decimals.
void SetIccColumnDecimals(IccState &st, int decimals);

// Text of a cell of the ICC work sheet as reports and guide texts quote it.
// xrow: level 1..4, or 5 for the totals.
std::string GetInsertICC(const IccState &st, int DataType, int xrow, int xCol, bool AddPoints);
// The within and total standard deviations as the power steps read them.
double GetSDW(const IccState &st, int DataType);
double GetSDT(const IccState &st, int DataType);

} // namespace tw::variance
