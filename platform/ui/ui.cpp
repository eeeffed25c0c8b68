#include "ui.h"
#include "qtui.h"

namespace tw {

namespace {
Ui *g_current = nullptr;
}

Ui &ui()
{
    static QtUi qt;
    return g_current ? *g_current : qt;
}

void setUi(Ui *u) { g_current = u; }

MsgAnswer MsgBox(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title, int defaultButton)
{
    return ui().message({text, title, buttons, icon, defaultButton});
}

} // namespace tw
