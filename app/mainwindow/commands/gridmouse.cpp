// The mouse on the grid cells, the effect-size and result panels and the
// column headers: details, the guide, and the pop-up band of each cell.
#include "mainwindow/design.h"

#include "commands/model/mousemap.h"
#include "mainwindow/grid/commandsupport.h"

#include "forms/controls.h"
#include "forms/format.h"

#include <QEvent>
#include <QMouseEvent>
#include <functional>

using namespace tw;
namespace model = tw::commands;
using cmdsupport::q;

namespace {

// A double-click reaches its handler, not the press handler a second time.
class DoubleClickRelay : public QObject {
public:
    // The watched widget is the relay's parent, so Qt deletes the relay with it; callers can
    // create one with new and keep no pointer.
    DoubleClickRelay(QWidget *watched, std::function<void()> handler)
        : QObject(watched), m_handler(std::move(handler))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::MouseButtonDblClick)
            return false;
        if (static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton)
            m_handler();
        // Returning true stops the event here. Otherwise QWidget's default double-click handling
        // would call the press handler again. A double-click of another button is swallowed too,
        // without running the handler.
        return true;
    }

private:
    std::function<void()> m_handler;
};

// A click or double-click on a grid cell: its details, then the variance
// window it leads to. A double-click always forces the details.
void cellDetails(Design &d, const QString &cell, int level, bool doubleClick)
{
    // EditBusy is also held while a tool command runs, so clicks that arrive during one are
    // dropped.
    if (d.EditBusy)
        return;
    const model::CellMouse *c = model::FindGridCell(cmdsupport::s(cell));
    if (!c)
        return;
    QString title, text;
    // The test reads as (doubleClick || clickForces) ? -1 : 0, so a single click forces the
    // details only on cells whose table entry says so.
    d.satellites().guideGetDetails(c->detailsCode, level, title, text, doubleClick || c->clickForces ? -1 : 0);
    if (c->after == model::AfterClick::ShowIcc)
        d.satellites().varianceShowICC(true);
    else if (c->after == model::AfterClick::ShowTauSq)
        d.satellites().varianceShowTauSq(true);
}

} // namespace

// Brings the guide to a section and then asks for the matching details. TipFrame is shared state
// and must hold the section's first frame before guideDotips is called. A section outside the 12
// entries leaves TipFrame as it was, and the guide is still called.
void Design::GuideStep(int section, int detailsCode)
{
    SynchForms(tw::WindowId::frmTips, 4);
    const std::array<int, 12> &starts = satellites().guideTipSectionStart();
    if (section >= 0 && section < static_cast<int>(starts.size()))
        TipFrame = starts[static_cast<size_t>(section)];
    satellites().guideDotips(0);
    // The two strings only serve the reference parameters; nothing here reads them afterwards.
    QString title, text;
    satellites().guideGetDetails(detailsCode, 0, title, text, 0);
}

void Design::CellClick(const QString &cell, int level)
{
    cellDetails(*this, cell, level, false);
}

void Design::CellDblClick(const QString &cell, int level)
{
    cellDetails(*this, cell, level, true);
}

// Only the right button (2) acts here; the left one reaches CellClick through the panel's clicked
// signal.
void Design::CellMouseDown(const QString &cell, int level, int button, int shift, QPoint posTwips)
{
    (void)shift;
    (void)posTwips;
    if (EditBusy || button != 2)
        return;
    const model::CellMouse *c = model::FindGridCell(cmdsupport::s(cell));
    if (!c)
        return;
    // A cell that carries level names opens their dialog instead of a pop-up band. For other cells
    // the band depends on the level as well as the cell.
    if (c->rightEditsNames)
        satellites().scenariosEditLevelNames();
    else
        PopupBand(q(model::CellBand(*c, level)));
}

// The left button acts only on panels of the effect-size row, where it moves the guide; the right
// button opens the panel's band on any panel in the table.
void Design::PanelMouseDown(const QString &panel, int button)
{
    if (EditBusy)
        return;
    const model::PanelMouse *p = model::FindPanel(cmdsupport::s(panel));
    if (!p)
        return;
    if (button == 1 && p->effectSizeRow)
        GuideStep(model::SecEffectSize, model::kEffectSizeDetails);
    else if (button == 2)
        PopupBand(q(p->band));
}

void Design::PanelDblClick(const QString &panel)
{
    if (EditBusy)
        return;
    const model::PanelMouse *p = model::FindPanel(cmdsupport::s(panel));
    if (!p || !p->effectSizeRow)
        return;
    // Qt delivers a press before the double-click, so GuideStep has normally run already with
    // force 0. This call asks for the same details with force -1.
    QString title, text;
    satellites().guideGetDetails(model::kEffectSizeDetails, 0, title, text, -1);
}

// The header's table entry supplies the guide section and the details code, so a left press
// follows the same path as an effect-size panel.
void Design::HeaderMouseDown(int index, int button)
{
    if (EditBusy)
        return;
    const model::HeaderMouse *h = model::FindHeader(index);
    if (!h)
        return;
    if (button == 1)
        GuideStep(h->section, h->detailsCode);
    else if (button == 2) {
        if (h->rightEditsNames)
            satellites().scenariosEditLevelNames();
        else
            PopupBand(q(h->band));
    }
}

void Design::AlphaTailsMouseDown(int button)
{
    if (EditBusy)
        return;
    // Unlike GuideStep, this moves the guide without asking for details.
    if (button == 1) {
        SynchForms(tw::WindowId::frmTips, 4);
        TipFrame = satellites().guideTipSectionStart()[model::SecAlphaTails];
        satellites().guideDotips(0);
    } else if (button == 2) {
        PopupBand(QStringLiteral("popAlpha"));
    }
}

void Design::PowerTooltip(CaptionPanel *panel)
{
    const QString five(5, u' ');
    const char16_t *format = panel == pnlPower ? u"0.000000000" : u"0.0000000";
    panel->setToolTip(five + QStringLiteral("Power = ") + formatNumber(m_study.calc.txtPower, format) + five);
}

// The name and index are captured by value because the handlers outlive this call. The name is the
// key FindGridCell looks up, so it must match the mouse table.
void Design::WireCell(CaptionPanel *p, const QString &name, int i)
{
    connect(p, &CaptionPanel::clicked, this, [this, name, i] { CellClick(name, i); });
    connect(p, &CaptionPanel::mouseDown, this,
            [this, name, i](int button, int shift, QPoint pos) { CellMouseDown(name, i, button, shift, pos); });
    new DoubleClickRelay(p, [this, name, i] { CellDblClick(name, i); });
}

// Run this once, after the panels are created: a panel that is null or not loaded is skipped and
// gets no handlers, and a second run would connect every handler twice.
void Design::WireCommandControls()
{
    WireSpinButtons();

    // The effect-size and result panels.
    const std::pair<const char *, CaptionPanel *> singles[] = {
        {"pnlExplainES", pnlExplainES}, {"pnld", pnlD},          {"pnldW", pnldW},
        {"pnldT", pnldT},               {"pnlOR", pnlOR},        {"pnlRR", pnlRR},
        {"pnlRD", pnlRD},               {"pnlP2", pnlP2},        {"pnlPrev", pnlPrev},
        {"pnlPower", pnlPower},         {"pnlPowerOuter", pnlPowerOuter}, {"pnlPowerBar", pnlPowerBar},
        {"pnlCostOuter", pnlCostOuter}, {"pnlCostBar", pnlCostBar}, {"pnlCost", pnlCost}};
    // The string, not the pointer, decides what a panel does, since FindPanel searches by it. It
    // need not equal the member's name: pnlD is wired as "pnld".
    auto wirePanel = [this](CaptionPanel *p, const QString &name) {
        connect(p, &CaptionPanel::mouseDown, this,
                [this, name](int button, int, QPoint) { PanelMouseDown(name, button); });
        new DoubleClickRelay(p, [this, name] { PanelDblClick(name); });
    };
    // All elements of this array share one name, so the handlers cannot tell which of them was
    // pressed.
    for (int k = 0; k < pnlesOuter.size(); ++k)
        if (pnlesOuter.loaded(k))
            wirePanel(pnlesOuter(k), QStringLiteral("pnlesOuter"));
    for (const auto &[name, panel] : singles)
        if (panel)
            wirePanel(panel, QString::fromLatin1(name));
    // The pointer is passed along because PowerTooltip chooses its number format by panel.
    for (CaptionPanel *p : {pnlPower, pnlPowerOuter, pnlPowerBar})
        if (p)
            connect(p, &CaptionPanel::mouseEnter, this, [this, p](int, int, QPoint) { PowerTooltip(p); });

    // The column headers.
    for (int i = 0; i < SSPanel1.size(); ++i)
        if (SSPanel1.loaded(i))
            connect(SSPanel1(i), &CaptionPanel::mouseDown, this,
                    [this, i](int button, int, QPoint) { HeaderMouseDown(i, button); });

    if (pnlAlphaTails)
        connect(pnlAlphaTails, &CaptionPanel::mouseDown, this,
                [this](int button, int, QPoint) { AlphaTailsMouseDown(button); });
}
