/*
 * Answers from type data and files on disk, without starting a program. ProgramShows turns the
 * document into a set of type names, maps desktop entry ids to their files, and gathers from the
 * mimeapps.list files the ids named or removed for those types. It then goes through the entries
 * and stops at the first that is associated, not removed and runnable. The results are not kept
 * between calls, so an entry installed meanwhile is found by the next one.
 */
#include "viewers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>

namespace tw {

namespace {

// A list of folders from the environment, or its default (the XDG base
// directory rules).
QStringList folders(const char *variable, const QString &fallback)
{
    const QString value = qEnvironmentVariable(variable);
    QStringList out;
    // The default stands in only for an unset or empty variable. Relative parts are dropped, so
    // "/a:b:/c" gives /a and /c, and a value of relative parts alone gives no folders.
    for (const QString &f : (value.isEmpty() ? fallback : value).split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(f))
            out << f;
    return out;
}

QString home(const char *variable, const QString &belowHome)
{
    const QString value = qEnvironmentVariable(variable);
    // An unset variable reads as empty, which is not an absolute path, so it takes the default
    // just as a relative value does.
    return QDir::isAbsolutePath(value) ? value : QDir::homePath() + belowHome;
}

// The folders of desktop entries, the user's first.
QStringList applicationFolders()
{
    QStringList out{home("XDG_DATA_HOME", QStringLiteral("/.local/share")) + QStringLiteral("/applications")};
    for (const QString &f : folders("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")))
        out << f + QStringLiteral("/applications");
    return out;
}

// The keys of one group of a desktop entry or a mimeapps.list.
QHash<QString, QString> group(const QString &file, const QString &name)
{
    QHash<QString, QString> keys;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    QTextStream in(&f);
    bool inside = false;
    const QString header = QLatin1Char('[') + name + QLatin1Char(']');
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inside = line == header;
            continue;
        }
        // The first = splits the line, so a value may hold more of them, as in Exec=view
        // --mode=full. A line that begins with = has no key and is skipped; a key given twice
        // keeps its last value.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (inside && eq > 0 && !line.startsWith(QLatin1Char('#')))
            keys.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return keys;
}

QStringList listed(const QString &value) { return value.split(QLatin1Char(';'), Qt::SkipEmptyParts); }

// Whether the program a desktop entry starts is there.
bool runnable(const QHash<QString, QString> &entry)
{
    if (entry.value(QStringLiteral("Hidden")) == QLatin1String("true"))
        return false;
    QString program = entry.value(QStringLiteral("TryExec"));
    if (program.isEmpty()) {
        // Only the first word is looked up, with its quotes resolved: "/opt/my viewer/run" %f
        // gives /opt/my viewer/run.
        const QStringList words = QProcess::splitCommand(entry.value(QStringLiteral("Exec")));
        program = words.isEmpty() ? QString() : words.first();
    }
    if (program.isEmpty())
        return false;
    if (QDir::isAbsolutePath(program)) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

} // namespace

bool ProgramShows(const QString &path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    QSet<QString> types{type.name()};
    // A text/csv document also counts as text/plain, so a plain text editor qualifies.
    for (const QString &t : type.aliases() + type.allAncestors())
        types.insert(t);
    const QStringList apps = applicationFolders();
    // Each desktop entry by its id, from the first folder that holds it.
    QHash<QString, QString> entries;
    for (const QString &folder : apps) {
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString id = QDir(folder).relativeFilePath(file).replace(QLatin1Char('/'), QLatin1Char('-'));
            // The user's folder comes first, so a user's entry with Hidden=true masks the system's
            // entry of the same id, and runnable then refuses it. The id of sub/view.desktop is
            // sub-view.desktop.
            if (!entries.contains(id))
                entries.insert(id, file);
        }
    }
    QStringList lists{home("XDG_CONFIG_HOME", QStringLiteral("/.config")) + QStringLiteral("/mimeapps.list")};
    for (const QString &f : folders("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")))
        lists << f + QStringLiteral("/mimeapps.list");
    for (const QString &f : apps)
        lists << f + QStringLiteral("/mimeapps.list");
    QSet<QString> named, removed;
    const auto of = [&types](const QHash<QString, QString> &keys, QSet<QString> &into) {
        for (auto k = keys.begin(); k != keys.end(); ++k)
            if (types.contains(k.key()))
                for (const QString &id : listed(k.value()))
                    into.insert(id);
    };
    // Collected from all the lists before an entry is judged: a removal in one list outweighs a
    // naming in another, whatever their order.
    for (const QString &list : lists) {
        of(group(list, QStringLiteral("Default Applications")), named);
        of(group(list, QStringLiteral("Added Associations")), named);
        of(group(list, QStringLiteral("Removed Associations")), removed);
    }
    // An id that a list names without a desktop entry on disk never comes up here.
    for (auto e = entries.begin(); e != entries.end(); ++e) {
        if (removed.contains(e.key()))
            continue;
        const QHash<QString, QString> entry = group(e.value(), QStringLiteral("Desktop Entry"));
        const QStringList handles = listed(entry.value(QStringLiteral("MimeType")));
        const bool associated = named.contains(e.key())
                                || std::any_of(handles.begin(), handles.end(),
                                               [&types](const QString &t) { return types.contains(t); });
        if (associated && runnable(entry))
            return true;
    }
    return false;
}

} // namespace tw
