// A desktop of the test's own for the guard's lifetime: the system's
// folders of desktop entries in a temporary folder, holding only the entries
// the test writes and the system's types of files, and an opener: either
// the system's own (xdg-open, from xdg-utils), with a display to name and a
// browser that fails, so that only the entries decide, or one first on the
// PATH, a shell script that records each call's arguments and then runs the
// lines the test gives it, as the real one answers by its exit status (3:
// "no method available"). The environment is given back and the folder
// removed afterwards. Also a wait for an event with a generous bound, so
// that a test on a loaded machine waits for the opener's answer, not a time.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace tw::testsupport {

// The lines of an opener that finds nothing to show the document, as
// xdg-open says it with no viewer installed.
inline const QByteArray kNoMethod = "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n";

class TestDesktop {
public:
    // The system's opener.
    TestDesktop()
    {
        for (const char *f : {"bin", "data/applications", "sysdata/applications", "sysconfig"})
            QDir().mkpath(m_dir.filePath(QString::fromLatin1(f)));
        QFile::link(QStringLiteral("/usr/share/mime"), m_dir.filePath(QStringLiteral("sysdata/mime")));
        set("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")));
        set("XDG_DATA_DIRS", m_dir.filePath(QStringLiteral("sysdata")));
        set("XDG_CONFIG_DIRS", m_dir.filePath(QStringLiteral("sysconfig")));
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            set("DISPLAY", QStringLiteral(":0"));
        set("BROWSER", QStringLiteral("false"));
    }
    // An opener of the test's that runs the given lines.
    explicit TestDesktop(const QByteArray &lines) : TestDesktop()
    {
        script(opener(), "printf '%s\\n' \"$#\" \"$@\" >> '" + QFile::encodeName(callsFile()) + "'\n" + lines);
        const char *path = std::getenv("PATH");
        set("PATH", m_dir.filePath(QStringLiteral("bin")) + QLatin1Char(':') + QString::fromLocal8Bit(path ? path : ""));
    }
    ~TestDesktop()
    {
        for (const auto &[name, old] : m_saved)
            if (old)
                ::setenv(name.c_str(), old->c_str(), 1);
            else
                ::unsetenv(name.c_str());
    }
    TestDesktop(const TestDesktop &) = delete;
    TestDesktop &operator=(const TestDesktop &) = delete;

    // The arguments of every call, in order: each call's count first.
    QStringList calls() const
    {
        QFile f(callsFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        return lines;
    }
    // A file of the test's folder, for the opener's lines to use.
    QString file(const QString &name) const { return m_dir.filePath(name); }
    QString opener() const { return m_dir.filePath(QStringLiteral("bin/xdg-open")); }
    // A program of the test's folder: a shell script of the given lines.
    void script(const QString &path, const QByteArray &lines) const
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write("#!/bin/sh\n" + lines);
        f.close();
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // A desktop entry of the system's applications.
    void entry(const QString &id, const QByteArray &lines)
    {
        QFile f(m_dir.filePath(QStringLiteral("sysdata/applications/") + id));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write("[Desktop Entry]\nType=Application\n" + lines);
    }

private:
    void set(const char *name, const QString &value)
    {
        const char *old = std::getenv(name);
        m_saved.emplace(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name, value.toLocal8Bit().constData(), 1);
    }
    QString callsFile() const { return m_dir.filePath(QStringLiteral("calls")); }
    QTemporaryDir m_dir;
    std::map<std::string, std::optional<std::string>> m_saved;
};

// Runs the event loop until the condition holds, or gives up after a bound
// long enough that only a wait that never ends reaches it.
inline bool WaitFor(const std::function<bool()> &done, int boundMs = 60000)
{
    const QDeadlineTimer deadline(boundMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

} // namespace tw::testsupport
