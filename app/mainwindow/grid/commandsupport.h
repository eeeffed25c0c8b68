// Helpers shared by the main window's command files.
#pragma once

#include "mainwindow/design.h"
#include "mainwindow/satellite.h"
#include "host/editbusy.h"

#include <QString>
#include <string>
#include <string_view>

namespace tw {
class CommandBar;
class NumBox;
class Tool;
} // namespace tw

namespace cmdsupport {

inline QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string s(const QString &t) { return t.toStdString(); }

// Marks the clicked tool of its option group and clears the others, in the
// band the group lives in or in the bar's own tool list.
void markOptionGroup(tw::CommandBar &bar, const QString &tool);
// The same group marks in another window's bar, found by its name.
void copyGroupMarks(tw::CommandBar &from, tw::CommandBar *to, const QString &band, const QString &tool);
// Another window's own bar "ActiveBar1", nullptr when it has none.
tw::CommandBar *barOf(QWidget *window);

// A numeric box of the main window by its name and level (-1: no array).
tw::NumBox *box(const Design &d, std::string_view name, int level = -1);

// The folder of the files the program ships, next to the program.
QString dataFolder();

// The main window's title for message boxes.
QString appTitle();

} // namespace cmdsupport
