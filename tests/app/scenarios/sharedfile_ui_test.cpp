// Save and Save As on the real main window onto a project file its team
// shares: whoever of them saves it, it stays its owner's, of its group, with
// its mode and access list. A member cannot make such a file anew, so the
// member's save writes it in place, and one that fails there leaves its old
// bytes whole.
#include "scenariofixture.h"
#include "../../support/asuser.h"
#include "composition/windows.h"

#include "scenarios/model/projectfile.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

using namespace tw::scenarios;
using tw::MsgAnswer;
using tw::testsupport::Ids;

namespace {

QByteArray nameOf(const QString &path) { return QFile::encodeName(path); }

// Ids no account needs, for the superuser to act as: the project's owner,
// another member of its team, and a reader its access list names.
const Ids kOwner{61001, 61001, {61003}};
const Ids kMember{61002, 61002, {61003}};
constexpr gid_t kTeam = 61003;
constexpr uid_t kReader = 61004;

// What a tool of the system prints, or nothing where it failed.
std::optional<QString> toolSays(const QString &tool, const QStringList &arguments)
{
    QProcess p;
    p.start(tool, arguments);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The file's access list as getfacl reads it, ids as numbers.
QString accessList(const QString &path)
{
    return toolSays(QStringLiteral("getfacl"), {"-n", "-p", path}).value_or(QStringLiteral("(getfacl failed)"));
}

} // namespace

TEST_F(ScenarioTest, ATeamsFileKeepsItsOwnerGroupModeAndAccessListWhoeverOfItSaves)
{
    if (const auto f = tw::testsupport::RoleFields()) {
        // One turn at the file: the project opened (for Save), level 1's
        // units set, scenarios added where told, and saved. It reports the
        // last message the window showed.
        ASSERT_EQ(f->size(), 4);
        const bool saveAs = (*f)[0] == "1";
        const QString path = QFile::decodeName((*f)[3]);
        start();
        if (!saveAs)
            ASSERT_TRUE(tw::windows(*d).scenarios->OpenFile(path));
        d->txtNT(1)->setValue((*f)[1].toInt());
        d->DoRefresh(-1);
        if ((*f)[2] == "1")
            for (int i = 0; i < 3; ++i)
                d->ActiveBar1->click(QStringLiteral("Add scenario"));
        if (saveAs)
            script.queueSave(path);
        script.queueAnswer(MsgAnswer::OK);
        d->ActiveBar1->click(saveAs ? QStringLiteral("SaveAs") : QStringLiteral("Save"));
        ASSERT_FALSE(script.messages().empty());
        ASSERT_TRUE(tw::testsupport::ReportRole(
            (script.messages().back().title + u'\n' + script.messages().back().text).toUtf8()));
        return;
    }
    // Anybody else stands for the owner alone, with a group of their own
    // beside their first: no other member can be had without the superuser.
    const bool others = tw::testsupport::MayBecomeOthers();
    if (others && !tw::testsupport::OthersMayRunThisProgram()) {
        RecordProperty("not tried", "the program lies below a folder that other users may not pass");
        return;
    }
    const Ids owner = others ? kOwner : tw::testsupport::OwnIds();
    const gid_t team = others ? kTeam : owner.others.empty() ? owner.group : owner.others.front();
    if (!others)
        RecordProperty("not tried", "others' saves: only the superuser can act as another user");
    QTemporaryDir dir;
    // The team's folder: the owner's, every member writes in it, and it has
    // no set-group-id bit to give new files its group.
    ASSERT_TRUE(tw::testsupport::GiveFolder(nameOf(dir.path()), {owner.user, team, {}}, 0775));
    const QString path = dir.filePath(QStringLiteral("plan.Tallwick"));
    ASSERT_EQ(startSavedAs(path), "File saved");
    ASSERT_EQ(::chown(nameOf(path).constData(), owner.user, team), 0);
    ASSERT_EQ(::chmod(nameOf(path).constData(), 0664), 0);
    ASSERT_TRUE(toolSays(QStringLiteral("setfacl"), {"-m", QStringLiteral("u:%1:r--").arg(kReader), path}));
    const QString list = accessList(path);
    ASSERT_TRUE(list.contains(QStringLiteral("user:%1:r--").arg(kReader))) << list.toStdString();

    struct Turn {
        const char *who;
        Ids saver;
        bool saveAs;
        int units;
        bool scenarios = false; // adds scenarios, so that the new file is larger than the old one
        bool limited = false;   // by a file-size limit of the old file's size: refused, the old bytes whole
    };
    const Turn turns[] = {
        {"a member, Save", kMember, false, 41},
        {"a member, Save past a file-size limit", kMember, false, 45, true, true},
        {"its owner, Save", owner, false, 42, true},
        {"its owner, Save As", owner, true, 43},
        {"a member, Save As", kMember, true, 44, true},
    };
    for (const Turn &t : turns) {
        SCOPED_TRACE(t.who);
        if (t.saver.user != owner.user && !others)
            continue;
        const Kept before = keptOf(path);
        ASSERT_NE(before.inode, 0u);
        const QByteArray role = QByteArray(t.saveAs ? "1" : "0") + '\t' + QByteArray::number(t.units) + '\t'
                                + (t.scenarios ? "1" : "0") + '\t' + nameOf(path);
        const std::optional<QByteArray> shown = tw::testsupport::RunAsUser(
            t.saver, role, t.limited ? std::optional(static_cast<rlim_t>(before.bytes.size())) : std::nullopt);
        ASSERT_TRUE(shown.has_value()) << "the saving program did not end well";
        const Kept after = keptOf(path);
        if (t.limited) {
            EXPECT_EQ(shown->toStdString(), ("File not saved\nThe file " + path
                                             + " could not be saved: the file is too large for this system")
                                                .toStdString());
            EXPECT_TRUE(after == before) << "the old file is not whole";
        } else {
            EXPECT_EQ(shown->toStdString(), ("File saved\nThe file " + path + " has been saved. ").toStdString());
            const LoadResult saved = ReadProjectFile(path);
            ASSERT_TRUE(saved.store) << saved.refusal.toStdString();
            EXPECT_EQ(saved.store->TextMatrix(saved.store->Rows() - BlockRows, ColNT), QString::number(t.units));
            // A member cannot make the file anew as it is: it is written in place.
            if (t.saver.user != owner.user)
                EXPECT_EQ(after.inode, before.inode);
        }
        EXPECT_EQ(after.owner, owner.user);
        EXPECT_EQ(after.group, team);
        EXPECT_EQ(after.mode, before.mode) << std::oct << after.mode;
        EXPECT_EQ(accessList(path).toStdString(), list.toStdString());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("plan.Tallwick")});
    }
}

// A project file of two names (a hard link made to it) stays one file: the
// save writes it in place, and both names show the new project.
TEST_F(ScenarioTest, AProjectFileOfTwoNamesIsSavedUnderBoth)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan.Tallwick"));
    const QString other = dir.filePath(QStringLiteral("also.Tallwick"));
    ASSERT_EQ(startSavedAs(path), "File saved");
    ASSERT_EQ(::link(nameOf(path).constData(), nameOf(other).constData()), 0);
    const Kept before = keptOf(path);
    d->txtNT(1)->setValue(47);
    d->DoRefresh(-1);
    script.queueAnswer(MsgAnswer::OK);
    d->ActiveBar1->click(QStringLiteral("Save"));
    ASSERT_FALSE(script.messages().empty());
    EXPECT_EQ(script.messages().back().title.toStdString(), "File saved");
    EXPECT_EQ(keptOf(path).inode, before.inode);
    for (const QString &name : {path, other}) {
        SCOPED_TRACE(name.toStdString());
        const LoadResult saved = ReadProjectFile(name);
        ASSERT_TRUE(saved.store) << saved.refusal.toStdString();
        EXPECT_EQ(saved.store->TextMatrix(saved.store->Rows() - BlockRows, ColNT), QStringLiteral("47"));
    }
}
