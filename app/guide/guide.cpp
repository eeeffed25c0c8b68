// The guide's drawing and the details dispatcher: the study is read into the
// guide's model, the model decides, and the result is written onto the panels.
#include "guide.h"

#include "forms/geometry.h"
#include "guide/model/details.h"
#include "guideforms.h"
#include "guidestudy.h"
#include "host/gridcontrols.h"
#include "host/host.h"
#include "host/satellites.h"

#include <QPushButton>
#include <QTabWidget>

using namespace tw;
using namespace tw::guide;

namespace {
QString q(const std::string &s) { return QString::fromStdString(s); }

tw::Tool *band1Tool(Host &host, const char *name)
{
    CommandBar *bar = host.controls().ActiveBar1;
    return bar ? bar->tool(QStringLiteral("Band1"), QString::fromLatin1(name)) : nullptr;
}

// Places a wizard window and the guide panel side by side near the bottom.
void placeBesideGuide(Host &host, WindowId window)
{
    QWidget *w = host.loadedForm(window);
    QWidget *tips = host.loadedForm(tw::WindowId::frmTips);
    if (!w || !tips)
        return;
    setTop(w, ScreenHeight() - Height(w) - 1000);
    if (ScreenWidth() / 2 > Left(tips)) {
        setLeft(tips, 1000);
        setLeft(w, Width(tips) + Left(tips) + 1000);
    } else {
        setLeft(w, 1000);
        setLeft(tips, Width(w) + Left(w) + 1000);
    }
}
} // namespace

Guide::Guide(Host &host) : host(host) {}

GuideDesign Guide::guideDesign()
{
    GuideDesign g = guideDesignOf(host.CurrentStudy(), host.satellites().varianceModel());
    if (Tool *t = band1Tool(host, "gfrmOptimal")) {
        g.optimalToolChecked = t->Checked();
        g.optimalToolCaption = t->Caption();
    }
    if (Tool *t = band1Tool(host, "gfrmMDES")) {
        g.mdesToolChecked = t->Checked();
        g.mdesToolCaption = t->Caption();
    }
    // The wizard's next step is Compute or Paste while either shows; with
    // both gone only Reset is left.
    Satellites &others = host.satellites();
    others.optimalWizardNextStep(g.optimalComputeOrResetVisible, g.optimalStatus);
    others.optimalMdesStatusLine(g.mdesStatus);
    return g;
}

void Guide::GetTip(int &currTip, int &change) { tw::guide::GetTip(guideDesign(), currTip, change); }

void Guide::runGuideEffect(Effect e)
{
    QString title, text;
    switch (e) {
    case Effect::ShowICC: host.satellites().varianceShowICC(true); break;
    case Effect::HideICC: host.satellites().varianceShowICC(false); break;
    case Effect::DetailsLevels: GetDetails(ColLevels, 2, title, text, 0); break;
    case Effect::DetailsRole: GetDetails(ColRole, 2, title, text, 0); break;
    case Effect::EnsureOptimal:
        if (Tool *t = band1Tool(host, "gfrmOptimal"); t && !t->Checked()) {
            t->setChecked(true);
            host.satellites().optimalDisplayOptions();
            host.SynchForms(tw::WindowId::frmOptimal, 4);
        }
        break;
    case Effect::PlaceOptimal: placeBesideGuide(host, WindowId::frmOptimal); break;
    case Effect::ShowOptimal: host.SynchForms(tw::WindowId::frmOptimal, 4); break;
    case Effect::HideOptimal: host.SynchForms(tw::WindowId::frmOptimal, 1); break;
    case Effect::ShowMDES: host.SynchForms(tw::WindowId::frmMDES, 4); break;
    case Effect::PlaceMDES: placeBesideGuide(host, WindowId::frmMDES); break;
    case Effect::HideMDES: host.SynchForms(tw::WindowId::frmMDES, 1); break;
    }
}

void Guide::dotips(int change)
{
    SharedState &st = host.state();
    GridControls &ui = host.controls();
    TipSectionStart = kTipSectionStart;
    TipStyle = 1;
    if (change == 4)
        change = 0;
    auto *tips = host.FormAs<frmTips>(tw::WindowId::frmTips);
    if (!tips)
        return;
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

    const int asked = change;
    GetTip(st.TipFrame, change);
    const bool moved = asked != 0 || change != 0 || st.TipFrame != TipFrameDrawn;
    TipFrameDrawn = st.TipFrame;

    const int L = st.NumLevels >= 1 && st.NumLevels <= 4 ? st.NumLevels : 1;
    host.DrawHighlightBox(false, 1, 60, 60, 125, ui.txtName(L), ui.txtName(1));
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
        for (Effect e : FrameEffects(guideDesign(), st.TipFrame))
            runGuideEffect(e);
    const FrameContent c = BuildFrame(guideDesign(), st.TipFrame);
    if (c.style == 2) {
        TipStyle = 2;
        setTag(tips->cmdPDF, q(c.docTag));
        setTag(tips->cmdVideo, q(c.docTag));
    } else if (c.drawn) {
        tips->frmClusterWizpnlTitle->setCaption(q(c.title));
        setTag(modify, q(c.modifyTag));
        tips->setModifyCaption(q(c.modifyCaption));
        if (c.highlight)
            host.DrawHighlightBox(true, 1, 60, 60, 125, host.control(q(c.highlight->first), c.highlight->firstRow),
                                  host.control(q(c.highlight->last), c.highlight->lastRow));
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
        tips->setStyleSheet(QString());
        tips->frmClusterWizpnlTips->setCaption(q(c.text));
        if (c.optionGroup)
            tips->placeDataTypes();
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
        s->setBackColor(fromRGB(st.PanelColors[0]));
        s->setAlignment(7);
        s->setForeColor(QColor(244, 252, 88));
        QFont f(QStringLiteral("Candara"));
        f.setPointSizeF(20);
        s->setFont(f);
        tips->setStyleSheet(QStringLiteral("frmTips { background-color: %1; }").arg(fromRGB(st.PanelColors[0]).name()));
        modify->hide();
        tips->cmdPDF->setVisible(!Tag(tips->cmdPDF).isEmpty());
        tips->cmdVideo->setVisible(!Tag(tips->cmdVideo).isEmpty());
    }
}

void Guide::MarkGuideOutcome(int option)
{
    if (auto *tips = host.FormAs<frmTips>(tw::WindowId::frmTips); tips && tips->optdatatype.loaded(option))
        tips->optdatatype(option)->setValue(true);
}

void Guide::GuideFormSynched(WindowId window, int newState)
{
    if (window != WindowId::frmTips)
        return;
    if (newState == 3 || newState == 4)
        dotips(0);
    else {
        const SharedState &st = host.state();
        GridControls &ui = host.controls();
        host.DrawHighlightBox(false, 1, 60, 60, 125,
                              ui.txtName(st.NumLevels >= 1 && st.NumLevels <= 4 ? st.NumLevels : 1), ui.txtName(1));
    }
}

void Guide::RefreshDetails()
{
    SharedState &st = host.state();
    // A cell of a level that no longer exists is forgotten.
    if (st.DetailsLevel > st.NumLevels) {
        st.DetailsLevel = 0;
        st.DetailsCol = 0;
    }
    QString title, text;
    GetDetails(st.DetailsCol, st.DetailsLevel, title, text, 0);
}

void Guide::GetDetails(int col, int level, QString &title, QString &text, int force)
{
    SharedState &st = host.state();
    auto *w = host.FormAs<frmDetails>(tw::WindowId::frmDetails);
    if (!w)
        return;
    w->pnlCover->hide();
    if (col != st.DetailsCol)
        w->selectFirstPage();
    st.DetailsCol = col;
    st.DetailsLevel = level;
    if (col == 0) {
        w->showCover();
        return;
    }
    const DetailsTexts t = BuildDetails(guideDesign(), col, level);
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
    QFont f = w->xDesc(1)->font();
    f.setPointSizeF(definitionPointSize(col, st.NumLevels));
    w->xDesc(1)->setFont(f);
    if (force == -1)
        host.SynchForms(tw::WindowId::frmDetails, 4);
    title = q(t.yWiz);
    text = q(t.xWiz);
}
