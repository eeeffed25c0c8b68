#pragma once
// The variance steps of one refresh, in the order the refresh runs them:
// SynchICC, SynchTauSq, then ComputeES with the refresh's redisplay flag.
#include "app/variance/effectsize.h"
#include "app/variance/iccsync.h"
#include "app/variance/tausync.h"

namespace tw::variance {

// Everything the variance part keeps between refreshes.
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

// Runs the three steps on `in`; the window writes the results back in the
// same order (or simply takes `boxes`).
VarianceRefresh RunVarianceSteps(const VarianceInputs &in, VarianceModel &m, bool redisplay);

} // namespace tw::variance
