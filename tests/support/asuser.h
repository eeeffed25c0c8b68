// A test's step run as another user: this test program started again, its
// one test alone, by a process that took the user's ids. The superuser takes
// the numeric ids it is given (no account needs them), groups first and the
// user last, so that none of its powers is left; anybody else stays who they
// are. A program started afresh, not a fork of the test's own, which may
// hold threads (the toolkit's painters) that a fork would not have.
#pragma once

#include "inchild.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace tw::testsupport {

struct Ids {
    uid_t user = 0;
    gid_t group = 0;           // the primary group
    std::vector<gid_t> others; // the other groups
};

// Whether this process may act as other users.
inline bool MayBecomeOthers() { return ::geteuid() == 0; }

// Whether a user of no account may start this program again: every folder
// on the way to it must let others pass, which a build below a private
// folder does not. Asked once, in a child that takes such a user's ids.
inline bool OthersMayRunThisProgram()
{
    static const bool may = [] {
        char path[PATH_MAX];
        const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
        if (!MayBecomeOthers() || n <= 0)
            return false;
        path[n] = '\0';
        const pid_t pid = ::fork();
        if (pid == 0) {
            const gid_t group = 61001;
            ::_exit(::setgroups(1, &group) == 0 && ::setresgid(group, group, group) == 0
                            && ::setresuid(61001, 61001, 61001) == 0 && ::access(path, X_OK) == 0
                        ? 0
                        : 1);
        }
        int status = 0;
        while (pid > 0 && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }();
    return may;
}

// Who this process is.
inline Ids OwnIds()
{
    Ids ids{::geteuid(), ::getegid(), {}};
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    for (gid_t g : groups)
        if (g != ids.group)
            ids.others.push_back(g);
    return ids;
}

// Gives a folder the test made to the user, so that they may work in it.
inline bool GiveFolder(const QByteArray &folder, const Ids &ids, mode_t mode = 0700)
{
    return (!MayBecomeOthers() || ::chown(folder.constData(), ids.user, ids.group) == 0)
           && ::chmod(folder.constData(), mode) == 0;
}

// The argument that runs the current test alone.
inline QByteArray CurrentTestFilter()
{
    const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
    return "--gtest_filter=" + QByteArray(test->test_suite_name()) + '.' + test->name();
}

// This process's environment for a program it starts, with `assignment`
// ("NAME=value", kept alive by the caller) in place of any value of NAME.
inline std::vector<char *> EnvironmentWith(const QByteArray &assignment)
{
    const qsizetype name = assignment.indexOf('=') + 1;
    std::vector<char *> env;
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, assignment.constData(), static_cast<size_t>(name)) != 0)
            env.push_back(*e);
    env.push_back(const_cast<char *>(assignment.constData()));
    env.push_back(nullptr);
    return env;
}

constexpr char kRoleVariable[] = "TW_TEST_ROLE";
constexpr int kRoleReportFd = 203;

// In the program started as another user: the fields of the role it was
// given, which the alarm ends should the test that started it never let go;
// nothing in the test itself.
inline std::optional<QList<QByteArray>> RoleFields()
{
    const char *role = std::getenv(kRoleVariable);
    if (!role)
        return std::nullopt;
    ::alarm(300);
    return QByteArray(role).split('\t');
}

// What the role reports to the test that started it.
inline bool ReportRole(const QByteArray &report) { return WriteWhole(kRoleReportFd, report); }

// Runs the current test again as the user, with the role; what it
// reported, or nothing where it did not end well. With a file-size limit,
// the program's own output goes nowhere, so that only the role's files may
// meet the limit.
inline std::optional<QByteArray> RunAsUser(const Ids &ids, const QByteArray &role,
                                           std::optional<rlim_t> fileSizeLimit = std::nullopt)
{
    const QByteArray filter = CurrentTestFilter();
    const QByteArray variable = QByteArray(kRoleVariable) + '=' + role;
    // Made before the fork: the child only takes its ids and starts the program.
    std::vector<char *> env = EnvironmentWith(variable);
    char self[] = "/proc/self/exe";
    char *argv[] = {self, const_cast<char *>(filter.constData()), nullptr};
    const bool superuser = MayBecomeOthers();
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (::dup2(channel[1], kRoleReportFd) < 0 || nowhere < 0 || ::dup2(nowhere, STDOUT_FILENO) < 0)
            ::_exit(3);
        if (fileSizeLimit) {
            struct rlimit limit {};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = *fileSizeLimit;
            if (::dup2(nowhere, STDERR_FILENO) < 0 || ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(3);
        }
        if (superuser
                ? ::setgroups(ids.others.size(), ids.others.data()) != 0
                      || ::setresgid(ids.group, ids.group, ids.group) != 0
                      || ::setresuid(ids.user, ids.user, ids.user) != 0
                : ids.user != ::geteuid())
            ::_exit(4);
        ::execve(self, argv, env.data());
        ::_exit(5);
    }
    ::close(channel[1]);
    return ReportOfChild(channel[0], pid);
}

} // namespace tw::testsupport
