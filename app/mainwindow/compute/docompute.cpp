// The computation step on the main window: the study computes, and the
// display changes it asks for are applied to the captions, bars, frames and
// windows.
#include "mainwindow/design.h"

#include "computeforms.h"
#include "engine/Compute.h"
#include "engine/Cost.h"
#include "forms/geometry.h"

#include <QLocale>
#include <cmath>

using namespace tw;

namespace {

// Runs the computation and draws its outcome on the main window. docompute brings the study up to
// date, computes with the options gathered from its settings and hands over to ShowComputation,
// which a refresh also calls once its own computation is done. ShowComputation reads the outcome
// kept in the study, so the study must have computed first. Optional parts of the outcome that are
// empty leave their part of the display as it was. CalcField answers single results by name.
constexpr int kProblemColour = RGB(200, 0, 0);

// A bar's fill from a percentage the engine worked out; a value that is not a
// number never reaches the bar.
int barPercent(double percent)
{
    // Tested first, so an infinite percentage empties the bar instead of filling it, and NaN,
    // which would fail both comparisons, never reaches the conversion to int.
    if (!std::isfinite(percent) || percent <= 0)
        return 0;
    if (percent >= 100)
        return 100;
    return static_cast<int>(toWhole(percent));
}

// A request that is neither Show nor Hide leaves the widget's visibility alone.
void applyShow(QWidget *w, ShowRequest r)
{
    if (r == ShowRequest::Show)
        w->show();
    else if (r == ShowRequest::Hide)
        w->hide();
}

} // namespace

QString Design::ReFormatCurrency(std::int32_t amount) const
{
    return QString::fromStdString(tw::ReFormatCurrency(amount, m_study.screen.CurrencySymbol, m_study.screen.CurrencyPosition,
                                                       QLocale().groupSeparator().toStdString()));
}

ComputeOptions Design::ComputationOptions(int redisplay)
{
    const Study &study = m_study;
    ComputeOptions options;
    // Any nonzero value asks for a redisplay, such as the -1 that the commands pass to DoRefresh.
    options.redisplay = redisplay != 0;
    options.batchMode = study.BatchMode;
    options.graphSweep = study.GraphSweep;
    options.maxCost = study.screen.MaxCost;
    options.currencySymbol = study.screen.CurrencySymbol;
    options.currencyPosition = study.screen.CurrencyPosition;
    options.groupSeparator = QLocale().groupSeparator().toStdString();
    options.showPowerUsingGraph = study.ShowPowerUsingGraph;
    options.showPowerUsingDigits = study.ShowPowerUsingDigits;
    return options;
}

void Design::docompute(int redisplay)
{
    // Outside a refresh CurrentStudy first reads the settings in again; during one it hands back
    // the study as it stands.
    Study &study = CurrentStudy();
    study.Compute(ComputationOptions(redisplay));
    ShowComputation();
}

void Design::ShowComputation()
{
    const Study &study = m_study;
    // A copy: a window it shows may start a refresh of its own.
    const ComputeOutcome out = study.outcome;
    const ComputeDisplay &d = out.display;
    const bool showPowerUsingGraph = study.ShowPowerUsingGraph, showPowerUsingDigits = study.ShowPowerUsingDigits;

    // SynchForms takes 4 to show a window and 1 to hide it; any other request makes no call.
    auto request = [this](tw::WindowId form, ShowRequest r) {
        if (r == ShowRequest::Show)
            SynchForms(form, 4);
        else if (r == ShowRequest::Hide)
            SynchForms(form, 1);
    };
    // Gate: the variance and effect-size windows that tell what to change.
    request(tw::WindowId::frmProblemES, d.effectSizeProblemWindow);
    request(tw::WindowId::frmDisplayICC, d.iccWindow);
    request(tw::WindowId::frmDisplayTauSq, d.tauSqWindow);

    if (d.resetCovariateCells) {
        for (int k = 1; k <= 4; ++k) {
            if (pnlRsq.loaded(k))
                pnlRsq(k)->setBackColor(m_rowColour);
            if (pnlQ.loaded(k))
                pnlQ(k)->setBackColor(m_rowColour);
        }
    }
    // The level count is capped at 4, and a level whose box is not loaded is skipped.
    for (int k = 1; k <= m_study.var.NumLevels && k <= 4; ++k)
        if (txtPop.loaded(k))
            txtPop(k)->setValue(out.txtPop[k]);
    if (out.counts)
        satellites().varianceWriteCellCounts(*out.counts);
    // Old frames are cleared before the loop over invalidCells draws new ones; clearing later
    // would wipe those out.
    if (d.resetCovariateCells)
        for (int frame = 2; frame <= 6; ++frame)
            DrawHighlightBox(false, frame, 60, 60, kProblemColour, nullptr, nullptr);

    // Power caption, bar and which of the two shows.
    if (d.powerCaption)
        pnlPower->setCaption(QString::fromStdString(*d.powerCaption));
    if (d.powerBarPercent)
        pnlPowerBar->setFloodPercent(barPercent(*d.powerBarPercent));
    // Hiding happens here, but showing waits until the panels are set and the frames are drawn.
    if (d.problemWindow == ShowRequest::Hide)
        request(tw::WindowId::frmProblems, d.problemWindow);
    applyShow(pnlPowerOuter, d.powerOuter);
    applyShow(pnlPower, d.powerPanel);
    // An empty alignment never equals 1, so this block is skipped without one. It must follow the
    // two applyShow calls because it overrides them: with the graph on and the digits off,
    // pnlPowerOuter is shown and pnlPower is hidden again.
    if (d.powerAlignment == 1 && (showPowerUsingGraph || showPowerUsingDigits)) {
        // A problem text showed the digits panel: back to the one display
        // the mode asks for.
        pnlPowerOuter->setVisible(showPowerUsingGraph);
        pnlPower->setVisible(showPowerUsingDigits);
    }
    if (d.powerAlignment)
        pnlPower->setAlignment(*d.powerAlignment);

    // Frames round the covariate cells of the offending levels.
    for (const InvalidCell &c : d.invalidCells) {
        if (!pnlQ.loaded(c.level) || !pnlRsq.loaded(c.level))
            continue;
        // With covariatesOnly the frame is given pnlQ at both ends; otherwise it is given pnlQ and
        // pnlRsq of the same level.
        DrawHighlightBox(true, c.frame, 60, 60, kProblemColour, pnlQ(c.level),
                         c.covariatesOnly ? pnlQ(c.level) : pnlRsq(c.level));
    }
    if (d.problemWindow == ShowRequest::Show)
        request(tw::WindowId::frmProblems, d.problemWindow);

    // Comes after the request that may open the window, so a window loaded by it gets its text
    // too; with no such window the text is skipped.
    if (auto *problems = FormAs<frmProblems>(tw::WindowId::frmProblems)) {
        problems->pnlErr->setCaption(QString::fromStdString(d.problemText));
        problems->pnlErrTitle->setCaption(QString::fromStdString(d.problemTitle));
    }

    pnlCost->setCaption(QString::fromStdString(d.costCaption));
    pnlCostBar->setFloodPercent(barPercent(d.costBarPercent));
    pnlCostBar->setCaption(QString::fromStdString(d.costBarCaption));
}

std::optional<double> Design::CalcField(const QString &name, int index) const
{
    const CalcFields &c = m_study.calc;
    // The tables are built anew on each call, so they hold the current results. Scalars are
    // searched first and ignore the index.
    const std::pair<const char *, double> scalars[] = {
        {"xLambda", c.xLambda},         {"xdf", c.xdf},
        {"txtBinaryES", c.txtBinaryES}, {"txtVarPooled", c.txtVarPooled},
        {"txtVarSep", c.txtVarSep},     {"txtCritT", c.txtCritT},
        {"txtPower", c.txtPower},       {"txtCost", double(c.txtCost)},
        {"txtCostProblem", double(c.txtCostProblem)}, {"xValid", double(c.xValid)},
        {"xValidTestdf", double(c.xValidTestdf)},     {"xValidTotICC", double(c.xValidTotICC)},
        {"xValidES", double(c.xValidES)},             {"xValidOptimal", double(c.xValidOptimal)},
        {"Adjusteddf", double(c.Adjusteddf)}};
    for (const auto &[n, v] : scalars)
        if (name == QLatin1String(n))
            return v;
    const std::pair<const char *, const LevelFlags *> perLevel[] = {
        {"xValidDF", &c.xValidDF},       {"xValidQ", &c.xValidQ},         {"xValidCost", &c.xValidCost},
        {"xValidICC", &c.xValidICC},     {"xValidTauSq", &c.xValidTauSq}, {"xValidModel", &c.xValidModel},
        {"xValidOmega", &c.xValidOmega}};
    // Flags are read at indexes 0 to 4: index 4 answers a value, while -1 or 5 answers nothing,
    // just as an unknown name does.
    for (const auto &[n, flags] : perLevel)
        if (name == QLatin1String(n))
            return index >= 0 && index <= 4 ? std::optional<double>((*flags)[static_cast<size_t>(index)])
                                              : std::nullopt;
    return std::nullopt;
}
