// Runs a step in a child process and hands back what it reports, so that a
// limit the step needs (a file-size limit, a time bound) never holds the
// test's own process, whose output may already be past it, and a step that
// crashes ends only the child.
#pragma once

#include <QByteArray>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tw::testsupport {

// Writes all bytes to the descriptor; false where it could not.
inline bool WriteWhole(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// What a child process wrote to the channel until it ended, or nothing when
// it did not end normally with status 0.
inline std::optional<QByteArray> ReportOfChild(int channel, pid_t pid)
{
    QByteArray report;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(channel, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        report.append(buffer, n);
    }
    ::close(channel);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return report;
}

// What the step returned, or nothing when the child did not end normally
// (a signal, such as the file-size limit's SIGXFSZ, ended it).
inline std::optional<QByteArray> InChild(const std::function<QByteArray()> &step)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        ::close(channel[0]);
        // Neither the test's nor the toolkit's clean-up runs in the child.
        ::_exit(WriteWhole(channel[1], step()) ? 0 : 2);
    }
    ::close(channel[1]);
    return ReportOfChild(channel[0], pid);
}

// The step in a child process that the alarm ends after that many seconds,
// so that a step that crashes or never returns fails the one case that ran it.
inline std::optional<QByteArray> InChildWithin(unsigned seconds, const std::function<QByteArray()> &step)
{
    return InChild([&] {
        ::alarm(seconds);
        return step();
    });
}

// The step under a file-size limit of that many bytes, in a child process.
// The child's own output goes nowhere: the test's streams may already be
// past the limit, and only the step's files may meet it.
inline std::optional<QByteArray> WithFileSizeLimit(rlim_t bytes, const std::function<QByteArray()> &step)
{
    return InChild([&] {
        const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (nowhere < 0 || ::dup2(nowhere, STDOUT_FILENO) < 0 || ::dup2(nowhere, STDERR_FILENO) < 0)
            ::_exit(3);
        struct rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = bytes;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(3);
        return step();
    });
}

} // namespace tw::testsupport
