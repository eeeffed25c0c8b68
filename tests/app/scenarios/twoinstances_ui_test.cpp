// Two instances of the program, each a process with its own main window,
// save one new name at once, from Save As or from Save of a project not yet
// saved: exactly one saves unasked, the other is asked or refused, and the
// file is one whole save.
#include "scenariofixture.h"
#include "../../support/asuser.h"

#include "scenarios/model/projectfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace tw::scenarios;
using tw::MsgAnswer;

extern char **environ;

namespace {

constexpr int kRounds = 20;
// Where an instance finds the test's word to save and sends what it showed.
constexpr int kGoFd = 200, kReportFd = 201;
const char kInstanceVar[] = "TW_TEST_SAVING_INSTANCE";

QString roundPath(const QString &folder, int round)
{
    return folder + QStringLiteral("/new name ") + QString::number(round) + QStringLiteral(".Tallwick");
}

// One line from the descriptor, without its end; nothing at its end.
std::optional<QByteArray> readLine(int fd)
{
    QByteArray line;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        if (c == '\n')
            return line;
        line += c;
    }
}

// The user of one instance: the save dialog stays open, its name typed,
// until the test says go, so that both users press Save together, and the
// dialog closes only when the test says go again, once both dialogs have
// found no file at the name: each save then meets the other at the save's
// own guard, never at the dialog. Each question is answered No (the other's
// file is kept), each note OK. A name that holds a file as Save is pressed
// makes the dialog ask to replace it, and No cancels the save.
class RacingUser : public tw::ScriptedUi {
public:
    std::vector<tw::MsgRequest> shown;
    std::optional<QString> saveFile(const tw::FileRequest &r) override
    {
        tw::testsupport::WriteWhole(kReportFd, "open\n");
        if (!go())
            return std::nullopt;
        bool nameHeldNoFile = false;
        tw::FileRequest pressed = r;
        pressed.nameHeldNoFile = &nameHeldNoFile;
        const std::optional<QString> chosen = ScriptedUi::saveFile(pressed);
        if (r.nameHeldNoFile)
            *r.nameHeldNoFile = nameHeldNoFile;
        tw::testsupport::WriteWhole(kReportFd, "pressed\n");
        if (!go())
            return std::nullopt;
        if (!nameHeldNoFile) {
            shown.push_back({QStringLiteral("replace?"), QStringLiteral("the dialog asked"), tw::MsgButtons::YesNo});
            return std::nullopt;
        }
        return chosen;
    }
    MsgAnswer message(const tw::MsgRequest &r) override
    {
        shown.push_back(r);
        return r.buttons == tw::MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::OK;
    }

private:
    // The test's word: false when it stopped instead.
    static bool go()
    {
        char word = 0;
        while (::read(kGoFd, &word, 1) < 0 && errno == EINTR) {
        }
        return word == 'g';
    }
};

// An instance: this test program again, running the test below as one.
struct Instance {
    pid_t pid = -1;
    int go = -1, report = -1;
};
Instance startInstance(const QString &folder, int units)
{
    Instance in;
    int go[2], report[2];
    if (::pipe2(go, O_CLOEXEC) != 0)
        return in;
    if (::pipe2(report, O_CLOEXEC) != 0) {
        ::close(go[0]);
        ::close(go[1]);
        return in;
    }
    const QByteArray var = QByteArray(kInstanceVar) + '=' + QString::number(units).toLatin1() + '\t' + QFile::encodeName(folder);
    std::vector<char *> env = tw::testsupport::EnvironmentWith(var);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, go[0], kGoFd);
    posix_spawn_file_actions_adddup2(&actions, report[1], kReportFd);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const QByteArray filter = tw::testsupport::CurrentTestFilter();
    char self[] = "/proc/self/exe";
    char *argv[] = {self, const_cast<char *>(filter.constData()), nullptr};
    const int spawned = ::posix_spawn(&in.pid, self, &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(go[0]);
    ::close(report[1]);
    if (spawned != 0) {
        in.pid = -1;
        ::close(go[1]);
        ::close(report[0]);
        return in;
    }
    in.go = go[1];
    in.report = report[0];
    return in;
}

// Ends the instance's rounds and waits for it: whether it ended well.
bool finish(Instance &in)
{
    if (in.go >= 0)
        ::close(in.go);
    if (in.report >= 0)
        ::close(in.report);
    int status = 0;
    if (in.pid <= 0)
        return false;
    while (::waitpid(in.pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST_F(ScenarioTest, TwoInstancesSavingOneNewNameAtOnceNeverReplaceEachOther)
{
    if (const char *role = std::getenv(kInstanceVar)) {
        // One of the instances: its work told apart by the units of level 1.
        ::alarm(300); // should the test that started it never let go
        // A test that stopped early closes the pipes: the writes fail and
        // this instance ends, its files removed, instead of dying of them.
        ::signal(SIGPIPE, SIG_IGN);
        const QList<QByteArray> parts = QByteArray(role).split('\t');
        ASSERT_EQ(parts.size(), 2);
        RacingUser user;
        const QString folder = QFile::decodeName(parts[1]);
        const tw::ScopedUi asked(user);
        for (int round = 0; round < kRounds; ++round) {
            // Save As, or Save in a window of a project not yet saved.
            if (round == 0 || round % 2 == 1) {
                user.queueModalResult(QStringLiteral("frmStart"), 0);
                start({}, false);
                d->txtNT(1)->setValue(parts[0].toInt());
                d->DoRefresh(-1);
            }
            user.queueSave(roundPath(folder, round));
            const std::size_t before = user.shown.size();
            d->ActiveBar1->click(round % 2 == 0 ? QStringLiteral("SaveAs") : QStringLiteral("Save"));
            QByteArray line;
            for (std::size_t i = before; i < user.shown.size(); ++i)
                line += user.shown[i].title.toUtf8() + '\t' + user.shown[i].text.toUtf8() + '\t';
            ASSERT_TRUE(tw::testsupport::WriteWhole(kReportFd, line + '\n'));
        }
        return;
    }

    QTemporaryDir dir;
    const QString folder = dir.path();
    const int units[2] = {41, 42};
    Instance instances[2] = {startInstance(folder, units[0]), startInstance(folder, units[1])};
    ASSERT_GT(instances[0].pid, 0);
    ASSERT_GT(instances[1].pid, 0);
    QByteArray wrong;
    int asked = 0, askedByTheDialog = 0, refused = 0;
    bool ended = false;
    for (int round = 0; round < kRounds && !ended; ++round) {
        const QString path = roundPath(folder, round);
        const QByteArray in = "round " + QByteArray::number(round) + ": ";
        // Both dialogs open with the name typed, then Save pressed in both
        // at once, then both dialogs closed once both found no file there.
        bool open = true;
        for (const char *step : {"open", "pressed"}) {
            for (Instance &i : instances)
                open = open && readLine(i.report) == QByteArray(step);
            for (Instance &i : instances)
                tw::testsupport::WriteWhole(i.go, "g");
        }
        if (!open) {
            wrong += in + "an instance ended\n";
            ended = true;
            break;
        }
        QByteArray shown[2];
        int saved = -1, unasked = 0;
        for (int k = 0; k < 2; ++k) {
            const auto line = readLine(instances[k].report);
            if (!line) {
                wrong += in + "an instance ended\n";
                ended = true;
                break;
            }
            shown[k] = *line;
            const QList<QByteArray> fields = line->split('\t');
            const QByteArray &title = fields.front();
            if (title == "File saved" && fields.size() == 3) {
                saved = k;
                ++unasked;
            } else if (title == "File made meanwhile" && fields.size() == 3
                       && fields[1] == "The file " + QFile::encodeName(path)
                                           + " was made by another program after you chose its name. Replace it?") {
                ++asked;
            } else if (title == "the dialog asked" && fields.size() == 3) {
                ++askedByTheDialog;
            } else if (title == "File not saved" && fields.size() == 3
                       && fields[1].contains("another program holds")) {
                ++refused;
            } else {
                wrong += in + "instance " + QByteArray::number(k) + " showed: " + *line + "\n";
            }
        }
        if (ended)
            break;
        if (unasked != 1) {
            wrong += in + QByteArray::number(unasked) + " instances saved unasked: " + shown[0] + " | " + shown[1] + "\n";
            continue;
        }
        const LoadResult file = ReadProjectFile(path);
        if (!file.store)
            wrong += in + "the file is no whole project: " + file.refusal.toUtf8() + "\n";
        else if (file.store->TextMatrix(file.store->Rows() - BlockRows, ColNT) != QString::number(units[saved]))
            wrong += in + "the file is not the save of the instance that saved\n";
    }
    const bool ended0 = finish(instances[0]), ended1 = finish(instances[1]);
    EXPECT_EQ(wrong.toStdString(), "");
    EXPECT_TRUE(ended0 && ended1) << "an instance failed";
    RecordProperty("asked", asked);
    RecordProperty("refused", refused);
    // Every round the second save met the first at the save's guard.
    EXPECT_EQ(askedByTheDialog, 0);
    EXPECT_EQ(asked + refused, kRounds);
    QStringList expected;
    for (int round = 0; round < kRounds; ++round)
        expected << QFileInfo(roundPath(folder, round)).fileName();
    expected.sort();
    QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    left.sort();
    if (wrong.isEmpty())
        EXPECT_EQ(left, expected);
}
