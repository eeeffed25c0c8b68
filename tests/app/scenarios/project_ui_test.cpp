// Project files on the real main window: the template behind "New", save and
// reopen, refused files, the recent list and the start wizard.
#include "scenariofixture.h"

#include "scenarios/model/projectfile.h"
#include "composition/windows.h"
#include "scenarios/scenarios.h"
#include "ui/qtui.h"
#include "../../support/savedialog.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <limits>

using namespace tw;
using namespace tw::scenarios;

namespace {

const QString kTemplate = QStringLiteral(TALLWICK_TEMPLATE);
const QString kConfirm = QStringLiteral("This will clear all data and saved scenarios. Ok to proceed?         ");

QStringList recentStored()
{
    QSettings s(QStringLiteral("Tallwick"), QStringLiteral("Tallwick"));
    QStringList out;
    for (int n = 0; n <= 10; ++n)
        out << s.value(QStringLiteral("Recent/ ") + QString::number(n)).toString();
    return out;
}

// The user at Qt's own save dialog, which types a name and presses Save,
// and answers the dialog's question to replace a file with `replace`;
// a dialog still open then is cancelled. Message boxes are scripted.
class SaveDialogUser : public ScriptedUi {
public:
    QString typed;
    QMessageBox::StandardButton replace = QMessageBox::No;
    bool shown = false, asked = false;
    std::optional<QString> saveFile(const FileRequest &r) override
    {
        QTimer::singleShot(0, [this] { savePressed(typed, replace, shown, asked); });
        return QtUi().saveFile(r);
    }
};

// The user at Qt's own open dialog: takes the choice named `choice` of
// the kinds of files, and once the folder is read types the name and
// presses Open if the list shows the file, else cancels. Message boxes are
// scripted.
class OpenDialogUser : public ScriptedUi {
public:
    QString folder, name, choice;
    QStringList kinds; // the dialog's kinds of files, as it shows them
    bool listed = false;
    std::optional<QString> openFile(const FileRequest &r) override
    {
        QTimer::singleShot(0, [this] { choose(); });
        return QtUi().openFile(r);
    }

private:
    void choose()
    {
        QFileDialog *dialog = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
                dialog = d;
        if (!dialog)
            return;
        kinds = dialog->nameFilters();
        auto *model = dialog->findChild<QFileSystemModel *>();
        auto *view = dialog->findChild<QListView *>(QStringLiteral("listView"));
        if (!model || !view) {
            dialog->reject();
            return;
        }
        dialog->selectNameFilter(choice);
        // The list once the folder has been read, with the choice applied.
        QObject::connect(model, &QFileSystemModel::directoryLoaded, dialog, [this, dialog, view](const QString &read) {
            if (QDir(read) != QDir(folder))
                return;
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < view->model()->rowCount(root); ++row)
                listed = listed || view->model()->index(row, 0, root).data().toString() == name;
            if (!listed) {
                dialog->reject();
                return;
            }
            if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                edit->setText(name);
            auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            if (QPushButton *open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr)
                open->click();
            // A dialog that took no name is cancelled.
            if (dialog->isVisible())
                dialog->reject();
        });
        dialog->setDirectory(folder);
    }
};

} // namespace

// Open at Qt's own dialog offers the project files and every file, so
// that a name the save dialog saved as typed is listed and opened.
TEST_F(ScenarioTest, OpenListsAndOpensEveryNameTheSaveDialogSaves)
{
    for (const char *name : {"trial.", "a.b"}) {
        SCOPED_TRACE(name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(name));
        start();
        {
            SaveDialogUser saver;
            const ScopedUi seam(saver);
            saver.typed = path;
            saver.queueAnswer(MsgAnswer::OK);
            d->ActiveBar1->click(QStringLiteral("SaveAs"));
            ASSERT_TRUE(saver.shown) << "no save dialog showed";
            ASSERT_EQ(d->CurrentFile, path);
        }
        start();
        OpenDialogUser opener;
        const ScopedUi seam(opener);
        opener.folder = dir.path();
        opener.name = QString::fromLatin1(name);
        opener.choice = QStringLiteral("All files (*)");
        d->ActiveBar1->click(QStringLiteral("Open"));
        EXPECT_EQ(opener.kinds, (QStringList{QStringLiteral("(*.Tallwick)"), QStringLiteral("All files (*)")}));
        EXPECT_TRUE(opener.listed) << "the open dialog did not list the saved file";
        EXPECT_EQ(d->CurrentFile, path);
        EXPECT_TRUE(opener.allConsumed());
    }
}

// Save As at Qt's own dialog: a name typed without the suffix, where the
// file with it is there, is asked about before that file is replaced; No
// keeps it as it was and saves nothing, Yes saves over it.
TEST_F(ScenarioTest, SaveAsAsksBeforeReplacingTheFileNamedWithoutItsSuffix)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("study.Tallwick"));
    const Kept before = plantFile(path, "someone's study\n");
    ASSERT_NE(before.inode, 0u);
    start();
    Design &w = *d;
    w.ActiveBar1->click(QStringLiteral("Add scenario"));
    ASSERT_TRUE(w.study().DataChanged);
    {
        SaveDialogUser user;
        const ScopedUi seam(user);
        user.typed = dir.filePath(QStringLiteral("study"));
        w.ActiveBar1->click(QStringLiteral("SaveAs"));
        ASSERT_TRUE(user.shown) << "no save dialog showed";
        EXPECT_TRUE(user.asked) << "replaced without a question";
        EXPECT_TRUE(user.messages().empty());
        EXPECT_TRUE(keptOf(path) == before) << "the file was replaced or changed";
        EXPECT_TRUE(w.CurrentFile.isEmpty());
        EXPECT_TRUE(w.study().DataChanged);
        EXPECT_TRUE(user.allConsumed());
    }
    {
        SaveDialogUser user;
        const ScopedUi seam(user);
        user.typed = dir.filePath(QStringLiteral("study"));
        user.replace = QMessageBox::Yes;
        user.queueAnswer(MsgAnswer::OK);
        w.ActiveBar1->click(QStringLiteral("SaveAs"));
        EXPECT_TRUE(user.asked);
        ASSERT_FALSE(user.messages().empty());
        EXPECT_EQ(user.messages().back().text,
                  QStringLiteral("The file ") + path + QStringLiteral(" has been saved. "));
        EXPECT_EQ(w.CurrentFile, path);
        EXPECT_NE(fileBytes(path), before.bytes);
        EXPECT_FALSE(w.study().DataChanged);
        EXPECT_TRUE(user.allConsumed());
    }
}

// A name typed with a dot at its end takes no suffix from Qt's dialog, which
// asks about that name only: the project is saved under it, and a file
// named as if the suffix had been added after the dialog stays unasked-for
// and unchanged.
TEST_F(ScenarioTest, SaveAsOfANameEndingInADotSavesTheNameTheDialogChecked)
{
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("trial..Tallwick"));
    const Kept before = plantFile(other, "someone's trial\n");
    ASSERT_NE(before.inode, 0u);
    start();
    Design &w = *d;
    SaveDialogUser user;
    const ScopedUi seam(user);
    user.typed = dir.filePath(QStringLiteral("trial."));
    user.queueAnswer(MsgAnswer::OK);
    w.ActiveBar1->click(QStringLiteral("SaveAs"));
    ASSERT_TRUE(user.shown) << "no save dialog showed";
    EXPECT_FALSE(user.asked);
    EXPECT_TRUE(keptOf(other) == before) << "a file the dialog never named was replaced";
    EXPECT_EQ(w.CurrentFile, dir.filePath(QStringLiteral("trial.")));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("trial."))).isFile());
    EXPECT_TRUE(user.allConsumed());
}

TEST_F(ScenarioTest, TemplateHoldsTheStartUpScreen)
{
    const bool write = qEnvironmentVariableIsSet("TALLWICK_WRITE_TEMPLATE");
    if (write) // the template's currency is the dollar before the amount
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    start();
    // The template is made from a fresh start: `TALLWICK_WRITE_TEMPLATE=1
    // scenarios_ui_test --gtest_filter=*TemplateHolds*` writes it anew.
    tw::windows(*d).scenarios->SaveScenario(WorkingBlockName, WorkingBlockName);
    if (write)
        ASSERT_FALSE(WriteProjectFile(kTemplate, d->vsFile).has_value());
    const LoadResult t = ReadProjectFile(kTemplate);
    ASSERT_TRUE(t.store) << t.refusal.toStdString();
    ASSERT_EQ(t.store->Rows(), 101);
    for (int r = 1; r <= 100; ++r)
        for (int c = 0; c < 30; ++c)
            if (r != RowCurrency) // the currency follows the machine's locale
                EXPECT_EQ(t.store->TextMatrix(r, c), d->vsFile.TextMatrix(r, c)) << r << "," << c;
}

TEST_F(ScenarioTest, NewOpensTheTemplateAndRestoresTheDefaults)
{
    start();
    Design &w = *d;
    const QStringList defaults = screenCells();
    w.ResetForDesign(4, 3, 2);
    w.txtNT(1)->setValue(33);
    w.study().SetGroupNames({"A", "B"});
    w.ActiveBar1->click(QStringLiteral("Add scenario"));
    w.SynchForms(tw::WindowId::frmScenarios, 4);
    ASSERT_TRUE(w.study().DataChanged);
    script.queueAnswer(MsgAnswer::OK);
    w.ActiveBar1->click(QStringLiteral("Clear"));
    EXPECT_EQ(script.messages().back().text, kConfirm);
    EXPECT_EQ(w.study().var.NumLevels, 2);
    EXPECT_EQ(w.study().screen.RandomizedLevel, 2);
    EXPECT_EQ(w.study().var.DataType, 1);
    EXPECT_EQ(w.study().var.DType, 2);
    EXPECT_DOUBLE_EQ(w.txtMRange(1)->Value(), 10);
    EXPECT_DOUBLE_EQ(w.txtSD->Value(), 2.5);
    EXPECT_DOUBLE_EQ(w.txtAlpha->Value(), 0.05);
    EXPECT_EQ(groupNamesOf(w.study()), (std::array<QString, 2>{"Treated", "Control"}));
    EXPECT_EQ(levelNamesOf(w.study()), (std::array<QString, 4>{"Subjects", "Level 2s", "Level 3s", "Level 4s"}));
    EXPECT_EQ(w.study().screen.Powermode, 2);
    EXPECT_DOUBLE_EQ(w.study().screen.MaxCost, 100000);
    EXPECT_EQ(screenCells().mid(0, 20), defaults.mid(0, 20));
    EXPECT_TRUE(w.CurrentFile.isEmpty());
    EXPECT_EQ(w.windowTitle(), "Two-level hierarchical design,  d (total)");
    EXPECT_EQ(list().listRows(), 0);
    EXPECT_EQ(w.vsFile.Rows(), 1);
    EXPECT_EQ(recentStored(), QStringList(11, QString())); // the template is no recent file
    EXPECT_TRUE(w.study().DataChanged);
    // The windows put away for the question come back.
    EXPECT_EQ(w.WindowStates[9], 4);
    EXPECT_EQ(w.WindowStates[12], 4);
    // Saving now asks for a name: the template is never written over.
    script.queueSave(std::nullopt);
    w.ActiveBar1->click(QStringLiteral("Save"));
    EXPECT_EQ(script.fileRequests().back().title, "Save file");
    w.CurrentFile = kTemplate;
    script.queueSave(std::nullopt);
    w.ActiveBar1->click(QStringLiteral("Save"));
    EXPECT_EQ(script.fileRequests().size(), 2u);
    EXPECT_TRUE(script.allConsumed());
}

TEST_F(ScenarioTest, SavedProjectsReopenWithTheirScenarios)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trial"));
    start();
    Design &w = *d;
    w.ResetForDesign(3, 2, 2);
    w.SetDataType(QStringLiteral("Odds ratio"));
    w.txtNT(3)->setValue(12);
    w.DoRefresh(-1);
    w.ActiveBar1->click(QStringLiteral("Add scenario"));
    w.txtNT(2)->setValue(1); // one cluster a group: invalid
    w.txtNC(2)->setValue(1);
    w.txtNB(3)->setValue(1);
    w.DoRefresh(-1);
    ASSERT_EQ(w.study().calc.xValid, 0);
    w.ActiveBar1->click(QStringLiteral("Add scenario"));
    w.txtNT(2)->setValue(15);
    w.txtNC(2)->setValue(15);
    w.txtNB(3)->setValue(4);
    w.DoRefresh(-1);
    const QStringList screen = screenCells();
    const QString power1 = listCell(1, 3);

    script.queueSave(path);
    script.queueAnswer(MsgAnswer::OK);
    w.ActiveBar1->click(QStringLiteral("SaveAs"));
    const QString saved = path + QStringLiteral(".Tallwick");
    EXPECT_EQ(script.messages().back().text, QStringLiteral("The file ") + saved + QStringLiteral(" has been saved. "));
    EXPECT_EQ(script.messages().back().title, "File saved");
    EXPECT_EQ(w.CurrentFile, saved);
    EXPECT_FALSE(w.study().DataChanged);
    EXPECT_TRUE(w.windowTitle().startsWith(saved + QStringLiteral("  ")));
    EXPECT_EQ(recentStored().front(), saved);
    // Saving again leaves one working block, the last.
    script.queueAnswer(MsgAnswer::OK);
    w.ActiveBar1->click(QStringLiteral("Save"));
    EXPECT_EQ(script.fileRequests().size(), 1u);
    {
        const LoadResult f = ReadProjectFile(saved);
        ASSERT_TRUE(f.store);
        EXPECT_EQ(f.store->Rows(), 301);
        EXPECT_EQ(f.store->TextMatrix(201, 0), WorkingBlockName);
    }

    // Elsewhere, then back through "Open".
    w.ResetForDesign(2, 1, 1);
    script.queueAnswer(MsgAnswer::OK);
    script.queueOpen(saved);
    w.ActiveBar1->click(QStringLiteral("Open"));
    EXPECT_EQ(screenCells(), screen);
    EXPECT_EQ(w.CurrentFile, saved);
    EXPECT_EQ(w.vsFile.Rows(), 201); // the working block is gone
    ASSERT_EQ(list().listRows(), 2);
    EXPECT_EQ(listCell(1, 1), "Scenario 0001");
    EXPECT_EQ(listCell(1, 3), power1);
    EXPECT_EQ(listCell(2, 1), "Scenario 0002");
    EXPECT_EQ(listCell(2, 3), ""); // no power for an invalid design
    EXPECT_EQ(w.WindowStates[12], 4);
    EXPECT_TRUE(w.study().DataChanged); // "Open" or "New" now ask first
    EXPECT_TRUE(script.allConsumed());
}

// Another project takes the screen: the guide starts again at its first frame.
TEST_F(ScenarioTest, OpeningAProjectTakesTheGuideBackToItsStart)
{
    start();
    Design &w = *d;
    w.TipFrame = 7; // as stepping through the guide leaves it
    ASSERT_TRUE(tw::windows(w).scenarios->OpenFile(kTemplate));
    EXPECT_EQ(w.TipFrame, 0);
}

TEST_F(ScenarioTest, AFailedSaveIsReportedAndKeepsTheWork)
{
    start();
    Design &w = *d;
    w.DoRefresh(-1);
    const QString bad = QStringLiteral("/no/such/folder/study.Tallwick");
    script.queueSave(bad);
    script.queueAnswer(MsgAnswer::OK);
    bool ok = true;
    tw::windows(w).scenarios->FileSave(1, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(script.messages().back().title, "File not saved");
    EXPECT_TRUE(script.messages().back().text.startsWith(QStringLiteral("The file ") + bad + " could not be saved: "));
    EXPECT_TRUE(w.study().DataChanged);
    EXPECT_TRUE(w.CurrentFile.isEmpty());
    EXPECT_EQ(recentStored(), QStringList(11, QString()));
}

TEST_F(ScenarioTest, RefusedFilesChangeNothing)
{
    QTemporaryDir dir;
    start();
    Design &w = *d;
    w.ActiveBar1->click(QStringLiteral("Add scenario"));
    w.txtNT(2)->setValue(44);
    w.CurrentFile = dir.filePath(QStringLiteral("current.Tallwick"));
    w.SynchForms(tw::WindowId::frmScenarios, 4);
    const QStringList screen = screenCells();
    const FlexGrid store = w.vsFile;

    tw::windows(w).scenarios->SaveScenario(WorkingBlockName, WorkingBlockName);
    const QByteArray text = ProjectFileText(w.vsFile);
    w.vsFile = store;
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"29 columns", QByteArray(text).replace("\n201\t30\n", "\n201\t29\n")},
        {"NumLevels 7", QByteArray(text).replace("NumLevels\t2\t", "NumLevels\t7\t")},
        {"binary", QByteArray("\x00\x01\x02\xff", 4)},
        {"empty", QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QString::fromLatin1(c.what) + QStringLiteral(".Tallwick"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        script.queueAnswer(MsgAnswer::OK);
        EXPECT_FALSE(tw::windows(w).scenarios->OpenFile(path));
        EXPECT_EQ(script.messages().back().title, "File not opened");
        EXPECT_TRUE(script.messages().back().text.startsWith(QStringLiteral("The file ") + path));
        EXPECT_EQ(screenCells(), screen);
        EXPECT_EQ(w.vsFile.Rows(), store.Rows());
        EXPECT_EQ(w.CurrentFile, dir.filePath(QStringLiteral("current.Tallwick")));
        EXPECT_EQ(list().listRows(), 1);
        EXPECT_EQ(w.WindowStates[9], 4);
    }
    // Cancel in the dialog changes nothing either.
    script.queueOpen(std::nullopt);
    EXPECT_FALSE(tw::windows(w).scenarios->OpenFile(QString()));
    EXPECT_EQ(script.fileRequests().back().title, "Open file");
    EXPECT_EQ(list().listRows(), 1);
    EXPECT_EQ(recentStored(), QStringList(11, QString()));
    EXPECT_TRUE(script.allConsumed());
}

TEST_F(ScenarioTest, CommandLineOpenKeepsTheStoredRecentFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("from shell.Tallwick"));
    ASSERT_TRUE(QFile::copy(kTemplate, path));
    {
        QSettings s(QStringLiteral("Tallwick"), QStringLiteral("Tallwick"));
        s.setValue(QStringLiteral("Recent/ 0"), QStringLiteral("/old/one.Tallwick"));
        s.setValue(QStringLiteral("Recent/ 1"), path.toUpper());
    }
    start(path, /*expectWizard=*/false);
    const QStringList stored = recentStored();
    EXPECT_EQ(stored[0], path);
    EXPECT_EQ(stored[1], "/old/one.Tallwick");
    // Another letter case names another file on this system: it stays.
    EXPECT_EQ(stored[2], path.toUpper());
    EXPECT_TRUE(stored[3].isEmpty());
    EXPECT_EQ(d->CurrentFile, path);
}

TEST_F(ScenarioTest, WizardOpensAnotherFileThroughItsOwnDialog)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chosen.Tallwick"));
    ASSERT_TRUE(QFile::copy(kTemplate, path));
    d = ComposedDesign();
    d->EndProgram = [] {};
    script.queueOpen(std::nullopt); // Cancel first: the wizard stays
    script.queueOpen(path);
    script.queueModal(QStringLiteral("frmStart"), [&](QDialog *dlg) {
        auto *wizard = qobject_cast<frmStart *>(dlg);
        EXPECT_EQ(wizard->windowTitle(), "Welcome");
        EXPECT_TRUE(wizard->PnlLogo->isVisibleTo(wizard));
        wizard->optStart(2)->click();
        EXPECT_FALSE(wizard->PnlLogo->isVisibleTo(wizard));
        EXPECT_TRUE(wizard->flex->isVisibleTo(wizard));
        EXPECT_EQ(wizard->flex->item(1, 2)->text(), "More files ...");
        EXPECT_EQ(wizard->flex->currentRow(), 1); // no recent files
        wizard->cmdOK(0)->click();
        EXPECT_EQ(d->WindowStates[20], 4);
        wizard->cmdOK(0)->click();
        return 1;
    });
    d->Form_Load();
    EXPECT_EQ(script.fileRequests().size(), 2u);
    EXPECT_EQ(script.fileRequests()[0].title, "Open database");
    EXPECT_EQ(script.fileRequests()[0].filter, "(*.Tallwick)");
    EXPECT_EQ(d->CurrentFile, path);
    EXPECT_EQ(d->WindowStates[20], 0);
    EXPECT_EQ(recentStored().front(), path);
}

TEST_F(ScenarioTest, WizardOnItsSpacerRowOrAMissingFileOpensNothing)
{
    {
        QSettings s(QStringLiteral("Tallwick"), QStringLiteral("Tallwick"));
        s.setValue(QStringLiteral("Recent/ 0"), QStringLiteral("/gone/away.Tallwick"));
    }
    for (int row : {0, 2}) {
        SCOPED_TRACE(row);
        tw::ScriptedUi fresh;
        tw::ScopedUi useFresh(fresh);
        d = ComposedDesign();
        d->EndProgram = [] {};
        if (row == 2)
            fresh.queueAnswer(MsgAnswer::OK); // the refusal names the problem
        fresh.queueModal(QStringLiteral("frmStart"), [row](QDialog *dlg) {
            auto *wizard = qobject_cast<frmStart *>(dlg);
            wizard->optStart(2)->click();
            EXPECT_EQ(wizard->flex->item(2, 2)->text(), "/gone/away.Tallwick");
            wizard->flex->setCurrentCell(row, 2);
            wizard->cmdOK(0)->click();
            return 1;
        });
        d->Form_Load();
        EXPECT_TRUE(d->CurrentFile.isEmpty());
        EXPECT_EQ(d->study().var.NumLevels, 2);
        EXPECT_EQ(d->vsFile.Rows(), 1);
        EXPECT_EQ(d->WindowStates[20], 0);
        EXPECT_EQ(recentStored().front(), "/gone/away.Tallwick"); // the entry stays
        EXPECT_TRUE(fresh.allConsumed());
        d.reset();
    }
}

TEST_F(ScenarioTest, FailedSavesKeepTheFileTheTemplateAndTheMarks)
{
    QTemporaryDir dir;
    start();
    Design &w = *d;
    const QString good = dir.filePath(QStringLiteral("good.Tallwick"));
    script.queueSave(good);
    script.queueAnswer(MsgAnswer::OK);
    w.ActiveBar1->click(QStringLiteral("SaveAs"));
    ASSERT_EQ(w.CurrentFile, good);
    w.SynchForms(tw::WindowId::frmScenarios, 4);
    const auto bytesOf = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray kept = bytesOf(good), shipped = bytesOf(kTemplate);
    ASSERT_FALSE(shipped.isEmpty());
    const QStringList recent = recentStored();

    // A folder that cannot exist: its parent is a regular file.
    const QString plain = dir.filePath(QStringLiteral("x.txt"));
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Case {
        const char *what;
        std::function<void()> prepare;
        QString chosen;
        const char *reason;
    };
    const Case cases[] = {
        {"under a file", [] {}, plain + QStringLiteral("/p.Tallwick"), ""},
        {"the template", [] {}, kTemplate, "template"},
        // No box takes such a value; a setting outside its range stands in.
        {"a value no file may hold", [&w] { w.study().SetOptimalIterations(7); }, good, "opened again"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        w.ActiveBar1->click(QStringLiteral("Add scenario"));
        ASSERT_TRUE(w.study().DataChanged);
        script.queueSave(c.chosen);
        script.queueAnswer(MsgAnswer::OK);
        w.ActiveBar1->click(QStringLiteral("SaveAs"));
        EXPECT_EQ(script.messages().back().title, "File not saved");
        EXPECT_TRUE(script.messages().back().text.contains(QString::fromLatin1(c.reason)))
            << script.messages().back().text.toStdString();
        EXPECT_TRUE(w.study().DataChanged);
        EXPECT_EQ(w.CurrentFile, good);
        EXPECT_EQ(bytesOf(good), kept);
        EXPECT_EQ(bytesOf(kTemplate), shipped);
        EXPECT_EQ(recentStored(), recent);
        EXPECT_EQ(w.WindowStates[9], 4); // the windows put away come back
    }
    // Leaving now asks about the unsaved scenarios.
    script.queueAnswer(MsgAnswer::Cancel);
    w.close();
    EXPECT_EQ(script.messages().back().text,
              "This will clear all data and saved scenarios. Ok to exit?         ");
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(script.allConsumed());
}

TEST_F(ScenarioTest, DeletingAScenarioMarksTheProjectChanged)
{
    start();
    Design &w = *d;
    w.ActiveBar1->click(QStringLiteral("Add scenario"));
    w.study().DataChanged = false;
    list().selectListRows(1, 1);
    list().cmdScenarios(2)->click(); // one row goes without a question
    ASSERT_EQ(list().listRows(), 0);
    EXPECT_TRUE(w.study().DataChanged);
    script.queueAnswer(MsgAnswer::Cancel);
    w.ActiveBar1->click(QStringLiteral("Open"));
    EXPECT_EQ(script.messages().back().text, kConfirm);
    EXPECT_TRUE(script.allConsumed());
}
