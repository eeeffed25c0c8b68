// Studies the graph tests start from: each a design as a user might enter it,
// refreshed once so every derived entry agrees with its inputs.
#pragma once

#include "study/study.h"

namespace tw::powergraph::test {

// levels, assignment level, outcome 1 means or 2 binary (odds ratio).
inline Study MakeStudy(int levels, int assignedAt, int dataType = 1)
{
    Study s;
    variance::VarianceInputs &v = s.var;
    v.NumLevels = levels;
    v.RandomizedAt = assignedAt;
    v.DataType = dataType;
    v.DType = 2;
    v.BinaryType = 1;
    v.IccMetric = 1;
    v.TauSqMetric = 1;
    v.LevelNames = {"Students", "Classes", "Schools", "Districts"};
    v.GroupNames = {"Treated", "Control"};
    v.txtSD = 1;
    v.txtMRange[1] = 1; // the span of level 1 in SDs
    v.txtd = 0.3;
    v.txtPrev = 0.3;
    v.txtOR = 2.0;
    v.txtRR = 1.2;
    v.txtRD = 0.1;
    v.txtP2 = 0.4;
    for (int k = 2; k <= levels; ++k) {
        v.txtICC[k] = 0.05;
        if (k > assignedAt)
            v.txtTauSq[k] = 0.01;
    }
    DesignInputs &e = s.engine;
    e.PowerOption = 2;
    e.txtAlpha = 0.05;
    e.txtTails = 2;
    const double counts[5] = {0, 10, 4, 5, 4};
    for (int k = 1; k <= 4; ++k) {
        e.txtNT[k] = e.txtNC[k] = counts[k];
        e.txtNB[k] = k > assignedAt ? counts[k] : 1;
        e.txtCostT[k] = e.txtCostC[k] = 10.0 * k;
        e.txtCostB[k] = k > assignedAt ? 50 : 0;
    }
    s.Refresh();
    return s;
}

} // namespace tw::powergraph::test
