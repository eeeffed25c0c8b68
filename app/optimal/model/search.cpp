#include "search.h"

#include "minimums.h"

namespace tw::optimal {

CountTrial::CountTrial(const DesignInputs &inputs, const CalcFields &fields) : in(inputs), cf(fields) {
  options.redisplay = false;
  options.batchMode = true;
}

void CountTrial::Recompute() {
  ++trials;
  docompute(in, cf, options);
}

void CountTrial::SetLevel(int level, double n) { in.txtNT[level] = in.txtNC[level] = in.txtNB[level] = n; }

namespace {

bool DfValid(const CalcFields &cf) { return cf.xValidTestdf != 0 && cf.xValidDF[0] != 0; }

// Raises the top count from b by step until the target is reached; false
// when it would pass kMaxTopCount first.
bool Ascend(CountTrial &t, const SearchSettings &s, int &b, int step) {
  const int L = t.in.NumLevels;
  while (!t.Reached(s.ReqPower)) {
    if (b > kMaxTopCount) return false;
    t.SetLevel(L, b);
    t.Recompute();
    if (!t.Reached(s.ReqPower)) b += step;
  }
  return true;
}

} // namespace

void FindTopLevelCount(CountTrial &t, const SearchSettings &s) {
  CalcFields &cf = t.cf;
  const int L = t.in.NumLevels;
  cf.Adjusteddf = 0;
  if (t.in.DataType == 1 && t.in.txtd == 0.0) return;
  if (t.in.DataType == 2 && t.in.ComputedOR == 1.0) return;

  int i = GetminWhole(t.in, L);
  t.SetLevel(L, i);
  t.Recompute();
  bool raised = false;
  while (!DfValid(cf)) {
    ++i;
    t.SetLevel(L, i);
    t.Recompute();
    raised = true;
    if (i >= kDfCountLimit) {
      cf.Adjusteddf = 2;
      return;
    }
  }
  const int floor = i;
  if (cf.xValid == 1 && cf.txtPower > s.ReqPower && raised) cf.Adjusteddf = 1;

  int b = i;
  for (int step : {500, 100, 10}) {
    if (!Ascend(t, s, b, step)) {
      cf.Adjusteddf = 2;
      return;
    }
    b -= step;
    if (b < floor) b = floor;
    t.SetLevel(L, b);
    t.Recompute();
  }
  if (!Ascend(t, s, b, 1)) {
    cf.Adjusteddf = 2;
    return;
  }
  DoTweak(t, s);
  t.Recompute();
}

void DoTweak(CountTrial &t, const SearchSettings &s) {
  const int L = t.in.NumLevels;
  t.Recompute();
  for (int k = 3; k >= 1; --k)
    if (k < L && !s.manual[k]) DoLoop(t, s, k, GetminWhole(t.in, k));
}

void DoLoop(CountTrial &t, const SearchSettings &s, int level, int minimum) {
  struct Phase {
    int step, guard;
  };
  static constexpr Phase kPhases[] = {{1000, 1000}, {100, 100}, {20, 20}, {2, 4}, {1, 1}};
  auto count = [&] { return t.in.txtNT[level]; };
  for (const Phase &p : kPhases) {
    if (!(t.Reached(s.ReqPower) && count() >= minimum + p.guard)) continue;
    while (t.Reached(s.ReqPower) && count() >= minimum + p.guard) {
      t.SetLevel(level, count() - p.step);
      t.Recompute();
    }
    if (p.step != 1 || !t.Reached(s.ReqPower)) t.SetLevel(level, count() + p.step);
    t.Recompute();
  }
}

LeastCostResult CallFindM(CountTrial &t, const SearchSettings &s, const std::function<void(int)> &progress) {
  LeastCostResult r;
  const int L = t.in.NumLevels;
  auto record = [&] {
    Candidate c;
    for (int k = 1; k <= L; ++k) c.counts[k] = t.in.txtNB[k];
    c.cost = t.cf.txtCost;
    c.power = t.cf.txtPower;
    c.valid = t.cf.xValid;
    r.rows.push_back(c);
    if (c.valid == 0) r.invalidCandidate = true;
    // Only a valid design that reaches the target with a computable cost
    // is a solution; among equal costs the first stays.
    const bool solution = c.valid == 1 && c.power >= s.ReqPower && c.cost > 0;
    if (solution && (r.bestRow < 0 || c.cost < r.rows[r.bestRow].cost))
      r.bestRow = static_cast<int>(r.rows.size()) - 1;
  };

  FindTopLevelCount(t, s);
  record();
  const Candidate base = r.rows[0];
  for (int k = 1; k <= s.OptimalIterations; ++k) {
    if (progress) progress(k);
    for (int i = 1; i <= L; ++i) t.SetLevel(i, base.counts[i]);
    t.SetLevel(L, base.counts[L] + k);
    DoTweak(t, s);
    record();
  }
  // A top-level search that gave up offers no design, whatever its tries gave.
  if (t.cf.Adjusteddf == 2) r.bestRow = -1;
  const Candidate &chosen = r.rows[r.bestRow >= 0 ? r.bestRow : 0];
  for (int i = 1; i <= L; ++i) t.SetLevel(i, chosen.counts[i]);
  t.Recompute();
  return r;
}

} // namespace tw::optimal
