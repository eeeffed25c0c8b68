// The optimal-design window as the main window drives it. Nothing to lay
// out until the window exists.
#include "mainwindow/design.h"

void Design::DisplayOptimalOptions() {}

void Design::ReDisplayOptimal() {}
