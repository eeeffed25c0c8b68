// What the scenario files share among themselves.
#pragma once

#include "scenarios/model/scenarioblock.h"
#include "scenarios/model/scenariotexts.h"

#include "ui/ui.h"

namespace tw {
class ScenariosPort;
}
class frmScenarios;

namespace scenariowindow {

// Why the project, with the store as given, the blocks of `added` after
// them and the screen as its working block, would be past the bounds of a
// file, or nothing: Add and a rename ask this first, so that neither leaves
// the work unsavable.
std::optional<QString> UnsavableWith(tw::ScenariosPort &p, const tw::FlexGrid &store,
                                     const tw::FlexGrid *added = nullptr);
// Why names typed in the level or group dialog cannot be taken over, or
// nothing: a character a project file cannot hold, or a project that would
// then be past the bounds of a file.
std::optional<QString> RefusedNames(tw::ScenariosPort &p, const std::array<QString, 4> &levels,
                                    const std::array<QString, 2> &groups);
// A path a file dialog chose, resolved to the file it shows; nothing, with
// the refusal shown under the message (FileNotOpened or FileNotSaved), when
// the dialog's name stands for no one file.
std::optional<QString> ChosenFile(tw::ScenariosPort &p, const QString &chosen, tw::scenarios::T message,
                                  tw::scenarios::T title);
// The list window, created hidden when needed.
frmScenarios *List(tw::ScenariosPort &p);
// One list row from a block's start row, as an opened file lists it.
void AppendListRow(tw::ScenariosPort &p, int startRow);
// A message of the scenario list, with the satellite windows put away.
tw::MsgAnswer ListMessage(tw::ScenariosPort &p, const QString &text, const QString &title,
                          tw::MsgButtons buttons = tw::MsgButtons::OK);

} // namespace scenariowindow
