#pragma once
// What the risk-limit dialogs compute: the lowest allowed risk with its
// captions (frmDelta), and the typed risk limits of the levels (frmLimits).
#include "app/variance/variance_inputs.h"

#include <array>
#include <optional>
#include <string>

namespace tw::variance {

inline constexpr double MinDelta = 0.0001;
inline constexpr double MaxDelta = 0.1;
inline constexpr double StartDelta = 0.001;

// The lowest risk kept inside MinDelta..MaxDelta; anything that is not a
// number there (NaN too) counts as below the range.
double ClampDelta(double delta);

// The menu caption of the tool gfrmDelta.
std::string DeltaMenuCaption(double delta);

// The dialog's fixed texts and the two captions GoDisplay writes.
struct DeltaTexts {
    std::string Title;         // window caption
    std::string OddsRatioOnly; // SSPanel3
    std::string Instruction;   // SSPanel1
    std::string Consequences;  // SSPanel2
};
DeltaTexts GoDisplay(double delta);
// SSPanel2 while txtDelta is being edited.
const std::string &DeltaInProcessText();

// "Ok" (index 0) or "Apply" (index 1) of frmDelta. After applying it, the
// dialog refreshes (DoRefresh) and then shows ResetMessage when there is one.
struct DeltaApplyResult {
    double Delta = StartDelta;               // the value for txtDelta
    bool Reset = false;
    std::optional<std::string> ResetMessage; // "Value has been reset to ..."
    std::string MenuCaption;
    DeltaTexts Texts;
    bool Hide = false;                       // SynchForms(tw::WindowId::frmDelta, 1)
};
DeltaApplyResult ApplyDelta(double typed, int index);

// Stores what has been typed so far into the model's limits: finite values of
// levels 2..4 are kept whether or not they pass the checks (the next
// refresh reports them), anything else is refused and the old value stays.
bool StoreTypedLimit(RiskLimits &limits, int level, double LL, double UL);

} // namespace tw::variance
