#pragma once

// One press of a spin button, as plain arithmetic on a box's value and the
// number of decimals it shows.

namespace tw::commands {

struct SpinLimits {
    double xMin = 0.0;
    bool minOk = true;   // the minimum itself is a legal value
    double xMax = 0.0;
    bool maxOk = true;   // the maximum itself is a legal value
};

// The step of one press: mfac / 10^decimals.
double SpinStepSize(int decimals, int mfac);

// Steps value one press up (direction 1) or down (-1) and keeps it inside the
// bound on the side of the movement. Any other direction returns value.
double Spin(int direction, double value, int decimals, const SpinLimits &limits, int mfac);

// Nearest whole number, an exact half going to the even neighbour.
double RoundHalfEven(double value);

// After a press in `direction`, moves value back toward where it came from by
// whole units until its rounded value is a multiple of step. Negative values
// and a step of 1 or less are left alone.
double SnapToStep(double value, int step, int direction);

} // namespace tw::commands
