// The window manager: one request at a time to one numbered window, the
// suspend and restore of a group, keeping on top, and the end of the program.
#include "design.h"
#include "satellite.h"
#include "host/alwaysontop.h"

#include "forms/geometry.h"
#include "ui/ui.h"

#include <QCloseEvent>
#include <QWindowStateChangeEvent>

using namespace tw;

namespace {

const Design::FormInfo kForms[] = {
    {1, "Design", "gDesign", "", false, ""},
    {2, "frmAlpha", "gfrmAlpha", "Customize alpha", true, "Alpha"},
    {3, "frmDetails", "gfrmDetails", "Show details", false, "Details"},
    {4, "frmDisplayICC", "gfrmDisplayICC", "", false, "ICC schematic"},
    {5, "frmDisplayTauSq", "gfrmDisplayTauSq", "", false, "Tau-squared schematic"},
    {6, "frmGroupNames", "gfrmGroupNames", "Edit group names", false, "Group names"},
    {7, "frmLevelNames", "gfrmLevelNames", "Edit level names", false, "Level names"},
    {8, "frmLVar", "gfrmLVar", "", false, "Series values"},
    {9, "frmScenarios", "gfrmScenarios", "Show scenarios", false, "Scenarios"},
    {10, "frmScenariosName", "gfrmScenariosName", "", false, "Scenario name"},
    {11, "frmTable", "gfrmTable", "", false, "Graph data"},
    {12, "frmTips", "gfrmTips", "Interactive guide", false, "Interactive guide"},
    {13, "frmXVar", "gfrmXVar", "", false, "X range"},
    {14, "xPlot", "gxPlot", "", false, "Power graph"},
    {15, "frmProblems", "gfrmProblems", "Problems", false, "Problem with data"},
    {16, "frmProblemES", "gfrmProblemES", "Problems ES", false, "Problem with effect size"},
    {17, "frmOptimal", "gfrmOptimal", "Optimal design wizard", false, "Optimal design wizard"},
    {18, "frmMDES", "gfrmMDES", "Find MDES", false, "Minimum detectable effect size"},
    {19, "frmTipsGraph", "gfrmTipsGraph", "Interactive guide", false, "Interactive guide"},
    {20, "frmStart", "gfrmOpenWizard", "Opening screen wizard", true, "Welcome"},
    {22, "frmPrint", "gfrmPrint", "Report", false, "Report"},
    {23, "frmDelta", "gfrmDelta", "Set limits for odds ratio", false, "Risk limits for odds ratio"},
    {24, "frmSetMean", "gfrmControlMean", "Control-group mean", false, "Set control-group mean"},
    {25, "frmCounts", "gfrmCounts", "Show expected cell counts", false, "Expected cell counts"},
};

// Left and top on a first show, in twips, from the screen's width and height
// and the window's own; false when the window keeps its position.
bool firstPlace(int number, float W, float H, float w, float h, float &left, float &top)
{
    switch (number) {
    case 2: case 15: case 16: left = W / 2 - w / 2; top = H / 2 - h / 2; return true;
    case 3: left = 360; top = H - h - 1000; return true;
    case 4: left = 360; top = H - h - 2000; return true;
    case 5: left = 720; top = H - h - 1000; return true;
    case 6: left = 0.2f * W; top = 0.2f * H; return true;
    case 7: left = 0.3f * W; top = 0.3f * H; return true;
    case 9: left = W / 2 - w / 2; top = H - h - 1000; return true;
    case 11: case 12: case 17: case 19: case 20: left = W - w - 1000; top = H - h - 1000; return true;
    default: return false;
    }
}

const int kGroup1[] = {12, 3, 6, 7, 10, 9, 4, 5, 15, 23, 25, 24, 16, 17, 18};
const int kGroup2[] = {13, 8, 19, 11};

// Suspending (2) or restoring (3) one group of windows; other groups are none.
void synchGroup(Design &d, int group, int newState)
{
    if (group == 1)
        for (int n : kGroup1)
            d.SynchForms(n, newState);
    else if (group == 2)
        for (int n : kGroup2)
            d.SynchForms(n, newState);
}

} // namespace

const Design::FormInfo *Design::formInfo(int number)
{
    for (const auto &f : kForms)
        if (f.number == number)
            return &f;
    return nullptr;
}

SatelliteForm *Design::loadedForm(int number) const
{
    auto it = m_forms.find(number);
    return it == m_forms.end() ? nullptr : it->second;
}

SatelliteForm *Design::Form(int number)
{
    if (SatelliteForm *f = loadedForm(number))
        return f;
    const FormInfo *info = formInfo(number);
    if (!info || number == 1)
        return nullptr;
    auto fit = m_factories.find(number);
    // These windows are unloaded when closed and created anew when next shown.
    const bool unloadOnClose = number == 2 || number == 6 || number == 7 || number == 8 || number == 13
                               || number == 20 || number == 22 || number == 24;
    SatelliteForm *f = fit != m_factories.end() && fit->second
                           ? fit->second(*this)
                           : new PlaceholderForm(*this, number, QString::fromLatin1(info->title), unloadOnClose ? 0 : 1);
    if (f->objectName().isEmpty())
        f->setObjectName(QString::fromLatin1(info->name));
    // A window's own close goes through the manager, which hides or unloads
    // it; a dialog that ends is settled only while it is the window shown.
    connect(f, &SatelliteForm::closeRequested, this, [this, number, f](bool finished) {
        if (WindowStates[number] == 4 && (!finished || loadedForm(number) == f))
            SynchForms(number, f->CloseRequest());
        else if (!finished)
            f->hide();
    });
    m_forms[number] = f;
    return f;
}

void Design::UnloadForm(int number)
{
    SatelliteForm *f = loadedForm(number);
    if (!f)
        return;
    m_forms.erase(number);
    f->hide();
    f->deleteLater();
}

void Design::SynchForms(int formNumber, int newState)
{
    const FormInfo *info = formInfo(formNumber);
    if (!info || formNumber == 1)
        return; // no caller passes another number
    Tool *tool = ActiveBar1->tool(QStringLiteral("popViewForms"), QString::fromLatin1(info->tool));
    const int state = WindowStates[formNumber];

    auto show = [&](bool place) {
        SatelliteForm *f = Form(formNumber);
        if (place) {
            float left = 0, top = 0;
            if (firstPlace(formNumber, float(ScreenWidth()), float(ScreenHeight()), float(Width(f)),
                           float(Height(f)), left, top))
                Move(f, static_cast<int>(left), static_cast<int>(top));
        }
        WindowStates[formNumber] = 4;
        if (tool)
            tool->setChecked(true);
        f->raise();
        if (info->modal) {
            ui().runModal(f, QString::fromLatin1(info->name));
            // A dialog closed without its close handler still counts as closed.
            if (WindowStates[formNumber] == 4)
                SynchForms(formNumber, f->CloseRequest());
        } else {
            f->show();
            f->raise();
        }
    };
    auto hide = [&](int as) {
        if (SatelliteForm *f = loadedForm(formNumber))
            f->hide();
        if (tool)
            tool->setChecked(false);
        WindowStates[formNumber] = as;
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
            WindowStates[formNumber] = 0;
            if (tool)
                tool->setChecked(false);
            UnloadForm(formNumber);
        } else if (newState == 1 || newState == 2) {
            hide(newState);
        } else if (newState == 4) {
            show(false);
        }
        break;
    default: break;
    }

    // Whatever the request changed, even nothing.
    FormSynched(formNumber, newState);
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

DesignForm::DesignForm(Design &design, int formNumber, const QString &title, int closeRequest)
    : SatelliteForm(design, formNumber, title, closeRequest), m_design(design)
{
}

PlaceholderForm::PlaceholderForm(tw::Host &host, int formNumber, const QString &title, int closeRequest)
    : SatelliteForm(host, formNumber, title, closeRequest)
{
    Move(this, 0, 0, 4800, 3000);
}
