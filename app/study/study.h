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
#include <functional>
#include <optional>
#include <string>

namespace tw::powergraph {
class ScanLogSink;
}

namespace tw {

// What the main window keeps beside the computation's inputs: the boxes'
// decimals and steps, the links, the display modes and the preferences that
// a scenario block saves with the screen.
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
    int ScenarioNumber = 0;
    std::string CurrencySymbol;
    int CurrencyPosition = 1;
    int RandomizedLevel = 0;
    int Font = 0, Paper = 0, CountsViewMode = 0, CountsDetail = 0;
    // The wizard's settings, whose one home this is.
    int OptimalIterations = 0;
    bool AllowLowCounts = false;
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
    bool BatchMode = false;
    bool GraphSweep = false;
    bool DataChanged = false;
    powergraph::ScanLogSink *scanLog = nullptr;   // receives the valid-range scans' log, when set

    // The value of a graph input (0 for none) and its write; per-level
    // inputs of a level outside 1..4 read 0 and take nothing.
    double Value(int code) const;
    void SetValue(int code, double v);
    // The control group's units of a level, which follow a treated count.
    double &NC(int level) { return engine.txtNC[static_cast<size_t>(level)]; }
    // Sets an input; a treated count takes the control group's with it.
    void SetMoving(int code, double v);
    // The counts and ICCs of levels 1..4, whose one home the study is: the
    // level rows' boxes show them and send each value they take here. A
    // level outside 1..4 takes nothing.
    void SetNT(int level, double n);
    void SetNC(int level, double n);
    void SetNB(int level, double n);
    void SetICC(int level, double icc);
    // The other entries the same way: the level rows' columns, the effect
    // size, the alpha panel, the number of levels, and what the effect-size
    // step left in the hidden boxes.
    void SetTauSq(int level, double v);
    void SetMRange(int level, double v);
    void SetDRange(int level, double v);
    void SetOmega(int level, double v);
    void SetQ(int level, double v);
    void SetRsq(int level, double v);
    void SetModel(int level, double v);
    void SetPop(int level, double v);
    void SetCostT(int level, double v);
    void SetCostC(int level, double v);
    void SetCostB(int level, double v);
    void SetD(double v) { var.txtd = v; }
    void SetPrev(double v) { var.txtPrev = v; }
    void SetOR(double v) { var.txtOR = v; }
    void SetRR(double v) { var.txtRR = v; }
    void SetRD(double v) { var.txtRD = v; }
    void SetP2(double v) { var.txtP2 = v; }
    void SetSD(double v) { var.txtSD = v; }
    void SetMean(double v) { var.txtMean = v; }
    void SetAlpha(double v) { engine.txtAlpha = v; }
    void SetTails(double v) { engine.txtTails = v; }
    void SetLevels(double v) { screen.txtLevels = v; }
    // The derived effect state: the engine's copy and the variance model's
    // are the same value.
    void SetComputedOR(double v) { engine.ComputedOR = model.es.ComputedOR = v; }
    void SetEvent2(double v) { engine.txtEvent2 = model.es.txtEvent2 = v; }
    void SetValidES(double v) { engine.ValidES = model.es.ValidES = static_cast<int>(v); }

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
    // rows' captions, txtQ as displayed, the report's span option and the
    // low-count flags of the last check.
    struct ReportCaptions {
        std::array<std::string, 5> pnlLevel, pnlQ, pnlRsq, pnlModel, txtQ; // by level 1..4
    };
    ReportCaptions reportCaptions;
    int IncludeSpans = 0;
    std::array<int, 5> LowCountCells{}; // -1 for a low cell; element 0 any cell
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
    void SetAllowLowCounts(bool allow) { screen.AllowLowCounts = allow; }
    void SetMaxCost(double cost) { screen.MaxCost = cost; }

    // The display state the main window's refresh draws with, whose one home
    // is the study: each control sends its change here.
    enum class Decimals { ICC, MRange, TauSq, DRange, Omega, Rsq, Model, Q, D, Prev, P2, OR, RR, RD, SD, Mean };
    // The decimals a box shows; the per-level ones of a level outside 1..4
    // take nothing.
    void SetDecimals(Decimals box, int level, int decimals);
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
