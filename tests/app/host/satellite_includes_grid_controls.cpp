// A satellite window's file that reaches for the main window's grid controls.
// Every satellite library must refuse it: a satellite reads the study and
// asks through its own port.
#include "host/gridcontrols.h"

int gridProbe(tw::GridControls &g) { return g.vsFile.Rows(); }
