/*
 * The rules behind the scenario list and the recent-files list, as functions that keep no state
 * between calls. The caller owns what lasts: NextScenarioName moves the caller's counter,
 * ChooseRows turns a selection into a row range or a message, and MoveToTop returns a new list.
 */
#include "listrules.h"

#include "scenarioblock.h"

#include <limits>

namespace tw::scenarios {

std::optional<QString> NextScenarioName(int &counter, const QStringList &listed)
{
    // The counter never passes the top of its range, where a file could not
    // hold it; at the top no further name is handed out.
    for (int n = counter; n < std::numeric_limits<int>::max();) {
        // With the counter at 7 and "Scenario 0008" listed, 8 is passed over and 9 is handed out;
        // the counter moves only on success.
        ++n;
        const QString candidate = Fill(T::AutomaticName, {QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'))});
        if (!listed.contains(candidate)) {
            counter = n;
            return candidate;
        }
    }
    return std::nullopt;
}

QString CountText(int n) { return QLatin1Char(' ') + QString::number(n); }

RowChoice ChooseRows(ListAction action, int rows, int current, int other)
{
    RowChoice c;
    auto refuse = [&c](T message) {
        c.message = message;
        return c;
    };
    if (rows <= 0)
        return refuse(action == ListAction::Restore ? T::NoScenariosRestore
                      : action == ListAction::Edit  ? T::NoRowsEdit
                                                    : T::NoRowsDelete);
    // A lone scenario is restored or edited without being selected; Delete still needs a
    // selection.
    if (rows == 1 && action != ListAction::Delete)
        current = other = 1;
    if (current < 1 || current > rows)
        return refuse(action == ListAction::Restore ? T::ClickRowRestore
                      : action == ListAction::Edit  ? T::ClickRowEdit
                                                    : T::SelectRowsDelete);
    // An end on the header or on nothing falls back to current, giving one row.
    if (other < 1 || other > rows)
        other = current;
    c.low = std::min(current, other);
    c.high = std::max(current, other);
    const int count = c.high - c.low + 1;
    c.count = CountText(count);
    if (count > 1) {
        if (action == ListAction::Delete)
            c.askFirst = true;
        else
            c.message = T::SeveralSelected;
    }
    return c;
}

RecentFiles MoveToTop(const RecentFiles &files, const QString &current)
{
    RecentFiles out;
    out[0] = current;
    std::size_t next = 1;
    // Old entries 0 to 9 give at most ten copies, so next never writes past slot 10.
    for (std::size_t i = 0; i < 10; ++i)
        if (files[i] != current)
            out[next++] = files[i];
    return out;
}

std::optional<T> RefusedScenarioName(const QString &trimmedName)
{
    if (trimmedName.isEmpty())
        return T::NameEmpty;
    if (trimmedName == WorkingBlockName)
        return T::NameReserved;
    return std::nullopt;
}

} // namespace tw::scenarios
