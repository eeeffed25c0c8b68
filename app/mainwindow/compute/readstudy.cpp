// The one reader of the screen: the main window's controls and state go into
// one study; every subsystem takes what it computes from that study.
#include "mainwindow/design.h"

#include "graph/model/graphstate.h"

using namespace tw;

namespace {

std::string str(const QString &q) { return q.toStdString(); }

// The level rows, the alpha panel and the effect boxes as the engine reads
// them; the counts and ICCs come from their home, the study.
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
    in.txtAlpha = d.txtAlpha->Value();
    in.txtTails = d.txtTails->Value();
    struct Field {
        const LevelArray<NumBox> *boxes;
        LevelValues DesignInputs::*values;
    };
    const Field fields[] = {{&d.txtTauSq, &DesignInputs::txtTauSq}, {&d.txtRsq, &DesignInputs::txtRsq},
                            {&d.txtQ, &DesignInputs::txtQ},         {&d.txtModel, &DesignInputs::txtModel},
                            {&d.txtPop, &DesignInputs::txtPop},     {&d.txtCostT, &DesignInputs::txtCostT},
                            {&d.txtCostC, &DesignInputs::txtCostC}, {&d.txtCostB, &DesignInputs::txtCostB}};
    in.txtNT = home.engine.txtNT;
    in.txtNC = home.engine.txtNC;
    in.txtNB = home.engine.txtNB;
    in.txtICC = home.var.txtICC;
    for (int k = 1; k <= 4; ++k) {
        for (const Field &f : fields)
            if (f.boxes->loaded(k))
                (in.*f.values)[k] = (*f.boxes)(k)->Value();
        in.LogitVar[k] = d.LogitVar[k - 1];
    }
    in.txtd = d.txtd->Value();
    in.txtPrev = d.txtPrev->Value();
    in.txtEvent2 = d.txtEvent2->Value();
    in.ComputedOR = d.ComputedOR->Value();
    in.ValidES = static_cast<int>(d.ValidES->wholeValue());
    in.ValidICC = d.ValidICC[0];
    in.ValidTauSq = d.ValidTauSq[0];
    return in;
}

// The variance and effect-size boxes with the numbers of decimals they show.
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
    struct Col {
        LevelArray<NumBox> &boxes;
        variance::LevelValues &values;
        variance::LevelDecimals &decimals;
    };
    for (const Col &c : {Col{d.txtMRange, in.txtMRange, in.MRangeDecimals},
                         Col{d.txtTauSq, in.txtTauSq, in.TauSqDecimals},
                         Col{d.txtDRange, in.txtDRange, in.DRangeDecimals},
                         Col{d.txtOmega, in.txtOmega, in.OmegaDecimals}})
        for (int k = 1; k <= 4; ++k)
            if (c.boxes.loaded(k)) {
                c.values[k] = c.boxes(k)->Value();
                c.decimals[k] = c.boxes(k)->FmtDecDigits();
            }
    in.txtICC = home.var.txtICC;
    for (int k = 1; k <= 4; ++k)
        if (d.txtICC.loaded(k))
            in.IccDecimals[k] = d.txtICC(k)->FmtDecDigits();
    in.txtSD = d.txtSD->Value();
    in.txtMean = d.txtMean->Value();
    in.MeanDecimals = d.txtMean->FmtDecDigits();
    in.txtPrev = d.txtPrev->Value();
    in.txtd = d.txtd->Value();
    in.txtOR = d.txtOR->Value();
    in.txtRR = d.txtRR->Value();
    in.txtRD = d.txtRD->Value();
    in.txtP2 = d.txtP2->Value();
    in.CurrFmt = d.GetCurrFmt();
    in.txtDelta = d.satellites().varianceDelta();
    in.BatchMode = d.BatchMode;
    in.IccWindowBaseHeight = d.IccWindowBaseHeight;
    in.TauWindowBaseHeight = d.TauWindowBaseHeight;
    return in;
}

// The decimals, steps, links, modes and preferences a scenario keeps; what
// the study is the home of stays as `r` holds it.
ScreenState readScreen(const Design &d, ScreenState r)
{
    r.txtLevels = d.txtLevels->Value();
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
    s.scanLog = satellites().graphState().ScanLog;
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
