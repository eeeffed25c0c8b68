#pragma once
#include "app/variance/variance_inputs.h"

namespace tw::variance::test {

// A means design with ICCs entered and a usable effect size.
inline VarianceInputs MeansDesign(int levels)
{
    VarianceInputs in;
    in.NumLevels = levels;
    in.RandomizedAt = levels;
    in.DataType = 1;
    in.IccMetric = 1;
    in.LevelNames = {"Students", "Classes", "Schools", "Districts"};
    in.IccWindowBaseHeight = 5000;
    in.TauWindowBaseHeight = 6000;
    return in;
}

// A binary design (odds ratio 1 unless set) with control-group rate p.
inline VarianceInputs BinaryDesign(int levels, double p)
{
    VarianceInputs in = MeansDesign(levels);
    in.DataType = 2;
    in.BinaryType = 1;
    in.txtPrev = p;
    in.txtOR = 1;
    return in;
}

} // namespace tw::variance::test
