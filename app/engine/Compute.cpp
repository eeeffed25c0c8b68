/*
 * Runs one full calculation for a design and describes what the window should show. docompute
 * first lets the gate stop designs whose inputs are already marked invalid, then resets the flags,
 * runs the power procedure picked by level count and assignment level, and turns the noncentrality
 * into power. Any failure on that path ends in a problem text in place of a power. Cost is
 * computed and captioned in every case, even when the gate stops the power part. Nothing is drawn
 * here: requests and captions are returned in the outcome.
 */
#include "Compute.h"

#include <cmath>
#include <limits>

#include "BinaryPower.h"
#include "Checks.h"
#include "Cost.h"
#include "EngineTexts.h"
#include "Format.h"
#include "MeansPower.h"
#include "Power.h"

namespace tw {

namespace {

using MeansProc = void (*)(const DesignInputs &, CalcFields &);
using BinaryProc = void (*)(const DesignInputs &, CalcFields &, CellCounts &);
using CostProc = void (*)(const DesignInputs &, CalcFields &);

// Indexed [NumLevels][RandomizedAt].
constexpr MeansProc kMeans[5][5] = {
    {},
    {},
    {nullptr, ComputeTwoLevelRBStudentsMeans, ComputeTwoLevelHDMeans},
    {nullptr, ComputeThreeLevelRBStudentsMeans, ComputeThreeLevelRBClassesMeans, ComputeThreeLevelHDMeans},
    {nullptr, ComputeFourLevelRBStudentsMeans, ComputeFourLevelRBClassesMeans, ComputeFourLevelRBTeachersMeans,
     ComputeFourLevelHDMeans},
};
// The three tables share one layout, and a new design needs an entry in each. Column 0 and the
// unlisted slots are null.
constexpr BinaryProc kBinary[5][5] = {
    {},
    {},
    {nullptr, ComputeTwoLevelRBStudentsBinary, ComputeTwoLevelHDBinary},
    {nullptr, ComputeThreeLevelRBStudentsBinary, ComputeThreeLevelRBClassesBinary, ComputeThreeLevelHDBinary},
    {nullptr, ComputeFourLevelRBStudentsBinary, ComputeFourLevelRBClassesBinary, ComputeFourLevelRBTeachersBinary,
     ComputeFourLevelHDBinary},
};
constexpr CostProc kCost[5][5] = {
    {},
    {},
    {nullptr, ComputeTwoLevelRBStudentsCost, ComputeTwoLevelHDCost},
    {nullptr, ComputeThreeLevelRBStudentsCost, ComputeThreeLevelRBClassesCost, ComputeThreeLevelHDCost},
    {nullptr, ComputeFourLevelRBStudentsCost, ComputeFourLevelRBClassesCost, ComputeFourLevelRBTeachersCost,
     ComputeFourLevelHDCost},
};

// Must be checked before any table lookup: it keeps the indexes in bounds and away from null
// entries, such as two levels with assignment at level 3.
bool InTable(const DesignInputs &in) {
  return in.NumLevels >= 2 && in.NumLevels <= 4 && in.RandomizedAt >= 1 && in.RandomizedAt <= in.NumLevels;
}

std::string TextOf(EngineText id) { return std::string(Text(id)); }

// An empty caption leaves powerCaption as it was, while the bar is still hidden and the panel
// shown.
void ShowProblemCaption(ComputeDisplay &d, std::optional<EngineText> caption) {
  d.powerOuter = ShowRequest::Hide;
  d.powerPanel = ShowRequest::Show;
  if (caption) d.powerCaption = TextOf(*caption);
  d.powerAlignment = 7;
}

std::optional<EngineText> IccCaption(const DesignInputs &in) {
  if (in.IccMetric == 1) return EngineText::ModifyIcc;
  if (in.IccMetric == 2) {
    if (in.DataType == 1) return EngineText::ModifySpanOfMeans;
    if (in.DataType == 2) return EngineText::ModifySpanOfRisks;
  }
  return std::nullopt;
}

std::optional<EngineText> TauSqCaption(const DesignInputs &in) {
  switch (in.TauSqMetric) {
  case 1: return EngineText::ModifyTauSq;
  case 2: return EngineText::ModifySpanOfEffects;
  case 3: return EngineText::ModifyOmega;
  default: return std::nullopt;
  }
}

// Returns true when the gate stops the power computation.
bool Gate(const DesignInputs &in, CalcFields &cf, const ComputeOptions &options, ComputeDisplay &d) {
  // The first failing flag decides, in the order effect size, ICC, tau-squared, so only one
  // problem is reported at a time. The per-level flags and the last power in cf are left alone.
  if (in.ValidES == 0) {
    cf.xValid = 0;
    ShowProblemCaption(d, EngineText::ModifyEffectSizeData);
    if (options.redisplay) d.effectSizeProblemWindow = ShowRequest::Show;
    d.problemTitle = TextOf(EngineText::ProblemEffectSizeTitle);
    d.problemText = TextOf(EngineText::ProblemEffectSizeText);
    return true;
  }
  if (in.ValidICC == 0) {
    cf.xValid = 0;
    ShowProblemCaption(d, IccCaption(in));
    d.iccWindow = ShowRequest::Show;
    return true;
  }
  if (in.ValidTauSq == 0) {
    cf.xValid = 0;
    ShowProblemCaption(d, TauSqCaption(in));
    d.tauSqWindow = ShowRequest::Show;
    return true;
  }
  return false;
}

// Later tests outrank earlier ones. The covariate text is appended, so a df and a covariate
// failure together give the covariate title over both texts; the ICC problem replaces everything
// before it.
void ComposeProblem(const CalcFields &cf, bool powerFailed, ComputeDisplay &d) {
  std::string title, text;
  if (powerFailed) {
    title = TextOf(EngineText::ProblemPowerTitle);
    text = TextOf(EngineText::ProblemPowerText);
  }
  if (cf.xValidTestdf == 0 || cf.xValidDF[0] == 0) {
    title = TextOf(EngineText::ProblemDfTitle);
    text = TextOf(EngineText::ProblemDfText);
  }
  if (cf.xValidQ[0] == 0) {
    title = TextOf(EngineText::ProblemCovariatesTitle);
    text += Text(EngineText::ProblemCovariatesText);
  }
  if (cf.xValidTotICC == 0) {
    title = TextOf(EngineText::ProblemIccTitle);
    text = TextOf(EngineText::ProblemIccText);
  }
  d.problemTitle = std::move(title);
  d.problemText = std::move(text);
}

void CaptionCost(const CalcFields &cf, const ComputeOptions &options, ComputeDisplay &d) {
  const std::int32_t c = cf.txtCost;
  // A total below 1 is shown as not available, an overflow among them.
  d.costCaption = CostCaptionText(c < 1 ? std::nullopt : std::optional<std::int32_t>(c), options.currencySymbol,
                                  options.currencyPosition, options.groupSeparator);
  double percent = 0.0;
  // A cost of 500 against a ceiling of 2000 fills 25 percent; 3000 is capped at 100.
  if (options.maxCost > 0.0) percent = MinOf(c / options.maxCost * 100.0, 100.0);
  else if (c >= 1) percent = 100.0; // no ceiling set: any cost fills the bar
  d.costBarPercent = percent < 0.0 ? 0.0 : percent;
  d.costBarCaption = c < 1 ? CostCellText(std::nullopt) : std::string();
}

} // namespace

// False means no procedure exists for the design and cf was not touched.
bool RunPowerProcedure(const DesignInputs &in, CalcFields &cf, CellCounts &counts) {
  if (!InTable(in)) return false;
  if (in.DataType == 1) {
    kMeans[in.NumLevels][in.RandomizedAt](in, cf);
    return true;
  }
  if (in.DataType == 2) {
    kBinary[in.NumLevels][in.RandomizedAt](in, cf, counts);
    return true;
  }
  return false;
}

bool RunCostProcedure(const DesignInputs &in, CalcFields &cf) {
  if (!InTable(in)) return false;
  kCost[in.NumLevels][in.RandomizedAt](in, cf);
  return true;
}

// Gives the total in 64 bits, or nothing for a design outside the table.
std::optional<std::int64_t> RunWideCost(const DesignInputs &in) {
  if (!InTable(in)) return std::nullopt;
  return WideCost(in, in.NumLevels, in.RandomizedAt);
}

ComputeOutcome docompute(const DesignInputs &in, CalcFields &cf, const ComputeOptions &options) {
  ComputeOutcome out;
  ComputeDisplay &d = out.display;
  // The Pop values are adjusted in this copy, so the caller's inputs stay as they were; the
  // adjusted ones go back through out.txtPop.
  DesignInputs work = in;

  if (!Gate(in, cf, options, d)) {
    // The checks only clear flags, so without this reset one bad run would mark all later ones
    // invalid.
    cf.xValidDF = kAllValid;
    cf.xValidQ = kAllValid;
    cf.xValidTestdf = 1;
    cf.xValid = 1;
    // Judged afresh on every run, so that an earlier failure does not word
    // the message of a later, different problem.
    cf.xValidTotICC = 1;
    // This flag only chooses the wording of a problem; it is not among those that clear xValid
    // below.
    CheckTotICC(work, cf);
    d.resetCovariateCells = true;

    // Must precede the power procedure, which reads Pop and not the model code for its variance
    // terms. A code other than 0 or 1 keeps the Pop value entered.
    for (int k = 1; k <= work.NumLevels && k <= 4; ++k) {
      if (work.txtModel[k] == 1.0) work.txtPop[k] = 1.0;
      else if (work.txtModel[k] == 0.0) work.txtPop[k] = 0.0;
    }

    CellCounts counts;
    counts.withCaptions = options.cellCountCaptions;
    out.powerProcedureRan = RunPowerProcedure(work, cf, counts);
    if (out.powerProcedureRan && work.DataType == 2) out.counts = counts;

    // The procedures clear single levels; slot 0 is brought in line here because the tests below
    // and ComposeProblem read only that.
    for (int k = 1; k <= 4; ++k) {
      if (cf.xValidDF[k] == 0) cf.xValidDF[0] = 0;
      if (cf.xValidQ[k] == 0) cf.xValidQ[0] = 0;
    }
    if (cf.xValidDF[0] == 0 || cf.xValidQ[0] == 0 || cf.xValidTestdf == 0 || work.ValidICC == 0 ||
        work.ValidTauSq == 0)
      cf.xValid = 0;

    // No procedure for the design, or inputs no power can come from: a
    // problem, never the last power shown again.
    bool powerFailed = false;
    if (!out.powerProcedureRan || !InputsUsable(work)) {
      cf.xValid = 0;
      powerFailed = true;
    }
    if (cf.xValid == 1) {
      // The sign is dropped, so -2.5 and 2.5 lead to the same power.
      cf.xLambda = std::fabs(cf.xLambda);
      // NaN marks the power as not yet known, and powerPending tells the caller to supply it. A
      // design without a test is not deferred and goes on to ComputePower.
      if (options.powerLater && TestOf(work) != PowerTest::None) {
        cf.txtPower = cf.txtCritT = std::numeric_limits<double>::quiet_NaN();
        out.powerPending = true;
      } else if (ComputePower(work, cf)) {
        if (!options.graphSweep && options.redisplay) {
          d.powerCaption = TextOf(EngineText::PowerPrefix) + FormatFixed(cf.txtPower, 4);
          d.powerBarPercent = MinOf(cf.txtPower * 100.0, 100.0);
        }
        d.problemWindow = ShowRequest::Hide;
        if (options.showPowerUsingGraph) d.powerOuter = ShowRequest::Show;
        if (options.showPowerUsingDigits) d.powerPanel = ShowRequest::Show;
        d.powerAlignment = 1;
        d.problemText = TextOf(EngineText::ProblemWindowValid);
        d.problemTitle.clear();
      } else {
        // The distribution routines gave no answer: no power can be shown.
        cf.xValid = 0;
        powerFailed = true;
      }
    }
    // Tested anew, not as an else, because a failed ComputePower above clears xValid as well.
    if (cf.xValid == 0) {
      ShowProblemCaption(d, EngineText::ModifyData);
      ComposeProblem(cf, powerFailed, d);
      for (int k = 1; k <= 4; ++k) {
        // A df failure takes precedence over a covariate one at the same level: level 3 short of
        // df gives {4, 3, true}.
        if (cf.xValidDF[k] == 0) d.invalidCells.push_back({k + 1, k, true});
        else if (cf.xValidQ[k] == 0) d.invalidCells.push_back({k + 1, k, false});
      }
      if (!options.batchMode) d.problemWindow = ShowRequest::Show;
    }
  }
  out.txtPop = work.txtPop;

  // Stands outside the gate, so a design with an invalid effect size still gets its cost.
  RunCostProcedure(work, cf);
  CaptionCost(cf, options, d);
  return out;
}

} // namespace tw
