// Every command that changes what Save writes leaves the project marked
// changed: Exit and New then ask before the change is lost.
#include "../mainwindow/designfixture.h"

#include "commands/model/commandtable.h"
#include "composition/windows.h"
#include "scenarios/scenarios.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <set>

using tw::MsgAnswer;
using tw::commands::Cmd;

namespace {

const QString kChangedExit = QStringLiteral("This will clear all data and saved scenarios. Ok to exit?         ");
const QString kPlainExit = QStringLiteral("Ok to exit?                ");
const QString kClearAsks = QStringLiteral("This will clear all data and saved scenarios. Ok to proceed?         ");

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The modal answers a tool asks for on a freshly started design with no
// effect size yet.
using Answers = std::function<void(tw::ScriptedUi &)>;
const std::map<QString, Answers> &answers()
{
    static const std::map<QString, Answers> a = {
        {QStringLiteral("About"), [](tw::ScriptedUi &s) { s.queueModalResult(QStringLiteral("frmAbout"), 0); }},
        {QStringLiteral("gfrmAlpha"), [](tw::ScriptedUi &s) { s.queueModalResult(QStringLiteral("frmAlpha"), 0); }},
        {QStringLiteral("Restore scenario"), [](tw::ScriptedUi &s) { s.queueAnswer(MsgAnswer::OK); }},
        {QStringLiteral("gfrmPrint"), [](tw::ScriptedUi &s) { s.queueAnswer(MsgAnswer::Yes); }},
        {QStringLiteral("Graph"), [](tw::ScriptedUi &s) { s.queueAnswer(MsgAnswer::No); }},
    };
    return a;
}

// Tools that end the program, replace the project or write it: they are the
// probes of this test, not its subjects.
bool isProbe(const QString &tool)
{
    const auto *spec = tw::commands::FindCommand(tool.toStdString());
    return spec && (spec->cmd == Cmd::Exit || spec->cmd == Cmd::Clear || spec->cmd == Cmd::Open
                    || spec->cmd == Cmd::Save);
}

struct DesignKind {
    int levels, assigned, outcome;
};

class MarksTest : public DesignTest {
protected:
    // In memory where the machine has it: each case saves twice.
    QTemporaryDir dir{QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/marks-XXXXXX")
                                                                 : QDir::tempPath() + QStringLiteral("/marks-XXXXXX")};
    QString path() const { return dir.filePath(QStringLiteral("marks.Tallwick")); }

    void startDesign(const DesignKind &k)
    {
        d = ComposedDesign();
        d->EndProgram = [this] { ++ended; };
        script.queueModalResult(QStringLiteral("frmStart"), 0);
        d->Form_Load();
        ASSERT_TRUE(d->ResetForDesign(k.levels, k.assigned, k.outcome));
        bool ok = false;
        script.queueSave(path());
        script.queueAnswer(MsgAnswer::OK);
        tw::windows(*d).scenarios->FileSave(1, ok);
        ASSERT_TRUE(ok);
    }
    // Exit, answered Cancel: whether it asked as for a changed project.
    bool exitAsksAsChanged()
    {
        script.queueAnswer(MsgAnswer::Cancel);
        d->ActiveBar1->click(QStringLiteral("Exit"));
        EXPECT_TRUE(d->isVisible());
        const QString asked = script.messages().back().text;
        EXPECT_TRUE(asked == kChangedExit || asked == kPlainExit) << asked.toStdString();
        return asked == kChangedExit;
    }
    // Saves to the project's file and gives what was written.
    QByteArray saved()
    {
        bool ok = false;
        script.queueAnswer(MsgAnswer::OK);
        tw::windows(*d).scenarios->FileSave(0, ok);
        EXPECT_TRUE(ok);
        return bytesOf(d->CurrentFile);
    }
    // Saves under another name, the project's file kept as it was.
    QByteArray savedElsewhere()
    {
        bool ok = false;
        script.queueSave(dir.filePath(QStringLiteral("after.Tallwick")));
        script.queueAnswer(MsgAnswer::OK);
        tw::windows(*d).scenarios->FileSave(1, ok);
        EXPECT_TRUE(ok);
        return bytesOf(d->CurrentFile);
    }
    // After the action: when what Save writes changed, Exit and New ask.
    void expectMarkedWhenChanged(const QByteArray &before, const QString &what, std::set<QString> &changedOnes)
    {
        const bool marked = exitAsksAsChanged();
        if (marked) {
            script.queueAnswer(MsgAnswer::Cancel);
            d->ActiveBar1->click(QStringLiteral("Clear"));
            EXPECT_EQ(script.messages().back().text, kClearAsks);
        }
        const QByteArray after = savedElsewhere();
        if (after != before) {
            changedOnes.insert(what);
            EXPECT_TRUE(marked) << "changes what Save writes, unmarked: " << what.toStdString();
        }
    }
};

std::vector<QString> visibleTools(Design &d)
{
    std::vector<QString> names;
    std::set<QString> seen;
    for (const QString &band : d.ActiveBar1->bandNames())
        for (const tw::Tool *t : d.ActiveBar1->band(band)->tools())
            if (t->Visible() && t->Enabled() && t->SubBand().isEmpty() && seen.insert(t->Name()).second
                && !isProbe(t->Name()))
                names.push_back(t->Name());
    return names;
}

} // namespace

TEST_F(MarksTest, EveryVisibleToolThatChangesTheFileMarksTheProject)
{
    const DesignKind kinds[] = {{2, 2, 1}, {3, 2, 2}, {4, 3, 1}};
    std::set<QString> changedOnes;
    for (const DesignKind &k : kinds) {
        SCOPED_TRACE(k.levels);
        startDesign(k);
        const std::vector<QString> tools = visibleTools(*d);
        ASSERT_GT(tools.size(), 50u);
        for (const QString &tool : tools) {
            SCOPED_TRACE(tool.toStdString());
            // Each tool starts from the design as saved, opened again (the
            // scenario counter survives an open) and saved.
            ASSERT_TRUE(tw::windows(*d).scenarios->OpenFile(path()));
            const QByteArray before = saved();
            ASSERT_FALSE(before.isEmpty());
            ASSERT_FALSE(exitAsksAsChanged()); // a saved project leaves without the warning
            if (const auto a = answers().find(tool); a != answers().end())
                a->second(script);
            d->ActiveBar1->click(tool);
            expectMarkedWhenChanged(before, tool, changedOnes);
            ASSERT_TRUE(script.allConsumed());
        }
        d.reset();
    }
    // The table reaches the commands the marks were missing from.
    for (const char *tool : {"Show power using digits", "Use t-distribution", "Unlink N for Level 2",
                             "Unlink cost for Level 1", "Increment Level 2 cost by 100",
                             "Counts Schematic always on", "Level of detail - None", "Show cost using graph"})
        EXPECT_TRUE(changedOnes.count(QString::fromLatin1(tool))) << tool;
}

TEST_F(MarksTest, TheMaximumCostPaneMarksWhatItChanges)
{
    startDesign({3, 3, 1});
    const QByteArray before = bytesOf(path());
    d->ActiveBar1->click(QStringLiteral("Set maximum cost"));
    d->txtMaxCost->setValue(250000);
    d->cmdSetMaxCost(2)->click(); // Ok
    std::set<QString> changed;
    expectMarkedWhenChanged(before, QStringLiteral("Ok"), changed);
    EXPECT_EQ(changed.size(), 1u);
    EXPECT_TRUE(script.allConsumed());
}
