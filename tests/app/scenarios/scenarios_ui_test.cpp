// Saving and restoring scenarios on the real main window, and the scenario
// list window driven with scripted answers.
#include "scenariofixture.h"

#include "variancewindow/varianceforms.h"
#include "composition/windows.h"
#include "scenarios/scenarios.h"
#include "scenarios/model/projectfile.h"

#include <QPushButton>

using namespace tw;
using namespace tw::scenarios;

// The screen is compared with itself through screenCells, which saves it into a temporary store
// and puts the real store back, so taking a snapshot leaves no block behind. The blocks saved here
// pile up in one store, which means each restore must also find its own block among the earlier
// ones.
TEST_F(ScenarioTest, EveryDesignAndOutcomeComesBackAsSaved)
{
    start();
    // Pairs the tool name given to SetDataType with the outcome number ResetForDesign needs: 1
    // goes with the two mean differences, 2 with the odds ratio and the risk difference. The two
    // must agree within a row.
    struct Kind {
        const char *tool;
        int outcome;
    };
    const Kind kinds[] = {{"Mean difference W", 1}, {"Mean difference T", 1}, {"Odds ratio", 2},
                          {"Risk difference", 2}};
    int n = 0;
    // Assignment can be at any level up to the top one, which gives 2 + 3 + 4 = 9 designs, and
    // with four kinds each 36 saved scenarios, "Kind 1" to "Kind 36".
    for (int levels = 2; levels <= 4; ++levels)
        for (int assigned = 1; assigned <= levels; ++assigned)
            for (const Kind &k : kinds) {
                SCOPED_TRACE(testing::Message() << levels << " levels, assigned at " << assigned << ", " << k.tool);
                ASSERT_TRUE(d->ResetForDesign(levels, assigned, k.outcome));
                d->ClearVals();
                d->SetDataType(QString::fromLatin1(k.tool));
                // The units differ from turn to turn, 20 for "Kind 1" up to 55 for "Kind 36", so
                // restoring another scenario's block would show in the comparison.
                d->txtNT(1)->setValue(20 + n);
                d->txtICC(levels)->setValue(0.05);
                d->txtCostB(levels)->setValue(250.5);
                d->DoRefresh(-1);
                // Taken after DoRefresh, so that the snapshot holds the results computed from the
                // values just set and not those of the previous design.
                const QStringList before = screenCells();
                const QString name = QStringLiteral("Kind %1").arg(++n);
                tw::windows(*d).scenarios->SaveScenario(name, QString());
                // Something else entirely on the screen, then back.
                d->ResetForDesign(levels == 4 ? 2 : 4, 1, k.outcome == 1 ? 2 : 1);
                // The screen now has another number of levels (2 after a 4-level design, otherwise
                // 4) and the other outcome number, so the restore has to rebuild the design before
                // its values can fit.
                ASSERT_TRUE(tw::windows(*d).scenarios->RestoreScenario(name));
                // Levels and assignment are read from the study itself, because the cell
                // comparison alone would miss a field that saving leaves out of both snapshots.
                EXPECT_EQ(d->study().var.NumLevels, levels);
                EXPECT_EQ(d->study().screen.RandomizedLevel, assigned);
                EXPECT_EQ(screenCells(), before);
            }
    // A name with no block in the store is reported by the return value.
    EXPECT_FALSE(tw::windows(*d).scenarios->RestoreScenario(QStringLiteral("nobody")));
}

// Marks are set, saved as "A", moved to other choices and restored. Both sides of each choice are
// checked afterwards, since a restore that only set marks would leave two tools of one group
// marked.
TEST_F(ScenarioTest, RestoreSetsTheToolMarksOfWhatItRestores)
{
    start();
    Design &w = *d;
    w.ActiveBar1->click(QStringLiteral("Use 3 decimal places for d"));
    w.ActiveBar1->click(QStringLiteral("Increment Level 1 by 10"));
    w.ActiveBar1->click(QStringLiteral("Unlink N for Level 2"));
    w.ActiveBar1->click(QStringLiteral("Set power 90"));
    w.FormAs<frmDelta>(tw::WindowId::frmDelta)->txtDelta->setValue(0.05);
    tw::windows(w).scenarios->SaveScenario(QStringLiteral("A"), QString());
    // Marks and values elsewhere.
    script.queueAnswer(MsgAnswer::OK); // the question before clearing inputs
    w.txtd->setValue(0.4);
    w.ChooseOutcome(QStringLiteral("Odds ratio"));
    w.ActiveBar1->click(QStringLiteral("Use 2 decimal places for d"));
    w.ActiveBar1->click(QStringLiteral("Increment Level 1 by 100"));
    w.ActiveBar1->click(QStringLiteral("Link N for Level 2"));
    w.ActiveBar1->click(QStringLiteral("Set power 80"));

    ASSERT_TRUE(tw::windows(w).scenarios->RestoreScenario(QStringLiteral("A")));
    // No outcome was chosen before "A" was saved, so this is the mark a fresh window starts with.
    EXPECT_TRUE(checked("popDesign", "Mean difference T"));
    for (const char *t : {"Mean difference W", "Odds ratio", "Risk ratio", "Risk difference", "Two risks"})
        EXPECT_FALSE(checked("popDesign", t)) << t;
    EXPECT_TRUE(checked("popd", "Use 3 decimal places for d"));
    EXPECT_FALSE(checked("popd", "Use 2 decimal places for d"));
    // The mark alone is not enough: the field has to format with the restored number of digits
    // too.
    EXPECT_EQ(w.txtd->FmtDecDigits(), 3);
    // An empty band makes checked() look the tool up by its name alone.
    EXPECT_TRUE(checked({}, "Increment Level 1 by 10"));
    EXPECT_FALSE(checked({}, "Increment Level 1 by 100"));
    EXPECT_TRUE(checked({}, "Unlink N for Level 2"));
    EXPECT_FALSE(checked({}, "Link N for Level 2"));
    EXPECT_FALSE(w.spnNT(2)->isHidden()); // an unlinked pair shows its own spinner
    EXPECT_TRUE(w.spnNT(1)->isHidden());
    EXPECT_TRUE(checked("popSetPower", "Set power 90"));
    EXPECT_FALSE(checked("popSetPower", "Set power 80"));
    EXPECT_DOUBLE_EQ(w.study().ReqPower, 0.90);
    EXPECT_EQ(w.ActiveBar1->tool(QStringLiteral("Band1"), QStringLiteral("Set power"))->Caption(),
              "Desired power 90%");
    // Both limits in the caption come from the one delta: 0.05 below and 1 - 0.05 = 0.95 above.
    EXPECT_EQ(w.ActiveBar1->tool(QStringLiteral("popOptions"), QStringLiteral("gfrmDelta"))->Caption(),
              "Modify limits for risks (currently 0.0500 to 0.9500)");
    EXPECT_DOUBLE_EQ(w.FormAs<frmDelta>(tw::WindowId::frmDelta)->txtDelta->Value(), 0.05);
    EXPECT_TRUE(w.study().DataChanged);
}

// The saved block is edited cell by cell to hold what an ordinary save of this screen would not,
// which shows how a restore treats empty cells and cells that disagree with each other.
TEST_F(ScenarioTest, RestoreReadsCellsAsTheLayoutSays)
{
    start();
    Design &w = *d;
    tw::windows(w).scenarios->SaveScenario(QStringLiteral("A"), QString());
    // FindBlock gives the store row where the block begins. The Row constants count from 1 within
    // a block, hence the - 1 wherever one is added to this start.
    const int start = FindBlock(w.vsFile, QStringLiteral("A"));
    // No target power, no DType, a counter, blocked flags against the level.
    w.vsFile.setTextMatrix(start + RowReqPower - 1, 2, QString());
    w.vsFile.setTextMatrix(start + RowDType - 1, 2, QString());
    w.vsFile.setTextMatrix(start + RowScenarioNumber - 1, 2, QStringLiteral("12"));
    // The second row of a block belongs to level 2. The flag written here says blocked, yet the
    // restore must leave chkMatch(2) at 0.
    w.vsFile.setTextMatrix(start + 1, ColBlocked, QStringLiteral("1"));
    // Gives the window a target power of its own after the save, so that the checks can tell a
    // value left alone from one read out of the block.
    w.ActiveBar1->click(QStringLiteral("Set power 95"));
    const QString caption = w.ActiveBar1->tool(QStringLiteral("Band1"), QStringLiteral("Set power"))->Caption();
    w.study().screen.ScenarioNumber = 7;
    ASSERT_TRUE(tw::windows(w).scenarios->RestoreScenario(QStringLiteral("A")));
    // An empty type cell reads as 0, and with that type neither mean difference is marked.
    EXPECT_EQ(w.study().var.DType, 0);
    for (const char *t : {"Mean difference W", "Mean difference T"})
        EXPECT_FALSE(checked("popDesign", t));
    // An empty target power clears the marks but leaves the power at 0.95 and its caption as they
    // were, so marks and value may differ after such a restore.
    for (const char *t : {"Set power 80", "Set power 85", "Set power 90", "Set power 95", "Set power 99"})
        EXPECT_FALSE(checked("popSetPower", t)) << t;
    EXPECT_DOUBLE_EQ(w.study().ReqPower, 0.95);
    EXPECT_EQ(w.ActiveBar1->tool(QStringLiteral("Band1"), QStringLiteral("Set power"))->Caption(), caption);
    EXPECT_EQ(w.study().screen.ScenarioNumber, 7); // a running counter is kept
    EXPECT_EQ(w.chkMatch(2)->Value(), 0); // the randomisation decides
    // With the counter at 0 the stored 12 is taken; at 7 it was not. Taking it over a running
    // counter could change which numbers later scenarios get.
    w.study().screen.ScenarioNumber = 0;
    tw::windows(w).scenarios->RestoreScenario(QStringLiteral("A"));
    EXPECT_EQ(w.study().screen.ScenarioNumber, 12);
}

// One list is carried through its whole life, and each part builds on the rows left by the one
// before, so the order of the steps matters. The store is checked beside the list because every
// row shown has to match a block there.
TEST_F(ScenarioTest, TheListAddsRestoresDeletesAndRenames)
{
    start();
    Design &w = *d;
    // The buttons go by index: 0 adds, 1 restores, 2 deletes and 3 edits the name and description.
    frmScenarios &l = list();
    // Add, whether or not the window shows.
    l.cmdScenarios(0)->click();
    EXPECT_EQ(l.listRows(), 1);
    EXPECT_EQ(listCell(1, 1), "Scenario 0001");
    EXPECT_EQ(listCell(1, 2), "");
    EXPECT_EQ(listCell(1, 3), tw::formatNumber(w.study().calc.txtPower, u"0.000"));
    EXPECT_EQ(listCell(1, 4), tw::formatNumber(w.study().calc.txtCost, u"###,###,###,##0"));
    // An empty store has one row, and a scenario adds a block of 100: the first fills rows 1 to
    // 100, the second rows 101 to 200.
    EXPECT_EQ(w.vsFile.Rows(), 101);
    EXPECT_TRUE(w.study().DataChanged);
    // An invalid design is added with an empty power.
    w.txtNT(2)->setValue(1);
    w.txtNC(2)->setValue(1);
    w.DoRefresh(-1);
    // The steps below need an invalid design; one unit in each arm at level 2 makes it so.
    ASSERT_EQ(w.study().calc.xValid, 0);
    w.ActiveBar1->click(QStringLiteral("Add scenario"));
    EXPECT_EQ(listCell(2, 1), "Scenario 0002");
    EXPECT_EQ(listCell(2, 3), "");
    // Row 101 is the first row of the second block, which is where its power is kept.
    EXPECT_TRUE(w.vsFile.TextMatrix(101, ColPower).isEmpty());

    // Restore needs one row when there are two.
    script.queueAnswer(MsgAnswer::OK);
    // Leaves no row current. With two rows in the list there is then nothing to say which one is
    // meant.
    l.vsNames->setCurrentCell(-1, -1);
    l.cmdScenarios(1)->click();
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].text, "Please click on a row to restore                ");
    EXPECT_EQ(script.messages()[0].title, "Restore scenario");
    script.queueAnswer(MsgAnswer::Cancel);
    l.selectListRows(1, 2);
    l.cmdScenarios(1)->click();
    EXPECT_EQ(script.messages().back().text,
              "You have selected  2 rows. Please select one row only                 ");
    EXPECT_EQ(script.messages().back().buttons, MsgButtons::OKCancel);
    l.selectListRows(1, 1);
    l.cmdScenarios(1)->click();
    // Row 1 was saved before the design was made invalid, so a valid design shows that its block
    // really came back.
    EXPECT_EQ(w.study().calc.xValid, 1);
    // Store row 2 is level 2's row in the first block, because that block starts at row 1.
    EXPECT_EQ(w.txtNT(2)->Value(), CellNumber(w.vsFile, 2, ColNT));
    EXPECT_EQ(tw::windows(w).scenarios->ScenarioRow, 1);

    // Rename: another row's name in any case and with blanks is refused.
    l.selectListRows(2, 2);
    l.cmdScenarios(3)->click();
    auto *dlg = w.FormAs<frmScenariosName>(tw::WindowId::frmScenariosName);
    // The entry is 4 while the name dialog is open and 1 once it has closed, so a refused name
    // must leave it at 4.
    EXPECT_EQ(w.WindowStates[10], 4);
    EXPECT_EQ(dlg->txtScenariosName->text(), "Scenario 0002");
    // Filling the fields on opening must not count as an edit, or closing an untouched dialog
    // would ask about changes.
    EXPECT_EQ(tw::windows(w).scenarios->ScenarioNameDirty, 0);
    script.queueAnswer(MsgAnswer::OK);
    // Trimmed and compared without regard to case, this equals "Scenario 0001", the name of row 1.
    dlg->txtScenariosName->setText(QStringLiteral("  scenario 0001 "));
    dlg->cmdScenarioNameOk(0)->click();
    EXPECT_EQ(script.messages().back().text, "Name exists");
    EXPECT_EQ(w.WindowStates[10], 4);
    // The reserved name and an empty one cannot name a scenario.
    for (const char *bad : {"System ABCDE", "   "}) {
        script.queueAnswer(MsgAnswer::OK);
        dlg->txtScenariosName->setText(QString::fromLatin1(bad));
        dlg->cmdScenarioNameOk(0)->click();
        EXPECT_EQ(listCell(2, 1), "Scenario 0002");
        EXPECT_EQ(w.WindowStates[10], 4);
    }
    // Lowered here because the adds had already raised it; only then does the later check show
    // that the rename raises it.
    w.study().DataChanged = false;
    dlg->txtScenariosName->setText(QStringLiteral("Small classes"));
    dlg->txtScenariosDesc->setText(QStringLiteral("  two per school  "));
    dlg->cmdScenarioNameOk(0)->click();
    EXPECT_EQ(listCell(2, 1), "Small classes");
    EXPECT_EQ(listCell(2, 2), "two per school");
    // The name stands in column 0 of the block's rows, so a rename has to reach from its first
    // row, 101, to its last, 200.
    EXPECT_EQ(w.vsFile.TextMatrix(101, 0), "Small classes");
    EXPECT_EQ(w.vsFile.TextMatrix(200, 0), "Small classes");
    // The store keeps the description as the list shows it, trimmed.
    EXPECT_EQ(w.vsFile.TextMatrix(101, ColDescription), "two per school");
    EXPECT_EQ(w.WindowStates[10], 1);
    EXPECT_TRUE(w.study().DataChanged);

    // Delete two rows: asked first; Cancel keeps them, OK removes both.
    l.selectListRows(2, 1);
    script.queueAnswer(MsgAnswer::Cancel);
    l.cmdScenarios(2)->click();
    EXPECT_EQ(script.messages().back().text, "Ok to delete  2 rows?                 ");
    EXPECT_EQ(l.listRows(), 2);
    script.queueAnswer(MsgAnswer::OK);
    l.cmdScenarios(2)->click();
    EXPECT_EQ(l.listRows(), 0);
    // Only the row of an empty store is left, so both blocks went with their list rows.
    EXPECT_EQ(w.vsFile.Rows(), 1);
    // Deleting does not hand numbers out again.
    l.cmdScenarios(0)->click();
    EXPECT_EQ(listCell(1, 1), "Scenario 0003");
    // An answer left over would mean that an expected message never appeared.
    EXPECT_TRUE(script.allConsumed());
}

// Covers the buttons when there is nothing, or nothing selected, to act on, and then the question
// asked when the name dialog is closed with changes.
TEST_F(ScenarioTest, MessagesOfAnEmptyListAndOfOneRow)
{
    start();
    frmScenarios &l = list();
    struct Case {
        int button;
        const char *text, *title;
    };
    // Each entry is a button index with the text and title expected of it. The texts are compared
    // whole, trailing blanks included.
    const Case empty[] = {{1, "No scenarios have been saved.               ", "Restore scenario"},
                          {3, "There are no rows to edit.               ", "Edit row"},
                          {2, "There are no rows to delete.              ", "Delete row"}};
    for (const Case &c : empty) {
        script.queueAnswer(MsgAnswer::OK);
        l.cmdScenarios(c.button)->click();
        EXPECT_EQ(script.messages().back().text, c.text);
        EXPECT_EQ(script.messages().back().title, c.title);
        EXPECT_EQ(script.messages().back().icon, MsgIcon::Information);
    }
    l.cmdScenarios(0)->click();
    l.vsNames->setCurrentCell(-1, -1);
    // Edit with one row and none clicked takes that row; Delete asks for a row.
    l.cmdScenarios(3)->click();
    EXPECT_EQ(d->FormAs<frmScenariosName>(tw::WindowId::frmScenariosName)->txtScenariosName->text(), "Scenario 0001");
    script.queueAnswer(MsgAnswer::OK);
    // Cleared again after the edit, so that Delete finds no row selected even though the list has
    // just one.
    l.vsNames->setCurrentCell(-1, -1);
    l.cmdScenarios(2)->click();
    EXPECT_EQ(script.messages().back().text, "Please select one or more rows to delete                ");
    EXPECT_EQ(l.listRows(), 1);
    // Closing the name dialog with typed edits asks; Cancel keeps it open.
    auto *dlg = d->FormAs<frmScenariosName>(tw::WindowId::frmScenariosName);
    dlg->txtScenariosName->setText(QStringLiteral("x"));
    // Marks the names as edited by hand, with -1 for true; this is what makes closing the dialog
    // ask.
    tw::windows(*d).scenarios->ScenarioNameDirty = -1;
    script.queueAnswer(MsgAnswer::Cancel);
    dlg->close();
    EXPECT_EQ(script.messages().back().text, "Apply changes to names?          ");
    EXPECT_EQ(script.messages().back().buttons, MsgButtons::YesNoCancel);
    // The third of Yes, No and Cancel is the default, so Enter alone neither applies nor drops the
    // edits.
    EXPECT_EQ(script.messages().back().defaultButton, 3);
    EXPECT_EQ(d->WindowStates[10], 4);
    // No closes the dialog and drops the typed "x", so the list keeps the old name.
    script.queueAnswer(MsgAnswer::No);
    dlg->close();
    EXPECT_EQ(d->WindowStates[10], 1);
    EXPECT_EQ(listCell(1, 1), "Scenario 0001");
    EXPECT_TRUE(script.allConsumed());
}

TEST_F(ScenarioTest, TargetPowerIsReadFromTheMarks)
{
    start();
    Design &w = *d;
    struct Case {
        std::vector<const char *> marked;
        const char *stored;
    };
    // No mark stores an empty cell, one mark its own number, and of the two marks 80 and 95 the
    // higher is stored.
    const Case cases[] = {{{}, ""}, {{"Set power 85"}, "85"}, {{"Set power 80", "Set power 95"}, "95"}};
    for (const Case &c : cases) {
        // All five marks are cleared first, so that a turn does not inherit those of the one
        // before.
        for (const char *t : {"Set power 80", "Set power 85", "Set power 90", "Set power 95", "Set power 99"})
            w.ActiveBar1->tool(QStringLiteral("popSetPower"), QString::fromLatin1(t))->setChecked(false);
        for (const char *t : c.marked)
            w.ActiveBar1->tool(QStringLiteral("popSetPower"), QString::fromLatin1(t))->setChecked(true);
        w.study().SetReqPower(0.99); // the marks decide, not the value
        // The block of the previous turn is removed so that "P" is saved anew; on the first turn
        // there is none to remove.
        tw::windows(w).scenarios->DeleteScenario(QStringLiteral("P"));
        tw::windows(w).scenarios->SaveScenario(QStringLiteral("P"), QString());
        EXPECT_EQ(w.vsFile.TextMatrix(FindBlock(w.vsFile, QStringLiteral("P")) + RowReqPower - 1, 2),
                  QString::fromLatin1(c.stored));
    }
}

// An Add that would carry the project past the bounds of a file is refused
// with the reason; one that brings it to the bound exactly is taken. The
// size is the one Save writes, measured here by writing it.
TEST_F(ScenarioTest, AnAddPastTheBoundsOfAFileIsRefusedOneAtThemTaken)
{
    start();
    Design &w = *d;
    Scenarios &sc = *tw::windows(w).scenarios;
    frmScenarios &l = list();
    const QString added = QStringLiteral("Scenario 0001"); // the name the Add will give
    // Tries the Add on the store alone, takes the length of the project text, then puts the store
    // back. The list and its rows are not touched.
    const auto sizeAfterAdd = [&] {
        const FlexGrid kept = w.vsFile;
        sc.SaveScenario(added, QString());
        const qint64 size = sc.ProjectText().size();
        w.vsFile = kept;
        return size;
    };
    sc.SaveScenario(QStringLiteral("Big"), QString(1000, QLatin1Char('d')));
    // The bytes still free once the scenario is added while "Big" has a 1000-character
    // description. Each further 'd' takes one byte, so 1000 + room characters fill the file
    // exactly and one more is too many.
    const qint64 room = MaxProjectBytes - sizeAfterAdd();
    ASSERT_GT(room, 0);
    // Writes the description straight into the first row of "Big", which is the first block and so
    // starts at row 1.
    const auto describe = [&](qint64 length) {
        w.vsFile.setTextMatrix(1, ColDescription, QString(static_cast<qsizetype>(length), QLatin1Char('d')));
    };
    describe(1000 + room + 1);
    const int rows = w.vsFile.Rows();
    script.queueAnswer(MsgAnswer::OK);
    l.cmdScenarios(0)->click();
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages().back().text, "No scenario can be added: the project could not be saved then "
                                             "(the file is larger than a project file can be)");
    // "Big" went into the store without passing through the list, so the list is still empty. A
    // refused Add may change neither of them.
    EXPECT_EQ(l.listRows(), 0);
    EXPECT_EQ(w.vsFile.Rows(), rows);
    describe(1000 + room);
    l.cmdScenarios(0)->click();
    // Still the one message from the refusal, so this Add was taken without a word.
    EXPECT_EQ(script.messages().size(), 1u);
    ASSERT_EQ(l.listRows(), 1);
    // The refused Add did not use up a number: the next one still gets 0001.
    EXPECT_EQ(listCell(1, 1), added);
    EXPECT_EQ(sc.ProjectText().size(), MaxProjectBytes);

    // The blocks: the scenarios and the screen's own, 2,000 at most.
    w.vsFile = FlexGrid(1, StoreCols);
    // The list is emptied along with the store, so that no row is left without its block.
    l.vsNames->setRowCount(0);
    // Leaves space for one more: 1998 held scenarios, the one added next and the screen's own
    // block make 2000.
    for (int n = 1; n <= MaxProjectBlocks - 2; ++n)
        sc.SaveScenario(QStringLiteral("Held ") + QString::number(n), QString());
    l.cmdScenarios(0)->click();
    EXPECT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(BlockCount(w.vsFile), MaxProjectBlocks - 1);
    script.queueAnswer(MsgAnswer::OK);
    // With 1999 scenarios stored, another would make 2000 and the screen's block 2001, the number
    // the message gives.
    l.cmdScenarios(0)->click();
    ASSERT_EQ(script.messages().size(), 2u);
    EXPECT_EQ(script.messages().back().text, "No scenario can be added: the project could not be saved then "
                                             "(it holds 2001 blocks, its scenarios and the current screen, more "
                                             "than the 2000 a project can hold)");
    EXPECT_EQ(BlockCount(w.vsFile), MaxProjectBlocks - 1);
    EXPECT_TRUE(script.allConsumed());
}
