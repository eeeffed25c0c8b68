/*
 * Turns a design request into an optimal-design outcome: closed-form counts for the lower levels,
 * then a least-cost search started from them, then the texts and result numbers. Two flag sets
 * carry the control. The closed form clears flags in a local copy of the result fields, and a
 * cleared xValidOptimal ends the run with one named problem; the trial object holds the counts
 * being tried and its own result fields, which the search leaves for the final texts. The steps
 * depend on their order: flags are reset before the closed form, counts are rounded and raised
 * before the search, and results are read from the trial after it.
 */
#include "driver.h"

#include <algorithm>
#include <cctype>

#include "engine/Cost.h"
#include "minimums.h"
#include "optimaltexts.h"
#include "texts/textfill.h"

namespace tw::optimal {

// With randomizedAt 2 in a three-level design, level 1 is Nested, 2 Randomized and 3 Blocked.
LevelRole RoleOf(int level, int randomizedAt) {
  if (level < randomizedAt) return LevelRole::Nested;
  if (level == randomizedAt) return LevelRole::Randomized;
  return LevelRole::Blocked;
}

namespace {

std::string Lower(std::string s) {
  // The character is taken as unsigned because tolower is undefined for negative values other than
  // EOF.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string S(std::string_view v) { return std::string(v); }

// Element 0 is tested too, so an upTo of 4 reads five flags.
bool Set(const LevelFlags &f, int upTo) {
  for (int i = 0; i <= upTo; ++i)
    if (f[i] == 0) return false;
  return true;
}

// The first unusable input, its wizard message and the frame round its cells.
void NameProblem(const OptimalRequest &q, const CalcFields &cf, OptimalRun &run) {
  const DesignInputs &in = q.in;
  const int L = in.NumLevels;
  // The wording follows the metric in which the user entered the values; a metric outside the
  // handled ones gives an empty message.
  auto byIcc = [&](std::string_view icc, std::string_view means, std::string_view risks) {
    if (in.IccMetric == 1) return S(icc);
    if (in.IccMetric == 2) return S(in.DataType == 1 ? means : risks);
    return std::string();
  };
  auto byTau = [&](std::string_view tau, std::string_view span, std::string_view omega) {
    switch (in.TauSqMetric) {
    case 1: return S(tau);
    case 2: return S(span);
    case 3: return S(omega);
    default: return std::string();
    }
  };
  struct Check {
    bool fails;
    std::string message;
    ProblemFrame frame;
  };
  // Row order is priority, since the loop stops at the first failure: with both the effect and a
  // cost unusable, only the effect is named. If no row fails, the run keeps the message it already
  // had and gets no frame.
  const Check checks[] = {
      {cf.xValidModel[0] == 0, S(text::FixedModel), {"pnlModel", L, "pnlModel", 1}},
      {cf.xValidES == 0, S(text::EnterEffect), {"pnlEffectSize", -1, "pnlEffectSize", -1}},
      {in.ValidICC == 0, byIcc(text::FixIcc, text::FixSpanMeans, text::FixSpanRisks), {"pnlICC", L, "pnlICC", 1}},
      {in.ValidTauSq == 0, byTau(text::FixTauSq, text::FixSpanEffects, text::FixOmega),
       {"pnlTauSq", L, "pnlTauSq", 1}},
      {cf.xValidICC[0] == 0, byIcc(text::IccAboveZero, text::RangeMeansAboveZero, text::RangeRisksAboveZero),
       {"pnlICC", L, "pnlICC", 1}},
      {cf.xValidCost[0] == 0, S(text::CostsAboveZero), {"pnlCostT", L, "pnlCostC", 1}},
      {cf.xValidTauSq[0] == 0, byTau(text::TauSqAboveZero, text::SpanEffectsAboveZero, text::OmegaAboveZero),
       {"pnlTauSq", L, "pnlTauSq", 1}},
      {cf.xValidQ[0] == 0, S(text::CovariatesAboveZero), {"pnlQ", L, "pnlRsq", 1}},
      {cf.xValidTotICC == 0, S(text::TotalIcc), {"pnlICC", L, "pnlICC", 2}},
  };
  for (const Check &c : checks)
    if (c.fails) {
      run.message = c.message;
      run.frame = c.frame;
      return;
    }
}

// The closed form only clears flags, so without this reset a failure from an earlier run would
// stick.
void ResetFlags(CalcFields &cf) {
  for (LevelFlags *f : {&cf.xValidQ, &cf.xValidCost, &cf.xValidICC, &cf.xValidOmega, &cf.xValidTauSq,
                        &cf.xValidModel})
    *f = kAllValid;
  cf.xValidES = cf.xValidTotICC = cf.xValidOptimal = 1;
}

} // namespace

OptimalRun ComputeOptimalDesign(const OptimalRequest &q, const std::function<void(int)> &progress) {
  OptimalRun run;
  CalcFields cf = q.cf;
  cf.txtCostProblem = 0;
  run.OptimalN = q.OptimalN;
  // Returns with the default state Refused and an empty message, before any flag is reset.
  if (cf.xValid == 0) {
    run.cf = cf;
    return run;
  }
  const DesignInputs &in = q.in;
  const int L = in.NumLevels, r = in.RandomizedAt;
  run.message = S(text::SetOptions);
  ResetFlags(cf);

  LowerFlags manual = q.manual;
  LowerValues numReps = q.numReps;
  run.OptimalCase = CaseFromManual(L, manual);
  ClosedFormOutcome closed = ComputeOptimalNumbers(in, cf, run.OptimalCase, numReps, run.OptimalN);
  run.unknownCase = closed.unknownCase;

  if (in.DataType == 2) {
    // Level 1 is fixed at a size free of low cell counts (unless the user
    // allows low counts) and the other levels computed for it.
    std::optional<int> m = q.AllowLowCounts ? std::optional<int>(1) : GetMinN(in);
    // No usable level 1 size means there is nothing to compute the other levels for, so the run
    // ends here, ahead of the input checks.
    if (!m) {
      run.state = OptimalRun::State::Problem;
      run.message = S(text::NoSolution);
      run.cf = cf;
      return run;
    }
    // The larger of the two counts wins: 12.4 against a minimum of 20 gives 20, while 30 stays 30.
    // A NaN fails the comparison and also takes the minimum.
    numReps[1] = run.OptimalN[1] >= *m ? run.OptimalN[1] : *m;
    run.level1Count = numReps[1];
    manual[1] = true;
    // Fixing level 1 changes the code, for example from 1 (none) to 2, or from 3 (level 2) to 5
    // (levels 1 and 2), so the closed form must run again. Flags cleared by the first pass stay
    // cleared.
    run.OptimalCase = CaseFromManual(L, manual);
    closed = ComputeOptimalNumbers(in, cf, run.OptimalCase, numReps, run.OptimalN);
    run.unknownCase = run.unknownCase || closed.unknownCase;
  }

  if (cf.xValidOptimal == 0) {
    run.state = OptimalRun::State::Problem;
    NameProblem(q, cf, run);
    run.cf = cf;
    return run;
  }

  CountTrial t(in, cf);
  t.remember = q.rememberTrials;
  for (int k = 1; k < L; ++k) {
    double &n = run.OptimalN[k];
    // Written as a negation so that NaN also becomes 1.
    if (!(n >= 1)) n = 1;
    // Far-apart costs or components can ask for astronomical numbers: the
    // descent from there would never end, and the search tries no count
    // past its bound anyway.
    if (!manual[k] && n > kMaxTopCount) n = kMaxTopCount;
    // Exact halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    n = RoundHalfEven(n);
    t.SetLevel(k, n);
  }

  std::string note;
  for (int k = 1; k < L; ++k) {
    note.clear();
    const double Q = t.in.txtQ[k];
    if (!(Q > 0)) continue;
    const bool blocked = RoleOf(k, r) == LevelRole::Blocked;
    const int least = blocked ? 3 : 2;
    // A blocked level is judged by its NB count, the others by NC. With covariates, a blocked
    // level holding 2 is raised to 3, while a nested one holding 2 passes.
    if ((blocked ? t.in.txtNB[k] : t.in.txtNC[k]) >= least) continue;
    // Hand-set levels are raised as well. Only the trial takes the new count; run.OptimalN keeps
    // the earlier one, which the note quotes.
    t.SetLevel(k, least);
    run.raised[k] = true;
    const bool automatic = !manual[k];
    note = S(automatic ? text::OptimalRatio : text::YouRequested) +
           texts::Fill(text::ForEachOf, {Lower(MyStr(run.OptimalN[k])), Lower(q.LevelNames[k - 1]),
                                         Lower(q.LevelNames[k])}) +
           S(blocked ? text::SetAtThree : text::SetAtTwo) + Lower(q.LevelNames[k - 1]) +
           S(Q == 1 ? text::LevelCovariate : text::LevelCovariates);
    if (automatic) note += S(Q == 1 ? text::RemoveThis : text::RemoveThese);
  }
  run.message = note;

  SearchSettings settings = q.search;
  settings.manual = manual;
  run.search = CallFindM(t, settings, progress);
  run.searchProblem = run.search.invalidCandidate;
  const int adjusted = t.cf.Adjusteddf;

  if (adjusted == 2 || adjusted == 1 || !run.search.Found()) {
    // The message still holds the covariate note here and becomes the start of the top note, so
    // this must precede the final message.
    std::string top = run.message;
    if (adjusted == 1 && run.search.Found()) {
      top += texts::Fill(text::TopRaised, {Lower(q.LevelNames[L - 1])});
      top += S(t.in.txtQ[L] == 1 ? text::RemoveThis : text::RemoveThese);
    } else if (adjusted == 2 || !run.search.Found()) {
      top += S(text::NoSolution);
      run.topTitle = S(text::NoSolutionTitle);
    }
    run.topNote = top;
  }

  const CalcFields &found = t.cf;
  const bool costShown = Set(cf.xValidCost, 4) && found.txtCostProblem != 1;
  run.costLine = costShown ? S(text::CostPrefix) + ReFormatCurrency(found.txtCost, q.options.currencySymbol,
                                                                     q.options.currencyPosition,
                                                                     q.options.groupSeparator)
                           : std::string();
  for (int k = 1; k <= 4; ++k) {
    run.ResultNT[k - 1] = t.in.txtNT[k];
    run.ResultNC[k - 1] = t.in.txtNC[k];
    run.ResultNB[k - 1] = t.in.txtNB[k];
  }
  run.message = S(text::NumbersShown);
  // For the top level, 2 covariates with an NT of 6 trigger the hint (7 > 6), and an NT of 7 does
  // not.
  bool removeSome = t.in.txtQ[L] > 0 && t.in.txtQ[L] + 5 > t.in.txtNT[L];
  for (int k = 1; k <= L && !removeSome; ++k)
    removeSome = t.in.txtQ[k] > 0 && GetminWhole(t.in, k) == t.in.txtNT[k];
  if (removeSome) run.message += "\r" + S(text::RemoveSome);

  run.state = OptimalRun::State::Result;
  // A Result state alone does not allow pasting: a search that found nothing also ends in that
  // state.
  run.pasteAllowed = run.search.Found() && adjusted != 2;
  if (found.txtCostProblem == 1) {
    run.message = S(text::CostOverflow);
    run.pasteAllowed = false;
  }
  // The whole copy comes first, as it would overwrite the two verdicts restored below.
  run.cf = found;
  // The closed form's verdicts stay for the guide and the cost line.
  run.cf.xValidOptimal = cf.xValidOptimal;
  run.cf.xValidCost = cf.xValidCost;
  run.trials = t.trials;
  return run;
}

} // namespace tw::optimal
