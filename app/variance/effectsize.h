#pragma once
// The binary effect size: the treated-group event rate and odds ratio implied
// by the control-group rate and the effect entered, and their check.
#include "app/variance/variance_inputs.h"

#include <optional>
#include <string>

namespace tw::variance {

enum class WindowRequest { None, Show, Hide };

// What ComputeES writes. Unset fields are left as they are.
struct EsResult {
    int ValidES = 1;
    std::optional<double> ComputedOR;
    std::optional<double> txtEvent2;
    std::optional<std::string> ExplainLabel;  // caption of pnlExplainES
    std::optional<std::string> ValueCaption;  // caption of SSPanel10
    std::optional<Rgb> ValueColour;           // fore colour of SSPanel10
    WindowRequest ProblemWindow = WindowRequest::None; // frmProblemES (window 16)
    std::optional<std::string> ProblemTitle;  // pnlErrESTitle
    std::optional<std::string> ProblemText;   // pnlErrES
};

// The treated-group rate for the effect-size kind (NaN for an unknown kind).
double TreatedRate(const VarianceInputs &in);

EsResult ComputeES(const VarianceInputs &in, bool show);

// Applies what ComputeES derived to the effect-size state.
void ApplyTo(const EsResult &r, EsState &st);

// The most extreme odds ratio (start 1) or risk difference (start 0) on the
// grid start +/- k*step, built by repeated addition, whose treated rate stays
// within bounds together with every grid value before it. Direction -1 gives
// the low end, +1 the high end; any other direction gives nothing.
std::optional<double> GetRangeOR(double p1, double delta, double step, int direction);
std::optional<double> GetRangeRD(double p1, double step, int direction);
// The same with p1 (txtPrev) and delta (txtDelta) read from the inputs.
std::optional<double> GetRangeOR(const VarianceInputs &in, double step, int direction);
std::optional<double> GetRangeRD(const VarianceInputs &in, double step, int direction);

} // namespace tw::variance
