#include "study.h"

#include "engine/Compute.h"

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
    for (int k = 1; k <= 4; ++k)
        e.LogitVar[static_cast<size_t>(k)] = s.model.icc.LogitVar[static_cast<size_t>(k - 1)];
    e.ValidES = s.model.es.ValidES;
    e.ComputedOR = s.model.es.ComputedOR;
    e.txtEvent2 = s.model.es.txtEvent2;
    e.ValidICC = static_cast<int>(s.model.icc.ValidICC[0]);
    e.ValidTauSq = static_cast<int>(s.model.tau.ValidTauSq[0]);
    return e;
}

void Study::Keep(double &slot, double v)
{
    if (std::isfinite(v))
        slot = v;
}

namespace {

// The effect size a step derived, into the engine's copy and its caption.
void TakeEffectSize(Study &s, const variance::EsResult &r)
{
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
    const double *p = Slot(const_cast<Study &>(*this), code);
    return p ? *p : 0.0;
}

void Study::SetValue(int code, double v)
{
    if (double *p = Slot(*this, code))
        *p = v;
}

void Study::SetMoving(int code, double v)
{
    SetValue(code, v);
    if (KindOf(code) == VarKind::NT)
        NC(LevelOf(code)) = v;
}

namespace {
void put(LevelValues &values, int level, double v)
{
    if (level >= 1 && level <= 4)
        values[static_cast<size_t>(level)] = v;
}
} // namespace

void Study::SetNT(int level, double n) { put(engine.txtNT, level, n); }
void Study::SetNC(int level, double n) { put(engine.txtNC, level, n); }
void Study::SetNB(int level, double n) { put(engine.txtNB, level, n); }
// The engine takes the ICCs from the variance entries when it computes.
void Study::SetICC(int level, double icc) { put(var.txtICC, level, icc); }
void Study::SetTauSq(int level, double v) { put(var.txtTauSq, level, v); }
void Study::SetMRange(int level, double v) { put(var.txtMRange, level, v); }
void Study::SetDRange(int level, double v) { put(var.txtDRange, level, v); }
void Study::SetOmega(int level, double v) { put(var.txtOmega, level, v); }
void Study::SetQ(int level, double v) { put(engine.txtQ, level, v); }
void Study::SetRsq(int level, double v) { put(engine.txtRsq, level, v); }
void Study::SetModel(int level, double v) { put(engine.txtModel, level, v); }
void Study::SetPop(int level, double v) { put(engine.txtPop, level, v); }
void Study::SetCostT(int level, double v) { put(engine.txtCostT, level, v); }
void Study::SetCostC(int level, double v) { put(engine.txtCostC, level, v); }
void Study::SetCostB(int level, double v) { put(engine.txtCostB, level, v); }

void Study::SetDecimals(Decimals box, int level, int decimals)
{
    const auto at = [level, decimals](std::array<int, 5> &column) {
        if (level >= 1 && level <= 4)
            column[static_cast<size_t>(level)] = decimals;
    };
    switch (box) {
    case Decimals::ICC: return at(var.IccDecimals);
    case Decimals::MRange: return at(var.MRangeDecimals);
    case Decimals::TauSq: return at(var.TauSqDecimals);
    case Decimals::DRange: return at(var.DRangeDecimals);
    case Decimals::Omega: return at(var.OmegaDecimals);
    case Decimals::Model: return at(ModelDecimals);
    case Decimals::Q: return at(QDecimals);
    case Decimals::Rsq:
        if (level == 1) // a scenario keeps level 1's
            screen.rsqDecimals = decimals;
        return;
    case Decimals::D: screen.dDecimals = decimals; return;
    case Decimals::Prev: screen.prevDecimals = decimals; return;
    case Decimals::P2: screen.p2Decimals = decimals; return;
    case Decimals::OR: screen.orDecimals = decimals; return;
    case Decimals::RR: screen.rrDecimals = decimals; return;
    case Decimals::RD: screen.rdDecimals = decimals; return;
    case Decimals::SD: screen.sdDecimals = decimals; return;
    case Decimals::Mean: var.MeanDecimals = decimals; return;
    }
}

int Study::CurrFmt() const
{
    for (int d : {screen.prevDecimals, screen.p2Decimals, screen.orDecimals, screen.rdDecimals})
        if (d == 4)
            return 4;
    return 3;
}

void Study::SetBlocked(int level, bool blocked)
{
    if (level >= 1 && level <= 4)
        Blocked[static_cast<size_t>(level)] = blocked;
}

void Study::Refresh(const ComputeOptions &options, const RefreshWatch &watch)
{
    DataChanged = true;
    steps = variance::RunVarianceSteps(var, model, options.redisplay);
    var = std::move(steps.boxes);
    TakeEffectSize(*this, steps.icc.es);
    TakeEffectSize(*this, steps.es);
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
    engine = Inputs();
    outcome = docompute(engine, calc, options);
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
    variance::ApplyTo(steps.icc, var);
    TakeEffectSize(*this, steps.icc.es);
    return model.icc.ValidICC[0];
}

double Study::SynchTauSq()
{
    steps.tau = variance::SynchTauSq(var, model.icc.ValidICC[0], model.tau);
    variance::ApplyTo(steps.tau, var);
    return model.tau.ValidTauSq[0];
}

void Study::ComputeES(bool redisplay)
{
    steps.es = variance::ComputeES(var, redisplay);
    TakeEffectSize(*this, steps.es);
}

} // namespace tw
