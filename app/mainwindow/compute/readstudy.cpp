// The one reader of the main window: the entries come from their home, the
// study, the settings and display state (decimals, marks, captions) from the
// window; every subsystem takes what it computes from that study.
#include "mainwindow/design.h"

using namespace tw;

namespace {

std::string str(const QString &q) { return q.toStdString(); }

// What the engine reads: the design's settings, and the entries from their
// home, the study, with the engine's copies of the variance entries.
DesignInputs readEngine(const Design &d, const Study &home)
{
    DesignInputs in;
    in.NumLevels = d.NumLevels;
    in.RandomizedAt = d.RandomizedAt;
    in.DataType = d.DataType;
    in.DType = d.DType;
    in.BinaryType = d.BinaryType;
    in.PowerOption = d.PowerOption;
    in.IccMetric = d.IccMetric;
    in.TauSqMetric = d.TauSqMetric;
    const DesignInputs &e = home.engine;
    in.txtAlpha = e.txtAlpha;
    in.txtTails = e.txtTails;
    for (LevelValues DesignInputs::*f : {&DesignInputs::txtNT, &DesignInputs::txtNC, &DesignInputs::txtNB,
                                         &DesignInputs::txtRsq, &DesignInputs::txtQ, &DesignInputs::txtModel,
                                         &DesignInputs::txtPop, &DesignInputs::txtCostT, &DesignInputs::txtCostC,
                                         &DesignInputs::txtCostB})
        in.*f = e.*f;
    in.txtICC = home.var.txtICC;
    in.txtTauSq = home.var.txtTauSq;
    for (int k = 1; k <= 4; ++k)
        in.LogitVar[k] = d.LogitVar[k - 1];
    in.txtd = home.var.txtd;
    in.txtPrev = home.var.txtPrev;
    in.txtEvent2 = e.txtEvent2;
    in.ComputedOR = e.ComputedOR;
    in.ValidES = e.ValidES;
    in.ValidICC = d.ValidICC[0];
    in.ValidTauSq = d.ValidTauSq[0];
    return in;
}

// The variance and effect-size entries from the study, with the numbers of
// decimals their boxes show.
variance::VarianceInputs readVariance(Design &d, const Study &home)
{
    variance::VarianceInputs in;
    in.NumLevels = d.NumLevels;
    in.RandomizedAt = d.RandomizedAt;
    in.DataType = d.DataType;
    in.DType = d.DType;
    in.BinaryType = d.BinaryType;
    in.IccMetric = d.IccMetric;
    in.TauSqMetric = d.TauSqMetric;
    in.RiskRangeMode = d.RiskRangeMode;
    for (int i = 0; i < 4; ++i)
        in.LevelNames[i] = str(d.LevelNames[i]);
    for (int i = 0; i < 2; ++i)
        in.GroupNames[i] = str(d.GroupNames[i]);
    const variance::VarianceInputs &h = home.var;
    in.txtICC = h.txtICC;
    in.txtMRange = h.txtMRange;
    in.txtTauSq = h.txtTauSq;
    in.txtDRange = h.txtDRange;
    in.txtOmega = h.txtOmega;
    struct Col {
        LevelArray<NumBox> &boxes;
        variance::LevelDecimals &decimals;
    };
    for (const Col &c : {Col{d.txtICC, in.IccDecimals}, Col{d.txtMRange, in.MRangeDecimals},
                         Col{d.txtTauSq, in.TauSqDecimals}, Col{d.txtDRange, in.DRangeDecimals},
                         Col{d.txtOmega, in.OmegaDecimals}})
        for (int k = 1; k <= 4; ++k)
            if (c.boxes.loaded(k))
                c.decimals[k] = c.boxes(k)->FmtDecDigits();
    in.txtSD = h.txtSD;
    in.txtMean = h.txtMean;
    in.MeanDecimals = d.txtMean->FmtDecDigits();
    in.txtPrev = h.txtPrev;
    in.txtd = h.txtd;
    in.txtOR = h.txtOR;
    in.txtRR = h.txtRR;
    in.txtRD = h.txtRD;
    in.txtP2 = h.txtP2;
    in.CurrFmt = d.GetCurrFmt();
    in.txtDelta = d.satellites().varianceDelta();
    in.BatchMode = d.BatchMode;
    in.IccWindowBaseHeight = d.IccWindowBaseHeight;
    in.TauWindowBaseHeight = d.TauWindowBaseHeight;
    return in;
}

// The decimals, steps, links, modes and preferences a scenario keeps; what
// the study is the home of (the number of levels among them) stays as `r`
// holds it.
ScreenState readScreen(const Design &d, ScreenState r)
{
    r.dDecimals = d.txtd->FmtDecDigits();
    r.prevDecimals = d.txtPrev->FmtDecDigits();
    r.p2Decimals = d.txtP2->FmtDecDigits();
    r.orDecimals = d.txtOR->FmtDecDigits();
    r.rrDecimals = d.txtRR->FmtDecDigits();
    r.rdDecimals = d.txtRD->FmtDecDigits();
    r.sdDecimals = d.txtSD->FmtDecDigits();
    r.rsqDecimals = d.txtRsq(1)->FmtDecDigits();
    r.Powermode = d.Powermode;
    r.Costmode = d.Costmode;
    r.SpanStep = d.SpanStep;
    r.SDStep = d.SDStep;
    r.MeanStep = d.MeanStep;
    r.NStep = d.NStep;
    r.CostStep = d.CostStep;
    r.LinkN = d.LinkN;
    r.LinkCost = d.LinkCost;
    // The target power is read from the marks: a later checked tool wins.
    r.ReqPowerPercent.reset();
    for (int p : {80, 85, 90, 95, 99})
        if (const Tool *t = d.ActiveBar1->tool(QStringLiteral("popSetPower"),
                                               QStringLiteral("Set power ") + QString::number(p));
            t && t->Checked())
            r.ReqPowerPercent = p;
    r.ScenarioNumber = d.ScenarioNumber;
    r.CurrencySymbol = str(d.CurrencySymbol);
    r.CurrencyPosition = d.CurrencyPosition;
    r.RandomizedLevel = d.RandomizedLevel;
    r.Font = d.Font;
    r.Paper = d.Paper;
    r.CountsViewMode = d.CountsViewMode;
    r.CountsDetail = d.CountsDetail;
    r.Showspans = d.Showspans;
    r.ShowCosts = d.ShowCosts;
    return r;
}

// The captions a report quotes; a row not loaded has none.
void readReportCaptions(const Design &d, Study::ReportCaptions &c)
{
    auto caption = [](const LevelArray<CaptionPanel> &panels, int k) {
        return panels.loaded(k) ? str(panels(k)->Caption()) : std::string();
    };
    for (int k = 1; k <= 4; ++k) {
        const auto i = static_cast<size_t>(k);
        c.pnlLevel[i] = caption(d.pnlLevel, k);
        c.pnlQ[i] = caption(d.pnlQ, k);
        c.pnlRsq[i] = caption(d.pnlRsq, k);
        c.pnlModel[i] = caption(d.pnlModel, k);
        c.txtQ[i] = d.txtQ.loaded(k) ? str(d.txtQ(k)->Text()) : std::string();
    }
}

} // namespace

void Design::ReadScreen(Study &s)
{
    ++ScreenReads;
    s.engine = readEngine(*this, m_study);
    s.var = readVariance(*this, m_study);
    s.calc = Calc;
    for (int k = 1; k <= 4; ++k)
        s.Blocked[static_cast<size_t>(k)] = chkMatch.loaded(k) && chkMatch(k)->Value() != 0;
    s.TauViewMode = TauViewMode;
    s.screen = readScreen(*this, m_study.screen);
    s.BatchMode = BatchMode;
    s.DataChanged = DataChanged;
    s.scanLog = satellites().graphScanLog();
    readReportCaptions(*this, s.reportCaptions);
    s.IncludeSpans = IncludeSpans;
    s.LowCountCells = LowCountCells;
    s.IccViewMode = IccViewMode;
    auto caption = [](const CaptionPanel *p) { return p ? str(p->Caption()) : std::string(); };
    s.pnlD = caption(pnlD);
    s.pnlPrev = caption(pnlPrev);
    s.SSPanel10 = caption(SSPanel10);
    s.pnlOR = caption(pnlOR);
    s.pnlRD = caption(pnlRD);
}

Study Design::ReadStudy()
{
    Study s;
    ReadScreen(s);
    s.model = satellites().varianceModel();
    // The derived effect state as the main window's boxes hold it.
    s.model.es.ValidES = s.engine.ValidES;
    s.model.es.ComputedOR = s.engine.ComputedOR;
    s.model.es.txtEvent2 = s.engine.txtEvent2;
    s.model.icc.ValidICC[0] = ValidICC[0];
    s.model.tau.ValidTauSq[0] = ValidTauSq[0];
    s.ReqPower = m_study.ReqPower;
    return s;
}

Study &Design::CurrentStudy()
{
    if (m_refreshDepth == 0 || m_studyStale) {
        ReadScreen(m_study);
        m_studyStale = false;
    }
    return m_study;
}
