/*
 * Holds the entries and settings of one computation and recomputes from them. The variance and
 * effect-size entries live in `var`, the counts, costs and alpha in `engine`; before a
 * computation, Inputs() overwrites the engine's copies with the variance entries and with what the
 * steps left in `model`. Refresh runs the variance steps, takes over the effect size and then
 * calls Compute, while SynchICC, SynchTauSq and ComputeES run one step each. Set also marks
 * changed entries in m_changes, which TakeChanges hands over and clears.
 */
#include "study.h"

#include "engine/Compute.h"
#include "forms/numfmt.h"

#include <algorithm>
#include <cmath>

namespace tw {

using powergraph::KindOf;
using powergraph::LevelOf;
using powergraph::VarKind;

namespace {

// Where each input lives: the variance boxes are the home of the entries
// that both halves read; the engine takes them before it computes.
double *Slot(Study &s, int code)
{
    // A single box and an unknown code both have level 0; the kind then tells them apart, and only
    // the unknown code ends in null.
    const int k = LevelOf(code);
    const auto at = [k](auto &values) -> double * { return k >= 1 && k <= 4 ? &values[static_cast<size_t>(k)] : nullptr; };
    switch (KindOf(code)) {
    case VarKind::NT: return at(s.engine.txtNT);
    case VarKind::NB: return at(s.engine.txtNB);
    case VarKind::ICC: return at(s.var.txtICC);
    case VarKind::MRange: return at(s.var.txtMRange);
    case VarKind::TauSq: return at(s.var.txtTauSq);
    case VarKind::DRange: return at(s.var.txtDRange);
    case VarKind::Omega: return at(s.var.txtOmega);
    case VarKind::Rsq: return at(s.engine.txtRsq);
    case VarKind::D: return &s.var.txtd;
    case VarKind::Prev: return &s.var.txtPrev;
    case VarKind::OR: return &s.var.txtOR;
    case VarKind::RR: return &s.var.txtRR;
    case VarKind::RD: return &s.var.txtRD;
    case VarKind::P2: return &s.var.txtP2;
    case VarKind::Alpha: return &s.engine.txtAlpha;
    case VarKind::None: break;
    }
    return nullptr;
}

} // namespace

DesignInputs Study::Entries() const
{
    // Starts from a copy of the engine's inputs, so the counts, costs and alpha pass through
    // unchanged, and then replaces the fields that `var` also holds. A value written straight into
    // the engine's copy of one of these is lost here.
    DesignInputs e = engine;
    const variance::VarianceInputs &v = var;
    e.NumLevels = v.NumLevels;
    e.RandomizedAt = v.RandomizedAt;
    e.DataType = v.DataType;
    e.DType = v.DType;
    e.BinaryType = v.BinaryType;
    e.IccMetric = v.IccMetric;
    e.TauSqMetric = v.TauSqMetric;
    e.txtICC = v.txtICC;
    e.txtTauSq = v.txtTauSq;
    e.txtd = v.txtd;
    e.txtPrev = v.txtPrev;
    return e;
}

// The engine reads the shared entries and what the variance steps derived.
DesignInputs Study::Inputs() const
{
    const Study &s = *this;
    DesignInputs e = Entries();
    // The model keeps levels from element 0 and the engine from element 1, so level 1 reads
    // LogitVar[0] and level 4 reads LogitVar[3].
    for (int k = 1; k <= 4; ++k)
        e.LogitVar[static_cast<size_t>(k)] = s.model.icc.LogitVar[static_cast<size_t>(k - 1)];
    e.ValidES = s.model.es.ValidES;
    e.ComputedOR = s.model.es.ComputedOR;
    e.txtEvent2 = s.model.es.txtEvent2;
    // Element 0 is the overall flag, the same one SynchICC and SynchTauSq return.
    e.ValidICC = static_cast<int>(s.model.icc.ValidICC[0]);
    e.ValidTauSq = static_cast<int>(s.model.tau.ValidTauSq[0]);
    return e;
}

// A NaN or an infinity is dropped and the slot keeps its previous value.
void Study::Keep(double &slot, double v)
{
    if (std::isfinite(v))
        slot = v;
}

namespace {

void ran(const Study &s, const char *step)
{
    if (s.stepRan)
        s.stepRan(s, step);
}

// The effect size a step derived, into the engine's copy and its caption.
void TakeEffectSize(Study &s, const variance::EsResult &r)
{
    // The result goes into the model first and the engine copies from there, so a later Inputs(),
    // which reads the model, finds the same values. Without a new caption the previous one stays.
    variance::ApplyTo(r, s.model.es);
    s.engine.ValidES = s.model.es.ValidES;
    s.engine.ComputedOR = s.model.es.ComputedOR;
    s.engine.txtEvent2 = s.model.es.txtEvent2;
    if (r.ValueCaption)
        s.SSPanel10 = *r.ValueCaption;
}

} // namespace

double Study::Value(int code) const
{
    // The cast lets reading and writing share one lookup; the pointer is only read here.
    const double *p = Slot(const_cast<Study &>(*this), code);
    return p ? *p : 0.0;
}

void Study::SetValue(int code, double v)
{
    // Writes the slot directly and leaves m_changes alone, so TakeChanges does not report it; Set
    // is the way that marks a change.
    if (double *p = Slot(*this, code))
        *p = v;
}

void Study::SetMoving(int code, double v)
{
    SetValue(code, v);
    // An NT code is 1..4 and so has a valid level, which NC() needs because it indexes unchecked.
    // Code 3 with 20 sets both groups' units at level 3 to 20.
    if (KindOf(code) == VarKind::NT)
        NC(LevelOf(code)) = v;
}

namespace {
template <class T>
void put(std::array<T, 5> &values, int level, T v)
{
    // Element 0 of these arrays is never written through here, and a level outside 1..4 is
    // ignored.
    if (level >= 1 && level <= 4)
        values[static_cast<size_t>(level)] = v;
}

// Also the position of Levels in Entry, where the single boxes begin. bitOf and Changed split the
// entries at this number, so a new level-row entry must go before Levels and raise it.
constexpr int kLevelEntries = 15; // NT to CostB

LevelValues *column(Study &s, Study::Entry e)
{
    using E = Study::Entry;
    // Null means the entry is no level row; Set and Get then go on to ValidES and the single
    // boxes.
    switch (e) {
    case E::NT: return &s.engine.txtNT;
    case E::NC: return &s.engine.txtNC;
    case E::NB: return &s.engine.txtNB;
    // The engine takes the variance entries when it computes.
    case E::ICC: return &s.var.txtICC;
    case E::MRange: return &s.var.txtMRange;
    case E::TauSq: return &s.var.txtTauSq;
    case E::DRange: return &s.var.txtDRange;
    case E::Omega: return &s.var.txtOmega;
    case E::Q: return &s.engine.txtQ;
    case E::Rsq: return &s.engine.txtRsq;
    case E::Model: return &s.engine.txtModel;
    case E::Pop: return &s.engine.txtPop;
    case E::CostT: return &s.engine.txtCostT;
    case E::CostC: return &s.engine.txtCostC;
    case E::CostB: return &s.engine.txtCostB;
    default: return nullptr;
    }
}

// A single box's value; ValidES, a whole number, has none.
double *single(Study &s, Study::Entry e)
{
    using E = Study::Entry;
    switch (e) {
    // The number in the box only; the computation reads NumLevels, which SetNumLevels writes.
    case E::Levels: return &s.screen.txtLevels;
    case E::Alpha: return &s.engine.txtAlpha;
    case E::Tails: return &s.engine.txtTails;
    case E::D: return &s.var.txtd;
    case E::Prev: return &s.var.txtPrev;
    case E::OR: return &s.var.txtOR;
    case E::RR: return &s.var.txtRR;
    case E::RD: return &s.var.txtRD;
    case E::P2: return &s.var.txtP2;
    case E::Mean: return &s.var.txtMean;
    case E::SD: return &s.var.txtSD;
    case E::ComputedOR: return &s.engine.ComputedOR;
    case E::Event2: return &s.engine.txtEvent2;
    default: return nullptr;
    }
}

size_t bitOf(Study::Entry e, int level)
{
    // Level rows take five bits each, one per array element, and single boxes one each after them.
    // NB at level 3 is 2 * 5 + 3 = 13, Alpha is 75 + 1 = 76, and the last entry, ValidES, is 75 +
    // 13 = 88, within the 96 bits of Changes.
    const int i = static_cast<int>(e);
    return static_cast<size_t>(i < kLevelEntries ? i * 5 + level : kLevelEntries * 5 + (i - kLevelEntries));
}

} // namespace

void Study::Set(Entry e, int level, double v)
{
    bool changed = false;
    if (LevelValues *c = column(*this, e)) {
        if (level < 1 || level > 4)
            return;
        double &slot = (*c)[static_cast<size_t>(level)];
        // The comparison must come before the write. A NaN differs from everything, itself
        // included, so storing one always counts as a change.
        changed = slot != v;
        slot = v;
    } else if (e == Entry::ValidES) {
        // The fraction is cut off, so 1.9 is stored as 1. Both copies are written because Inputs()
        // refills the engine's from the model's before the next computation.
        const int n = static_cast<int>(v);
        changed = engine.ValidES != n;
        engine.ValidES = model.es.ValidES = n;
    } else if (double *slot = single(*this, e)) {
        changed = *slot != v;
        *slot = v;
        // The model's copy must follow, or the next Inputs() would put the old derived value back
        // into the engine.
        if (e == Entry::ComputedOR)
            model.es.ComputedOR = v;
        else if (e == Entry::Event2)
            model.es.txtEvent2 = v;
    }
    if (changed)
        m_changes.set(bitOf(e, level));
}

double Study::Get(Entry e, int level) const
{
    Study &s = const_cast<Study &>(*this);
    // A level row outside 1..4 reads 0; for a single box the level is not looked at.
    if (const LevelValues *c = column(s, e))
        return level >= 1 && level <= 4 ? (*c)[static_cast<size_t>(level)] : 0.0;
    if (e == Entry::ValidES)
        return engine.ValidES;
    const double *slot = single(s, e);
    return slot ? *slot : 0.0;
}

Study::Changes Study::TakeChanges()
{
    // Copied before the reset, so a second call with no Set between gives an empty set.
    const Changes c = m_changes;
    m_changes.reset();
    return c;
}

bool Study::Changed(const Changes &c, Entry e, int level)
{
    if (static_cast<int>(e) >= kLevelEntries)
        return level == 0 && c.test(bitOf(e, 0));
    // The level check keeps a wrong level from reading a neighbour's bit: NT at level 5 would land
    // on bit 5, which belongs to NC.
    return level >= 1 && level <= 4 && c.test(bitOf(e, level));
}

namespace {

// Where a box's decimals are kept; none for a level outside 1..4, and for
// the R-squared boxes only level 1's, which a scenario keeps.
int *decimalsSlot(Study &s, Study::Decimals box, int level)
{
    using D = Study::Decimals;
    const auto at = [level](std::array<int, 5> &column) -> int * {
        return level >= 1 && level <= 4 ? &column[static_cast<size_t>(level)] : nullptr;
    };
    switch (box) {
    case D::ICC: return at(s.var.IccDecimals);
    case D::MRange: return at(s.var.MRangeDecimals);
    case D::TauSq: return at(s.var.TauSqDecimals);
    case D::DRange: return at(s.var.DRangeDecimals);
    case D::Omega: return at(s.var.OmegaDecimals);
    case D::Model: return at(s.ModelDecimals);
    case D::Q: return at(s.QDecimals);
    case D::Rsq: return level == 1 ? &s.screen.rsqDecimals : nullptr;
    case D::D: return &s.screen.dDecimals;
    case D::Prev: return &s.screen.prevDecimals;
    case D::P2: return &s.screen.p2Decimals;
    case D::OR: return &s.screen.orDecimals;
    case D::RR: return &s.screen.rrDecimals;
    case D::RD: return &s.screen.rdDecimals;
    case D::SD: return &s.screen.sdDecimals;
    case D::Mean: return &s.var.MeanDecimals;
    }
    return nullptr;
}

} // namespace

Study::Entry Study::EntryShownBy(Decimals box)
{
    using D = Study::Decimals;
    using E = Study::Entry;
    switch (box) {
    case D::ICC: return E::ICC;
    case D::MRange: return E::MRange;
    case D::TauSq: return E::TauSq;
    case D::DRange: return E::DRange;
    case D::Omega: return E::Omega;
    case D::Rsq: return E::Rsq;
    case D::Model: return E::Model;
    case D::Q: return E::Q;
    case D::D: return E::D;
    case D::Prev: return E::Prev;
    case D::P2: return E::P2;
    case D::OR: return E::OR;
    case D::RR: return E::RR;
    case D::RD: return E::RD;
    case D::SD: return E::SD;
    case D::Mean: return E::Mean;
    }
    // Reached only by a value that is none of the enumerators.
    return E::D;
}

int boxDecimals(int decimals) { return std::clamp(decimals, 0, 5); }

double roundedForDecimals(double v, int decimals) { return roundDecimals(v, boxDecimals(decimals)); }

void Study::SetDecimals(Decimals box, int level, int decimals)
{
    // Stored as given; the limit of 0 to 5 is applied by RoundTo before it calls this.
    if (int *slot = decimalsSlot(*this, box, level))
        *slot = decimals;
    // The effect size's texts follow the rate and ratio boxes' decimals.
    var.CurrFmt = CurrFmt();
}

int Study::GetDecimals(Decimals box, int level) const
{
    const int *slot = decimalsSlot(const_cast<Study &>(*this), box, level);
    return slot ? *slot : 0;
}

double Study::RoundTo(Decimals box, int level, int decimals)
{
    // A request for 7 decimals is stored and rounded as 5, and one for -1 as 0. The value goes
    // through Set, so it is marked for the screen only if rounding altered it. A per-level box at
    // a level outside 1..4 changes no entry and returns 0.
    const int d = boxDecimals(decimals);
    SetDecimals(box, level, d);
    const int at = PerLevel(box) ? level : 0;
    const Entry e = EntryShownBy(box);
    Set(e, at, roundedForDecimals(Get(e, at), d));
    return Get(e, at);
}

int Study::CurrFmt() const
{
    // One 4 among these is enough: 2, 4, 3, 3 gives 4, while 2, 3, 3, 3 gives 3.
    for (int d : {screen.prevDecimals, screen.p2Decimals, screen.orDecimals, screen.rdDecimals})
        if (d == 4)
            return 4;
    return 3;
}

void Study::SetBlocked(int level, bool blocked) { put(Blocked, level, blocked); }

void Study::SetNStep(int level, double step) { put(screen.NStep, level, step); }
void Study::SetCostStep(int level, double step) { put(screen.CostStep, level, step); }
void Study::SetLinkN(int level, bool linked) { put(screen.LinkN, level, linked); }
void Study::SetLinkCost(int level, bool linked) { put(screen.LinkCost, level, linked); }
void Study::SetOptimalManual(int level, bool manual) { put(screen.OptimalManual, level, manual); }
void Study::SetOptimalNumReps(int level, double count) { put(screen.OptimalNumReps, level, count); }

void Study::SetLevelName(int level, const std::string &name)
{
    // The names are kept from element 0, unlike the level arrays here: level 1 is element 0.
    if (level >= 1 && level <= 4)
        var.LevelNames[static_cast<size_t>(level - 1)] = name;
}

void Study::Refresh(const ComputeOptions &options, const RefreshWatch &watch)
{
    DataChanged = true;
    steps = variance::RunVarianceSteps(var, model, options.redisplay);
    // The boxes are moved out, so `steps.boxes` must not be read afterwards; the rest of `steps`
    // stays for the watchers.
    var = std::move(steps.boxes);
    // The three names are reported together once all the steps have run, so stepRan sees their
    // joint result, but before the effect size reaches the engine.
    for (const char *step : {"SynchICC", "SynchTauSq", "ComputeES"})
        ran(*this, step);
    // The order matters: where both results set the same thing, the one from the effect-size step
    // is applied last and stands.
    TakeEffectSize(*this, steps.icc.es);
    TakeEffectSize(*this, steps.es);
    // Filled before varianceDone so that the watcher finds the derived values in the engine.
    // Compute fills it again, which picks up entries changed in between.
    engine = Inputs();
    if (watch.varianceDone)
        watch.varianceDone();
    Compute(options);
    if (watch.computed)
        watch.computed();
}

void Study::Refresh()
{
    ComputeOptions options;
    options.redisplay = false;
    options.batchMode = BatchMode;
    options.graphSweep = GraphSweep;
    Refresh(options);
}

void Study::Compute(const ComputeOptions &options)
{
    // Needed when Compute is called without Refresh: edits to the variance entries sit in `var`
    // until this line.
    engine = Inputs();
    outcome = docompute(engine, calc, options);
    ran(*this, "Compute");
    // Without a new count check the flags of the previous one stay.
    if (outcome.counts) {
        LowCountCells = outcome.counts->LowCountCells;
        CellCountsLow = outcome.counts->CellCountsLow;
    }
    // Levels above NumLevels keep their population, as does a level whose result is not finite.
    for (size_t k = 1; k <= 4 && static_cast<int>(k) <= engine.NumLevels; ++k)
        Keep(engine.txtPop[k], outcome.txtPop[k]);
}

void Study::Compute()
{
    ComputeOptions options;
    options.redisplay = false;
    options.batchMode = BatchMode;
    options.graphSweep = GraphSweep;
    Compute(options);
}

double Study::SynchICC()
{
    steps.icc = variance::SynchICC(var, model.icc);
    // stepRan is called before the result is applied to `var`, so it sees the step's outcome in
    // `steps`.
    ran(*this, "SynchICC");
    variance::ApplyTo(steps.icc, var);
    TakeEffectSize(*this, steps.icc.es);
    return model.icc.ValidICC[0];
}

double Study::SynchTauSq()
{
    // Takes the overall ICC flag as the model holds it, so after an ICC change SynchICC has to run
    // first.
    steps.tau = variance::SynchTauSq(var, model.icc.ValidICC[0], model.tau);
    ran(*this, "SynchTauSq");
    variance::ApplyTo(steps.tau, var);
    return model.tau.ValidTauSq[0];
}

void Study::ComputeES(bool redisplay)
{
    // Only the model, the engine's derived effect state and the caption take the result; no
    // computation follows until Compute or Refresh is called.
    steps.es = variance::ComputeES(var, redisplay);
    ran(*this, "ComputeES");
    TakeEffectSize(*this, steps.es);
}

} // namespace tw
