// The guide's drawing and the details dispatcher: the study is read into the
// guide's model, the model decides, and the result is written onto the panels.
#include "guide.h"

#include "forms/geometry.h"
#include "guide/model/details.h"
#include "guideforms.h"
#include "guidestudy.h"

#include <QPushButton>
#include <QTabWidget>

using namespace tw;
using namespace tw::guide;

namespace {
QString q(const std::string &s) { return QString::fromStdString(s); }

// Places a wizard window and the guide panel side by side near the bottom.
void placeBesideGuide(GuidePort &port, WindowId window)
{
    // If either window is not loaded, neither is moved.
    QWidget *w = port.loadedForm(window);
    QWidget *tips = port.loadedForm(tw::WindowId::frmTips);
    if (!w || !tips)
        return;
    setTop(w, ScreenHeight() - Height(w) - 1000);
    // The guide goes to the left side if its left edge lies in the left half of the screen,
    // otherwise to the right of the other window. The leftmost window is moved first because the
    // second position reads its new left: a guide 7280 wide goes to 1000 and the window to 9280.
    if (ScreenWidth() / 2 > Left(tips)) {
        setLeft(tips, 1000);
        setLeft(w, Width(tips) + Left(tips) + 1000);
    } else {
        setLeft(w, 1000);
        setLeft(tips, Width(w) + Left(w) + 1000);
    }
}
} // namespace

Guide::Guide(std::unique_ptr<GuidePort> port) : m_port(std::move(port)) {}

// More than a getter: each call reads the study afresh and also updates the band's tools, the
// wizard's next step and the status line.
GuideDesign Guide::guideDesign()
{
    GuideDesign g = guideDesignOf(m_port->study(), m_port->varianceModel());
    m_port->band1Tool(QStringLiteral("gfrmOptimal"), g.optimalToolChecked, g.optimalToolCaption);
    m_port->band1Tool(QStringLiteral("gfrmMDES"), g.mdesToolChecked, g.mdesToolCaption);
    // The wizard's next step is Compute or Paste while either shows; with
    // both gone only Reset is left.
    m_port->optimalWizardNextStep(g.optimalComputeOrResetVisible, g.optimalStatus);
    m_port->optimalMdesStatusLine(g.mdesStatus);
    return g;
}

void Guide::GetTip(int &currTip, int &change) { tw::guide::GetTip(guideDesign(), currTip, change); }

void Guide::runGuideEffect(Effect e)
{
    // GetDetails demands both strings, but here only its refill of the details window counts; they
    // are dropped.
    QString title, text;
    switch (e) {
    case Effect::ShowICC: m_port->showICC(true); break;
    case Effect::HideICC: m_port->showICC(false); break;
    case Effect::DetailsLevels: GetDetails(ColLevels, 2, title, text, 0); break;
    case Effect::DetailsRole: GetDetails(ColRole, 2, title, text, 0); break;
    case Effect::EnsureOptimal: m_port->ensureOptimal(); break;
    case Effect::PlaceOptimal: placeBesideGuide(*m_port, WindowId::frmOptimal); break;
    case Effect::ShowOptimal: m_port->synchForms(tw::WindowId::frmOptimal, 4); break;
    case Effect::HideOptimal: m_port->synchForms(tw::WindowId::frmOptimal, 1); break;
    case Effect::ShowMDES: m_port->synchForms(tw::WindowId::frmMDES, 4); break;
    case Effect::PlaceMDES: placeBesideGuide(*m_port, WindowId::frmMDES); break;
    case Effect::HideMDES: m_port->synchForms(tw::WindowId::frmMDES, 1); break;
    }
}

// Draws the guide's frame, moving first if asked: the buttons pass -1 for Back and 1 for Next,
// while 0 redraws. GetTip settles the frame, FrameEffects names the windows to open, close or
// place, and BuildFrame supplies what is written. The controls are reset to a common state before
// that, so the later steps set only what the frame needs.
void Guide::dotips(int change)
{
    TipSectionStart = kTipSectionStart;
    TipStyle = 1;
    if (change == 4)
        change = 0;
    auto *tips = qobject_cast<frmTips *>(m_port->form(tw::WindowId::frmTips));
    if (!tips)
        return;
    // Hidden at the start of each drawing and shown again below only when the frame has an option
    // group.
    for (int i = 0; i < 3; ++i)
        if (tips->pnlDataType.loaded(i))
            tips->pnlDataType(i)->hide();
    setTag(tips->cmdPDF, QString());
    setTag(tips->cmdVideo, QString());
    QPushButton *modify = tips->frmClusterWizbutton(0), *back = tips->frmClusterWizbutton(2),
                *next = tips->frmClusterWizbutton(3), *details = tips->cmdDetails(1);
    for (QPushButton *b : {modify, details, back, next})
        b->setEnabled(true);
    tips->frmClusterWizpnlTips->setForeColor(Qt::black);

    // GetTip takes change by reference and may alter it, so the request is kept for the test
    // below.
    const int asked = change;
    int frame = m_port->tipFrame();
    GetTip(frame, change);
    m_port->setTipFrame(frame);
    // TipFrameDrawn starts at -1, so a first drawing of frame 0 counts as a move even with change
    // 0.
    const bool moved = asked != 0 || change != 0 || frame != TipFrameDrawn;
    TipFrameDrawn = frame;

    m_port->hideHighlight();
    back->show();
    next->show();
    modify->hide();
    details->hide();
    setWidth(modify, 3000);
    setTag(modify, QString());
    modify->setText(QString());
    tips->cmdPDF->move(modify->pos());
    tips->cmdVideo->move(details->x(), modify->y());

    // The frame's windows are opened, closed and placed when the user moves
    // onto it, not again on every redraw.
    if (moved)
        for (Effect e : FrameEffects(guideDesign(), m_port->tipFrame()))
            runGuideEffect(e);
    // The design is built again because the effects may have changed what it reads.
    const FrameContent c = BuildFrame(guideDesign(), m_port->tipFrame());
    // A section page carries one document tag, which serves both the PDF and the video button.
    if (c.style == 2) {
        TipStyle = 2;
        setTag(tips->cmdPDF, q(c.docTag));
        setTag(tips->cmdVideo, q(c.docTag));
    } else if (c.drawn) {
        tips->frmClusterWizpnlTitle->setCaption(q(c.title));
        setTag(modify, q(c.modifyTag));
        tips->setModifyCaption(q(c.modifyCaption));
        if (c.highlight)
            m_port->showHighlight(q(c.highlight->first), c.highlight->firstRow, q(c.highlight->last),
                               c.highlight->lastRow);
        if (c.optionGroup)
            tips->pnlDataType(0)->show();
    }
    if (c.backHidden)
        back->hide();

    if (TipStyle == 1) {
        tips->frmClusterWizpnlTitle->show();
        tips->frmClusterWizpnlTips->show();
        tips->frmClusterWizLine1->show();
        tips->pnlSection->hide();
        // Drops the background colour that an earlier section page left.
        tips->setStyleSheet(QString());
        tips->frmClusterWizpnlTips->setCaption(q(c.text));
        // Placed after the caption is set, because placeDataTypes measures that text.
        if (c.optionGroup)
            tips->placeDataTypes();
        // The tag names the band that Modify opens, so without one the button has nothing to do.
        modify->setVisible(!Tag(modify).isEmpty());
        tips->cmdPDF->hide();
        tips->cmdVideo->hide();
    } else {
        tips->frmClusterWizpnlTitle->hide();
        tips->frmClusterWizpnlTips->hide();
        tips->frmClusterWizLine1->hide();
        CaptionPanel *s = tips->pnlSection;
        s->show();
        s->setCaption(q(c.text));
        s->setBackColor(fromRGB(m_port->sectionColor()));
        s->setAlignment(7);
        s->setForeColor(QColor(244, 252, 88));
        QFont f(QStringLiteral("Candara"));
        f.setPointSizeF(20);
        s->setFont(f);
        // The type selector colours the form without passing the colour on to its child panels.
        tips->setStyleSheet(QStringLiteral("frmTips { background-color: %1; }").arg(fromRGB(m_port->sectionColor()).name()));
        modify->hide();
        tips->cmdPDF->setVisible(!Tag(tips->cmdPDF).isEmpty());
        tips->cmdVideo->setVisible(!Tag(tips->cmdVideo).isEmpty());
    }
}

void Guide::MarkGuideOutcome(int option)
{
    if (auto *tips = qobject_cast<frmTips *>(m_port->form(tw::WindowId::frmTips)); tips && tips->optdatatype.loaded(option))
        tips->optdatatype(option)->setValue(true);
}

void Guide::GuideFormSynched(WindowId window, int newState)
{
    if (window != WindowId::frmTips)
        return;
    // States 3 and 4 redraw the frame without a move; in the others the highlight is taken away.
    if (newState == 3 || newState == 4)
        dotips(0);
    else
        m_port->hideHighlight();
}

// If level 4 was explained and the study now has 3 levels, the cell becomes (0, 0) and GetDetails
// shows the cover.
void Guide::RefreshDetails()
{
    // A cell of a level that no longer exists is forgotten.
    if (m_port->detailsLevel() > m_port->numLevels())
        m_port->setDetailsCell(0, 0);
    QString title, text;
    GetDetails(m_port->detailsCol(), m_port->detailsLevel(), title, text, 0);
}

// title and text are filled only at the end: without a details window, or for column 0, they
// return as they came. A force of -1 also shows the window; other values just refill it.
void Guide::GetDetails(int col, int level, QString &title, QString &text, int force)
{
    auto *w = qobject_cast<frmDetails *>(m_port->form(tw::WindowId::frmDetails));
    if (!w)
        return;
    w->pnlCover->hide();
    // Compared before setDetailsCell overwrites the stored column. A new column starts on the
    // first page, while another level of the same column keeps the open page.
    if (col != m_port->detailsCol())
        w->selectFirstPage();
    m_port->setDetailsCell(col, level);
    if (col == 0) {
        w->showCover();
        return;
    }
    const DetailsTexts t = BuildDetails(guideDesign(), col, level);
    // The order must match the page order in frmDetails. Report has a text but no heading and no
    // page button, hence 6 against 7.
    const std::string *heads[6] = {&t.yGeneral, &t.yDef, &t.yRange, &t.yImpact, &t.yCurrent, &t.yModify};
    const std::string *texts[7] = {&t.xGeneral, &t.xDef,    &t.xRange, &t.xImpact,
                                   &t.xCurrent, &t.xModify, &t.xReport};
    for (int i = 0; i < 6; ++i)
        w->yDesc(i)->setCaption(q(*heads[i]));
    for (int i = 0; i < 7; ++i) {
        w->xDesc(i)->setCaption(q(*texts[i]));
        w->tabDetails->setTabEnabled(i, !texts[i]->empty());
        if (i < 6)
            w->Command1(i)->setVisible(!texts[i]->empty());
    }
    // Only the Definition page changes its size with the column and the number of levels; starting
    // from its current font keeps the family.
    QFont f = w->xDesc(1)->font();
    f.setPointSizeF(definitionPointSize(col, m_port->numLevels()));
    w->xDesc(1)->setFont(f);
    if (force == -1)
        m_port->synchForms(tw::WindowId::frmDetails, 4);
    title = q(t.yWiz);
    text = q(t.xWiz);
}
