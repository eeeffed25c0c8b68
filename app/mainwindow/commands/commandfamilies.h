// The command families behind the main window's tools; the dispatcher hands
// each click to one of them by the command of the tool's name.
#pragma once

#include "commands/model/commandtable.h"

#include <QString>

class Design;

namespace cmdfamily {

using tw::commands::CommandSpec;

// Files, scenarios, report, graph and help.
void fileCommand(Design &d, const QString &tool, const CommandSpec &c);
// Windows and views.
void windowCommand(Design &d, const QString &tool, const CommandSpec &c);
// Display, decimals and steps.
void displayCommand(Design &d, const QString &tool, const CommandSpec &c);
// Design settings, alpha and tails.
void designCommand(Design &d, const QString &tool, const CommandSpec &c);
// Optimal design and the detectable effect.
void optimalCommand(Design &d, const QString &tool, const CommandSpec &c);

} // namespace cmdfamily
