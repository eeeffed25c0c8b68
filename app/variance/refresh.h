#pragma once
// Everything the variance part keeps from one refresh to the next.
#include "app/variance/effectsize.h"
#include "app/variance/iccsync.h"
#include "app/variance/tausync.h"

namespace tw::variance {

struct VarianceModel {
    IccState icc;
    TauState tau;
    EsState es;
};

struct VarianceRefresh {
    IccPassResult icc;
    TauPassResult tau;
    EsResult es;
    VarianceInputs boxes; // the inputs with every write-back applied
};

// The three steps of a refresh without a window: SynchICC, SynchTauSq, then
// ComputeES, each reading what the one before wrote back. The searches run
// their trials through it.
VarianceRefresh RunVarianceSteps(const VarianceInputs &in, VarianceModel &m, bool redisplay);

} // namespace tw::variance
