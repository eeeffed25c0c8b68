// The guide's drawing and the details dispatcher as the main window runs
// them: the design is read into the guide's model, the model decides, and
// the result is written onto the panels.
#include "mainwindow/design.h"

#include "optimal/frmmdes.h"
#include "forms/geometry.h"
#include "guide/model/details.h"
#include "guide/model/guide_frames.h"
#include "guideforms.h"
#include "optimal/frmoptimal.h"

#include <QPushButton>
#include <QTabWidget>

using namespace tw;
using namespace tw::guide;

namespace {
QString q(const std::string &s) { return QString::fromStdString(s); }

tw::Tool *band1Tool(Design &d, const char *name)
{
    return d.ActiveBar1 ? d.ActiveBar1->tool(QStringLiteral("Band1"), QString::fromLatin1(name)) : nullptr;
}

// Places a wizard window and the guide panel side by side near the bottom.
void placeBesideGuide(Design &d, int formNumber)
{
    QWidget *w = d.loadedForm(formNumber);
    QWidget *tips = d.loadedForm(12);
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

GuideDesign Design::guideDesign()
{
    GuideDesign g;
    g.numLevels = NumLevels;
    g.randomizedAt = RandomizedAt;
    g.dataType = DataType;
    g.dType = DType;
    g.binaryType = BinaryType;
    g.iccMetric = IccMetric;
    g.tauSqMetric = TauSqMetric;
    g.iccViewMode = IccViewMode;
    g.levelNames = LevelNames;
    g.groupNames = GroupNames;
    for (int k = 1; k <= 4; ++k) {
        if (!txtNT.loaded(k))
            continue;
        tw::guide::LevelValues &v = g.levels[static_cast<size_t>(k)];
        v = {txtNT(k)->Value(),   txtNC(k)->Value(),    txtNB(k)->Value(),
             txtModel(k)->Value(), txtQ(k)->Value(),     txtRsq(k)->Value(),
             txtCostT(k)->Value(), txtCostC(k)->Value(), txtCostB(k)->Value()};
    }
    // Both scales return d as entered for the scale it was entered on.
    g.currentD = txtd ? txtd->Value() : 0;
    auto caption = [](const CaptionPanel *p) { return p ? p->Caption() : QString(); };
    g.pnld = caption(pnlD);
    g.pnlPrev = caption(pnlPrev);
    g.SSPanel10 = caption(SSPanel10);
    g.pnlOR = caption(pnlOR);
    g.pnlRD = caption(pnlRD);
    g.alpha = txtAlpha ? txtAlpha->Value() : 0;
    g.tails = txtTails ? static_cast<int>(txtTails->Value()) : 0;
    g.mean = txtMean ? txtMean->Value() : 0;
    g.meanDecimals = txtMean ? txtMean->FmtDecDigits() : 0;
    g.reqPower = ReqPower;
    g.validICC = ValidICC[0];
    g.validTauSq = ValidTauSq[0];
    g.iccInsert = [this](int row, int col, bool points) { return satellites().GetInsertICC(row, col, points); };
    g.tauInsert = [this](int row, int col) { return satellites().GetInsertTauSq(row, col); };
    g.currency = [this](long long amount) { return ReFormatCurrency(static_cast<std::int32_t>(amount)); };
    if (Tool *t = band1Tool(*this, "gfrmOptimal")) {
        g.optimalToolChecked = t->Checked();
        g.optimalToolCaption = t->Caption();
    }
    if (Tool *t = band1Tool(*this, "gfrmMDES")) {
        g.mdesToolChecked = t->Checked();
        g.mdesToolCaption = t->Caption();
    }
    // The wizard's next step is Compute or Paste while either shows; with
    // both gone only Reset is left.
    if (auto *opt = qobject_cast<frmOptimal *>(loadedForm(17))) {
        g.optimalComputeOrResetVisible = !opt->cmdOpt(2)->isHidden() || !opt->cmdOpt(3)->isHidden();
        g.optimalStatus = opt->pnlOptimalInner->Caption();
    }
    if (auto *mdes = qobject_cast<frmMDES *>(loadedForm(18)))
        g.mdesStatus = mdes->pnlMDES(0)->Caption();
    return g;
}

void Design::GetTip(int &currTip, int &change) { tw::guide::GetTip(guideDesign(), currTip, change); }

void Design::runGuideEffect(Effect e)
{
    QString title, text;
    switch (e) {
    case Effect::ShowICC: satellites().ShowICC(true); break;
    case Effect::HideICC: satellites().ShowICC(false); break;
    case Effect::DetailsLevels: GetDetails(ColLevels, 2, title, text, 0); break;
    case Effect::DetailsRole: GetDetails(ColRole, 2, title, text, 0); break;
    case Effect::EnsureOptimal:
        if (Tool *t = band1Tool(*this, "gfrmOptimal"); t && !t->Checked()) {
            t->setChecked(true);
            DisplayOptimalOptions();
            SynchForms(17, 4);
        }
        break;
    case Effect::PlaceOptimal: placeBesideGuide(*this, 17); break;
    case Effect::ShowOptimal: SynchForms(17, 4); break;
    case Effect::HideOptimal: SynchForms(17, 1); break;
    case Effect::ShowMDES: SynchForms(18, 4); break;
    case Effect::PlaceMDES: placeBesideGuide(*this, 18); break;
    case Effect::HideMDES: SynchForms(18, 1); break;
    }
}

void Design::dotips(int change)
{
    TipSectionStart = kTipSectionStart;
    TipStyle = 1;
    if (change == 4)
        change = 0;
    auto *tips = FormAs<frmTips>(12);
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
    GetTip(TipFrame, change);
    const bool moved = asked != 0 || change != 0 || TipFrame != TipFrameDrawn;
    TipFrameDrawn = TipFrame;

    const int L = NumLevels >= 1 && NumLevels <= 4 ? NumLevels : 1;
    DrawHighlightBox(false, 1, 60, 60, 125, txtName(L), txtName(1));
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
        for (Effect e : FrameEffects(guideDesign(), TipFrame))
            runGuideEffect(e);
    const FrameContent c = BuildFrame(guideDesign(), TipFrame);
    if (c.style == 2) {
        TipStyle = 2;
        setTag(tips->cmdPDF, q(c.docTag));
        setTag(tips->cmdVideo, q(c.docTag));
    } else if (c.drawn) {
        tips->frmClusterWizpnlTitle->setCaption(q(c.title));
        setTag(modify, q(c.modifyTag));
        tips->setModifyCaption(q(c.modifyCaption));
        if (c.highlight)
            DrawHighlightBox(true, 1, 60, 60, 125, control(q(c.highlight->first), c.highlight->firstRow),
                             control(q(c.highlight->last), c.highlight->lastRow));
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
        s->setBackColor(fromRGB(PanelColors[0]));
        s->setAlignment(7);
        s->setForeColor(QColor(244, 252, 88));
        QFont f(QStringLiteral("Candara"));
        f.setPointSizeF(20);
        s->setFont(f);
        tips->setStyleSheet(QStringLiteral("frmTips { background-color: %1; }").arg(fromRGB(PanelColors[0]).name()));
        modify->hide();
        tips->cmdPDF->setVisible(!Tag(tips->cmdPDF).isEmpty());
        tips->cmdVideo->setVisible(!Tag(tips->cmdVideo).isEmpty());
    }
}

void Design::GuideFormSynched(int formNumber, int newState)
{
    if (formNumber != 12)
        return;
    if (newState == 3 || newState == 4)
        dotips(0);
    else
        DrawHighlightBox(false, 1, 60, 60, 125, txtName(NumLevels >= 1 && NumLevels <= 4 ? NumLevels : 1),
                         txtName(1));
}

void Design::RefreshDetails()
{
    // A cell of a level that no longer exists is forgotten.
    if (DetailsLevel > NumLevels) {
        DetailsLevel = 0;
        DetailsCol = 0;
    }
    QString title, text;
    GetDetails(DetailsCol, DetailsLevel, title, text, 0);
}

void Design::GetDetails(int col, int level, QString &title, QString &text, int force)
{
    auto *w = FormAs<frmDetails>(3);
    if (!w)
        return;
    w->pnlCover->hide();
    if (col != DetailsCol)
        w->selectFirstPage();
    DetailsCol = col;
    DetailsLevel = level;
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
    f.setPointSizeF(definitionPointSize(col, NumLevels));
    w->xDesc(1)->setFont(f);
    if (force == -1)
        SynchForms(3, 4);
    title = q(t.yWiz);
    text = q(t.xWiz);
}
