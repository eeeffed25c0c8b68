// Project files with very long names, opened on the real window: a name past
// its bound is refused with its reason and the work stays; one at its bound
// opens whole. Either way the window answers at once afterwards: a timer
// posted after the open fires within 100 ms of event-loop time.
#include "scenariofixture.h"

#include "host/studynames.h"
#include "optimal/frmoptimal.h"
#include "scenarios/model/projectfile.h"

#include "../../support/answertime.h"

#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolTip>
#include <functional>

using namespace tw;
using namespace tw::scenarios;

namespace {

// Words of a name, n characters in all, ending in a letter.
QString longName(int n)
{
    return QStringLiteral("Schools ").repeated(n / 8 + 1).left(n - 1) + QLatin1Char('s');
}

// The template's store with a scenario "Plan" after its working block.
FlexGrid templateWithPlan()
{
    LoadResult t = ReadProjectFile(QStringLiteral(TALLWICK_TEMPLATE));
    EXPECT_TRUE(t.store) << t.refusal.toStdString();
    FlexGrid store = std::move(*t.store);
    SaveScenario(store, QStringLiteral("Plan"), QStringLiteral("Described"), ReadBlock(store, 1));
    return store;
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

struct Kind {
    const char *what;
    int bound;
    // Puts the text where the name of this kind stands; the working block is
    // rows 1 to 100, the scenario "Plan" rows 101 to 200.
    std::function<void(FlexGrid &, int topLevel, const QString &)> put;
    // The reason of the refusal of a name of a million characters.
    QString refusal;
    // The name as the window holds it after an open.
    std::function<QString(Design &, int topLevel)> kept;
};

// Every level and group name the window holds.
QStringList namesOf(Design &d)
{
    QStringList names;
    for (int k = 1; k <= 4; ++k)
        names << levelNameOf(d.study(), k);
    return names << groupNameOf(d.study(), 0) << groupNameOf(d.study(), 1);
}

} // namespace

TEST_F(ScenarioTest, ANameOfAMillionCharactersIsRefusedAndOneAtItsBoundOpensWhole)
{
    const std::vector<Kind> kinds = {
        {"the top level's name", 300,
         [](FlexGrid &s, int top, const QString &t) { s.setTextMatrix(top, ColLevelName, t); },
         QStringLiteral("the current screen, row 2, column 1: a name of 1000000 characters is longer than the "
                        "300 a name may hold"),
         [](Design &d, int top) { return levelNameOf(d.study(), top); }},
        {"the control group's name", 300,
         [](FlexGrid &s, int, const QString &t) { s.setTextMatrix(RowGroupNames, 3, t); },
         QStringLiteral("the current screen, row 42, column 3 (Cluster Group Names): a name of 1000000 "
                        "characters is longer than the 300 a name may hold"),
         [](Design &d, int) { return groupNameOf(d.study(), 1); }},
        {"a scenario's name", 300,
         [](FlexGrid &s, int, const QString &t) {
             for (int r = 101; r <= 200; ++r)
                 s.setTextMatrix(r, ColName, t);
         },
         // A block's name stands in each of its 100 rows: the file is past its size first.
         QStringLiteral("the file is larger than a project file can be"),
         [](Design &d, int) {
             return d.FormAs<frmScenarios>(tw::WindowId::frmScenarios)->cell(1, 1);
         }},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long names.Tallwick"));
    const FlexGrid plan = templateWithPlan();
    const int top = CellWhole(plan, RowNumLevels, 2);
    ASSERT_GE(top, 2);
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.what);
        start();
        const QStringList before = namesOf(*d);
        FlexGrid refused = plan;
        k.put(refused, top, longName(1000000));
        writeBytes(path, ProjectFileText(refused));
        script.queueAnswer(MsgAnswer::OK);
        EXPECT_FALSE(tw::windows(*d).scenarios->OpenFile(path));
        EXPECT_LT(AnswerMs(), 100);
        ASSERT_FALSE(script.messages().empty());
        EXPECT_EQ(script.messages().back().title, "File not opened");
        EXPECT_EQ(script.messages().back().text.left(2000).toStdString(),
                  (QStringLiteral("The file ") + path + QStringLiteral(" could not be opened: ") + k.refusal)
                      .toStdString());
        // The work stays as it was.
        EXPECT_TRUE(d->CurrentFile.isEmpty());
        EXPECT_EQ(namesOf(*d), before);
        EXPECT_EQ(list().listRows(), 0);

        // At its bound the name opens and is kept whole.
        FlexGrid kept = plan;
        const QString name = longName(k.bound);
        k.put(kept, top, name);
        writeBytes(path, ProjectFileText(kept));
        ASSERT_TRUE(tw::windows(*d).scenarios->OpenFile(path));
        EXPECT_LT(AnswerMs(), 100);
        EXPECT_EQ(k.kept(*d, top), name);
        // The wizard's heading carries the top level's name.
        d->ActiveBar1_ToolClick(QStringLiteral("gfrmOptimal"));
        ASSERT_TRUE(d->FormAs<frmOptimal>(tw::WindowId::frmOptimal)->isVisible());
        EXPECT_LT(AnswerMs(), 100);
        EXPECT_TRUE(script.allConsumed());
    }
}

// The tooltip of the list's description cell, shown as the list shows it,
// keeps to half the screen's height (measured with the tooltip's own font),
// the text read in order up to an ellipsis.
namespace {

void expectBoundedTip(frmScenarios &list, const QString &whole)
{
    list.show();
    QTableWidget *names = list.vsNames;
    QTableWidgetItem *cell = names->item(0, 2);
    ASSERT_NE(cell, nullptr);
    names->scrollToItem(cell);
    const QPoint at = names->visualItemRect(cell).center();
    QHelpEvent e(QEvent::ToolTip, at, names->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(names->viewport(), &e);
    ASSERT_TRUE(QToolTip::isVisible());
    const QString shown = QToolTip::text();
    const QStringList lines = shown.split(u'\n');
    QWidget *label = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("QLabel") && w->isVisible() && w->objectName() == QLatin1String("qtooltip_label"))
            label = w;
    ASSERT_NE(label, nullptr);
    const QSize screen = names->screen()->availableSize();
    EXPECT_LE(lines.size() * QFontMetricsF(label->font()).lineSpacing(), screen.height() / 2.0 + 0.5)
        << lines.size() << " lines";
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_TRUE(whole.startsWith(QString(shown).remove(u'\n').chopped(1)));
    QToolTip::hideText();
}

} // namespace

// A description longer than a file may hold, as earlier versions wrote them
// (three million characters among them), opens shortened with a note that
// names its scenario; one at the bound, of characters outside the first
// plane, survives Edit and Ok whole.
TEST_F(ScenarioTest, ALongDescriptionOpensShortenedAndOneAtItsBoundSurvivesAnEdit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("described.Tallwick"));
    const QString face = QString::fromUcs4(U"\U0001F600");
    struct Case {
        const char *what;
        QString description;
        QString listed;
        QString note; // nothing: none
    };
    const Case cases[] = {
        {"three million characters", longName(3000000), longName(3000000).left(65535),
         QStringLiteral("The description of scenario \"Plan\" held 3000000 characters, more than the 65535 a "
                        "description may hold: it was shortened to its first 65535")},
        {"65535 faces", face.repeated(65535), face.repeated(65535), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        start();
        FlexGrid store = templateWithPlan();
        store.setTextMatrix(101, ColDescription, c.description);
        writeBytes(path, ProjectFileText(store));
        if (!c.note.isEmpty())
            script.queueAnswer(MsgAnswer::OK);
        const std::size_t shown = script.messages().size();
        ASSERT_TRUE(tw::windows(*d).scenarios->OpenFile(path));
        EXPECT_LT(AnswerMs(), 100);
        if (c.note.isEmpty()) {
            EXPECT_EQ(script.messages().size(), shown);
        } else {
            ASSERT_EQ(script.messages().size(), shown + 1);
            EXPECT_EQ(script.messages().back().text, c.note);
            EXPECT_EQ(script.messages().back().title, "File opened");
        }
        EXPECT_EQ(list().cell(1, 2), c.listed);
        EXPECT_EQ(d->vsFile.TextMatrix(1, ColDescription), c.listed);
        expectBoundedTip(list(), c.listed);
        // Edit then Ok keeps the description as it stands.
        list().selectListRows(1, 1);
        tw::windows(*d).scenarios->ScenariosEdit();
        auto *dlg = d->FormAs<frmScenariosName>(tw::WindowId::frmScenariosName);
        EXPECT_EQ(dlg->txtScenariosDesc->text(), c.listed);
        dlg->cmdScenarioNameOk(0)->click();
        EXPECT_EQ(d->vsFile.TextMatrix(1, ColDescription), c.listed);
        EXPECT_EQ(list().cell(1, 2), c.listed);
        EXPECT_TRUE(script.allConsumed());
    }
}
