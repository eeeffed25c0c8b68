/*
 * Holds a fixed table of outcome choices and applies a chosen row to a small state of three
 * numbers. applyOutcome finds the row by name and overwrites just the fields that the row sets.
 * Separately, clearableInputsOf gathers a study's inputs into one value, which needOk compares
 * with the set from neutralInputs.
 */
#include "mainwindow/model/design_outcome.h"

#include "forms/format.h"
#include "study/study.h"

#include <algorithm>

namespace tw::design {

const std::array<OutcomeChoice, 6> &outcomeChoices()
{
    // Built once, on the first call, so the pointers findOutcome hands out stay valid until the
    // program ends.
    static const std::array<OutcomeChoice, 6> c = {{
        {QStringLiteral("Mean difference W"), QStringLiteral("Standardized mean difference, d (within)"), 1, 1, 1, 0},
        {QStringLiteral("Mean difference T"), QStringLiteral("Standardized mean difference, d (total)"), 2, 1, 2, 0},
        {QStringLiteral("Odds ratio"), QStringLiteral("Odds ratio"), 3, 2, 0, 1},
        {QStringLiteral("Risk difference"), QStringLiteral("Risk difference"), 4, 2, 0, 3},
        {QStringLiteral("Risk ratio"), QStringLiteral("Risk ratio"), 0, 0, 0, 0},
        {QStringLiteral("Two risks"), QStringLiteral("Event rate in each group"), 0, 0, 0, 0},
    }};
    return c;
}

const OutcomeChoice *findOutcome(const QString &name)
{
    for (const OutcomeChoice &c : outcomeChoices())
        if (c.name == name)
            return &c;
    return nullptr;
}

bool selectsOutcome(const OutcomeChoice &c)
{
    return c.dataType != 0;
}

OutcomeState applyOutcome(OutcomeState s, const QString &name)
{
    const OutcomeChoice *c = findOutcome(name);
    if (!c || !selectsOutcome(*c))
        return s;
    s.dataType = c->dataType;
    // A zero keeps the old value: from {1, 2, 0}, "Odds ratio" gives {2, 2, 1}, so dType survives
    // a switch to a binary outcome and back.
    if (c->dType)
        s.dType = c->dType;
    if (c->binaryType)
        s.binaryType = c->binaryType;
    return s;
}

ClearableInputs neutralInputs()
{
    ClearableInputs v;
    // The one neutral value that differs from the struct's defaults.
    v.mRange[1] = 10;
    return v;
}

bool needOk(const ClearableInputs &v)
{
    const ClearableInputs n = neutralInputs();
    if (v.d != n.d || v.rd != n.rd || v.oddsRatio != n.oddsRatio || v.prev != n.prev)
        return true;
    // Levels count from 1; slot 0 is copied with the arrays but never compared.
    for (int i = 1; i <= 4; ++i) {
        if (v.icc[i] != n.icc[i] || v.mRange[i] != n.mRange[i] || v.tauSq[i] != n.tauSq[i]
            || v.dRange[i] != n.dRange[i] || v.omega[i] != n.omega[i] || v.q[i] != n.q[i]
            || v.rsq[i] != n.rsq[i])
            return true;
    }
    return false;
}

ClearableInputs clearableInputsOf(const tw::Study &s)
{
    ClearableInputs v;
    v.d = s.var.txtd;
    v.rd = s.var.txtRD;
    v.oddsRatio = s.var.txtOR;
    v.prev = s.var.txtPrev;
    v.icc = s.var.txtICC;
    v.mRange = s.var.txtMRange;
    v.tauSq = s.var.txtTauSq;
    v.dRange = s.var.txtDRange;
    v.omega = s.var.txtOmega;
    // These two come from the study's engine part, the others from var.
    v.q = s.engine.txtQ;
    v.rsq = s.engine.txtRsq;
    return v;
}

} // namespace tw::design
