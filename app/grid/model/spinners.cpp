/*
 * Works out what one press of a spin button does to its box, driven by a table of limits, step
 * sources and links. A caller finds a row by name and passes it to PressSpinner, which takes the
 * multiplier and limits from the settings, steps, snaps where the row asks for it, and reports
 * whether the linked box follows. Nothing is written to a box here: the caller applies the
 * outcome. The model spinner bypasses the table.
 */
#include "grid/model/spinners.h"
#include "grid/model/findrow.h"

namespace tw::commands {

namespace {

constexpr double kMillion = 1000000.0;

using S = StepSource;
using L = LinkSource;
using E = SpinExtra;

// Each limits group reads minimum, minimum legal, maximum, maximum legal. A bound marked false
// stops one step short: txtICC at two decimals goes no higher than 0.99. LimitsOf replaces the
// maximum 0 of spnMRange, because that row sets maxIsMaxSpan.
constexpr SpinnerSpec kSpinners[] = {
    {"spnNT", "txtNT", true, {1, true, kMillion, true}, false, S::NStep, true, L::LinkN, "txtNC", E::None},
    {"spnNC", "txtNC", true, {1, true, kMillion, true}, false, S::NStep, true, L::LinkN, "txtNT", E::None},
    {"spnNB", "txtNB", true, {1, true, kMillion, true}, false, S::NStep, true, L::None, "", E::None},
    {"spnCostT", "txtCostT", true, {0, true, kMillion, true}, false, S::CostStep, true, L::LinkCost, "txtCostC", E::None},
    {"spnCostC", "txtCostC", true, {0, true, kMillion, true}, false, S::CostStep, true, L::LinkCost, "txtCostT", E::None},
    {"spnCostB", "txtCostB", true, {0, true, kMillion, true}, false, S::CostStep, true, L::None, "", E::None},
    {"spnIcc", "txtICC", true, {0, true, 1, false}, false, S::One, false, L::None, "", E::ShowIccBefore},
    {"spnMRange", "txtMRange", true, {0, true, 0, false}, true, S::SpanStep, true, L::None, "", E::ShowIccBefore},
    {"spnTauSq", "txtTauSq", true, {0, true, kMillion, true}, false, S::One, false, L::None, "", E::TauSqAfter},
    {"spnDRange", "txtDRange", true, {0, true, kMillion, false}, false, S::One, false, L::None, "", E::TauSqAfter},
    {"spnOmega", "txtOmega", true, {0, true, 2, true}, false, S::One, false, L::None, "", E::TauSqAfter},
    {"spnQ", "txtQ", true, {0, true, 99, true}, false, S::One, false, L::None, "", E::None},
    {"spnRsq", "txtRsq", true, {0, true, 1, false}, false, S::One, false, L::None, "", E::None},
    {"spnD", "txtd", false, {-10, true, 10, true}, false, S::One, false, L::None, "", E::None},
    {"spnPrev", "txtPrev", false, {0, false, 1, false}, false, S::One, false, L::None, "", E::None},
    {"spnP2", "txtP2", false, {0, false, 1, false}, false, S::One, false, L::None, "", E::None},
    {"spnOR", "txtOR", false, {0, false, 1000, true}, false, S::One, false, L::None, "", E::None},
    {"spnRR", "txtRR", false, {0, false, 1000, true}, false, S::One, false, L::None, "", E::None},
    {"spnRD", "txtRD", false, {-0.9, true, 0.9, true}, false, S::One, false, L::None, "", E::None},
};

bool validLevel(int level) { return level >= 1 && level <= 4; }

} // namespace

std::span<const SpinnerSpec> MainSpinners() { return kSpinners; }

const SpinnerSpec *FindSpinner(std::string_view spinner)
{
    // The pointer leads into the static table, so it stays valid; an unknown name gives nullptr.
    return FindRow(kSpinners, &SpinnerSpec::spinner, spinner);
}

int StepMultiplier(const SpinnerSpec &spec, int level, const SpinSettings &settings)
{
    switch (spec.step) {
    case StepSource::One:
        return 1;
    case StepSource::NStep:
        // Element 0 of the settings arrays belongs to no level; a level outside 1 to 4 steps by 1
        // without touching the array.
        return validLevel(level) ? settings.NStep[level] : 1;
    case StepSource::CostStep:
        return validLevel(level) ? settings.CostStep[level] : 1;
    case StepSource::SpanStep:
        return settings.SpanStep;
    }
    return 1;
}

bool LinkIsOn(const SpinnerSpec &spec, int level, const SpinSettings &settings)
{
    // Guards both array reads below, so a level outside 1 to 4 counts as not linked.
    if (!validLevel(level))
        return false;
    switch (spec.link) {
    case LinkSource::None:
        return false;
    case LinkSource::LinkN:
        return settings.LinkN[level];
    case LinkSource::LinkCost:
        return settings.LinkCost[level];
    }
    return false;
}

SpinLimits LimitsOf(const SpinnerSpec &spec, const SpinSettings &settings)
{
    // A copy, so the shared table row keeps its own maximum.
    SpinLimits l = spec.limits;
    if (spec.maxIsMaxSpan)
        l.xMax = settings.MaxSpan;
    return l;
}

SpinOutcome PressSpinner(const SpinnerSpec &spec, int direction, int level, double value,
                         int decimals, const SpinSettings &settings)
{
    const int mfac = StepMultiplier(spec, level, settings);
    double v = Spin(direction, value, decimals, LimitsOf(spec, settings), mfac);
    // With NStep 5 and no decimals, 12 goes up to 17 and snaps back to 15; going down it reaches 7
    // and snaps to 10. The snap needs the same mfac as the step.
    if (spec.snap)
        v = SnapToStep(v, mfac, direction);
    return {v, LinkIsOn(spec, level, settings)};
}

double PressModelSpinner(int direction, double current)
{
    if (direction == 1)
        return 1.0;
    if (direction == -1)
        return 0.0;
    // Any other direction keeps the present choice.
    return current;
}

} // namespace tw::commands
