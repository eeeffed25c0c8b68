// The window manager: one request at a time to one numbered window, the
// suspend and restore of a group, keeping on top, and the end of the program.
#include "design.h"
#include "satellite.h"
#include "host/alwaysontop.h"

#include "forms/geometry.h"
#include "ui/ui.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QWindowStateChangeEvent>

#include <algorithm>

using namespace tw;
using Win = tw::WindowId;

namespace {

const Design::FormInfo kForms[] = {
    {Win::Design, "Design", "gDesign", "", false, ""},
    {Win::frmAlpha, "frmAlpha", "gfrmAlpha", "Customize alpha", true, "Alpha"},
    {Win::frmDetails, "frmDetails", "gfrmDetails", "Show details", false, "Details"},
    {Win::frmDisplayICC, "frmDisplayICC", "gfrmDisplayICC", "", false, "ICC schematic"},
    {Win::frmDisplayTauSq, "frmDisplayTauSq", "gfrmDisplayTauSq", "", false, "Tau-squared schematic"},
    {Win::frmGroupNames, "frmGroupNames", "gfrmGroupNames", "Edit group names", false, "Group names"},
    {Win::frmLevelNames, "frmLevelNames", "gfrmLevelNames", "Edit level names", false, "Level names"},
    {Win::frmLVar, "frmLVar", "gfrmLVar", "", false, "Series values"},
    {Win::frmScenarios, "frmScenarios", "gfrmScenarios", "Show scenarios", false, "Scenarios"},
    {Win::frmScenariosName, "frmScenariosName", "gfrmScenariosName", "", false, "Scenario name"},
    {Win::frmTable, "frmTable", "gfrmTable", "", false, "Graph data"},
    {Win::frmTips, "frmTips", "gfrmTips", "Interactive guide", false, "Interactive guide"},
    {Win::frmXVar, "frmXVar", "gfrmXVar", "", false, "X range"},
    {Win::xPlot, "xPlot", "gxPlot", "", false, "Power graph"},
    {Win::frmProblems, "frmProblems", "gfrmProblems", "Problems", false, "Problem with data"},
    {Win::frmProblemES, "frmProblemES", "gfrmProblemES", "Problems ES", false, "Problem with effect size"},
    {Win::frmOptimal, "frmOptimal", "gfrmOptimal", "Optimal design wizard", false, "Optimal design wizard"},
    {Win::frmMDES, "frmMDES", "gfrmMDES", "Find MDES", false, "Minimum detectable effect size"},
    {Win::frmTipsGraph, "frmTipsGraph", "gfrmTipsGraph", "Interactive guide", false, "Interactive guide"},
    {Win::frmStart, "frmStart", "gfrmOpenWizard", "Opening screen wizard", true, "Welcome"},
    {Win::frmPrint, "frmPrint", "gfrmPrint", "Report", false, "Report"},
    {Win::frmDelta, "frmDelta", "gfrmDelta", "Set limits for odds ratio", false, "Risk limits for odds ratio"},
    {Win::frmSetMean, "frmSetMean", "gfrmControlMean", "Control-group mean", false, "Set control-group mean"},
    {Win::frmCounts, "frmCounts", "gfrmCounts", "Show expected cell counts", false, "Expected cell counts"},
};

// Left and top on a first show, in twips, from the screen's width and height
// and the window's own; false when the window keeps its position.
bool firstPlace(Win window, float W, float H, float w, float h, float &left, float &top)
{
    switch (window) {
    case Win::frmAlpha: case Win::frmProblems: case Win::frmProblemES: left = W / 2 - w / 2; top = H / 2 - h / 2; return true;
    case Win::frmDetails: left = 360; top = H - h - 1000; return true;
    case Win::frmDisplayICC: left = 360; top = H - h - 2000; return true;
    case Win::frmDisplayTauSq: left = 720; top = H - h - 1000; return true;
    case Win::frmGroupNames: left = 0.2f * W; top = 0.2f * H; return true;
    case Win::frmLevelNames: left = 0.3f * W; top = 0.3f * H; return true;
    case Win::frmScenarios: left = W / 2 - w / 2; top = H - h - 1000; return true;
    case Win::frmTable: case Win::frmTips: case Win::frmOptimal: case Win::frmTipsGraph: case Win::frmStart: left = W - w - 1000; top = H - h - 1000; return true;
    default: return false;
    }
}

// The owner's title bar, menu bars and toolbars on the screen: the strip a
// window kept above it must leave free. Empty for an owner without bars.
QRect barsOf(const QWidget *owner)
{
    const QRect frame = owner->frameGeometry();
    int bottom = frame.top() - 1;
    auto lowest = [&](const QWidget *bar) {
        if (bar->window() == owner && bar->isVisible())
            bottom = std::max(bottom, bar->mapToGlobal(QPoint(0, bar->height() - 1)).y());
    };
    for (const QMenuBar *bar : owner->findChildren<QMenuBar *>())
        lowest(bar);
    for (const QToolBar *bar : owner->findChildren<QToolBar *>())
        lowest(bar);
    return bottom < frame.top() ? QRect() : QRect(frame.topLeft(), QPoint(frame.right(), bottom));
}

// The left of a window of width w beside the owner where the screen has
// room for it, to its right first.
std::optional<int> besideOwner(const QRect &owner, int w, const QRect &screen)
{
    if (owner.right() + w <= screen.right())
        return owner.right() + 1;
    if (owner.left() - w >= screen.left())
        return owner.left() - w;
    return std::nullopt;
}

const Win kGroup1[] = {Win::frmTips, Win::frmDetails, Win::frmGroupNames, Win::frmLevelNames, Win::frmScenariosName, Win::frmScenarios, Win::frmDisplayICC, Win::frmDisplayTauSq, Win::frmProblems, Win::frmDelta, Win::frmCounts, Win::frmSetMean, Win::frmProblemES, Win::frmOptimal, Win::frmMDES};
const Win kGroup2[] = {Win::frmXVar, Win::frmLVar, Win::frmTipsGraph, Win::frmTable};

// Suspending (2) or restoring (3) one group of windows; other groups are none.
void synchGroup(Design &d, int group, int newState)
{
    if (group == 1)
        for (Win n : kGroup1)
            d.SynchForms(n, newState);
    else if (group == 2)
        for (Win n : kGroup2)
            d.SynchForms(n, newState);
}

} // namespace

const Design::FormInfo *Design::formInfo(Win window)
{
    for (const auto &f : kForms)
        if (f.window == window)
            return &f;
    return nullptr;
}

SatelliteForm *Design::loadedForm(Win window) const
{
    auto it = m_forms.find(window);
    return it == m_forms.end() ? nullptr : it->second;
}

SatelliteForm *Design::Form(Win window)
{
    if (SatelliteForm *f = loadedForm(window))
        return f;
    const FormInfo *info = formInfo(window);
    if (!info || window == Win::Design)
        return nullptr;
    auto fit = m_factories.find(window);
    // These windows are unloaded when closed and created anew when next shown.
    const bool unloadOnClose = window == Win::frmAlpha || window == Win::frmGroupNames
                               || window == Win::frmLevelNames || window == Win::frmLVar || window == Win::frmXVar
                               || window == Win::frmStart || window == Win::frmPrint || window == Win::frmSetMean;
    SatelliteForm *f = fit != m_factories.end() && fit->second
                           ? fit->second(*this)
                           : new PlaceholderForm(*this, window, QString::fromLatin1(info->title), unloadOnClose ? 0 : 1);
    if (f->objectName().isEmpty())
        f->setObjectName(QString::fromLatin1(info->name));
    // A window's own close goes through the manager, which hides or unloads
    // it; a dialog that ends is settled only while it is the window shown.
    connect(f, &SatelliteForm::closeRequested, this, [this, window, f](bool finished) {
        if (WindowStates[slot(window)] == 4 && (!finished || loadedForm(window) == f))
            SynchForms(window, f->CloseRequest());
        else if (!finished)
            f->hide();
    });
    m_forms[window] = f;
    return f;
}

void Design::UnloadForm(Win window)
{
    SatelliteForm *f = loadedForm(window);
    if (!f)
        return;
    m_forms.erase(window);
    f->hide();
    f->deleteLater();
}

void Design::SynchForms(Win window, int newState)
{
    const FormInfo *info = formInfo(window);
    if (!info || window == Win::Design)
        return; // no caller names another window
    Tool *tool = ActiveBar1->tool(QStringLiteral("popViewForms"), QString::fromLatin1(info->tool));
    const int state = WindowStates[slot(window)];

    auto show = [&](bool place) {
        SatelliteForm *f = Form(window);
        if (place) {
            float left = 0, top = 0;
            const bool asked = firstPlace(window, float(ScreenWidth()), float(ScreenHeight()), float(Width(f)),
                                          float(Height(f)), left, top);
            if (asked)
                Move(f, static_cast<int>(left), static_cast<int>(top));
            PlaceSatellite(f, asked);
        }
        WindowStates[slot(window)] = 4;
        if (tool)
            tool->setChecked(true);
        f->raise();
        if (info->modal) {
            ui().runModal(f, QString::fromLatin1(info->name));
            // A dialog closed without its close handler still counts as closed.
            if (WindowStates[slot(window)] == 4)
                SynchForms(window, f->CloseRequest());
        } else {
            f->show();
            f->raise();
        }
    };
    auto hide = [&](int as) {
        if (SatelliteForm *f = loadedForm(window))
            f->hide();
        if (tool)
            tool->setChecked(false);
        WindowStates[slot(window)] = as;
    };

    switch (state) {
    case 0:
        if (newState == 4)
            show(true);
        break;
    case 1:
        if (newState == 4)
            show(false);
        break;
    case 2:
        if (newState == 3 || newState == 4)
            show(false);
        break;
    case 4:
        if (newState == 0) {
            WindowStates[slot(window)] = 0;
            if (tool)
                tool->setChecked(false);
            UnloadForm(window);
        } else if (newState == 1 || newState == 2) {
            hide(newState);
        } else if (newState == 4) {
            show(false);
        }
        break;
    default: break;
    }

    // Whatever the request changed, even nothing.
    FormSynched(window, newState);
}

void Design::PlaceSatellite(QWidget *w, bool givenPlace)
{
    if (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QWidget *owner = w->parentWidget() ? w->parentWidget()->window() : this;
    const QScreen *screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect s = screen->availableGeometry(), o = owner->frameGeometry(), bars = barsOf(owner);
    QRect f = w->frameGeometry();
    if (!givenPlace) {
        // Beside the owner, else centred on it below its bars, as a dialog
        // over its owner is.
        const int below = bars.isNull() ? o.top() : bars.bottom() + 1;
        if (const auto left = besideOwner(o, f.width(), s))
            f.moveTopLeft(QPoint(*left, o.top()));
        else
            f.moveTopLeft(QPoint(o.center().x() - f.width() / 2,
                                 std::max(below, below + (o.bottom() - below - f.height()) / 2)));
    }
    // Whole on the screen where it fits, its title bar in any case.
    f.moveLeft(std::clamp(f.left(), s.left(), std::max(s.left(), s.right() + 1 - f.width())));
    f.moveTop(std::clamp(f.top(), s.top(), std::max(s.top(), s.bottom() + 1 - f.height())));
    if (f.intersects(bars)) {
        // Off the bars: beside them where it is too tall to go below them.
        const auto left = besideOwner(o, f.width(), s);
        if (bars.bottom() + f.height() > s.bottom() && left)
            f.moveLeft(*left);
        else
            f.moveTop(bars.bottom() + 1);
    }
    if (f.topLeft() != w->frameGeometry().topLeft())
        w->move(f.topLeft());
}

void Design::ShowSheet(QWidget *sheet, bool visible)
{
    // A sheet is placed once, on its first show; later it stays where it was.
    const char *const placed = "twPlaced";
    if (visible && !sheet->property(placed).toBool()) {
        sheet->setProperty(placed, true);
        PlaceSatellite(sheet, false);
    }
    sheet->setVisible(visible);
}

void Design::SuspendForms(int suspendType)
{
    synchGroup(*this, suspendType, 2);
}

void Design::RestoreForms(int restoreType)
{
    synchGroup(*this, restoreType, 3);
}

bool Design::QueryUnload()
{
    // Edits still open in a names dialog are settled by its own question first.
    if (!satellites().scenariosSettleNameEdits())
        return false;
    SuspendForms(1);
    MsgAnswer a;
    if (satellites().scenariosProjectChanged())
        a = MsgBox(QStringLiteral("This will clear all data and saved scenarios. Ok to exit?         "),
                   MsgButtons::OKCancel, MsgIcon::Information, QStringLiteral("Confirmation needed"));
    else
        a = MsgBox(QStringLiteral("Ok to exit?                "), MsgButtons::OKCancel, MsgIcon::Information,
                   QStringLiteral("Confirm exit"));
    RestoreForms(1);
    return a == MsgAnswer::OK;
}

void Design::closeEvent(QCloseEvent *e)
{
    if (m_exitConfirmed) {
        e->accept();
        return;
    }
    if (!QueryUnload()) {
        e->ignore();
        return;
    }
    // OK ends the program at once: no further question on the way out.
    m_exitConfirmed = true;
    e->accept();
    EndProgram();
}

void Design::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::WindowStateChange) {
        const auto old = static_cast<QWindowStateChangeEvent *>(e)->oldState();
        const auto now = windowState();
        if ((now & Qt::WindowMinimized) && !(old & Qt::WindowMinimized))
            SuspendForms(1);
        else if ((now & Qt::WindowMaximized) && !(now & Qt::WindowMinimized)
                 && (!(old & Qt::WindowMaximized) || (old & Qt::WindowMinimized)))
            RestoreForms(1);
    }
    QMainWindow::changeEvent(e);
}

// ---------------------------------------------------------------- satellites

DesignForm::DesignForm(Design &design, Win window, const QString &title, int closeRequest)
    : SatelliteForm(design.mainWindow(), window, title, closeRequest), m_design(design)
{
}

PlaceholderForm::PlaceholderForm(tw::Host &host, Win window, const QString &title, int closeRequest)
    : SatelliteForm(host.mainWindow(), window, title, closeRequest)
{
    Move(this, 0, 0, 4800, 3000);
}
