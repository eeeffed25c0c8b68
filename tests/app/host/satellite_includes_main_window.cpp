// A satellite window's file that reaches for the main window's class. The
// build must refuse it: satellites see the main window through tw::Host only.
#include "host/host.h"
#include "mainwindow/design.h"

int satelliteProbe(Design &d) { return d.study().var.NumLevels; }
