// The rules of the scenario list and the recent-files list, without widgets.
#pragma once

#include "scenariotexts.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace tw::scenarios {

// "Scenario 0001": raises the counter until the name is not in the list;
// nothing, and the counter as it was, when no number above it is free.
std::optional<QString> NextScenarioName(int &counter, const QStringList &listed);

// Which rows an action of the list takes, or the message that refuses it.
enum class ListAction { Restore, Edit, Delete };
struct RowChoice {
    int low = 0, high = 0; // list rows 1..n; equal for one row
    std::optional<T> message;
    QString count;        // the count as the messages write it
    bool askFirst = false; // Delete of several rows asks before it goes on
};
// rows: the scenarios listed; current, other: the selection's two ends
// (0 the header, -1 none).
RowChoice ChooseRows(ListAction action, int rows, int current, int other);
// A count with the sign place of a non-negative number: " 3".
QString CountText(int n);

// The eleven recent files, most recent first.
using RecentFiles = std::array<QString, 11>;
// Puts the file at the top; older copies of it go (exact spelling: paths
// differing in letter case are other files), and the old entry 10 drops out.
RecentFiles MoveToTop(const RecentFiles &files, const QString &current);

// The name a user typed for a scenario is refused: empty or reserved.
std::optional<T> RefusedScenarioName(const QString &trimmedName);

} // namespace tw::scenarios
