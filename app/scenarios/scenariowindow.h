// What the scenario files of the main window share among themselves.
#pragma once

#include "scenarios/model/scenarioblock.h"

#include "ui/ui.h"

class Design;
class frmScenarios;

namespace scenariowindow {

// Why the project, with the store as given and the screen as its working
// block, would be past the bounds of a file, or nothing: Add and a rename
// ask this first, so that neither leaves the work unsavable.
std::optional<QString> UnsavableWith(Design &d, tw::FlexGrid store);
// The list window, created hidden when needed.
frmScenarios *List(Design &d);
// One list row from a block's start row, as an opened file lists it.
void AppendListRow(Design &d, int startRow);
// A message of the scenario list, with the satellite windows put away.
tw::MsgAnswer ListMessage(Design &d, const QString &text, const QString &title,
                          tw::MsgButtons buttons = tw::MsgButtons::OK);

} // namespace scenariowindow
