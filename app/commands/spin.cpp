// Stepping of the level rows' inputs by their spin buttons, within the
// limits the power and cost procedures rely on.
#include "mainwindow/design.h"

#include <algorithm>
#include <cmath>

using namespace tw;

namespace {
// One unit of the box's last decimal.
double unitOf(const NumBox *b) { return std::pow(10.0, -std::clamp(b->FmtDecDigits(), 0, 5)); }
} // namespace

void Design::SpinCell(const QString &spinner, int level, int direction)
{
    // The level indexes NStep, CostStep, LinkN and LinkCost below, and direction is used as a
    // factor, so other values must stop here.
    if (level < 1 || level > 4 || (direction != 1 && direction != -1))
        return;
    // Moves, rounds to the decimals the box shows, then limits. Rounding keeps binary remainders
    // from building up over repeated presses; limiting comes last so that the result stays in
    // range.
    auto step = [&](NumBox *box, double by, double low, double high) {
        double v = box->Value() + direction * by;
        v = roundDecimals(v, std::clamp(box->FmtDecDigits(), 0, 5));
        box->setValue(std::clamp(v, low, high));
    };
    // Lands on multiples of the step: with step 10, 23 goes up to 30 (33 rounded) or down to 10
    // (13 rounded). The lower limit is 1, so 10 goes down to 1, and the next press up gives 10
    // again.
    auto units = [&](NumBox *box) {
        const double s = NStep[level] > 0 ? NStep[level] : 1;
        double v = box->Value() + direction * s;
        v = std::round(v / s) * s; // a multiple of the step
        box->setValue(std::clamp(v, 1.0, 1000000.0));
    };
    auto cost = [&](NumBox *box) { step(box, CostStep[level] > 0 ? CostStep[level] : 1, 0, 1e12); };

    if (spinner == QLatin1String("spnNT")) {
        units(txtNT(level));
    } else if (spinner == QLatin1String("spnNC")) {
        units(txtNC(level));
        // Copied after units() has rounded and limited the value, so both boxes hold the same
        // number. The copy runs from NC to NT only.
        if (LinkN[level])
            txtNT(level)->setValue(txtNC(level)->Value());
    } else if (spinner == QLatin1String("spnNB")) {
        units(txtNB(level));
    } else if (spinner == QLatin1String("spnIcc")) {
        // The top is one display unit below 1, so the box never reaches 1: with two decimals it
        // stops at 0.99.
        step(txtICC(level), unitOf(txtICC(level)), 0, 1 - unitOf(txtICC(level)));
    } else if (spinner == QLatin1String("spnRsq")) {
        step(txtRsq(level), unitOf(txtRsq(level)), 0, 1 - unitOf(txtRsq(level)));
    } else if (spinner == QLatin1String("spnQ")) {
        step(txtQ(level), 1, 0, 99);
    } else if (spinner == QLatin1String("spnTauSq")) {
        step(txtTauSq(level), unitOf(txtTauSq(level)), 0, 1000000);
    } else if (spinner == QLatin1String("spnMRange")) {
        step(txtMRange(level), SpanStep > 0 ? SpanStep : 1, 0, 1e6);
    } else if (spinner == QLatin1String("spnDRange")) {
        step(txtDRange(level), unitOf(txtDRange(level)), 0, 1e6);
    } else if (spinner == QLatin1String("spnOmega")) {
        step(txtOmega(level), unitOf(txtOmega(level)), 0, 1e6);
    } else if (spinner == QLatin1String("spnModel")) {
        // A two-state input: up sets 1 and down sets 0, whatever it held before.
        txtModel(level)->setValue(direction == 1 ? 1 : 0);
    } else if (spinner == QLatin1String("spnCostT")) {
        cost(txtCostT(level));
    } else if (spinner == QLatin1String("spnCostC")) {
        cost(txtCostC(level));
        if (LinkCost[level])
            txtCostT(level)->setValue(txtCostC(level)->Value());
    } else if (spinner == QLatin1String("spnCostB")) {
        cost(txtCostB(level));
    } else {
        // An unknown spinner has changed nothing, so it skips the refresh.
        return;
    }
    DoRefresh(-1);
}
