// The cell-count window's own menu (display mode, level of detail, help) and
// its closing rule.
#pragma once

#include <QString>

class Design;
class QWidget;

// Builds the window's bar "ActiveBar1": the menu band "MnuBand1" with its
// three menus, and the band "popCountsView" that keeps the check marks.
void BuildCountsMenu(QWidget &window, Design &design);

// A click on a tool of that bar.
void CountsToolClick(Design &design, QWidget &window, const QString &tool);

// The window's close request: "always on" turns to automatic.
void CountsCloseRequest(Design &design);
