// Finding and naming project files: the start wizard's list and its dialog,
// paths that are not UTF-8, and the list's flood bar.
#include "scenariofixture.h"

#include "scenarios/model/fileaccess.h"
#include "scenarios/model/projectfile.h"
#include "composition/windows.h"
#include "scenarios/scenarios.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tw;
using namespace tw::scenarios;

namespace {

const QString kTemplate = QStringLiteral(TALLWICK_TEMPLATE);

// The file names a dialog filter lets through, by the patterns in its
// parentheses as Qt's file dialogs read them.
bool filterLists(const QString &filter, const QString &fileName)
{
    const QRegularExpression inParentheses(QStringLiteral("\\(([^)]*)\\)"));
    auto it = inParentheses.globalMatch(filter);
    while (it.hasNext())
        for (const QString &pattern : it.next().captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(fileName).hasMatch())
                return true;
    return false;
}

// Writes bytes under a path given as the system's bytes.
void writeNative(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path.constData();
    ASSERT_EQ(::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())), bytes.size());
    ::close(fd);
}

QByteArray readNative(const QByteArray &path)
{
    QByteArray out;
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0)
        return out;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        out.append(buffer, n);
    ::close(fd);
    return out;
}

// The template with its number of levels set: two files told apart.
QByteArray projectWithLevels(int levels)
{
    LoadResult t = ReadProjectFile(kTemplate);
    EXPECT_TRUE(t.store);
    for (int start = 1; start < t.store->Rows(); start += BlockRows)
        t.store->setTextMatrix(start + RowNumLevels - 1, 2, QString::number(levels));
    return ProjectFileText(*t.store);
}

} // namespace

TEST_F(ScenarioTest, TheWizardsOwnDialogListsTheProjects)
{
    d = ComposedDesign();
    d->EndProgram = [] {};
    script.queueOpen(std::nullopt);
    script.queueModal(QStringLiteral("frmStart"), [](QDialog *dlg) {
        auto *wizard = qobject_cast<frmStart *>(dlg);
        wizard->optStart(2)->click();
        wizard->flex->setCurrentCell(1, 2); // "More files ..."
        wizard->cmdOK(0)->click();
        return 0;
    });
    d->Form_Load();
    ASSERT_EQ(script.fileRequests().size(), 1u);
    EXPECT_EQ(script.fileRequests()[0].title, "Open database");
    const QString filter = script.fileRequests()[0].filter;
    EXPECT_TRUE(filterLists(filter, QStringLiteral("study.Tallwick"))) << filter.toStdString();
    EXPECT_TRUE(filterLists(filter, QStringLiteral("Template Means.Tallwick")));
    EXPECT_FALSE(filterLists(filter, QStringLiteral("study.txt")));
    EXPECT_TRUE(script.allConsumed());
}

// A click on a recent file chooses the option to open one; a double-click
// also presses OK and opens it, whichever option was chosen before.
TEST_F(ScenarioTest, ARowOfTheWizardsListChoosesToOpenAFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("recent.Tallwick"));
    ASSERT_TRUE(QFile::copy(kTemplate, path));
    {
        QSettings s(QStringLiteral("Tallwick"), QStringLiteral("Tallwick"));
        s.setValue(QStringLiteral("Recent/ 0"), path);
    }
    d = ComposedDesign();
    d->EndProgram = [] {};
    script.queueModal(QStringLiteral("frmStart"), [](QDialog *dlg) {
        auto *wizard = qobject_cast<frmStart *>(dlg);
        wizard->show();
        EXPECT_TRUE(wizard->optStart(1)->isChecked());
        QTableWidget *flex = wizard->flex;
        const QPoint row = flex->visualItemRect(flex->item(2, 2)).center();
        QTest::mouseClick(flex->viewport(), Qt::LeftButton, {}, row);
        EXPECT_TRUE(wizard->optStart(2)->isChecked());
        EXPECT_EQ(wizard->StartOption, 2);
        // Back to a new project, then a double-click on the file.
        wizard->optStart(1)->click();
        EXPECT_EQ(wizard->StartOption, 1);
        QTest::mouseClick(flex->viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(flex->viewport(), Qt::LeftButton, {}, row);
        return 1;
    });
    d->Form_Load();
    EXPECT_EQ(d->CurrentFile, path);
    EXPECT_EQ(d->WindowStates[20], 0);
    EXPECT_TRUE(script.allConsumed());
}

TEST(ProjectPaths, EveryByteStringComesBackAsItWas)
{
    std::vector<QByteArray> names;
    for (int b = 1; b < 256; ++b)
        names.push_back(QByteArray("caf") + char(b) + QByteArray(".Tallwick"));
    names.push_back(QByteArray("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80")); // é € 😀, valid UTF-8
    names.push_back(QByteArray("\xED\xA0\x80\xC0\xAF\xF4\x90\x80\x80\xE2\x82")); // surrogate, overlong, too high, cut
    std::uint32_t seed = 12345;
    for (int n = 0; n < 500; ++n) {
        QByteArray r;
        for (int i = 0; i < 12; ++i) {
            seed = seed * 1103515245u + 12345u;
            const char c = char((seed >> 16) & 0xFF);
            r += c == 0 ? 'x' : c;
        }
        names.push_back(r);
    }
    for (const QByteArray &name : names) {
        const auto back = NativePath(PathFromNative(name));
        ASSERT_TRUE(back.has_value()) << name.toHex().constData();
        EXPECT_EQ(*back, name) << name.toHex().constData();
    }
    // Text that is valid UTF-8 reads as itself.
    EXPECT_EQ(PathFromNative(QByteArray("/tmp/\xC3\xA9t\xC3\xA9")), QStringLiteral("/tmp/\u00E9t\u00E9"));
    // Latin-1 é and the replacement character are two names.
    EXPECT_NE(PathFromNative(QByteArray("caf\xE9")), PathFromNative(QByteArray("caf\xEF\xBF\xBD")));
    // A NUL or a surrogate that stands for no byte names no file.
    EXPECT_FALSE(NativePath(QStringLiteral("a") + QChar(0) + QStringLiteral("b")).has_value());
    EXPECT_FALSE(NativePath(QStringLiteral("a") + QChar(0xD800)).has_value());
}

// Started with a Latin-1 name while the name with U+FFFD in its place exists,
// the program opens and saves the file it was given, never the other one.
TEST_F(ScenarioTest, APathThatIsNotUtf8OpensAndSavesItsOwnFile)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + "/dossier \xE9t\xE9";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    const QByteArray latin1 = folder + "/caf\xE9.Tallwick";
    const QByteArray replaced = folder + "/caf\xEF\xBF\xBD.Tallwick";
    writeNative(latin1, projectWithLevels(3));
    writeNative(replaced, projectWithLevels(4));
    const QByteArray other = readNative(replaced);

    start(PathFromNative(latin1), /*expectWizard=*/false);
    EXPECT_EQ(d->study().var.NumLevels, 3);
    d->txtNT(1)->setValue(77);
    d->DoRefresh(-1);
    bool ok = false;
    script.queueAnswer(MsgAnswer::OK);
    tw::windows(*d).scenarios->FileSave(0, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(script.messages().back().title, "File saved");
    // The Latin-1 file holds the change; the other is as it was.
    const LoadResult mine = ParseProjectFile(readNative(latin1));
    ASSERT_TRUE(mine.store);
    const int working = mine.store->Rows() - BlockRows;
    EXPECT_EQ(mine.store->TextMatrix(working, ColName), WorkingBlockName);
    EXPECT_EQ(mine.store->TextMatrix(working + RowNumLevels - 1, 2), "3");
    EXPECT_EQ(mine.store->TextMatrix(working, ColNT), "77");
    EXPECT_EQ(readNative(replaced), other);
    // Nothing else was written beside them.
    std::vector<QByteArray> entries;
    if (DIR *listing = ::opendir(folder.constData())) {
        while (const dirent *e = ::readdir(listing))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                entries.emplace_back(e->d_name);
        ::closedir(listing);
    }
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<QByteArray>{"caf\xE9.Tallwick", "caf\xEF\xBF\xBD.Tallwick"}));
    // Qt's own removal cannot name these files.
    for (const QByteArray &e : entries)
        ::unlink((folder + '/' + e).constData());
    ::rmdir(folder.constData());
    EXPECT_TRUE(script.allConsumed());
}

// A text that names no file is refused with its reason, nothing opened.
TEST_F(ScenarioTest, APathThatNamesNoFileIsRefusedWithItsReason)
{
    start();
    const QString path = QStringLiteral("/tmp/half") + QChar(0xD800) + QStringLiteral(".Tallwick");
    script.queueAnswer(MsgAnswer::OK);
    EXPECT_FALSE(tw::windows(*d).scenarios->OpenFile(path));
    EXPECT_TRUE(script.messages().back().text.endsWith(
        QStringLiteral(" could not be opened: its name is not text in this system's encoding")));
    EXPECT_TRUE(script.allConsumed());
}

// The flood bar of Add and Restore animates and lets the window process its
// messages, in a bounded number of passes rather than one per step of 0.005.
TEST_F(ScenarioTest, TheFloodBarAnimatesInFewPasses)
{
    start();
    d->SynchForms(tw::WindowId::frmScenarios, 4);
    frmScenarios &l = list();
    int passes = 0;
    const auto counter = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                                          [&] { ++passes; });
    std::vector<int> seen;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (l.pnlProgress->isVisible())
            seen.push_back(l.pnlProgress->FloodPercent());
    });
    watch.start();
    l.cmdScenarios(0)->click(); // Add
    const std::vector<int> filling = seen;
    const int addPasses = passes;
    seen.clear();
    l.selectListRows(1, 1);
    l.cmdScenarios(1)->click(); // Restore
    watch.stop();
    QObject::disconnect(counter);
    EXPECT_EQ(l.listRows(), 1);
    // Messages were processed while it ran: the watch saw the bar move.
    ASSERT_GE(filling.size(), 5u);
    EXPECT_TRUE(std::is_sorted(filling.begin(), filling.end()));
    EXPECT_GT(filling.back(), filling.front());
    ASSERT_GE(seen.size(), 5u);
    EXPECT_TRUE(std::is_sorted(seen.rbegin(), seen.rend()));
    EXPECT_LT(seen.back(), seen.front());
    EXPECT_FALSE(l.pnlProgress->isVisible());
    // Each step of 0.005 would cost a pass of its own: 19,801 of them.
    EXPECT_LT(addPasses, 2000);
    EXPECT_LT(passes, 4000);
    EXPECT_TRUE(script.allConsumed());
}

// The file dialog reads a byte that is no UTF-8 as U+FFFD: the one file of
// the folder that reads so is the one chosen; two that read alike are refused.
TEST_F(ScenarioTest, AFileChosenInALatin1FolderIsTheFileShown)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + "/dossier \xE9t\xE9";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    const QByteArray latin1 = folder + "/caf\xE9.Tallwick";
    writeNative(latin1, projectWithLevels(3));
    // What a Qt file dialog returns for it.
    const QString shown = QFile::decodeName(latin1);
    ASSERT_TRUE(shown.contains(QChar(0xFFFD)));
    start();
    script.queueOpen(shown);
    ASSERT_TRUE(tw::windows(*d).scenarios->OpenFile(QString()));
    EXPECT_EQ(d->study().var.NumLevels, 3);
    EXPECT_EQ(NativePath(d->CurrentFile), latin1);
    // Save As onto it through the dialog writes that file.
    d->txtNT(1)->setValue(55);
    d->DoRefresh(-1);
    script.queueSave(shown);
    script.queueAnswer(MsgAnswer::OK);
    bool ok = false;
    tw::windows(*d).scenarios->FileSave(1, ok);
    EXPECT_TRUE(ok);
    const LoadResult mine = ParseProjectFile(readNative(latin1));
    ASSERT_TRUE(mine.store);
    EXPECT_EQ(mine.store->TextMatrix(mine.store->Rows() - BlockRows, ColNT), "55");

    // With the name that holds U+FFFD itself beside it, the dialog's name
    // stands for both: refused, nothing opened or written.
    const QByteArray replaced = folder + "/caf\xEF\xBF\xBD.Tallwick";
    writeNative(replaced, projectWithLevels(4));
    const QByteArray before = readNative(replaced), mineBefore = readNative(latin1);
    script.queueOpen(shown);
    script.queueAnswer(MsgAnswer::OK);
    EXPECT_FALSE(tw::windows(*d).scenarios->OpenFile(QString()));
    EXPECT_EQ(script.messages().back().title, "File not opened");
    EXPECT_TRUE(script.messages().back().text.endsWith(
        QStringLiteral(": its name as the file dialog gives it stands for more than one file in its folder")));
    EXPECT_EQ(d->study().var.NumLevels, 3);
    script.queueSave(shown);
    script.queueAnswer(MsgAnswer::OK);
    tw::windows(*d).scenarios->FileSave(1, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(script.messages().back().title, "File not saved");
    EXPECT_EQ(readNative(replaced), before);
    EXPECT_EQ(readNative(latin1), mineBefore);
    for (const QByteArray &f : {latin1, replaced})
        ::unlink(f.constData());
    ::rmdir(folder.constData());
    EXPECT_TRUE(script.allConsumed());
}
