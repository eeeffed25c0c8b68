#include "search.h"

#include "minimums.h"

#include <algorithm>
#include <cmath>
#include <map>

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

int FitCount(int from, int least, int most, const std::function<bool(int)> &reached) {
  if (least < 1) least = 1;
  if (most < least) return 0;
  from = std::clamp(from, least, most);
  // lo: a count known to fall short (or least - 1), hi: one known to reach.
  int lo = least - 1, hi = from;
  if (reached(from)) {
    for (int step = 1; hi > least; step *= 2) {
      const int n = std::max(least, hi - step);
      if (!reached(n)) {
        lo = n;
        break;
      }
      hi = n;
    }
  } else {
    lo = from;
    hi = 0;
    for (int step = 1; lo < most; step *= 2) {
      const int n = step > most - lo ? most : lo + step;
      if (reached(n)) {
        hi = n;
        break;
      }
      lo = n;
    }
    if (hi == 0) return 0;
  }
  while (hi - lo > 1) {
    const int mid = lo + (hi - lo) / 2;
    (reached(mid) ? hi : lo) = mid;
  }
  return hi;
}

namespace {

// Rounds of the walk from the cheapest design; rounds of scans along each
// chosen level, the counts a scan goes at most either way, at least, and the
// share above the cheapest cost at which it stops.
constexpr int kMaxWalkRounds = 60;
constexpr int kMaxScanRounds = 8;
constexpr int kMaxScanSteps = 400;
constexpr int kMinScanSteps = 4;
constexpr double kScanMargin = 1.25;
// How far the box of combinations reaches from the cheapest design's counts.
constexpr int kMaxBoxReach = 12;

Candidate Here(const CountTrial &t) {
  Candidate c;
  for (int k = 1; k <= t.in.NumLevels; ++k) c.counts[k] = t.in.txtNB[k];
  c.cost = t.cf.txtCost;
  c.power = t.cf.txtPower;
  c.valid = t.cf.xValid;
  return c;
}

// Only a valid design that reaches the target with a computable cost is a
// solution.
bool Solution(const Candidate &c, double target) { return c.valid == 1 && c.power >= target && c.cost > 0; }

// The further search: the top count and every automatic lower level above
// the lowest one are chosen, the lowest automatic level is fitted to them.
class Further {
public:
  Further(CountTrial &t, const SearchSettings &s, const Candidate &best)
      : m_t(t), m_s(s), m_walkFrom(best), m_bestCost(best.cost) {
    const int L = t.in.NumLevels;
    for (int k = 1; k < L && m_lowest == 0; ++k)
      if (!s.manual[k]) m_lowest = k;
    m_outer.push_back(L);
    for (int k = m_lowest + 1; k < L; ++k)
      if (m_lowest > 0 && !s.manual[k]) m_outer.push_back(k);
  }

  // The design with these counts, recomputed once: the scans and walks
  // come back to the same designs often.
  const Candidate &Evaluate(const std::array<double, 5> &n) {
    std::array<int, 5> key{};
    for (int k = 1; k <= m_t.in.NumLevels; ++k) key[k] = static_cast<int>(n[k]);
    auto [it, fresh] = m_seen.try_emplace(key);
    if (fresh) {
      for (int k = 1; k <= m_t.in.NumLevels; ++k) m_t.SetLevel(k, n[k]);
      m_t.Recompute();
      it->second = Here(m_t);
    }
    return it->second;
  }

  // The design with these counts, level `fit` (by default the lowest
  // automatic one) fitted; kept when it is the cheapest solution so far.
  std::optional<Candidate> At(std::array<double, 5> n, int fit = 0) {
    const int L = m_t.in.NumLevels;
    if (fit == 0) fit = m_lowest;
    for (int k = 1; k <= L; ++k) m_t.SetLevel(k, n[k]); // for the level's minimum
    const int fitted = FitCount(static_cast<int>(n[fit]), GetminWhole(m_t.in, fit), kMaxTopCount, [&](int count) {
      n[fit] = count;
      return Solution(Evaluate(n), m_s.ReqPower);
    });
    if (fitted == 0) return std::nullopt;
    n[fit] = fitted;
    const Candidate c = Evaluate(n);
    if (!Solution(c, m_s.ReqPower)) return std::nullopt;
    if (c.cost < m_bestCost) {
      m_best = c;
      m_bestCost = c.cost;
    }
    return c;
  }

  // Every top count from `first` to `last` with the chosen lower levels of
  // `start`; then downward from `first` while the designs stay in reach.
  void TopCounts(std::array<double, 5> n, int first, int last) {
    const int L = m_t.in.NumLevels;
    for (int top = first; top <= last; ++top) {
      n[L] = top;
      if (const auto c = At(n)) n[m_lowest] = c->counts[m_lowest];
    }
    const int floor = std::max(1, GetminWhole(m_t.in, L));
    for (int top = first - 1, tries = 0; top >= floor && tries < last - first + 1; --top, ++tries) {
      n[L] = top;
      const auto c = At(n);
      if (!c) break;
      n[m_lowest] = c->counts[m_lowest];
    }
  }

  // From a design, along each level in turn, the counts out from the
  // design's own either way, until they stop reaching the target or cost
  // clearly more, moving to the cheapest met; again while a round finds a
  // cheaper design. Then single steps of every chosen count together.
  void Descend(Candidate here) {
    const int L = m_t.in.NumLevels;
    for (int round = 0; round < kMaxScanRounds; ++round) {
      const std::int32_t before = here.cost;
      // The lower levels with the top count fitted follow the valley where
      // fewer units below take more at the top; the chosen levels with the
      // lowest level fitted go the other way.
      for (int k = 1; k < L; ++k)
        if (!m_s.manual[k]) Scan(here, k, L);
      for (int level : m_outer) Scan(here, level, m_lowest);
      if (here.cost == before) break;
    }
    Walk(here);
  }

  // From a design, moves every chosen count by one either way (together, in
  // every combination) while that makes the design cheaper.
  void Walk(Candidate here) {
    const int dims = static_cast<int>(m_outer.size());
    int moves = 1;
    for (int i = 0; i < dims; ++i) moves *= 3;
    for (int round = 0; round < kMaxWalkRounds; ++round) {
      std::optional<Candidate> next;
      for (int m = 0; m < moves; ++m) {
        std::array<double, 5> n = here.counts;
        bool ok = m != moves / 2; // the design itself
        for (int i = 0, code = m; i < dims && ok; ++i, code /= 3) {
          n[m_outer[i]] += code % 3 - 1;
          ok = n[m_outer[i]] >= 1;
        }
        if (!ok) continue;
        const auto c = At(n);
        if (c && c->cost < (next ? next->cost : here.cost)) next = c;
      }
      if (!next) break;
      here = *next;
    }
  }

  // Every combination of the chosen lower levels above the lowest within
  // half to twice (and two more than) the cheapest design's counts, at most
  // kMaxBoxReach away, each with its top count fitted and then scanned with
  // the lowest level fitted: where the costs lie flat, a cheaper design can
  // sit several units away in more than one level at once.
  void Box() {
    const int L = m_t.in.NumLevels;
    std::vector<int> mids(m_outer.begin() + 1, m_outer.end());
    if (mids.empty()) return;
    const Candidate centre = Cheapest();
    std::array<int, 5> lo{}, hi{};
    long combos = 1;
    for (int k : mids) {
      const int c = static_cast<int>(centre.counts[k]);
      lo[k] = std::max({1, c / 2, c - kMaxBoxReach});
      hi[k] = std::min(2 * c + 2, c + kMaxBoxReach);
      combos *= hi[k] - lo[k] + 1;
    }
    for (long code = 0; code < combos; ++code) {
      std::array<double, 5> n = centre.counts;
      long rest = code;
      for (int k : mids) {
        const int span = hi[k] - lo[k] + 1;
        n[k] = lo[k] + static_cast<int>(rest % span);
        rest /= span;
      }
      // A combination far dearer with its fitted top count is passed over.
      if (auto c = At(n, L); c && c->cost <= kScanMargin * m_bestCost) {
        Candidate here = *c;
        Scan(here, L, m_lowest);
      }
    }
  }

  const Candidate &Cheapest() const { return m_best ? *m_best : m_walkFrom; }
  int lowest() const { return m_lowest; }
  const std::optional<Candidate> &best() const { return m_best; }

private:
  // Along one level, its counts out from the design's either way with `fit`
  // fitted, until they stop reaching the target or cost clearly more;
  // `here` becomes the cheapest met.
  void Scan(Candidate &here, int level, int fit) {
    const Candidate from = here;
    for (int dir : {-1, 1}) {
      std::array<double, 5> n = from.counts;
      // The design itself with `fit` fitted comes first.
      for (int step = dir < 0 ? 0 : 1; step <= kMaxScanSteps; ++step) {
        n[level] = from.counts[level] + dir * step;
        if (n[level] < 1) break;
        const auto c = At(n, fit);
        if (!c) break;
        if (c->cost < here.cost) here = *c;
        if (step >= kMinScanSteps && c->cost > kScanMargin * from.cost) break;
        n[fit] = c->counts[fit];
      }
    }
  }

  CountTrial &m_t;
  const SearchSettings &m_s;
  int m_lowest = 0;
  std::vector<int> m_outer;
  Candidate m_walkFrom;
  std::optional<Candidate> m_best;
  std::int32_t m_bestCost;
  std::map<std::array<int, 5>, Candidate> m_seen;
};

} // namespace

std::optional<Candidate> SearchFurther(CountTrial &t, const SearchSettings &s, const std::array<double, 5> &start,
                                       int baseTop, const Candidate &best) {
  const int L = t.in.NumLevels, r = t.in.RandomizedAt;
  Further f(t, s, best);
  if (f.lowest() == 0) return std::nullopt; // only the top moves: the top-level search is exact
  const int last = baseTop + s.OptimalIterations;
  std::vector<std::array<double, 5>> starts{start};
  if (r < L && !s.manual[r]) {
    // The closed form weighs the assignment level's cost for both groups but
    // its variance once, so its count there comes out sqrt(2) too small.
    std::array<double, 5> scaled = start;
    scaled[r] = std::max(1.0, RoundHalfEven(start[r] * std::sqrt(2.0)));
    starts.push_back(scaled);
  }
  for (const auto &n : starts) f.TopCounts(n, baseTop, last);
  // Descents from the cheapest design so far and from each start with the
  // top count fitted to it.
  f.Descend(f.Cheapest());
  for (const auto &n : starts)
    if (const auto c = f.At(n, L); c && c->cost <= kScanMargin * f.Cheapest().cost) f.Descend(*c);
  f.Box();
  f.Descend(f.Cheapest());
  return f.best();
}

LeastCostResult CallFindM(CountTrial &t, const SearchSettings &s, const std::function<void(int)> &progress) {
  LeastCostResult r;
  const int L = t.in.NumLevels;
  std::array<double, 5> start{};
  for (int k = 1; k <= L; ++k) start[k] = t.in.txtNB[k];
  auto record = [&] {
    const Candidate c = Here(t);
    r.rows.push_back(c);
    if (c.valid == 0) r.invalidCandidate = true;
    // Among equal costs the first stays.
    if (Solution(c, s.ReqPower) && (r.bestRow < 0 || c.cost < r.rows[r.bestRow].cost))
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
  if (t.cf.Adjusteddf == 2) {
    r.bestRow = -1;
  } else if (r.bestRow >= 0) {
    const int adjusted = t.cf.Adjusteddf;
    start[L] = base.counts[L];
    const int costProblem = t.cf.txtCostProblem;
    r.cheaper = SearchFurther(t, s, start, static_cast<int>(base.counts[L]), r.rows[r.bestRow]);
    // Its trials are its own: an overflow among them is no overflow of the design.
    t.cf.Adjusteddf = adjusted;
    t.cf.txtCostProblem = costProblem;
  }
  const Candidate &chosen = r.cheaper ? *r.cheaper : r.rows[r.bestRow >= 0 ? r.bestRow : 0];
  for (int i = 1; i <= L; ++i) t.SetLevel(i, chosen.counts[i]);
  t.Recompute();
  return r;
}

} // namespace tw::optimal
