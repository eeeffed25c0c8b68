/*
 * Passes one working copy of the boxes through the ICC, tau and effect-size steps, so their order
 * decides what each step reads.
 */
#include "app/variance/refresh.h"

namespace tw::variance {

VarianceRefresh RunVarianceSteps(const VarianceInputs &in, VarianceModel &m, bool redisplay)
{
    VarianceRefresh r;
    r.boxes = in;
    r.icc = SynchICC(r.boxes, m.icc);
    ApplyTo(r.icc.es, m.es);
    ApplyTo(r.icc, r.boxes);
    r.tau = SynchTauSq(r.boxes, m.icc.ValidICC[0], m.tau);
    ApplyTo(r.tau, r.boxes);
    r.es = ComputeES(r.boxes, redisplay);
    ApplyTo(r.es, m.es);
    return r;
}

} // namespace tw::variance
