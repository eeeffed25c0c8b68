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

} // namespace tw::variance
