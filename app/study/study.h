// Everything one computation reads: the engine's inputs, the variance
// entries and their model, and the result fields. The held study is the home
// of the entries: the main window's boxes show them and send it their edits.
// The graph's searches, scans and sweep write trial values into a copy and
// recompute, at the speed of the maths and without touching a window.
#pragma once

#include "graphvars.h"

#include "app/variance/refresh.h"
#include "engine/CalcFields.h"
#include "engine/Compute.h"
#include "engine/DesignInputs.h"

#include <array>
#include <bitset>
#include <functional>
#include <optional>
#include <string>

namespace tw::powergraph {
class ScanLogSink;
}

namespace tw {

// Decimals of a box, kept within the formats "0" to "0.00000".
int boxDecimals(int decimals);
// The value a box holds after it is set to that many decimals.
double roundedForDecimals(double v, int decimals);

// What the screen keeps beside the computation's inputs, whose one home this
// is: the boxes' decimals and steps, the links, the display modes and the
// preferences that a scenario block saves with the screen.
struct ScreenState {
    double txtLevels = 0;               // the levels box as it holds its number
    int dDecimals = 0, prevDecimals = 0, p2Decimals = 0, orDecimals = 0, rrDecimals = 0, rdDecimals = 0;
    int sdDecimals = 0, rsqDecimals = 0; // rsq: of level 1's box
    int Powermode = 0, Costmode = 0;    // 1 digits, 2 bar
    double SpanStep = 0, SDStep = 0, MeanStep = 0;
    std::array<double, 5> NStep{}, CostStep{}; // by level 1..4
    std::array<bool, 5> LinkN{}, LinkCost{};   // by level 1..4
    std::optional<int> ReqPowerPercent; // the "Set power" mark a file keeps, none when none is checked
    double MaxCost = 0; // the cost bar's full scale, whose one home this is
    double MaxSpan = 0; // the most a span's spin button reaches, which the outcome sets
    int ScenarioNumber = 0;
    std::string CurrencySymbol;
    int CurrencyPosition = 1;
    int RandomizedLevel = 0;
    int Font = 0, Paper = 0, CountsViewMode = 0, CountsDetail = 0;
    // The wizard's settings, whose one home this is.
    int OptimalIterations = 0;
    bool AllowLowCounts = false;
    // The wizard's choice per level 1..4, set by hand or the optimal number,
    // and the count it sets by hand; no file keeps them.
    std::array<bool, 5> OptimalManual{};
    std::array<double, 5> OptimalNumReps{0, 2, 2, 2, 2};
    int Showspans = 0, ShowCosts = 0;
};

struct Study {
    DesignInputs engine;              // counts, covariates, models, costs, alpha, derived effect state
    variance::VarianceInputs var;     // the variance and effect-size boxes (their one home)
    variance::VarianceModel model;    // what the variance steps keep between refreshes
    CalcFields calc;                  // the hidden result fields
    std::array<bool, 5> Blocked{};    // the blocked check of levels 1..4 (chkMatch)
    int TauViewMode = 2;              // the tau-squared window: 1 off, 2 automatic, 3 on
    ScreenState screen;
    bool BatchMode = false;           // a search or sweep runs: no problem window opens
    bool GraphSweep = false;
    bool DataChanged = false;         // the work differs from the file it came from
    powergraph::ScanLogSink *scanLog = nullptr;   // receives the valid-range scans' log, when set

    // The value of a graph input (0 for none) and its write; per-level
    // inputs of a level outside 1..4 read 0 and take nothing.
    double Value(int code) const;
    void SetValue(int code, double v);
    // The control group's units of a level, which follow a treated count.
    double &NC(int level) { return engine.txtNC[static_cast<size_t>(level)]; }
    // Sets an input; a treated count takes the control group's with it.
    void SetMoving(int code, double v);
    // The entries a box of the main window shows, whose one home the study
    // is: the level rows' columns (levels 1..4), then the single boxes, the
    // last three what the effect-size step leaves in the hidden boxes.
    enum class Entry { NT, NC, NB, ICC, MRange, TauSq, DRange, Omega, Q, Rsq, Model, Pop, CostT, CostC, CostB,
                       Levels, Alpha, Tails, D, Prev, OR, RR, RD, P2, Mean, SD, ComputedOR, Event2, ValidES };
    // An entry's one setter, which its box and every other writer use: a
    // level row's entry takes levels 1..4 only, a single box's level 0. The
    // derived effect state keeps the engine's copy and the variance model's
    // the same. A change is marked for the screen.
    void Set(Entry e, int level, double v);
    double Get(Entry e, int level) const;
    // The entries a setter changed since the screen last drew them, taken
    // once: a redisplay writes those boxes and no other.
    using Changes = std::bitset<96>;
    Changes TakeChanges();
    static bool Changed(const Changes &c, Entry e, int level);
    void SetNT(int level, double n) { Set(Entry::NT, level, n); }
    void SetNC(int level, double n) { Set(Entry::NC, level, n); }
    void SetNB(int level, double n) { Set(Entry::NB, level, n); }
    void SetICC(int level, double icc) { Set(Entry::ICC, level, icc); }
    void SetTauSq(int level, double v) { Set(Entry::TauSq, level, v); }
    void SetMRange(int level, double v) { Set(Entry::MRange, level, v); }
    void SetDRange(int level, double v) { Set(Entry::DRange, level, v); }
    void SetOmega(int level, double v) { Set(Entry::Omega, level, v); }
    void SetQ(int level, double v) { Set(Entry::Q, level, v); }
    void SetRsq(int level, double v) { Set(Entry::Rsq, level, v); }
    void SetModel(int level, double v) { Set(Entry::Model, level, v); }
    void SetPop(int level, double v) { Set(Entry::Pop, level, v); }
    void SetCostT(int level, double v) { Set(Entry::CostT, level, v); }
    void SetCostC(int level, double v) { Set(Entry::CostC, level, v); }
    void SetCostB(int level, double v) { Set(Entry::CostB, level, v); }
    void SetD(double v) { Set(Entry::D, 0, v); }
    void SetPrev(double v) { Set(Entry::Prev, 0, v); }
    void SetOR(double v) { Set(Entry::OR, 0, v); }
    void SetRR(double v) { Set(Entry::RR, 0, v); }
    void SetRD(double v) { Set(Entry::RD, 0, v); }
    void SetP2(double v) { Set(Entry::P2, 0, v); }
    void SetSD(double v) { Set(Entry::SD, 0, v); }
    void SetMean(double v) { Set(Entry::Mean, 0, v); }
    void SetAlpha(double v) { Set(Entry::Alpha, 0, v); }
    void SetTails(double v) { Set(Entry::Tails, 0, v); }
    void SetLevels(double v) { Set(Entry::Levels, 0, v); }
    void SetComputedOR(double v) { Set(Entry::ComputedOR, 0, v); }
    void SetEvent2(double v) { Set(Entry::Event2, 0, v); }
    void SetValidES(double v) { Set(Entry::ValidES, 0, v); }

    // What a refresh tells the windows that draw it, in this order: the
    // variance steps are done (their results stand in `steps`), then the
    // computation (its display in `outcome`).
    struct RefreshWatch {
        std::function<void()> varianceDone;
        std::function<void()> computed;
    };
    // The one refresh: the variance steps, the effect size, then the
    // computation step, with the options of the caller's display.
    void Refresh(const ComputeOptions &options, const RefreshWatch &watch = {});
    // The same without redisplay, as the searches run it.
    void Refresh();
    // The computation step alone, on the entries as they stand.
    void Compute(const ComputeOptions &options);
    void Compute();
    // One step of the refresh on its own; the first two return the overall
    // flag they leave.
    double SynchICC();
    double SynchTauSq();
    void ComputeES(bool redisplay);
    // What the last refresh's steps wrote and what its computation asks the
    // screen to show.
    variance::VarianceRefresh steps;
    ComputeOutcome outcome;
    // Told each step this study runs, by its name; for a test to record.
    std::function<void(const Study &, const char *step)> stepRan;

    // The engine's inputs with the variance entries, which the variance
    // boxes hold.
    DesignInputs Entries() const;
    // The same with what the variance steps derived.
    DesignInputs Inputs() const;

    // A box holds finite numbers only.
    static void Keep(double &slot, double v);

    // The power of the last computation when its inputs were valid.
    bool Valid() const { return calc.xValid == 1; }

    // What a report quotes as the grid shows it (app/reports): the level
    // rows' captions, txtQ as displayed, the report's span option; and the
    // low-count flags of the last computation's check.
    struct ReportCaptions {
        std::array<std::string, 5> pnlLevel, pnlQ, pnlRsq, pnlModel, txtQ; // by level 1..4
    };
    ReportCaptions reportCaptions;
    int IncludeSpans = 0;               // 1 include, 2 leave out
    std::array<int, 5> LowCountCells{}; // -1 for a low cell; element 0 any cell
    int CellCountsLow = 0;              // -1 when the last check found a low cell
    // What the guide reads beside the inputs (app/guide): the ICC window's
    // display mode.
    int IccViewMode = 2;
    // The target power of the wizard, the detectable effect and the guide;
    // the study is its one home.
    double ReqPower = 0.80;
    void SetReqPower(double power) { ReqPower = power; }
    // The "Set power" mark the screen shows; a file keeps it apart from the
    // value, so a block saved with no mark restores none.
    void SetReqPowerPercent(std::optional<int> percent) { screen.ReqPowerPercent = percent; }
    void SetOptimalIterations(int n) { screen.OptimalIterations = n; }
    // A level outside 1..4 takes nothing.
    void SetOptimalManual(int level, bool manual);
    void SetOptimalNumReps(int level, double count);
    // The screen's steps, links, modes and preferences, whose one home is the
    // study: the commands, the windows and a restore each send theirs here.
    // A per-level one of a level outside 1..4 takes nothing.
    void SetSpanStep(double step) { screen.SpanStep = step; }
    void SetSDStep(double step) { screen.SDStep = step; }
    void SetMeanStep(double step) { screen.MeanStep = step; }
    void SetNStep(int level, double step);
    void SetCostStep(int level, double step);
    void SetLinkN(int level, bool linked);
    void SetLinkCost(int level, bool linked);
    void SetScenarioNumber(int number) { screen.ScenarioNumber = number; }
    void SetCurrency(const std::string &symbol, int position)
    {
        screen.CurrencySymbol = symbol;
        screen.CurrencyPosition = position;
    }
    void SetFont(int font) { screen.Font = font; }
    void SetPaper(int paper) { screen.Paper = paper; }
    void SetCountsViewMode(int mode) { screen.CountsViewMode = mode; }
    void SetCountsDetail(int detail) { screen.CountsDetail = detail; }
    void SetShowspans(int show) { screen.Showspans = show; }
    void SetShowCosts(int show) { screen.ShowCosts = show; }
    void SetIncludeSpans(int include) { IncludeSpans = include; }
    void SetIccViewMode(int mode) { IccViewMode = mode; }
    void SetTauViewMode(int mode) { TauViewMode = mode; }
    void SetBatchMode(bool on) { BatchMode = on; }
    void SetDataChanged(bool changed) { DataChanged = changed; }
    void SetAllowLowCounts(bool allow) { screen.AllowLowCounts = allow; }
    void SetMaxCost(double cost) { screen.MaxCost = cost; }
    void SetMaxSpan(double span) { screen.MaxSpan = span; }
    // How power and cost show (1 digits, 2 bar), the level the design is
    // randomised at as its tool shows it, and the variance windows' heights.
    void SetPowermode(int mode) { screen.Powermode = mode; }
    void SetCostmode(int mode) { screen.Costmode = mode; }
    void SetRandomizedLevel(int level) { screen.RandomizedLevel = level; }
    void SetIccWindowBaseHeight(int twips) { var.IccWindowBaseHeight = twips; }
    void SetTauWindowBaseHeight(int twips) { var.TauWindowBaseHeight = twips; }
    // The test of a risk difference (1 t, 2 normal) and how the risks' range
    // is entered (1 spans, 2 typed limits).
    void SetPowerOption(int option) { engine.PowerOption = option; }
    void SetRiskRangeMode(int mode) { var.RiskRangeMode = mode; }
    // How the ICCs (1 ICC, 2 span) and the effects' variation (1 tau-squared,
    // 2 span of effects, 3 omega) are entered.
    // The number of levels, the outcome (1 means, 2 binary), the binary
    // effect (1 odds ratio, 3 risk difference), the assignment level and the
    // scale of d (1 within, 2 total).
    void SetNumLevels(int levels) { var.NumLevels = engine.NumLevels = levels; }
    void SetDataType(int type) { var.DataType = engine.DataType = type; }
    void SetBinaryType(int type) { var.BinaryType = engine.BinaryType = type; }
    void SetRandomizedAt(int level) { var.RandomizedAt = engine.RandomizedAt = level; }
    void SetDType(int scale) { var.DType = engine.DType = scale; }
    void SetIccMetric(int metric) { var.IccMetric = engine.IccMetric = metric; }
    void SetTauSqMetric(int metric) { var.TauSqMetric = engine.TauSqMetric = metric; }
    // The names of the levels and of the two groups (treated, control); a
    // level outside 1..4 takes nothing.
    void SetLevelName(int level, const std::string &name);
    void SetGroupNames(const std::array<std::string, 2> &names) { var.GroupNames = names; }

    // The display state the main window's refresh draws with, whose one home
    // is the study: each control sends its change here.
    enum class Decimals { ICC, MRange, TauSq, DRange, Omega, Rsq, Model, Q, D, Prev, P2, OR, RR, RD, SD, Mean };
    // The decimals a box shows; the per-level ones of a level outside 1..4
    // take nothing.
    void SetDecimals(Decimals box, int level, int decimals);
    // A display act that rounds: the box shows that many decimals (0 to 5)
    // and the entry it shows takes its value rounded to them, which it
    // returns.
    double RoundTo(Decimals box, int level, int decimals);
    // The decimals a box shows (level 1's for the R-squared boxes), and the
    // entry it shows, at level 0 for a single box.
    int GetDecimals(Decimals box, int level) const;
    static Entry EntryShownBy(Decimals box);
    static bool PerLevel(Decimals box) { return static_cast<int>(box) <= static_cast<int>(Decimals::Q); }
    // The effect size's decimals: four while a rate or ratio box shows four.
    int CurrFmt() const;
    std::array<int, 5> ModelDecimals{}, QDecimals{}; // of the model and covariate boxes of levels 1..4
    void SetBlocked(int level, bool blocked);
    void SetDelta(double delta) { var.txtDelta = delta; } // the risk-limit box
    // The "Show power using" tools.
    bool ShowPowerUsingGraph = false, ShowPowerUsingDigits = false;
    // The effect size's captions as drawn, which the guide and the reports
    // quote.
    std::string pnlD, pnlPrev, SSPanel10, pnlOR, pnlRD;

private:
    Changes m_changes;
};

// Puts the whole study back as it was when the guard was made, on every way
// out of its scope.
class StudyRestore {
public:
    explicit StudyRestore(Study &s) : m_study(s), m_saved(s) {}
    ~StudyRestore() { m_study = m_saved; }
    StudyRestore(const StudyRestore &) = delete;
    StudyRestore &operator=(const StudyRestore &) = delete;
    const Study &saved() const { return m_saved; }

private:
    Study &m_study;
    Study m_saved;
};

} // namespace tw

namespace tw::powergraph {
using tw::Study;
using tw::StudyRestore;
} // namespace tw::powergraph
