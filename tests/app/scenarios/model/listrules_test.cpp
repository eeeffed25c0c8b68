/*
 * Checks the rules behind the scenario list and the recent-files list by calling them directly,
 * with no window or file involved. Automatic naming carries its state in a counter that the caller
 * passes in and gets back changed. Row choice turns an action, a row count and two selection ends
 * into either a range or a message. The recent-files rule takes a list and returns a reordered
 * one, so results can be fed back in. Refusals and messages come back as optionals, where an empty
 * one means there is nothing to object to.
 */
#include "scenarios/model/listrules.h"

#include <gtest/gtest.h>

using namespace tw::scenarios;

TEST(ListRules, AutomaticNamesCountUpAndSkipListedOnes)
{
    // The counter holds the last number handed out, so the search starts one above it.
    int counter = 0;
    EXPECT_EQ(NextScenarioName(counter, {}), "Scenario 0001");
    counter = 1;
    // Number 2 is listed, so 3 is handed out, and the counter moves past the skipped number as
    // well.
    EXPECT_EQ(NextScenarioName(counter, {QStringLiteral("Scenario 0002")}), "Scenario 0003");
    EXPECT_EQ(counter, 3);
    counter = 3;
    // Another letter case does not block the name.
    EXPECT_EQ(NextScenarioName(counter, {QStringLiteral("scenario 0004")}), "Scenario 0004");
    // Four digits are a minimum width: past 9999 the number simply grows longer.
    counter = 9999;
    EXPECT_EQ(NextScenarioName(counter, {}), "Scenario 10000");
    // At the top of its range the counter hands out no name and stays.
    counter = 2147483646;
    EXPECT_EQ(NextScenarioName(counter, {}), "Scenario 2147483647");
    EXPECT_EQ(counter, 2147483647);
    EXPECT_FALSE(NextScenarioName(counter, {}).has_value());
    EXPECT_EQ(counter, 2147483647);
    counter = 2147483646;
    // The one number left is taken, so no name results and the counter keeps its old value instead
    // of advancing to the taken number.
    EXPECT_FALSE(NextScenarioName(counter, {QStringLiteral("Scenario 2147483647")}).has_value());
    EXPECT_EQ(counter, 2147483646);
}

TEST(ListRules, RowChoiceAndItsMessages)
{
    struct Case {
        ListAction action;
        int rows, current, other;
        std::optional<T> message;
        int low, high;
        bool ask;
    };
    // Rows count from 1, so a current row of 0 or one past the last counts as no choice. A single
    // row needs no selection for Restore and Edit, but Delete still asks for one. The two ends may
    // come in either order: 4 and 2 give the range 2 to 4.
    const Case cases[] = {
        {ListAction::Restore, 0, -1, -1, T::NoScenariosRestore, 0, 0, false},
        {ListAction::Edit, 0, -1, -1, T::NoRowsEdit, 0, 0, false},
        {ListAction::Delete, 0, -1, -1, T::NoRowsDelete, 0, 0, false},
        {ListAction::Restore, 1, -1, -1, std::nullopt, 1, 1, false},
        {ListAction::Edit, 1, -1, -1, std::nullopt, 1, 1, false},
        {ListAction::Delete, 1, -1, -1, T::SelectRowsDelete, 0, 0, false},
        {ListAction::Restore, 3, 0, 0, T::ClickRowRestore, 0, 0, false},
        {ListAction::Edit, 3, 4, 4, T::ClickRowEdit, 0, 0, false},
        {ListAction::Restore, 4, 2, 3, T::SeveralSelected, 2, 3, false},
        {ListAction::Edit, 4, 3, 2, T::SeveralSelected, 2, 3, false},
        {ListAction::Delete, 5, 4, 2, std::nullopt, 2, 4, true},
        {ListAction::Delete, 5, 3, 3, std::nullopt, 3, 3, false},
    };
    for (const Case &c : cases) {
        const RowChoice r = ChooseRows(c.action, c.rows, c.current, c.other);
        SCOPED_TRACE(testing::Message() << int(c.action) << " rows " << c.rows << " at " << c.current);
        EXPECT_EQ(r.message, c.message);
        // With any other message the range has no meaning, and the zeros in the table are not
        // compared.
        if (!c.message || *c.message == T::SeveralSelected) {
            EXPECT_EQ(r.low, c.low);
            EXPECT_EQ(r.high, c.high);
        }
        EXPECT_EQ(r.askFirst, c.ask);
    }
    EXPECT_EQ(ChooseRows(ListAction::Delete, 5, 4, 2).count, " 3"); // with the sign place
    // The trailing blanks belong to the message and are compared too.
    EXPECT_EQ(Fill(T::OkToDelete, {CountText(3)}), "Ok to delete  3 rows?                 ");
    EXPECT_EQ(Fill(T::SeveralSelected, {CountText(2)}),
              "You have selected  2 rows. Please select one row only                 ");
}

TEST(ListRules, RecentFilesMoveToTheTop)
{
    RecentFiles full;
    for (int i = 0; i < 11; ++i)
        full[static_cast<std::size_t>(i)] = QStringLiteral("/f%1.Tallwick").arg(i);
    // The fifth entry goes to the top; the others keep their order and entry 10 drops out.
    const RecentFiles moved = MoveToTop(full, QStringLiteral("/f4.Tallwick"));
    const QString want[11] = {"/f4.Tallwick", "/f0.Tallwick", "/f1.Tallwick", "/f2.Tallwick", "/f3.Tallwick",
                              "/f5.Tallwick", "/f6.Tallwick", "/f7.Tallwick", "/f8.Tallwick", "/f9.Tallwick", ""};
    for (std::size_t i = 0; i < 11; ++i)
        EXPECT_EQ(moved[i], want[i]) << i;
    // A twelfth file pushes the eleventh out.
    const RecentFiles pushed = MoveToTop(full, QStringLiteral("/new.Tallwick"));
    EXPECT_EQ(pushed[0], "/new.Tallwick");
    EXPECT_EQ(pushed[10], "/f9.Tallwick");
    // Letter case: paths differing only in it are two files, both kept;
    // the same spelling is one entry.
    RecentFiles one{};
    one[0] = QStringLiteral("/x.Tallwick");
    one[1] = QStringLiteral("/Data/A.Tallwick");
    const RecentFiles cased = MoveToTop(one, QStringLiteral("/data/a.Tallwick"));
    EXPECT_EQ(cased[0], "/data/a.Tallwick");
    EXPECT_EQ(cased[1], "/x.Tallwick");
    EXPECT_EQ(cased[2], "/Data/A.Tallwick");
    EXPECT_TRUE(cased[3].isEmpty());
    // The exact spelling sits at index 2, so it moves up and the two entries above it shift down
    // by one, leaving three entries.
    const RecentFiles again = MoveToTop(cased, QStringLiteral("/Data/A.Tallwick"));
    EXPECT_EQ(again[0], "/Data/A.Tallwick");
    EXPECT_EQ(again[1], "/data/a.Tallwick");
    EXPECT_EQ(again[2], "/x.Tallwick");
    EXPECT_TRUE(again[3].isEmpty());
}

TEST(ListRules, TypedNamesThatCannotNameAScenario)
{
    EXPECT_EQ(RefusedScenarioName(QString()), T::NameEmpty);
    EXPECT_EQ(RefusedScenarioName(QStringLiteral("System ABCDE")), T::NameReserved);
    // The reserved name is matched with its letter case, so the lower-case spelling is accepted.
    EXPECT_FALSE(RefusedScenarioName(QStringLiteral("system abcde")).has_value());
    EXPECT_FALSE(RefusedScenarioName(QStringLiteral("Baseline")).has_value());
}
