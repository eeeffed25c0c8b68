// Everything the main window calls for power and cost: the inputs, the
// result fields, the computation step and the arithmetic behind it.
#pragma once

#include "BinaryPower.h"
#include "CalcFields.h"
#include "CellCounts.h"
#include "Checks.h"
#include "Compute.h"
#include "Cost.h"
#include "DesignInputs.h"
#include "EngineTexts.h"
#include "MeansPower.h"
#include "Power.h"
#include "Scales.h"
