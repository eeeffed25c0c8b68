#pragma once
// The layouts of the ICC and tau-squared windows as data: what each control
// gets for a design (twips, captions, visibility), and the settings of the
// main window the layouts change. The windows apply them.
#include "app/variance/variance_inputs.h"

#include <array>
#include <optional>
#include <string>

namespace tw::variance {

// The five step tools of popMRange, in this order.
inline constexpr std::array<const char *, 5> SpanStepTools = {"Change MRange by .01", "Change MRange by .10",
                                                              "Change MRange by 1", "Change MRange by 10",
                                                              "Change MRange by 100"};

// Check marks and visibility of the five step tools, and the step.
struct SpanStepTools5 {
    std::array<bool, 5> Checked{};
    std::array<bool, 5> Shown{};
};
std::optional<SpanStepTools5> SpanStepToolsFor(int DataType, int BinaryType);

// Level names joined top level first: "a", "a and b", "a, b and c".
std::string JoinLevelNames(const std::array<std::string, 4> &names, int from, int downTo);

// What both windows place under their rows, from the top of the last row
// shown (twips): the schematic down to that row's foot, the rules 600 and the
// footer and axis values 800 below it, the window's height and the message
// panel's top.
struct LowerPart {
    int SchematicHeight = 0;
    int RuleY = 0;
    int FooterTop = 0; // pnlFooter(0) and pnlVal(0..2)
    int Height = 0;    // the base height, without a message
    int MsgTop = 0;
};
LowerPart LowerPartBelow(int lastRowTop);

struct IccLayout : LowerPart {
    int Width = 10635;
    std::optional<std::string> Caption; // of the window
    std::optional<std::string> Title;   // pnlTitle
    std::optional<std::string> Footer;  // pnlFooter(0)
    std::optional<std::string> HeadExample;
    std::optional<bool> OptionsShown;   // cmdOptions
    std::optional<SpanStepTools5> StepTools;
    std::optional<std::string> SpanToolCaption; // "Enter span for prevalence"
    std::optional<double> MaxSpan;
    bool SpanStepToOne = false;         // binary: SpanStep becomes 1
    bool SpanStepZeroToOne = false;     // means: only a step of 0 becomes 1
    std::optional<int> SpanDecimals;    // SETDECS of txtMRange (unset: their own)
    std::array<std::optional<bool>, 5> RowShown; // by level
    std::array<int, 5> RowTop{};
};
IccLayout LayoutICC(const VarianceInputs &d);

struct TauLayout : LowerPart {
    bool HideOnly = false; // no blocked level: the window is hidden, nothing else changes
    std::optional<SpanStepTools5> StepTools;
    std::optional<std::string> Title, Footer, Caption;
    std::optional<std::string> HeadWidth, HeadTauSq, HeadUnit, HeadExample;
    int HeadTop = 960, HeadHeight = 495, UnderlineY = 360;
    std::optional<double> MaxSpan;
    std::array<bool, 5> RowShown{}; // levels 2..4
    std::array<int, 5> RowTop{};
    int Width = 10635;
    int TitleRuleEnd = 10200; // Line13(0).X2
};
// showOmega: the check mark of "Show omega".
TauLayout LayoutTauSq(const VarianceInputs &d, bool showOmega);

// The window's width and the end of its title rule, with or without the
// omega column.
inline int TauWindowWidth(bool showOmega) { return showOmega ? 11935 : 10635; }
inline int TauTitleRuleEnd(bool showOmega) { return showOmega ? 11550 : 10200; }

// The pop-up band a mouse press on a panel of the ICC window opens ("" for
// none). Panels "pnlICC" and "pnlWidth", index 0 the head, 1..4 the levels;
// button 1 left, 2 right, 4 middle.
std::string IccPanelBand(const std::string &panel, int index, int button, int IccMetric);
// The same for the tau-squared window's "pnlTauSq", "pnlWidth" and "pnlOmega".
std::string TauPanelBand(const std::string &panel, int index, int button, int TauSqMetric);

// Both windows: the schematic starts at 1560 and rows are 375 high.
inline constexpr int SchematicTop = 1560;
inline constexpr int RowHeight = 375;
inline constexpr int FooterHeight = 360;

} // namespace tw::variance
