// What a subsystem computes from: a copy of the held study, with the engine's
// copies of the variance entries brought in line. Nothing here reads a box.
#include "mainwindow/design.h"

using namespace tw;

namespace {

std::string str(const QString &q) { return q.toStdString(); }

} // namespace

void Design::ReadScreen(Study &s)
{
    ++ScreenReads;
    // The engine reads the variance entries and what their steps derived;
    // the variance steps read whether a search runs.
    s.engine = m_study.Inputs();
    s.var = m_study.var;
    s.var.BatchMode = m_study.BatchMode;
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
    s.ReqPower = m_study.ReqPower;
    return s;
}

Study &Design::CurrentStudy()
{
    if (m_refreshDepth == 0)
        ReadScreen(m_study);
    return m_study;
}
