/*
 * Answers modal requests from queues filled beforehand. A message, file or window request is first
 * recorded with the busy depth of that moment, then takes the front of its queue, so order counts
 * within a queue but not between queues. A request that finds no answer ends in unexpected(),
 * which throws. ScopedUi puts this seam in place and, when it ends, restores the previous one and
 * reports what the queues still hold.
 */
#include "scriptedui.h"

#include "qtui.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdio>

namespace tw {

ScriptedUi::ScriptedUi() = default;
ScriptedUi::~ScriptedUi() = default;

void ScriptedUi::queueModalResult(const QString &name, int result)
{
    // done() closes the dialog through its own path, signals included, which returning the number
    // alone would not do.
    queueModal(name, [result](QDialog *d) {
        d->done(result);
        return result;
    });
}

bool ScriptedUi::allConsumed() const
{
    return m_answers.empty() && m_opens.empty() && m_saves.empty() && m_modals.empty();
}

QStringList ScriptedUi::unused() const
{
    QStringList out;
    for (MsgAnswer a : m_answers)
        out << QStringLiteral("message answer %1").arg(static_cast<int>(a));
    for (const auto &p : m_opens)
        out << QStringLiteral("open dialog answer \"%1\"").arg(p.value_or(QStringLiteral("(cancel)")));
    for (const auto &p : m_saves)
        out << QStringLiteral("save dialog answer \"%1\"").arg(p.value_or(QStringLiteral("(cancel)")));
    for (const auto &m : m_modals)
        out << QStringLiteral("window ") + m.first;
    return out;
}

// The installed seam is read before setUi() replaces it, so nested guards unwind to the right one.
ScopedUi::ScopedUi(ScriptedUi &u) : m_ui(u), m_previous(installedUi()) { setUi(&u); }

ScopedUi::~ScopedUi()
{
    setUi(m_previous);
    if (!m_ui.allConsumed()) {
        const QString what = QStringLiteral("Scripted answers left unused: ") + m_ui.unused().join(QStringLiteral(", "));
        std::fprintf(stderr, "%s\n", qPrintable(what));
        reportUnanswered(what);
    }
}

void ScriptedUi::unexpected(const QString &what)
{
    const QByteArray msg = ("Unexpected modal window with no scripted answer: " + what).toUtf8();
    // Told before the throw, so a trace remains even where a caller catches the exception.
    std::fprintf(stderr, "%s\n", msg.constData());
    reportUnanswered(QString::fromUtf8(msg));
    throw UnexpectedModal(msg.toStdString());
}

MsgAnswer ScriptedUi::message(const MsgRequest &r)
{
    m_messages.push_back(r);
    // Building a box needs a QApplication. Without one an empty entry is stored, so that m_boxes
    // and m_messages keep matching indexes.
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        const BuiltBox built = BuildMessageBox(r);
        m_boxes.push_back({built.box->parentWidget(), built.box->windowFlags()});
    } else {
        m_boxes.push_back({});
    }
    m_messageBusy.push_back(m_busyDepth);
    return next(m_answers, "message box \"" + r.title + "\": " + r.text);
}

std::optional<QString> ScriptedUi::openFile(const FileRequest &r)
{
    m_files.push_back(r);
    m_fileBusy.push_back(m_busyDepth);
    return next(m_opens, "open dialog \"" + r.title + "\"");
}

std::optional<QString> ScriptedUi::saveFile(const FileRequest &r)
{
    m_files.push_back(r);
    m_fileBusy.push_back(m_busyDepth);
    // An empty queue throws here, with the request already recorded but nameHeldNoFile not yet
    // written. A queued nullopt is a cancel and sets that flag to false.
    std::optional<QString> chosen = next(m_saves, "save dialog \"" + r.title + "\"");
    // As Qt's dialog does: the suffix goes on a name without a dot.
    if (chosen && !chosen->isEmpty() && !r.defaultSuffix.isEmpty()) {
        // With the suffix "txt", "report" becomes "report.txt", while "report.old" and an existing
        // directory stay as they are.
        const QFileInfo typed(*chosen);
        if (!typed.isDir() && !typed.fileName().contains(u'.'))
            *chosen += u'.' + r.defaultSuffix;
    }
    // The scripted user presses Save now.
    if (r.nameHeldNoFile)
        *r.nameHeldNoFile = chosen && NoFileNamed(*chosen);
    return chosen;
}

void ScriptedUi::shellOpen(const QString &target, OpenAnswer answered)
{
    m_shell.push_back(target);
    if (!m_shellSeam) {
        m_shellAnswers->push_back(m_shellResult);
        if (answered)
            answered(m_shellResult);
        return;
    }
    // The weak pointer lets a late answer skip the record once this seam is gone; the caller's
    // callback still runs.
    m_shellSeam->shellOpen(target, [answers = std::weak_ptr(m_shellAnswers), answered](bool opened) {
        if (const auto a = answers.lock())
            a->push_back(opened);
        if (answered)
            answered(opened);
    });
}

int ScriptedUi::runModal(QDialog *dialog, const QString &name)
{
    m_modalsShown.push_back(name);
    m_modalBusy.push_back(m_busyDepth);
    // Windows must come in the order queued. A wrong name throws and leaves the front entry in
    // place, so unused() lists it too.
    if (m_modals.empty() || m_modals.front().first != name)
        unexpected("window " + name);
    // Taken off the queue before it runs, so a window opened from inside the script meets the next
    // entry.
    auto script = std::move(m_modals.front().second);
    m_modals.pop_front();
    return script(dialog);
}

void ScriptedUi::busyBegin()
{
    ++m_busyDepth;
    ++m_busyBegins;
}

void ScriptedUi::busyEnd()
{
    // An end without its begin would hide a fault: it is counted, the depth
    // stays at 0.
    ++m_busyEnds;
    if (m_busyDepth > 0)
        --m_busyDepth;
}

} // namespace tw
