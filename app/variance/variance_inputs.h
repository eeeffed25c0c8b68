#pragma once
// What the variance steps read from the main window, and the model state
// they keep from one refresh to the next.
#include "app/variance/worksheet.h"
#include "forms/rgb.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace tw::variance {

// Per-level arrays are indexed by level 1..4; element 0 is unused unless a
// comment says otherwise.
using LevelValues = std::array<double, 5>;
using LevelDecimals = std::array<int, 5>;

// A box holds finite numbers only: a step's write that is not one leaves the
// value as it was, as the main window's box would.
inline void WriteBack(double &slot, const std::optional<double> &v)
{
    if (v && std::isfinite(*v))
        slot = *v;
}

// The main window's boxes and the module state, read by value.
struct VarianceInputs {
    // design
    int NumLevels = 2;
    int RandomizedAt = 2;   // the assignment level; levels above it are blocks
    int DataType = 1;       // 1 means, 2 binary
    int DType = 2;          // 1 d within, 2 d total
    int BinaryType = 1;     // 1 odds ratio, 2 risk ratio, 3 risk difference, 4 two event rates
    int IccMetric = 1;      // 1 ICC entered, 2 span entered
    int TauSqMetric = 1;    // 1 tau-squared, 2 span of effects, 3 omega entered
    int RiskRangeMode = 1;  // 1 spans of risks, 2 risk limits typed into frmLimits
    std::array<std::string, 4> LevelNames = {"Level 1", "Level 2", "Level 3", "Level 4"}; // element k - 1
    std::array<std::string, 2> GroupNames = {"Treated", "Control"};

    // per-level boxes
    LevelValues txtICC{};
    LevelValues txtMRange{};
    LevelValues txtTauSq{};
    LevelValues txtDRange{};
    LevelValues txtOmega{};
    // their numbers of shown decimals (row 1 decides the number formats)
    LevelDecimals IccDecimals{3, 3, 3, 3, 3};
    LevelDecimals MRangeDecimals{1, 1, 1, 1, 1};
    LevelDecimals TauSqDecimals{3, 3, 3, 3, 3};
    LevelDecimals DRangeDecimals{2, 2, 2, 2, 2};
    LevelDecimals OmegaDecimals{3, 3, 3, 3, 3};

    // single boxes
    double txtSD = 1;
    double txtMean = 0;
    int MeanDecimals = 0;   // shown by txtMean
    double txtPrev = 0.5;   // control-group event rate
    double txtd = 0;
    double txtOR = 1;
    double txtRR = 1;
    double txtRD = 0;
    double txtP2 = 0.5;
    int CurrFmt = 3;        // GetCurrFmt: 4 when an effect-size box shows four decimals, else 3

    double txtDelta = 0.001; // lowest risk allowed (frmDelta)
    bool BatchMode = false;  // a search or sweep runs: no problem window opens

    // form variables of the main window (twips)
    int IccWindowBaseHeight = 0;
    int TauWindowBaseHeight = 0;
};

// The risk-limits work sheet's boxes (frmLimits), levels 2..4. The model
// keeps them, so a closed window loses nothing typed into it.
struct RiskLimits {
    LevelValues txtLL{};
    LevelValues txtUL{};
    LevelValues txtVariance{};
};

// What the ICC synchronisation keeps between passes.
struct IccState {
    WorkSheet Sheet = LoadSpreadICC();

    // results of the binary model, element k - 1 (LogitWarning: element k,
    // element 0 set while a truncation notice is shown)
    std::array<double, 4> LogitVar{};
    std::array<bool, 4> LogitValid{};
    std::array<int, 4> LogitError{};
    std::array<int, 5> LogitWarning{};

    RiskLimits Limits;

    // hidden state boxes of frmDisplayICC
    LevelValues ValidICC{};  // element 0 the overall flag
    LevelValues ValidSpan{};
    LevelValues txtICC{};
    LevelValues txtSpan{};
    double ShowICC = 0;
    double ShowSpan = 0;

    // number formats
    std::string ICCFormat;
    std::string MRangeFormat;
    std::string MRangeLimitFormat;
};

// What the tau-squared synchronisation keeps between passes.
struct TauState {
    WorkSheet Sheet = LoadSpreadTauSq();

    int FirstBlockedLevel = 0;
    int BlockedCase = 0;
    int HasBlocking = 1;

    // hidden state boxes of frmDisplayTauSq
    LevelValues ValidTauSq{}; // element 0 the overall flag
    LevelValues ValidSpan{};
    LevelValues ValidOmega{};
    LevelValues ShowTauSq{};
    LevelValues ShowSpan{};
    LevelValues ShowOmega{};
    LevelValues txtTauSq{};
    LevelValues txtSpan{};
    LevelValues txtOmega{};

    std::string TauSqFormat;
    std::string EffectSpanFormat;
    std::string DRangeFormat;
};

// The outcome of the binary effect-size derivation that outlives a refresh.
struct EsState {
    int ValidES = 1;
    double ComputedOR = 0;
    double txtEvent2 = 0;
};

using tw::Rgb;

} // namespace tw::variance
