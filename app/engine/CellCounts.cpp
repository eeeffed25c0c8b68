/*
 * Estimates how often a cluster would have too few expected events or non-events, treating cluster
 * rates as normal on the logit scale. The check gathers the variances from the inputs, gets a pair
 * of probabilities per group, flags the cells at or above the limit and, if asked, words the
 * window's captions. A separate function turns the resulting flag and the view mode into a show or
 * hide request.
 */
#include "CellCounts.h"

#include <cmath>

#include "EngineTexts.h"
#include "Format.h"
#include "Power.h"

namespace tw {

CellColorResult CellColor(double pct) {
  // The test uses the unrounded share, so 0.09996 reads "10.00%" and is still not low.
  return {FormatFixed(pct * 100.0, 2) + "%", pct >= kLowCellShare};
}

void GetProbs(int whichGroup, double delta, double N, double p, double logitVRisk, double logitVEffect,
              double &events, double &nonEvents) {
  const double v = whichGroup == 2 ? logitVRisk + logitVEffect : logitVRisk;
  // Written negated so that a NaN size lands here too. It also keeps delta / N below 1, where the
  // logit is defined.
  if (!(N > delta) || std::isnan(p)) {
    events = 1.0;
    nonEvents = 1.0;
    return;
  }
  // A rate of 0 or 1 is the same in every cluster: no events (or no
  // non-events) for certain, whatever the variance on the logit scale.
  if (p <= 0.0 || p >= 1.0) {
    events = p <= 0.0 ? 1.0 : 0.0;
    nonEvents = p <= 0.0 ? 0.0 : 1.0;
    return;
  }
  const double m = Logit(p);
  // With N = 20 and delta = 3.5 the limits are rates of 0.175 and 0.825: events are few below the
  // first, non-events above the second.
  const double a = Logit(delta / N);
  const double b = Logit(1.0 - delta / N);
  const double s = std::sqrt(1.0 / (N * p * (1.0 - p)) + v);
  events = NormalCdf((a - m) / s);
  nonEvents = 1.0 - NormalCdf((b - m) / s);
}

bool AAAComputeTwoLevelHDEvents(const DesignInputs &in, CellCounts &counts) {
  const int L = in.NumLevels, r = in.RandomizedAt;
  const double nC = in.txtNC[1], pC = in.txtPrev, nT = in.txtNT[1], pT = in.txtEvent2;

  double V = in.LogitVar[2];
  if (L >= 3) V = in.LogitVar[3] + in.LogitVar[2];
  if (L >= 4) V += in.LogitVar[4];
  double T = 0.0;
  // Block levels only; with r equal to L nothing is added.
  for (int k = r + 1; k <= L && k <= 4; ++k) T += in.txtTauSq[k];

  double eC = 0, neC = 0, eT = 0, neT = 0;
  GetProbs(1, kCountDelta, nC, pC, V, T, eC, neC);
  GetProbs(2, kCountDelta, nT, pT, V, T, eT, neT);

  counts.pct = {0.0, eT, neT, eC, neC};
  counts.LowCountCells.fill(0);
  counts.CellCountsLow = 0;
  for (int cell = 1; cell <= 4; ++cell) {
    if (counts.pct[cell] >= kLowCellShare) {
      counts.CellCountsLow = -1;
      counts.LowCountCells[cell] = -1;
    }
  }
  // Slot 0 repeats the overall result, with -1 standing for true.
  counts.LowCountCells[0] = counts.CellCountsLow;
  counts.statusLow = counts.CellCountsLow == -1;
  if (!counts.withCaptions) return counts.statusLow;

  for (int cell = 1; cell <= 4; ++cell) counts.pnlPctBad[cell] = CellColor(counts.pct[cell]);
  // Here the treated group is number 1, whereas GetProbs takes 2 for it.
  counts.pnlN[1] = FormatFixed(nT, 0);
  counts.pnlN[2] = FormatFixed(nC, 0);
  counts.pnlRate[kControlEvents] = FormatFixed(pC, 3);
  counts.pnlRate[kControlNonEvents] = FormatFixed(1.0 - pC, 3);
  counts.pnlRate[kTreatedEvents] = FormatFixed(pT, 3);
  counts.pnlRate[kTreatedNonEvents] = FormatFixed(1.0 - pT, 3);
  counts.pnlMean[kControlEvents] = FormatFixed(nC * pC, 1);
  counts.pnlMean[kControlNonEvents] = FormatFixed((1.0 - pC) * nC, 1);
  counts.pnlMean[kTreatedEvents] = FormatFixed(nT * pT, 1);
  counts.pnlMean[kTreatedNonEvents] = FormatFixed((1.0 - pT) * nT, 1);
  counts.pnlInner = std::string(Text(counts.statusLow ? EngineText::CellCountsLow : EngineText::CellCountsOk));
  return counts.statusLow;
}

CountsWindowAction SynchCellCounts(int dataType, int countsViewMode, int cellCountsLow) {
  if (dataType == 1) return CountsWindowAction::Hide;
  if (dataType != 2) return CountsWindowAction::None;
  switch (countsViewMode) {
  case 1: return CountsWindowAction::Hide;
  case 2:
    // Mode 2 follows the last check; modes 1 and 3 ignore it.
    if (cellCountsLow == -1) return CountsWindowAction::Show;
    if (cellCountsLow == 0) return CountsWindowAction::Hide;
    return CountsWindowAction::None;
  case 3: return CountsWindowAction::Show;
  default: return CountsWindowAction::None;
  }
}

} // namespace tw
