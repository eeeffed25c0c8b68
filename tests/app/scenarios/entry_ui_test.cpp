// What the names dialogs take in and how they leave: unapplied edits at exit,
// characters a project file cannot hold, the keyboard, trimmed descriptions
// and names that would carry the project past the size of a file.
#include "scenariofixture.h"

#include "scenarios/model/projectfile.h"
#include "composition/windows.h"
#include "scenarios/scenarios.h"

#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>

using namespace tw;
using namespace tw::scenarios;

namespace {

// The spaces at the end belong to the texts: the messages are compared whole.
const QString kApplyNames = QStringLiteral("Apply changes to names?          ");
const QString kPlainExit = QStringLiteral("Ok to exit?                ");
// Shown in place of the plain question when there is unsaved work, such as a scenario just added.
const QString kChangedExit = QStringLiteral("This will clear all data and saved scenarios. Ok to exit?         ");

// One names dialog opened with an edit typed into its first box.
struct Dialog {
    const char *what;
    std::function<QLineEdit *(Design &)> open; // opens it, gives the box typed into
    std::function<bool(Design &)> applied;     // the edit reached the project
    // The dialog's index in WindowStates, where the tests read 4 while the dialog is open.
    int number;
};

// The three predicates look for "Schools", so a test using this table has to type that very word.
// The order matters as well: a test below takes the scenario name by its index, 2.
std::vector<Dialog> dialogs()
{
    return {
        {"level names",
         [](Design &d) {
             d.ActiveBar1->click(QStringLiteral("gfrmLevelNames"));
             return static_cast<QLineEdit *>(d.FormAs<frmLevelNames>(tw::WindowId::frmLevelNames)->txtLevelNames(2));
         },
         [](Design &d) { return levelNameOf(d.study(), 2) == QLatin1String("Schools"); }, 7},
        {"group names",
         [](Design &d) {
             // The boxes count from 1 and groupNameOf from 0, so box 1 is checked against group 0.
             d.ActiveBar1->click(QStringLiteral("gfrmGroupNames"));
             return static_cast<QLineEdit *>(d.FormAs<frmGroupNames>(tw::WindowId::frmGroupNames)->txtGroupName(1));
         },
         [](Design &d) { return groupNameOf(d.study(), 0) == QLatin1String("Schools"); }, 6},
        {"scenario name",
         [](Design &d) {
             // A scenario has to exist and be selected before its name can be edited, so this case
             // adds one. That also leaves unsaved work behind, unlike merely opening the other two
             // dialogs.
             d.ActiveBar1->click(QStringLiteral("Add scenario"));
             d.FormAs<frmScenarios>(tw::WindowId::frmScenarios)->selectListRows(1, 1);
             tw::windows(d).scenarios->ScenariosEdit();
             return static_cast<QLineEdit *>(d.FormAs<frmScenariosName>(tw::WindowId::frmScenariosName)->txtScenariosName);
         },
         [](Design &d) { return d.FormAs<frmScenarios>(tw::WindowId::frmScenarios)->cell(1, 1) == QLatin1String("Schools"); }, 10},
    };
}

// Selecting first makes the keys replace the old text. They reach the box as key events, as a
// user's typing does, where setText would only put the result in.
void typeInto(QLineEdit *box, const QString &text)
{
    box->selectAll();
    QTest::keyClicks(box, text);
}

} // namespace

// Runs Exit with an edit still in an open dialog, for each of the three dialogs and each of the
// three answers to the names question.
TEST_F(ScenarioTest, ExitAsksAboutUnappliedNamesFirst)
{
    struct Answer {
        MsgAnswer toNames;
        // applied tells whether the edit must reach the project; exitAsked whether the exit
        // question must follow. Cancel ends the exit at the first question, while No and Yes both
        // go on to the second.
        bool applied, exitAsked;
    };
    const Answer answers[] = {{MsgAnswer::Cancel, false, false}, {MsgAnswer::No, false, true},
                              {MsgAnswer::Yes, true, true}};
    for (const Dialog &dlg : dialogs())
        for (const Answer &a : answers) {
            SCOPED_TRACE(std::string(dlg.what) + " " + std::to_string(int(a.toNames)));
            // A script for each round starts with no messages, so index 0 is the names question
            // and index 1 the exit question.
            tw::ScriptedUi fresh;
            tw::ScopedUi useFresh(fresh);
            d = ComposedDesign();
            // Counts a call to end the program instead of ending the test process, so the check
            // below can show that none came.
            d->EndProgram = [this] { ++ended; };
            // Queued ahead of Form_Load, so that the result for frmStart is ready by the time the
            // form loads.
            fresh.queueModalResult(QStringLiteral("frmStart"), 0);
            d->Form_Load();
            QLineEdit *box = dlg.open(*d);
            typeInto(box, QStringLiteral("Schools"));
            fresh.queueAnswer(a.toNames);
            // The exit question is answered Cancel, which keeps the window alive for the checks on
            // the names.
            if (a.exitAsked)
                fresh.queueAnswer(MsgAnswer::Cancel);
            d->ActiveBar1->click(QStringLiteral("Exit"));
            ASSERT_GE(fresh.messages().size(), 1u);
            EXPECT_EQ(fresh.messages()[0].text, kApplyNames);
            EXPECT_EQ(fresh.messages()[0].title, "Apply changes?");
            EXPECT_EQ(dlg.applied(*d), a.applied);
            // Cancel keeps the dialog open with its edit, and the program runs on.
            EXPECT_EQ(d->WindowStates[dlg.number] == 4, a.toNames == MsgAnswer::Cancel);
            if (a.toNames == MsgAnswer::Cancel)
                EXPECT_EQ(box->text(), "Schools");
            EXPECT_EQ(fresh.messages().size(), a.exitAsked ? 2u : 1u);
            // Either text will do, as the rounds differ in whether there is unsaved work; which of
            // the two is right is not this test's matter.
            if (a.exitAsked)
                EXPECT_TRUE(fresh.messages()[1].text == kChangedExit || fresh.messages()[1].text == kPlainExit);
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(ended, 0);
            EXPECT_TRUE(fresh.allConsumed());
            // The window is a member of the fixture and would outlive this round's script. It goes
            // first, while the script it talks to still exists.
            d.reset();
        }
}

// An edit that Cancel threw away is no edit left to apply at exit.
TEST_F(ScenarioTest, ExitAfterACancelledRenameAsksOnlyToExit)
{
    start();
    Design &w = *d;
    // The table is a temporary and is gone after this line; the box belongs to the dialog and
    // stays.
    QLineEdit *box = dialogs()[2].open(w);
    typeInto(box, QStringLiteral("Schools"));
    w.FormAs<frmScenariosName>(tw::WindowId::frmScenariosName)->cmdScenarioNameOk(1)->click(); // Cancel
    script.queueAnswer(MsgAnswer::Cancel);
    w.ActiveBar1->click(QStringLiteral("Exit"));
    // One message in all: the exit question came without the names question ahead of it.
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].text, kChangedExit); // the scenario added is unsaved
    EXPECT_TRUE(script.allConsumed());
}

// Puts each kind of bad text into each of four boxes. Ok must refuse it with the reason and leave
// the project as it was; then the longest allowed text and a plain one must be taken by the same
// box.
TEST_F(ScenarioTest, NamesAFileCannotHoldAreRefusedWhenEntered)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("names.Tallwick"));
    struct Box {
        const char *what;
        // Opens the dialog as well as finding the box, so it is called again once an accepted Ok
        // is done with the dialog.
        std::function<QLineEdit *(Design &)> box;
        std::function<void(Design &)> ok;
        // {0} stands where the reason goes.
        QString refusal; // the message, its reason filled in
        // Reads the text from the project, not from the box, so it shows what Ok really took.
        std::function<QString(Design &)> kept;
    };
    const QString names = QStringLiteral("The names cannot be taken: {0}");
    const QString rename = QStringLiteral("The scenario cannot be renamed: {0}");
    const QString describe = QStringLiteral("The description cannot be taken: {0}");
    const std::vector<Box> boxes = {
        {"a level name",
         [](Design &d) {
             tw::windows(d).scenarios->EditLevelNames();
             return d.FormAs<frmLevelNames>(tw::WindowId::frmLevelNames)->txtLevelNames(1);
         },
         [](Design &d) { d.FormAs<frmLevelNames>(tw::WindowId::frmLevelNames)->cmdLevelNames(2)->click(); }, names,
         [](Design &d) { return levelNameOf(d.study(), 1); }},
        {"a group name", [](Design &d) { d.EditGroupNames(); return d.FormAs<frmGroupNames>(tw::WindowId::frmGroupNames)->txtGroupName(2); },
         [](Design &d) { d.FormAs<frmGroupNames>(tw::WindowId::frmGroupNames)->cmdGroupNames(2)->click(); }, names,
         [](Design &d) { return groupNameOf(d.study(), 1); }},
        {"a scenario name",
         [](Design &d) {
             d.FormAs<frmScenarios>(tw::WindowId::frmScenarios)->selectListRows(1, 1);
             tw::windows(d).scenarios->ScenariosEdit();
             return d.FormAs<frmScenariosName>(tw::WindowId::frmScenariosName)->txtScenariosName;
         },
         [](Design &d) { d.FormAs<frmScenariosName>(tw::WindowId::frmScenariosName)->cmdScenarioNameOk(0)->click(); }, rename,
         [](Design &d) { return d.vsFile.TextMatrix(1, ColName); }},
        {"a description",
         [](Design &d) {
             d.FormAs<frmScenarios>(tw::WindowId::frmScenarios)->selectListRows(1, 1);
             tw::windows(d).scenarios->ScenariosEdit();
             return d.FormAs<frmScenariosName>(tw::WindowId::frmScenariosName)->txtScenariosDesc;
         },
         [](Design &d) { d.FormAs<frmScenariosName>(tw::WindowId::frmScenariosName)->cmdScenarioNameOk(0)->click(); }, describe,
         [](Design &d) { return d.vsFile.TextMatrix(1, ColDescription); }},
    };
    struct Pasted {
        const char *what;
        // Of a name, or of the description.
        std::function<QString(bool description)> text;
        // What the refusal must give as its reason. Like the text, it depends on the kind of box,
        // because names and descriptions have different bounds.
        std::function<QString(bool description)> reason;
    };
    // Makes a reason that is the same for names and descriptions, so the flag is ignored. The
    // inner function keeps only the pointer, which works because the codes passed in are string
    // literals.
    const auto unholdable = [](const char *code) {
        return [code](bool) {
            return QStringLiteral("a project file cannot hold the character U+") + QLatin1String(code)
                   + QStringLiteral(" that it holds");
        };
    };
    // A surrogate is half of a pair in UTF-16 and is no character by itself, so it has no valid
    // UTF-8 form. The last entry is one character past the bound: 301 for a name, 65536 for a
    // description.
    const Pasted pasted[] = {
        {"a NUL", [](bool) { return QStringLiteral("Sch") + QChar(0) + QStringLiteral("ools"); }, unholdable("0000")},
        {"a lone high surrogate", [](bool) { return QStringLiteral("Sch") + QChar(0xD83D) + QStringLiteral("ools"); },
         unholdable("D83D")},
        {"a lone low surrogate", [](bool) { return QStringLiteral("Sch") + QChar(0xDC00); }, unholdable("DC00")},
        {"a character past the bound", [](bool description) { return QString(description ? 65536 : 301, u's'); },
         [](bool description) {
             return description
                        ? QStringLiteral("a description of 65536 characters is longer than the 65535 a description may hold")
                        : QStringLiteral("a name of 301 characters is longer than the 300 a name may hold");
         }},
    };
    start();
    // The two boxes of the scenario dialog need a scenario in row 1 to edit.
    d->ActiveBar1->click(QStringLiteral("Add scenario"));
    for (const Box &b : boxes)
        for (const Pasted &p : pasted) {
            SCOPED_TRACE(std::string(b.what) + ", " + p.what);
            const QString before = b.kept(*d);
            QLineEdit *box = b.box(*d);
            // The name and the description sit in the same dialog, so the box's object name tells
            // which bound applies.
            const bool description = box->objectName() == QStringLiteral("txtScenariosDesc");
            box->selectAll();
            // Puts the text in at once, in place of the selection and without a Ctrl+V, so it is
            // left to Ok to refuse it.
            box->insert(p.text(description)); // as a paste puts it
            script.queueAnswer(MsgAnswer::OK);
            b.ok(*d);
            // The pattern is copied first, since replace works in place and the same pattern
            // serves each of the texts.
            EXPECT_EQ(script.messages().back().text,
                      QString(b.refusal).replace(QStringLiteral("{0}"), p.reason(description)));
            EXPECT_EQ(b.kept(*d), before);
            // At the bound a name is taken whole.
            const QString longest = QString(description ? 65535 : 300, u'F');
            // The box is used again without opening the dialog, which a refusal leaves open for
            // the user to correct the text.
            box->setText(longest);
            b.ok(*d);
            EXPECT_EQ(b.kept(*d), longest);
            // Accepting the longest text finished with the dialog, so it is opened again. The
            // short name is what the next round finds as the old value and what the saved file is
            // checked for at the end.
            b.box(*d)->setText(QStringLiteral("Fine"));
            b.ok(*d);
            EXPECT_EQ(b.kept(*d), "Fine");
        }
    // Nothing that was refused reached the project: it saves and opens again.
    script.queueSave(path);
    script.queueAnswer(MsgAnswer::OK);
    d->ActiveBar1->click(QStringLiteral("SaveAs"));
    EXPECT_EQ(script.messages().back().title, "File saved");
    // Read straight from disk rather than through the window, so the check does not lean on what
    // the window still holds.
    const LoadResult back = ReadProjectFile(path);
    ASSERT_TRUE(back.store) << back.refusal.toStdString();
    EXPECT_EQ(back.store->TextMatrix(1, ColName), "Fine");
    EXPECT_EQ(back.store->TextMatrix(1, ColDescription), "Fine");
    EXPECT_TRUE(script.allConsumed());
}

// Each dialog is opened twice: once to walk it with Tab and leave with Escape, once to leave with
// Enter.
TEST_F(ScenarioTest, NamesDialogsWorkFromTheKeyboard)
{
    start();
    Design &w = *d;
    struct Keys {
        const char *what;
        std::function<NamesDialog *()> open;
        // Called only after open, because the widgets belong to the dialog that open has brought
        // up.
        std::function<std::vector<QWidget *>()> order; // fields, then buttons
        std::function<QString()> applied;
    };
    const std::vector<Keys> cases = {
        {"level names",
         [&] {
             w.ActiveBar1->click(QStringLiteral("gfrmLevelNames"));
             return w.FormAs<frmLevelNames>(tw::WindowId::frmLevelNames);
         },
         [&]() -> std::vector<QWidget *> {
             auto *l = w.FormAs<frmLevelNames>(tw::WindowId::frmLevelNames);
             // Two levels: level 2 stands above level 1; the buttons top to bottom.
             return {l->txtLevelNames(2), l->txtLevelNames(1), l->cmdLevelNames(0), l->cmdLevelNames(1),
                     l->cmdLevelNames(2)};
         },
         [&] { return levelNameOf(w.study(), 2); }},
        {"group names",
         [&] {
             w.ActiveBar1->click(QStringLiteral("gfrmGroupNames"));
             return w.FormAs<frmGroupNames>(tw::WindowId::frmGroupNames);
         },
         [&]() -> std::vector<QWidget *> {
             auto *g = w.FormAs<frmGroupNames>(tw::WindowId::frmGroupNames);
             return {g->txtGroupName(1), g->txtGroupName(2), g->cmdGroupNames(0), g->cmdGroupNames(1),
                     g->cmdGroupNames(2)};
         },
         [&] { return groupNameOf(w.study(), 0); }},
        {"scenario name",
         [&] {
             w.FormAs<frmScenarios>(tw::WindowId::frmScenarios)->selectListRows(1, 1);
             tw::windows(w).scenarios->ScenariosEdit();
             return w.FormAs<frmScenariosName>(tw::WindowId::frmScenariosName);
         },
         [&]() -> std::vector<QWidget *> {
             auto *n = w.FormAs<frmScenariosName>(tw::WindowId::frmScenariosName);
             return {n->txtScenariosName, n->txtScenariosDesc, n->cmdScenarioNameOk(0), n->cmdScenarioNameOk(1)};
         },
         [&] { return w.FormAs<frmScenarios>(tw::WindowId::frmScenarios)->cell(1, 1); }},
    };
    // Done before the loop, as the scenario dialog's entry selects row 1 and relies on something
    // being there.
    w.ActiveBar1->click(QStringLiteral("Add scenario"));
    for (const Keys &k : cases) {
        SCOPED_TRACE(k.what);
        NamesDialog *dlg = k.open();
        // Focus exists only in the active window. Without this, focusWidget could be null or lie
        // in another window, and the keys would go astray.
        QApplication::setActiveWindow(dlg);
        ASSERT_TRUE(dlg->isActiveWindow());
        const std::vector<QWidget *> order = k.order();
        // Tab walks the fields in reading order, then the buttons.
        EXPECT_EQ(QApplication::focusWidget(), order[0]);
        for (std::size_t i = 1; i < order.size(); ++i) {
            // Tab is sent to whichever widget has the focus, so each step starts from where the
            // last one really landed.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), order[i]) << i;
        }
        // One more Tab from the last button comes round to the first field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[0]);
        // Escape is Cancel: the edit goes, without a question.
        const QString before = k.applied();
        typeInto(static_cast<QLineEdit *>(order[0]), QStringLiteral("Typed"));
        // A QPointer turns null when its object is deleted, so the check below holds whether
        // closing deletes the dialog or only hides it.
        QPointer<NamesDialog> shown = dlg;
        QTest::keyClick(order[0], Qt::Key_Escape);
        EXPECT_TRUE(!shown || !shown->isVisible());
        EXPECT_EQ(k.applied(), before);
        // Enter is Ok: the edit is taken and the dialog goes.
        shown = k.open();
        QApplication::setActiveWindow(shown);
        ASSERT_TRUE(shown->isActiveWindow());
        // Asked for again, since the widgets in order belong to the dialog that Escape closed and
        // may be gone.
        QWidget *first = k.order()[0];
        EXPECT_EQ(QApplication::focusWidget(), first);
        typeInto(static_cast<QLineEdit *>(first), QStringLiteral("Typed"));
        QTest::keyClick(first, Qt::Key_Return);
        EXPECT_EQ(k.applied(), "Typed");
        EXPECT_TRUE(!shown || !shown->isVisible());
    }
    // Neither Escape over an edit nor Enter brought up a message in any of the dialogs.
    EXPECT_TRUE(script.messages().empty());
    EXPECT_TRUE(script.allConsumed());
}

// The spaces around a description are dropped when it is taken, so the list and the file agree; a
// file holding them would differ from what the user saw.
TEST_F(ScenarioTest, ADescriptionSavesAsTheListShowsIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("described.Tallwick"));
    start();
    Design &w = *d;
    w.ActiveBar1->click(QStringLiteral("Add scenario"));
    list().selectListRows(1, 1);
    tw::windows(w).scenarios->ScenariosEdit();
    auto *dlg = w.FormAs<frmScenariosName>(tw::WindowId::frmScenariosName);
    dlg->txtScenariosDesc->setText(QStringLiteral("  two schools  "));
    dlg->cmdScenarioNameOk(0)->click();
    EXPECT_EQ(listCell(1, 2), "two schools");
    script.queueSave(path);
    script.queueAnswer(MsgAnswer::OK);
    w.ActiveBar1->click(QStringLiteral("SaveAs"));
    const LoadResult back = ReadProjectFile(path);
    ASSERT_TRUE(back.store);
    EXPECT_EQ(back.store->TextMatrix(1, ColDescription), "two schools");
    EXPECT_TRUE(script.allConsumed());
}

// A level name that would carry the project past the size a file may hold is
// refused when it is entered, with that reason; the project stays savable.
TEST_F(ScenarioTest, ANameThatWouldMakeTheFileTooLargeIsRefused)
{
    QTemporaryDir dir;
    start();
    Design &w = *d;
    // Scenarios with names and descriptions as long as they may be fill the
    // store up to 1,500 bytes below the bound; a block's name stands in each
    // of its 100 rows, so a letter more of it takes 100 bytes.
    auto &scenarios = *tw::windows(w).scenarios;
    // Bytes left below the bound. Each call builds the whole project text to measure it, which is
    // costly once the store is large; that is why the fill below adds many blocks between two
    // measurements.
    const auto room = [&] { return MaxProjectBytes - scenarios.ProjectText().size(); };
    int n = 0;
    const auto add = [&](const QString &letters, const QString &description) {
        // The running number keeps the names distinct. "Big 0001 " is 9 characters, so with up to
        // 290 letters a name has 299, within the 300 allowed.
        scenarios.SaveScenario(QStringLiteral("Big %1 ").arg(++n, 4, 10, QLatin1Char('0')) + letters, description);
    };
    // The euro sign takes three bytes in UTF-8. A name then has 9 + 870 = 879 bytes, which over
    // 100 rows makes 87,900, and the description adds 12,000: nearly 100,000 bytes a block before
    // its other cells.
    const QString euros(290, QChar(0x20AC)), euroText(4000, QChar(0x20AC));
    const qint64 empty = room();
    add(euros, euroText);
    // The size of a full block is measured and not computed, so it includes whatever else the file
    // writes for a block.
    const qint64 big = empty - room();
    // Many at once while the store is far from full, then one at a time.
    for (qint64 left = room(); left > 4 * big; left = room())
        for (qint64 i = (left - 3 * big) / big; i > 0; --i)
            add(euros, euroText);
    while (room() > 2 * big)
        add(euros, euroText);
    const qint64 before = room();
    add(QString(), QString());
    const qint64 base = before - room(); // a block with the shortest name and no description
    while (room() > 1500) {
        // Each block takes base + 100 x letters + description bytes; the
        // last one ends the fill exactly.
        const qint64 left = room() - 1500 - base;
        // A negative rest would mean that even the shortest block no longer fits, and the exact
        // end could not be reached.
        ASSERT_GE(left, 0);
        // A rest of up to 33,000 is taken whole. A larger one leaves at least 16,000 for a further
        // block, its base included: of 33,100 this takes 17,100, so the last block is never left
        // with less than its base needs.
        const qint64 take = left <= 33000 ? left : std::min<qint64>(33000, left - 16000);
        // A letter costs 100 bytes and a description character one, so the description makes up
        // what letters cannot. For 33,000 that is 290 letters and 4,000 characters; for 17,150 it
        // is 171 letters and 50.
        const qint64 letters = std::min<qint64>(take / 100, 290);
        add(QString(static_cast<qsizetype>(letters), u'x'),
            QString(static_cast<qsizetype>(take - 100 * letters), u'd'));
    }
    ASSERT_EQ(room(), 1500);
    // Four names of 300 characters of three bytes each would need more.
    tw::windows(w).scenarios->EditLevelNames();
    auto *dlg = w.FormAs<frmLevelNames>(tw::WindowId::frmLevelNames);
    // With the digit added below, each name is exactly 300 characters, so its length is allowed
    // and only the size of the file can be the reason to refuse it.
    const QString wide(299, QChar(0x20AC));
    for (int k = 1; k <= 4; ++k)
        dlg->txtLevelNames(k)->setText(wide + QString::number(k));
    // The left side is 4 x 898 - 40 = 3,552 bytes, well over the 1,500 that are left.
    ASSERT_GT(4 * (3 * 299 + 1) - 40, room());
    const auto names = levelNamesOf(w.study());
    script.queueAnswer(MsgAnswer::OK);
    dlg->cmdLevelNames(2)->click(); // Ok
    EXPECT_EQ(script.messages().back().text, "The names cannot be taken: the project could not be saved then "
                                             "(the file is larger than a project file can be)");
    EXPECT_EQ(levelNamesOf(w.study()), names);
    // Slot 7 is the level names dialog: it is still open after the refusal, so the names can be
    // shortened.
    EXPECT_EQ(w.WindowStates[7], 4);
    const QString path = dir.filePath(QStringLiteral("full.Tallwick"));
    // The store is still 1,500 bytes below the bound, and saving it shows that the refused names
    // left nothing behind.
    script.queueSave(path);
    script.queueAnswer(MsgAnswer::OK);
    w.ActiveBar1->click(QStringLiteral("SaveAs"));
    EXPECT_EQ(script.messages().back().title, "File saved");
    EXPECT_TRUE(script.allConsumed());
}

// A paste past what a box holds puts nothing in and says what the box holds
// and how long the text would have been; one within it goes in whole.
TEST_F(ScenarioTest, APastePastABoxsBoundSaysSo)
{
    struct Box {
        const char *what;
        std::function<QLineEdit *(Design &)> open;
        // The most characters the box may hold, as the message must state it.
        int bound;
        // The number of the Cancel button differs: 0 for level and group names, 1 in the scenario
        // dialog.
        std::function<void(Design &)> cancel;
    };
    const std::vector<Box> boxes = {
        {"a level name",
         [](Design &d) {
             tw::windows(d).scenarios->EditLevelNames();
             return d.FormAs<frmLevelNames>(tw::WindowId::frmLevelNames)->txtLevelNames(2);
         },
         300, [](Design &d) { d.FormAs<frmLevelNames>(tw::WindowId::frmLevelNames)->cmdLevelNames(0)->click(); }},
        {"a group name",
         [](Design &d) {
             d.EditGroupNames();
             return d.FormAs<frmGroupNames>(tw::WindowId::frmGroupNames)->txtGroupName(1);
         },
         300, [](Design &d) { d.FormAs<frmGroupNames>(tw::WindowId::frmGroupNames)->cmdGroupNames(0)->click(); }},
        {"a scenario name",
         [](Design &d) {
             d.FormAs<frmScenarios>(tw::WindowId::frmScenarios)->selectListRows(1, 1);
             tw::windows(d).scenarios->ScenariosEdit();
             return d.FormAs<frmScenariosName>(tw::WindowId::frmScenariosName)->txtScenariosName;
         },
         300, [](Design &d) { d.FormAs<frmScenariosName>(tw::WindowId::frmScenariosName)->cmdScenarioNameOk(1)->click(); }},
        {"a description",
         [](Design &d) {
             d.FormAs<frmScenarios>(tw::WindowId::frmScenarios)->selectListRows(1, 1);
             tw::windows(d).scenarios->ScenariosEdit();
             return d.FormAs<frmScenariosName>(tw::WindowId::frmScenariosName)->txtScenariosDesc;
         },
         65535, [](Design &d) { d.FormAs<frmScenariosName>(tw::WindowId::frmScenariosName)->cmdScenarioNameOk(1)->click(); }},
    };
    start();
    d->ActiveBar1->click(QStringLiteral("Add scenario"));
    QClipboard *clipboard = QGuiApplication::clipboard();
    for (const Box &b : boxes) {
        SCOPED_TRACE(b.what);
        QLineEdit *box = b.open(*d);
        box->setText(QStringLiteral("Kept"));
        // Pasted after the text: the box would hold both.
        box->end(false);
        clipboard->setText(QString(1000000, u'p'));
        script.queueAnswer(MsgAnswer::OK);
        // A real Ctrl+V, so the paste goes through the box's own key handling and the text comes
        // from the clipboard.
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        ASSERT_FALSE(script.messages().empty());
        EXPECT_EQ(script.messages().back().text,
                  QStringLiteral("Nothing was pasted: the box would then hold 1000004 characters, and it holds at most ")
                      + QString::number(b.bound));
        // The paste is dropped whole; it is not cut down to the part that would still fit.
        EXPECT_EQ(box->text(), "Kept");
        // Over a selection, a paste of the bound goes in whole.
        const std::size_t shown = script.messages().size();
        const QString longest(b.bound, u'q');
        clipboard->setText(longest);
        // The selected text is replaced and so does not count. Added to "Kept", 300 characters
        // would make 304 and be refused.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(script.messages().size(), shown);
        EXPECT_EQ(box->text(), longest);
        // Leaves the dialog without applying the long text, so the next box starts from an
        // unchanged project.
        b.cancel(*d);
    }
    EXPECT_TRUE(script.allConsumed());
}
