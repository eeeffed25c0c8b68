#include "search.h"

#include "distwell.h"
#include "minimums.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tw::optimal {

namespace {

bool DfValid(const CalcFields &cf) { return cf.xValidTestdf != 0 && cf.xValidDF[0] != 0; }

// Raises the top count from b by step until the target is reached; false
// when it would pass kMaxTopCount first.
bool Ascend(CountTrial &t, const SearchSettings &s, int &b, int step) {
  const int L = t.in.NumLevels;
  while (!t.Reached(s.ReqPower)) {
    if (b > kMaxTopCount) return false;
    t.SetLevel(L, b);
    t.RecomputeToCompare();
    if (!t.Reached(s.ReqPower)) b += step;
  }
  return true;
}

void TopLevelCount(CountTrial &t, const SearchSettings &s) {
  CalcFields &cf = t.cf;
  const int L = t.in.NumLevels;
  cf.Adjusteddf = 0;
  if (t.in.DataType == 1 && t.in.txtd == 0.0) return;
  if (t.in.DataType == 2 && t.in.ComputedOR == 1.0) return;

  int i = GetminWhole(t.in, L);
  t.SetLevel(L, i);
  t.RecomputeToCompare();
  bool raised = false;
  while (!DfValid(cf)) {
    ++i;
    t.SetLevel(L, i);
    t.RecomputeToCompare();
    raised = true;
    if (i >= kDfCountLimit) {
      cf.Adjusteddf = 2;
      return;
    }
  }
  const int floor = i;
  if (raised) {
    t.Settle();
    if (cf.xValid == 1 && cf.txtPower > s.ReqPower) cf.Adjusteddf = 1;
  }

  int b = i;
  for (int step : {500, 100, 10}) {
    if (!Ascend(t, s, b, step)) {
      cf.Adjusteddf = 2;
      return;
    }
    b -= step;
    if (b < floor) b = floor;
    t.SetLevel(L, b);
    t.RecomputeToCompare();
  }
  if (!Ascend(t, s, b, 1)) {
    cf.Adjusteddf = 2;
    return;
  }
  DoTweak(t, s);
  t.Recompute();
}

} // namespace

// The trials compare their powers with the target only; the design left is
// computed whole.
void FindTopLevelCount(CountTrial &t, const SearchSettings &s) {
  TopLevelCount(t, s);
  t.Settle();
}

void DoTweak(CountTrial &t, const SearchSettings &s) {
  const int L = t.in.NumLevels;
  t.RecomputeToCompare();
  for (int k = 3; k >= 1; --k)
    if (k < L && !s.manual[k]) DoLoop(t, s, k, GetminWhole(t.in, k));
  t.Settle();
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
      t.RecomputeToCompare();
    }
    if (p.step != 1 || !t.Reached(s.ReqPower)) t.SetLevel(level, count() + p.step);
    t.RecomputeToCompare();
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

Candidate Here(const CountTrial &t) {
  Candidate c;
  for (int k = 1; k <= t.in.NumLevels; ++k) c.counts[k] = t.in.txtNB[k];
  c.cost = t.Cost();
  c.power = t.cf.txtPower;
  c.valid = t.cf.xValid;
  return c;
}

// Only a valid design that reaches the target with a computable cost is a
// solution.
bool Solution(const Candidate &c, double target) { return c.valid == 1 && c.power >= target && c.cost > 0; }

using Counts = std::array<double, 5>;

// The further search, exact where power never falls when a count rises.
// The total cost never falls either, so the cost of the cheapest design
// found bounds every count, and a design is only tried where it can still
// come in cheaper; the cost alone takes no trial. The levels set by hand
// keep their counts. The bounds of every count are narrowed first; then
// the automatic levels above the lowest go through every combination the
// bounds leave, in boxes passed over whole when even their most favourable
// corner falls short; for each combination the lowest automatic level is
// walked upward, the top count falling with it to its first design at the
// target.
class Further {
public:
  Further(CountTrial &t, const SearchSettings &s, const Candidate &best)
      : m_t(t), m_s(s), m_bestCost(best.cost), m_scratch(t.in) {
    const int L = t.in.NumLevels;
    for (int k = 1; k < L; ++k) {
      if (s.manual[k]) continue;
      if (m_lowest == 0) m_lowest = k;
      else m_mids.push_back(k);
    }
    m_floor = std::max(1, GetminWhole(t.in, L));
    VBDNORIN(s.ReqPower, m_zTarget);
  }

  int lowest() const { return m_lowest; }

  std::optional<Candidate> Run(const Counts &from) {
    const int L = m_t.in.NumLevels;
    m_lastTop = static_cast<int>(from[L]);
    if (!Narrow(from)) return std::nullopt;
    Box(from, m_lo, m_hi);
    return m_best;
  }

private:
  // The total cost of the counts without a trial; above every bound when it
  // cannot be computed.
  std::int64_t CostOf(const Counts &n) {
    // The bounds ask the cost of the same counts again and again.
    const auto [index, fresh] = m_costs.TryEmplace(PointOf(n));
    if (!fresh) return m_costs[index];
    for (int k = 1; k <= m_scratch.NumLevels; ++k) SetCounts(m_scratch, k, n[k]);
    return m_costs[index] = RunWideCost(m_scratch).value_or(std::numeric_limits<std::int64_t>::max());
  }
  bool Cheaper(const Counts &n) { return CostOf(n) < m_bestCost; }

  // The largest count of `level` from `least` to `most` at which the design
  // is cheaper than the best; least - 1 when there is none. The cost never
  // falls as a count rises and is all but straight in it: each probe is
  // where the line through the bracket's ends meets the bound, checked
  // against its neighbour; a probe that does not halve the bracket makes the
  // next one halve it.
  int LargestCheaper(Counts n, int level, int least, int most) {
    if (most < least) return least - 1;
    auto cost = [&](int x) {
      n[level] = x;
      return CostOf(n);
    };
    std::int64_t costLo = cost(least);
    if (costLo >= m_bestCost) return least - 1;
    if (most == least) return least;
    std::int64_t costHi = cost(most);
    if (costHi < m_bestCost) return most;
    int lo = least, hi = most; // lo cheaper, hi not
    bool halve = false;
    while (hi - lo > 1) {
      const int width = hi - lo;
      int x = lo + width / 2;
      if (!halve && costHi != std::numeric_limits<std::int64_t>::max()) {
        const double t = static_cast<double>(m_bestCost - 1 - costLo) / static_cast<double>(costHi - costLo);
        x = std::clamp(lo + static_cast<int>(std::floor(t * width)), lo + 1, hi - 1);
      }
      const std::int64_t c = cost(x);
      const bool cheaper = c < m_bestCost;
      (cheaper ? lo : hi) = x;
      (cheaper ? costLo : costHi) = c;
      const int next = cheaper ? x + 1 : x - 1;
      if (!halve && hi - lo > 1) {
        const std::int64_t d = cost(next);
        const bool nextCheaper = d < m_bestCost;
        (nextCheaper ? lo : hi) = next;
        (nextCheaper ? costLo : costHi) = d;
      }
      halve = !halve && (hi - lo) * 2 > width;
    }
    return lo;
  }

  // The design with these counts, computed once: the walks come back to the
  // same designs. Its power is only compared with the target.
  struct Seen {
    Candidate c; // the power as far as the comparison took it
    bool reached = false;
    bool whole = false; // c's power the design's own
    bool kept = false;  // offered to the list of bounds
  };
  Seen &Evaluate(const Counts &n) {
    std::array<int, 5> key{};
    for (int k = 1; k <= m_t.in.NumLevels; ++k) key[k] = static_cast<int>(n[k]);
    const auto [index, fresh] = m_seen.TryEmplace(key);
    Seen &seen = m_seen[index];
    if (fresh) {
      SetAll(n);
      m_t.RecomputeToCompare();
      seen.reached = m_t.Reached(m_s.ReqPower);
      seen.c = Here(m_t);
      seen.whole = !m_t.PowerPending();
    }
    return seen;
  }
  void SetAll(const Counts &n) {
    for (int k = 1; k <= m_t.in.NumLevels; ++k) m_t.SetLevel(k, n[k]);
  }
  // The design with these counts as a candidate, its power its own.
  Candidate Whole(const Counts &n, const Seen &seen) {
    if (seen.whole) return seen.c;
    SetAll(n);
    m_t.Recompute();
    return Here(m_t);
  }
  // Valid and at the target, whatever its cost. Where power never falls
  // when a count rises, neither do the degrees of freedom: a design at or
  // above every count of one that reaches also reaches, without a trial.
  // (The mirror bound, below a valid design that falls short, never spares
  // a trial in the walks' order: they leave every design under one that
  // fell short behind them.)
  bool Reaches(const Counts &n) {
    const Point p = PointOf(n);
    // The list holds no bound of a design met for the first time here.
    bool unbounded = false;
    if (m_t.remember && !m_seen.Contains(p)) {
      for (const Point &r : m_reaching)
        if (AtMost(r, p)) return true;
      unbounded = true;
    }
    Seen &e = Evaluate(n);
    // A design kept once stays in the list or above one there.
    if (e.reached && !e.kept) Keep(p, unbounded);
    e.kept = true;
    return e.reached;
  }

  using Point = std::array<int, 5>;
  Point PointOf(const Counts &n) const {
    Point p{};
    for (int k = 1; k <= m_t.in.NumLevels; ++k) p[k] = static_cast<int>(n[k]);
    return p;
  }
  static bool AtMost(const Point &a, const Point &b) {
    return (a[1] <= b[1]) & (a[2] <= b[2]) & (a[3] <= b[3]) & (a[4] <= b[4]);
  }
  // Keeps only the least of the designs that reach: those that bound others.
  // `unbounded`: no design of the list bounds p.
  void Keep(const Point &p, bool unbounded) {
    if (!unbounded)
      for (const Point &q : m_reaching)
        if (AtMost(q, p)) return;
    std::erase_if(m_reaching, [&](const Point &q) { return AtMost(p, q); });
    m_reaching.push_back(p);
  }

  static void SetCounts(DesignInputs &in, int level, double n) { in.txtNT[level] = in.txtNC[level] = in.txtNB[level] = n; }

  // Bounds on the automatic levels and the top count that every cheaper
  // design keeps: at most the count still cheaper with the others at their
  // least, at least the first at the target with the others at their most;
  // each bound tightens the others, until none moves. False when no design
  // can be cheaper.
  bool Narrow(const Counts &from) {
    const int L = m_t.in.NumLevels;
    std::vector<int> moving = m_mids;
    moving.push_back(m_lowest);
    moving.push_back(L);
    m_lo = m_hi = from;
    for (int k : moving) m_lo[k] = 1;
    m_lo[L] = m_floor;
    for (int k : moving) m_hi[k] = kMaxTopCount;
    for (bool moved = true; moved;) {
      moved = false;
      for (int k : moving) {
        m_hi[k] = LargestCheaper(m_lo, k, static_cast<int>(m_lo[k]), static_cast<int>(m_hi[k]));
        if (m_hi[k] < m_lo[k]) return false;
      }
      for (int k : moving) {
        const int first = Smallest(m_hi, k, static_cast<int>(m_lo[k]), static_cast<int>(m_hi[k]));
        if (first > m_hi[k]) return false;
        if (first > m_lo[k]) {
          m_lo[k] = first;
          moved = true;
        }
      }
    }
    return true;
  }

  // The smallest count of `level` from `least` to `most` at which the design
  // reaches the target, none below `least` doing so; most + 1 when even
  // `most` falls short.
  int Smallest(Counts n, int level, int least, int most) {
    n[level] = most;
    if (most < least || !Reaches(n)) return most + 1;
    int lo = least - 1, hi = most;
    while (hi - lo > 1) {
      n[level] = lo + (hi - lo) / 2;
      (Reaches(n) ? hi : lo) = static_cast<int>(n[level]);
    }
    return hi;
  }

  // The automatic levels above the lowest, each from lo to hi. Any cheaper
  // design of the box has its lowest level at most at the count still
  // cheaper with these levels at lo and the top at its minimum, and its top
  // count at most at the one still cheaper with the lowest level at 1: when
  // the design with all these upper counts at once falls short, nothing in
  // the box reaches the target. Otherwise the box is halved.
  void Box(Counts n, Counts lo, Counts hi) {
    const int L = m_t.in.NumLevels, m = m_lowest;
    for (int k : m_mids) n[k] = lo[k];
    n[m] = m_lo[m];
    n[L] = m_lo[L];
    if (!Cheaper(n)) return;
    int widest = 0;
    for (int k : m_mids)
      if (widest == 0 || hi[k] - lo[k] > hi[widest] - lo[widest]) widest = k;
    if (widest == 0 || hi[widest] == lo[widest]) {
      Pair(n);
      return;
    }
    const int high = LargestCheaper(n, m, static_cast<int>(m_lo[m]), static_cast<int>(m_hi[m]));
    const int most = LargestCheaper(n, L, static_cast<int>(m_lo[L]), static_cast<int>(m_hi[L]));
    Counts corner = n;
    for (int k : m_mids) corner[k] = hi[k];
    corner[m] = high;
    corner[L] = most;
    if (!Reaches(corner)) return;
    const double half = lo[widest] + std::floor((hi[widest] - lo[widest]) / 2);
    Counts upper = lo;
    upper[widest] = half + 1;
    Counts lower = hi;
    lower[widest] = half;
    Box(n, lo, lower);
    Box(n, upper, hi);
  }

  // Where to start looking for the smallest top count that reaches with the
  // other counts held, from the design at `from`: the noncentrality grows
  // about as the root of the top count, and the target asks for about the
  // critical value plus the normal deviate of the target power. A start
  // only: the search from it is exact wherever it begins.
  int GuessTop(Counts n, int from, int least, int most) {
    n[m_t.in.NumLevels] = from;
    SetAll(n);
    m_t.RecomputeToCompare();
    const double lambda = m_t.cf.xLambda, df = m_t.cf.xdf;
    if (m_t.cf.xValid != 1 || !(lambda > 0) || !(df > 0) || !std::isfinite(m_zTarget)) return from;
    const double want = m_t.QuickCritical(df) + m_zTarget;
    const double guess = std::ceil(from * (want / lambda) * (want / lambda));
    if (!std::isfinite(guess)) return from;
    return static_cast<int>(std::clamp(guess, static_cast<double>(least), static_cast<double>(most)));
  }

  // The lowest automatic level and the top count, the other levels held.
  void Pair(Counts n) {
    const int L = m_t.in.NumLevels, m = m_lowest;
    // The lowest level's own minimum falls as the top count rises; the one
    // at the dearest top count still cheaper bounds it from below.
    const int floor = static_cast<int>(m_lo[L]);
    n[m] = m_lo[m];
    const int topMost = LargestCheaper(n, L, floor, static_cast<int>(m_hi[L]));
    if (topMost < floor) return;
    for (int k = 1; k <= L; ++k) SetCounts(m_scratch, k, n[k]);
    SetCounts(m_scratch, L, topMost);
    const int least = std::max(static_cast<int>(m_lo[m]), GetminWhole(m_scratch, m));
    n[m] = least;
    const int most = LargestCheaper(n, L, floor, topMost);
    if (most < floor) return;
    n[L] = floor;
    int high = LargestCheaper(n, m, least, static_cast<int>(m_hi[m]));
    // Every cheaper design lies at or below (high, most); without the
    // target there, none reaches it.
    n[m] = high;
    n[L] = most;
    if (!Reaches(n)) return;
    // The smallest top count at the highest lower count bounds every top
    // count below it.
    const int bottom = FitCount(GuessTop(n, std::clamp(m_lastTop, floor, most), floor, most), floor, most, [&](int top) {
      n[L] = top;
      return Reaches(n);
    });
    m_lastTop = bottom;
    n[L] = bottom;
    high = LargestCheaper(n, m, least, high);
    int top = most + 1;   // the top count known to reach at the count before, or past the bound
    bool known = false;
    int cap = most;
    for (int x = least; x <= high; ++x) {
      n[m] = x;
      cap = LargestCheaper(n, L, bottom, cap);
      if (cap < bottom) break; // dearer at every top count from here on
      if (top > cap + 1) {
        top = cap + 1;
        known = false;
      }
      // Down from `top` by doubling steps, then halving back; below
      // `bottom` no count reaches.
      int lo = bottom - 1, hi = top;
      for (int step = 1; hi - step > lo; step *= 2) {
        n[L] = hi - step;
        if (!Reaches(n)) {
          lo = hi - step;
          break;
        }
        hi -= step;
        known = true;
      }
      while (hi - lo > 1) {
        n[L] = lo + (hi - lo) / 2;
        if (Reaches(n)) {
          hi = static_cast<int>(n[L]);
          known = true;
        } else {
          lo = static_cast<int>(n[L]);
        }
      }
      top = hi;
      if (!known) continue;
      n[L] = top;
      const Seen &e = Evaluate(n);
      // Among equal costs the first stays.
      if (e.reached && e.c.cost > 0 && e.c.cost < m_bestCost) {
        m_best = Whole(n, e);
        m_bestCost = e.c.cost;
        cap = std::min(cap, LargestCheaper(n, L, bottom, cap));
      }
      if (top == bottom) break; // the top count can fall no further
      // Until one top unit fewer reaches, the top count stays where it is
      // and every count of the lower level costs more than this one: the
      // walk goes on from the first that lets the top count fall.
      if (m_t.remember && x < high) {
        const int next = FitCount(x + 1, x + 1, high, [&](int lower) {
          n[m] = lower;
          n[L] = top - 1;
          return Reaches(n);
        });
        if (next == 0) break;
        x = next - 1;
      }
    }
  }

  CountTrial &m_t;
  const SearchSettings &m_s;
  int m_lowest = 0;
  std::vector<int> m_mids; // the automatic levels above the lowest
  int m_floor = 1;         // the top count's own minimum
  int m_lastTop = 1;
  double m_zTarget = 0; // the normal deviate of the target power
  std::int64_t m_bestCost;
  std::optional<Candidate> m_best;
  Counts m_lo, m_hi;       // the bounds every cheaper design keeps
  DesignInputs m_scratch; // for costs and minimums without a trial
  FlatMemo<Point, std::int64_t> m_costs;
  FlatMemo<Point, Seen> m_seen; // the reference Evaluate gives holds until the next design is met
  std::vector<Point> m_reaching; // the designs that decide others
};

} // namespace

std::optional<Candidate> SearchFurther(CountTrial &t, const SearchSettings &s, const Candidate &best) {
  Further f(t, s, best);
  if (f.lowest() == 0) return std::nullopt; // only the top moves: the top-level search is exact
  return f.Run(best.counts);
}

LeastCostResult CallFindM(CountTrial &t, const SearchSettings &s, const std::function<void(int)> &progress) {
  LeastCostResult r;
  const int L = t.in.NumLevels;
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
    r.cheaper = SearchFurther(t, s, r.rows[r.bestRow]);
    t.cf.Adjusteddf = adjusted;
  }
  const Candidate &chosen = r.cheaper ? *r.cheaper : r.rows[r.bestRow >= 0 ? r.bestRow : 0];
  for (int i = 1; i <= L; ++i) t.SetLevel(i, chosen.counts[i]);
  // The overflow of a trial on the way (a far top count of the ascent, say)
  // is no overflow of the design offered: the flag is its own.
  t.cf.txtCostProblem = 0;
  t.Recompute();
  return r;
}

} // namespace tw::optimal
