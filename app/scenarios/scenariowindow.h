// What the scenario files of the main window share among themselves.
#pragma once

#include "scenarios/model/scenarioblock.h"
#include "scenarios/model/scenariotexts.h"

#include "ui/ui.h"

class Design;
class frmScenarios;

namespace scenariowindow {

// The store as given with the screen as its working block: what Save writes.
tw::FlexGrid WithScreen(Design &d, tw::FlexGrid store);
// Why the project, with the store as given and the screen as its working
// block, would be past the bounds of a file, or nothing: Add and a rename
// ask this first, so that neither leaves the work unsavable.
std::optional<QString> UnsavableWith(Design &d, tw::FlexGrid store);
// Why names typed in the level or group dialog cannot be taken over, or
// nothing: a character a project file cannot hold, or a project that would
// then be past the bounds of a file.
std::optional<QString> RefusedNames(Design &d, const std::array<QString, 4> &levels,
                                    const std::array<QString, 2> &groups);
// A path a file dialog chose, resolved to the file it shows; nothing, with
// the refusal shown under the message (FileNotOpened or FileNotSaved), when
// the dialog's name stands for no one file.
std::optional<QString> ChosenFile(Design &d, const QString &chosen, tw::scenarios::T message,
                                  tw::scenarios::T title);
// The list window, created hidden when needed.
frmScenarios *List(Design &d);
// One list row from a block's start row, as an opened file lists it.
void AppendListRow(Design &d, int startRow);
// A message of the scenario list, with the satellite windows put away.
tw::MsgAnswer ListMessage(Design &d, const QString &text, const QString &title,
                          tw::MsgButtons buttons = tw::MsgButtons::OK);

} // namespace scenariowindow
