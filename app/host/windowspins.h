// What a layout step does to one control, and what the design's layout
// decides for the spin buttons of the ICC and tau-squared windows: the main
// window's layout writes it into the shared state, those windows apply it.
#pragma once

namespace tw::design {

// Leave the control as it is, show it, hide it.
enum class Vis : signed char { Keep, Shown, Hidden };

// Spin buttons of the ICC window: row 1 and rows 2 to 4.
struct IccWindowSpins {
    Vis icc1 = Vis::Keep, icc = Vis::Keep, mRange1 = Vis::Keep, mRange = Vis::Keep;
};

// Spin buttons of rows 2 to 4 of the tau-squared window.
struct TauWindowSpins {
    Vis tauSq = Vis::Keep, dRange = Vis::Keep, omega = Vis::Keep;
};

} // namespace tw::design
