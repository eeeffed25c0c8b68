#pragma once
// The tau-squared synchronisation: tau-squared, span of effects and omega of
// every blocked level made to agree, checked, and written into the
// tau-squared work sheet.
#include "app/variance/variance_inputs.h"

#include <array>
#include <optional>
#include <string>

namespace tw::variance {

using LevelWrites = std::array<std::optional<double>, 5>;
using LevelCaptions = std::array<std::optional<std::string>, 5>;

// Threed panel alignment codes.
inline constexpr int AlignRightMiddle = 4;
inline constexpr int AlignCentred = 7;

struct BlockingOfDesign {
    int BlockedCase = 0;
    int FirstBlockedLevel = 0;
    int HasBlocking = 1; // 1 none, 2 some level is blocked
};
BlockingOfDesign DeriveBlocking(int NumLevels, int RandomizedAt);

// W_k = 1 - (ICC_k + ... + ICC_L)
double WithinShare(const LevelValues &icc, int k, int L);

struct TauPassResult {
    bool HideWindow = false;        // SynchForms(tw::WindowId::frmDisplayTauSq, 1): no level is blocked
    // main window boxes written back
    LevelWrites txtTauSq;
    LevelWrites txtDRange;
    LevelWrites txtOmega;
    // captions and alignments of the window's panels, rows 2..4
    LevelCaptions pnlTauSq;
    LevelCaptions pnlWidth;
    LevelCaptions pnlOmega;
    std::array<std::optional<int>, 5> AlignTauSq, AlignWidth, AlignOmega;
    // message panel and height (height unset in a run without blocking)
    std::string Message;            // caption of pnlMsgInner, written on every run (cleared first)
    std::optional<bool> MessageVisible;
    std::optional<int> Height;
    bool DrawTauSq = false;
};

// One run; `iccOverall` is frmDisplayICC.ValidICC(0) after SynchICC.
TauPassResult SynchTauSq(const VarianceInputs &in, double iccOverall, TauState &st);

void ApplyTo(const TauPassResult &r, VarianceInputs &in);

// Text of a cell of the tau-squared work sheet; xrow: a blocked level 2..4.
std::string GetInsertTauSq(const TauState &st, int DataType, int BinaryType, int xrow, int xCol);

} // namespace tw::variance
