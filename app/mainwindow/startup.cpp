// Start-up: the Load event of the main window gives every piece of shared
// state its first value, builds the rows and lays out the first design.
#include "design.h"
#include "satellite.h"

#include "forms/geometry.h"

#include "ui/ui.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QLocale>

using namespace tw;

void Design::Form_Load()
{
    // 1
    CountCellNumbers = {1, 2, 3, 4}; // treated events, treated non-events, control events, control non-events
    txtMRange(0)->setFmtDecDigits(0);
    m_study.SetOptimalIterations(30);
    m_study.SetAllowLowCounts(false);
    m_study.SetCountsDetail(3);
    m_study.SetBatchMode(false);
    m_study.SetFont(3);
    m_study.SetShowCosts(1);
    m_study.SetIncludeSpans(1);
    m_study.SetShowspans(1);
    m_study.SetPaper(1);
    m_study.SetRiskRangeMode(1);
    LabelCorner = 4;
    SeriesVar = txtNone;
    XVar = txtNone;
    GraphCostFlag = 0;
    FirstActivation = true;
    m_study.SetDType(2);

    // 2
    satellites().varianceLoadSpreadICC();
    satellites().varianceLoadSpreadTauSq();

    // 3
    PanelColors = {RGB(43, 67, 106), RGB(128, 0, 0)};
    WindowStates.fill(0);
    WindowStates[slot(WindowId::Design)] = 4;
    m_study.SetIccViewMode(2);
    m_study.SetTauViewMode(2);
    m_study.SetCountsViewMode(2);
    for (int d = 0; d < 6; ++d)
        DecFormats[d] = decFormats()[d];
    m_study.SetIccMetric(1);
    m_study.SetMaxSpan(0.99);
    ResetFrames = true;
    OptimalRedisplay = true;
    MdesRefresh = -1;
    SSPanel10->setFlat(true);

    // 4
    const CurrencyInfo currency = currencyFromLocale(QLocale());
    m_study.SetCurrency(currency.symbol.toStdString(), currency.position);
    satellites().graphSetcolors();

    // 5
    satellites().scenariosPlacePanel();
    vsFile.setCols(30);
    satellites().scenariosSetup();

    // 6
    m_study.SetMaxCost(100000);
    txtMaxCost->setValue(100000);
    DisplayPowerMode(2);
    DisplayCostMode(1);
    m_study.SetGroupNames({"Treated", "Control"});
    pic(7)->setParent(client);
    Move(pic(7), 10060, 6000);
    pic(7)->hide();
    for (int k = 0; k < SSPanel1.size(); ++k)
        if (SSPanel1.loaded(k))
            SSPanel1(k)->setFlat(true);
    for (int k : {0, 1, 2, 3, 4, 5, 7, 8})
        pnlesOuter(k)->setParent(pnlEffectSize);
    pnlExplainES->setParent(pnlEffectSize);
    m_study.SetSDStep(1);
    txtSD->setFmtDecDigits(0);
    m_study.SetMeanStep(1);
    txtMean->setFmtDecDigits(0);
    m_study.SetSpanStep(1);
    for (int i = 1; i <= 4; ++i) {
        m_study.SetLinkN(i, true);
        m_study.SetLinkCost(i, true);
        m_study.SetCostStep(i, 10);
        m_study.SetNStep(i, 1);
    }
    m_study.SetDataType(1);
    // No binary effect is chosen until a binary outcome is; a saved block
    // keeps that as 0.
    m_study.SetBinaryType(0);
    AlphaLadder = {0.001, 0.01, 0.05, 0.10};
    m_study.SetReqPower(0.80);
    m_study.SetPowerOption(2);
    m_study.SetNumLevels(static_cast<int>(toWhole(txtLevels->Value())));

    // 7, 8, 9
    TemplateRowGeometry();
    DoLoad();
    txtMRange(1)->setValue(10);

    // 10
    for (int i = 1; i <= 4; ++i) {
        spnNT(i)->setVisible(!m_study.screen.LinkN[i]);
        spnCostT(i)->setVisible(!m_study.screen.LinkCost[i]);
    }

    // 11, 12, 13
    ShowLevelNameBoxes();
    ApplyNumLevels();
    ApplyLevels();
    ApplyBlocked();
    BpnlLevel(0)->hide();
    Reset();

    // 14, 15
    satellites().guideDotips(0);
    const double lowest = satellites().varianceDelta();
    if (Tool *t = ActiveBar1->tool(QStringLiteral("popOptions"), QStringLiteral("gfrmDelta")))
        t->setCaption(QStringLiteral("Modify limits for risks (currently ") + formatNumber(lowest, u"0.0000")
                      + QStringLiteral(" to ") + formatNumber(1 - lowest, u"0.0000") + QStringLiteral(")"));

    // 16: the first activation opens a file named on the command line.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry()); // where no window manager maximises
    showMaximized();
    if (FirstActivation)
        Form_Activate();

    // 17, 18, 19
    if (CurrentFile.isEmpty()) {
        satellites().scenariosGetFiles();
        SynchForms(tw::WindowId::frmStart, 4);
    }
    SynchForms(tw::WindowId::frmTips, 4);
    m_study.SetDataChanged(false);
    satellites().scenariosTakeSavedText();
}

void Design::Form_Activate()
{
    const bool first = FirstActivation;
    FirstActivation = false;
    if (!first || CommandLine.isNull())
        return;
    // The path is taken whole: the shell has already removed any quotes.
    // A file that cannot be opened is reported by OpenFile with its reason;
    // an empty argument opens the open dialog.
    satellites().scenariosOpenFile(CommandLine);
}

bool Design::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate && FirstActivation && m_study.var.NumLevels != 0)
        Form_Activate();
    return QMainWindow::event(e);
}
