// The graph guide: the step moved and drawn from the window's current state.
#include "xplot.h"

#include "graph/chart/graphchart.h"
#include "mainwindow/design.h"

#include "forms/commandbar.h"
#include "forms/geometry.h"
#include "guide/guideforms.h"

#include <QPushButton>

using namespace tw;
using namespace tw::graphwin;

QString xPlot::CheckedCaption(const QString &band) const
{
    QString caption;
    if (const Band *b = ActiveBar1->band(band))
        for (const Tool *t : b->tools())
            if (t->Checked())
                caption = t->Caption();
    return caption;
}

void xPlot::dotips(int change)
{
    if (!ActiveBar1)
        return;
    Design &d = m_design;
    GuideInputs in;
    in.xCaption = CheckedCaption(QStringLiteral("popXAxis")).toStdString();
    in.seriesCaption = CheckedCaption(QStringLiteral("popLAxis")).toStdString();
    in.manualRange = d.Graph.XRange[size_t(std::clamp(d.Graph.XCode, 0, tw::powergraph::kVarCodes - 1))].mode == 1;
    in.detailsOn = Checked(QStringLiteral("Band1"), QStringLiteral("Display on"));
    in.showCost = Checked(QStringLiteral("popCost"), QStringLiteral("Show cost"));
    in.costInDetails = Checked(QStringLiteral("popCost"), QStringLiteral("Show cost when click on point"));
    in.labelCorner = d.LabelCorner;
    GraphTipStep = GetTip(GraphTipStep, change);
    const bool nextShown = CurrentTip.nextShown;
    CurrentTip = BuildGraphTip(GraphTipStep, in, tw::texts::Catalogue::Shared(QStringLiteral(":/graphwindow/graphguide.json")));
    if (!CurrentTip.nextChanged)
        CurrentTip.nextShown = nextShown;
    if (CurrentTip.detailsTurnedOn) {
        // The pair stays consistent: "Display on" checked, "Display off" not.
        Radio(QStringLiteral("Band1"), {"Display on", "Display off"}, QStringLiteral("Display on"));
        SyncTools();
        const Design &g = m_design;
        if (g.Graph.SelectedSeries >= 1 && g.Graph.SelectedSeries <= CurrChart->PowerSeriesCount())
            ShowPoint(g.Graph.SelectedSeries, g.Graph.SelectedPoint, false);
    }
    ShowTip();
}

void xPlot::ShowTip()
{
    auto *panel = m_design.FormAs<frmTipsGraph>(19);
    if (!panel->onStep) {
        panel->onStep = [this](int change) { dotips(change); };
        panel->onModify = [this](const QString &band) { m_design.PopupBand(band); };
    }
    const auto q = [](const std::string &t) { return QString::fromStdString(t); };
    const GraphTip &t = CurrentTip;
    panel->frmClusterWizpnlTitle->setVisible(!t.section);
    panel->frmClusterWizpnlTips->setVisible(!t.section);
    panel->frmClusterWizLine1->setVisible(!t.section);
    panel->pnlSection->setVisible(t.section);
    panel->frmClusterWizpnlTitle->setCaption(q(t.title));
    (t.section ? panel->pnlSection : panel->frmClusterWizpnlTips)->setCaption(q(t.text));
    QPushButton *modify = panel->frmClusterWizbutton(0);
    // Every step draws Modify wide: the preset's width would cut the longer
    // captions.
    setWidth(modify, 3000);
    setTag(modify, q(t.modifyTag));
    panel->setModifyCaption(q(t.modifyCaption));
    modify->setVisible(!t.modifyTag.empty());
    panel->frmClusterWizbutton(2)->setVisible(t.backShown);
    panel->frmClusterWizbutton(3)->setVisible(t.nextShown);
}
