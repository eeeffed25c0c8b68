/*
 * Keeps two process-wide settings, the installed seam and the handler for unanswered windows.
 * MsgBox goes through ui(), so whichever seam setUi last installed answers it, with the Qt one in
 * reserve.
 */
#include "ui.h"
#include "qtui.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <utility>

namespace tw {

namespace {
Ui *g_current = nullptr;
UnansweredHandler &unansweredHandler()
{
    static UnansweredHandler h;
    return h;
}
}

Ui &ui()
{
    static QtUi qt;
    return g_current ? *g_current : qt;
}

void setUi(Ui *u) { g_current = u; }

Ui *installedUi() { return g_current; }

UnansweredHandler setUnansweredHandler(UnansweredHandler handler)
{
    return std::exchange(unansweredHandler(), std::move(handler));
}

void reportUnanswered(const QString &what)
{
    if (const UnansweredHandler &h = unansweredHandler())
        h(what);
}

MsgAnswer MsgBox(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title, int defaultButton)
{
    return ui().message({text, title, buttons, icon, defaultButton});
}

bool NoFileNamed(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // stat follows links, and errno counts only once it has failed. A missing parent folder is
    // ENOENT too and gives true; a folder without search permission gives false.
    return !path.isEmpty() && QFile::decodeName(name) == path && ::stat(name.constData(), &st) != 0
           && errno == ENOENT;
}

} // namespace tw
