// The outcome kind and the inputs it clears: the design names of the
// "Effect size" menu, the neutral values of the effect-size and variance
// inputs, and the rounding of a box to a number of decimals.
#pragma once

#include <QString>
#include <array>

namespace tw {
struct Study;
}

namespace tw::design {

// One design name of the "Effect size" menu; 0 in a state field leaves it.
struct OutcomeChoice {
    QString name; // tool name of popDesign
    QString caption;
    int guideOption = 0; // optdatatype(k) of the guide, 0 none
    int dataType = 0;
    int dType = 0;
    int binaryType = 0;
};

inline const QString BandDesign = QStringLiteral("popDesign");
const std::array<OutcomeChoice, 6> &outcomeChoices();
// The choice of that exact name (case counts), nullptr when there is none.
const OutcomeChoice *findOutcome(const QString &name);
// Only the first four select an outcome.
bool selectsOutcome(const OutcomeChoice &c);

struct OutcomeState {
    int dataType = 1, dType = 2, binaryType = 0;
};
// The state after SetDataType with that name; an unknown name changes nothing.
OutcomeState applyOutcome(OutcomeState s, const QString &name);

// The inputs that NeedOk looks at and ClearVals writes; per level 1..4.
struct ClearableInputs {
    double d = 0, rd = 0, oddsRatio = 1, prev = 0.5;
    std::array<double, 5> icc{}, mRange{}, tauSq{}, dRange{}, omega{}, q{}, rsq{};
};
ClearableInputs neutralInputs();
// The inputs of the study the main window holds.
ClearableInputs clearableInputsOf(const tw::Study &s);
// True when any input differs from its neutral value (exact comparison).
bool needOk(const ClearableInputs &v);

inline const QString ClearValsText =
    QStringLiteral("This will clear values for effect size, ICC, spans, covariates, and R-squared  ");
inline const QString ClearValsTitle = QStringLiteral("Clear values");

// The display tools of Band1.
inline const QString BandToolbar = QStringLiteral("Band1");
inline const QString ToolPowerDigits = QStringLiteral("Show power using digits");
inline const QString ToolPowerGraph = QStringLiteral("Show power using graph");
inline const QString ToolCostDigits = QStringLiteral("Show cost using digits");
inline const QString ToolCostGraph = QStringLiteral("Show cost using graph");

} // namespace tw::design
