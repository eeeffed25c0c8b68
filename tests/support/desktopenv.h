// A desktop of the test's own for its lifetime: the XDG folders of the
// user and the system in a temporary folder, holding only the desktop
// entries and mimeapps.list lines the test writes and the system's types of
// files, and an opener (xdg-open)
// first on the PATH that, once started, reports on its standard error that
// nothing shows the document, as the real one does. Everything is given
// back and removed afterwards.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace tw::testsupport {

class TestDesktop {
public:
    TestDesktop()
    {
        for (const char *f : {"bin", "data/applications", "config", "sysdata/applications", "sysconfig"})
            QDir().mkpath(m_dir.filePath(QString::fromLatin1(f)));
        QFile::link(QStringLiteral("/usr/share/mime"), m_dir.filePath(QStringLiteral("sysdata/mime")));
        const QString opener = m_dir.filePath(QStringLiteral("bin/xdg-open"));
        write(opener, "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
        QFile::setPermissions(opener, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        set("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")));
        set("XDG_DATA_DIRS", m_dir.filePath(QStringLiteral("sysdata")));
        set("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")));
        set("XDG_CONFIG_DIRS", m_dir.filePath(QStringLiteral("sysconfig")));
        const char *path = std::getenv("PATH");
        set("PATH", m_dir.filePath(QStringLiteral("bin")) + QStringLiteral(":") + QString::fromLocal8Bit(path ? path : ""));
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

    // A desktop entry of the system's applications.
    void entry(const QString &id, const QByteArray &lines)
    {
        write(m_dir.filePath(QStringLiteral("sysdata/applications/") + id), "[Desktop Entry]\nType=Application\n" + lines);
    }
    // The user's mimeapps.list.
    void userList(const QByteArray &text) { write(m_dir.filePath(QStringLiteral("config/mimeapps.list")), text); }

private:
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
    }
    void set(const char *name, const QString &value)
    {
        const char *old = std::getenv(name);
        m_saved.emplace(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name, value.toLocal8Bit().constData(), 1);
    }
    QTemporaryDir m_dir;
    std::map<std::string, std::optional<std::string>> m_saved;
};

} // namespace tw::testsupport
