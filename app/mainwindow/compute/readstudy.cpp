// The one reader of the main window: the entries, the display state, the
// screen's settings and the captions as drawn come from their home, the study,
// the design's kind and names from the window's state; every subsystem takes
// what it computes from that study.
#include "mainwindow/design.h"

using namespace tw;

namespace {

std::string str(const QString &q) { return q.toStdString(); }

// What the engine reads: the design's settings, and the entries from their
// home, the study, with the engine's copies of the variance entries.
DesignInputs readEngine(const Design &d, const Study &home)
{
    DesignInputs in;
    in.NumLevels = home.var.NumLevels;
    in.RandomizedAt = home.var.RandomizedAt;
    in.DataType = home.var.DataType;
    in.DType = home.var.DType;
    in.BinaryType = home.var.BinaryType;
    in.PowerOption = home.engine.PowerOption;
    in.IccMetric = home.var.IccMetric;
    in.TauSqMetric = home.var.TauSqMetric;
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
        in.LogitVar[k] = home.model.icc.LogitVar[k - 1];
    in.txtd = home.var.txtd;
    in.txtPrev = home.var.txtPrev;
    in.txtEvent2 = e.txtEvent2;
    in.ComputedOR = e.ComputedOR;
    in.ValidES = e.ValidES;
    in.ValidICC = static_cast<int>(home.model.icc.ValidICC[0]);
    in.ValidTauSq = static_cast<int>(home.model.tau.ValidTauSq[0]);
    return in;
}

// The variance and effect-size entries from the study, with the numbers of
// decimals their boxes show.
variance::VarianceInputs readVariance(Design &d, const Study &home)
{
    variance::VarianceInputs in;
    in.NumLevels = home.var.NumLevels;
    in.RandomizedAt = home.var.RandomizedAt;
    in.DataType = home.var.DataType;
    in.DType = home.var.DType;
    in.BinaryType = home.var.BinaryType;
    in.IccMetric = home.var.IccMetric;
    in.TauSqMetric = home.var.TauSqMetric;
    in.RiskRangeMode = home.var.RiskRangeMode;
    in.LevelNames = home.var.LevelNames;
    in.GroupNames = home.var.GroupNames;
    const variance::VarianceInputs &h = home.var;
    in.txtICC = h.txtICC;
    in.txtMRange = h.txtMRange;
    in.txtTauSq = h.txtTauSq;
    in.txtDRange = h.txtDRange;
    in.txtOmega = h.txtOmega;
    for (variance::LevelDecimals variance::VarianceInputs::*f :
         {&variance::VarianceInputs::IccDecimals, &variance::VarianceInputs::MRangeDecimals,
          &variance::VarianceInputs::TauSqDecimals, &variance::VarianceInputs::DRangeDecimals,
          &variance::VarianceInputs::OmegaDecimals})
        in.*f = h.*f;
    in.txtSD = h.txtSD;
    in.txtMean = h.txtMean;
    in.MeanDecimals = h.MeanDecimals;
    in.txtPrev = h.txtPrev;
    in.txtd = h.txtd;
    in.txtOR = h.txtOR;
    in.txtRR = h.txtRR;
    in.txtRD = h.txtRD;
    in.txtP2 = h.txtP2;
    in.CurrFmt = home.CurrFmt();
    in.txtDelta = h.txtDelta;
    in.BatchMode = home.BatchMode;
    in.IccWindowBaseHeight = h.IccWindowBaseHeight;
    in.TauWindowBaseHeight = h.TauWindowBaseHeight;
    return in;
}

} // namespace

void Design::ReadScreen(Study &s)
{
    ++ScreenReads;
    s.engine = readEngine(*this, m_study);
    s.var = readVariance(*this, m_study);
    s.calc = m_study.calc;
    s.Blocked = m_study.Blocked;
    s.ModelDecimals = m_study.ModelDecimals;
    s.ShowPowerUsingGraph = m_study.ShowPowerUsingGraph;
    s.ShowPowerUsingDigits = m_study.ShowPowerUsingDigits;
    s.TauViewMode = m_study.TauViewMode;
    s.screen = m_study.screen;
    s.BatchMode = m_study.BatchMode;
    s.DataChanged = m_study.DataChanged;
    s.scanLog = satellites().graphScanLog();
    // The captions as the refresh drew them; txtQ as its box shows it.
    s.reportCaptions = m_study.reportCaptions;
    s.QDecimals = m_study.QDecimals;
    for (size_t k = 1; k <= 4; ++k)
        s.reportCaptions.txtQ[k] = str(fmtDec(s.engine.txtQ[k], s.QDecimals[k]));
    s.IncludeSpans = m_study.IncludeSpans;
    s.LowCountCells = m_study.LowCountCells;
    s.CellCountsLow = m_study.CellCountsLow;
    s.IccViewMode = m_study.IccViewMode;
    s.pnlD = m_study.pnlD;
    s.pnlPrev = m_study.pnlPrev;
    s.SSPanel10 = m_study.SSPanel10;
    s.pnlOR = m_study.pnlOR;
    s.pnlRD = m_study.pnlRD;
}

Study Design::ReadStudy()
{
    Study s;
    ReadScreen(s);
    s.model = m_study.model;
    // The derived effect state as the main window's boxes hold it.
    s.model.es.ValidES = s.engine.ValidES;
    s.model.es.ComputedOR = s.engine.ComputedOR;
    s.model.es.txtEvent2 = s.engine.txtEvent2;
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
