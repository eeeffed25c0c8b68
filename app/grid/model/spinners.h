#pragma once

#include "grid/model/spin.h"

#include <array>
#include <span>
#include <string_view>

// The spin buttons of the main window as data: which box each steps, its
// limits, the setting that multiplies its step, and the box of the other
// group that follows it.

namespace tw::commands {

// Where the multiplier of a spinner's step comes from.
enum class StepSource { One, NStep, CostStep, SpanStep };
// Which link decides whether the other group's box follows.
enum class LinkSource { None, LinkN, LinkCost };
// What a spinner does besides stepping and refreshing.
enum class SpinExtra {
    None,
    ShowIccBefore, // ShowICC(True) before the step
    TauSqAfter,    // SynchTauSq, then ShowTauSq(True), after the refresh
};

struct SpinnerSpec {
    std::string_view spinner;   // "spnNC"
    std::string_view box;       // "txtNC"
    bool perLevel;              // a control array indexed by level 1..4
    SpinLimits limits;
    bool maxIsMaxSpan;          // the maximum is the module's MaxSpan
    StepSource step;
    bool snap;                  // snapped to a multiple of the step setting
    LinkSource link;
    std::string_view linkedBox; // written after the snap while the link is on
    SpinExtra extra;
};

// Every stepping spinner of the main window (the model spinner does not step
// and is not listed).
std::span<const SpinnerSpec> MainSpinners();
const SpinnerSpec *FindSpinner(std::string_view spinner);

// The settings that the spinners read at every press; element k for level k.
struct SpinSettings {
    std::array<int, 5> NStep{0, 1, 1, 1, 1};
    std::array<int, 5> CostStep{0, 10, 10, 10, 10};
    int SpanStep = 1;
    std::array<bool, 5> LinkN{false, true, true, true, true};
    std::array<bool, 5> LinkCost{false, true, true, true, true};
    double MaxSpan = 0.99;
};

int StepMultiplier(const SpinnerSpec &spec, int level, const SpinSettings &settings);
bool LinkIsOn(const SpinnerSpec &spec, int level, const SpinSettings &settings);
SpinLimits LimitsOf(const SpinnerSpec &spec, const SpinSettings &settings);

struct SpinOutcome {
    double value;        // the new value of the spinner's own box
    bool copyToLinked;   // write value into linkedBox too
};

// One press of spinner `spec` on level `level` (ignored for single boxes):
// the step, the snap and the link decision.
SpinOutcome PressSpinner(const SpinnerSpec &spec, int direction, int level, double value,
                         int decimals, const SpinSettings &settings);

// The model spinner: up means fixed (1), down random (0).
double PressModelSpinner(int direction, double current);

} // namespace tw::commands
