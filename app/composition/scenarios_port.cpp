// The scenarios' port over the main window: its state, its grid's boxes, its
// command bar and its hidden grids, and the other satellites, which the
// scenario windows themselves never see.
#include "scenarios/scenariosport.h"

#include "forms/commandbar.h"
#include "host/gridcontrols.h"
#include "port_over_host.h"
#include "host/satellites.h"
#include "scenarios/model/scenarioblock.h"

#include <QWidget>
#include <memory>

namespace tw {
namespace {

// Carries scenario values between the scenario windows and the main window, with storing and
// showing kept apart. Values to keep go through setters into the study or the shared state; the
// Show methods change controls of the grid and call no study setter themselves; the Apply methods
// hand over to the host. Boxes are found through effectBox and columnBoxes, command bar tools
// through tool, and requests about other windows go to the host or its satellites.
class MainWindowScenariosPort final : public PortOverHost<ScenariosPort> {
public:
    explicit MainWindowScenariosPort(Host &host) : PortOverHost(host) {}

    // A writable reference to the study on screen, not a copy: what a caller changes through it is
    // what Calc and NumLevels read next.
    Study &study() override { return host.study(); }
    FlexGrid &store() override { return ctl().vsFile; }
    FlexGrid &recentFiles() override { return ctl().flexfiles; }
    void outcome(int &dataType, int &dType, int &binaryType) const override
    {
        dataType = home().var.DataType;
        dType = home().var.DType;
        binaryType = home().var.BinaryType;
    }
    QString DesignTitle(int level) const override { return st().DesignTitles[static_cast<std::size_t>(level)]; }
    std::array<QString, 4> LevelNames() const override { return levelNamesOf(home()); }
    std::array<QString, 2> GroupNames() const override { return groupNamesOf(home()); }
    const CalcFields &Calc() const override { return home().calc; }
    bool DataChanged() const override { return home().DataChanged; }
    QString CurrentFile() const override { return st().CurrentFile; }
    int ScenarioNumber() const override { return home().screen.ScenarioNumber; }
    int NamesDirty(int which) const override { return st().NamesDirty[static_cast<std::size_t>(which)]; }
    int WindowState(WindowId window) const override { return st().WindowStates[slot(window)]; }

    void SetIccMetric(int metric) override { home().SetIccMetric(metric); }
    void SetTauSqMetric(int metric) override { home().SetTauSqMetric(metric); }
    void SetOutcome(int dataType, int dType, int binaryType) override
    {
        Study &s = home();
        // The setters run data type, binary type, D type, while the parameters come as data type,
        // D type, binary type. All three are ints, so a mix-up would compile unnoticed.
        s.SetDataType(dataType);
        s.SetBinaryType(binaryType);
        s.SetDType(dType);
    }
    // The study takes its names as std::string, so the text crosses over as UTF-8, which is what
    // toStdString gives and QString::fromStdString expects on the way back.
    void SetLevelName(int level, const QString &name) override { home().SetLevelName(level, name.toStdString()); }
    void SetGroupNames(const std::array<QString, 2> &names) override
    {
        home().SetGroupNames({names[0].toStdString(), names[1].toStdString()});
    }
    void SetSpanStep(double step) override { home().SetSpanStep(step); }
    void SetMeanStep(double step) override { home().SetMeanStep(step); }
    void SetSDStep(double step) override { home().SetSDStep(step); }
    void SetLevelSteps(int level, bool linkN, double nStep, bool linkCost, double costStep) override
    {
        // Nothing here shows or hides the spinners, so ShowStepSpinners has to run afterwards for
        // them to follow the new links.
        Study &s = home();
        s.SetLinkN(level, linkN);
        s.SetNStep(level, nStep);
        s.SetLinkCost(level, linkCost);
        s.SetCostStep(level, costStep);
    }
    void SetPowerOption(int option) override { home().SetPowerOption(option); }
    void SetScenarioNumber(int number) override { home().SetScenarioNumber(number); }
    void SetCurrency(const QString &symbol, int position) override { home().SetCurrency(symbol.toStdString(), position); }
    void SetPrintSetup(int font, int paper) override
    {
        home().SetFont(font);
        home().SetPaper(paper);
    }
    void SetCountsViewMode(int mode) override { home().SetCountsViewMode(mode); }
    void SetCountsDetail(int detail) override { home().SetCountsDetail(detail); }
    // These are the settings the reports' port reads and sets one by one, so a scenario's choice
    // is also what the reports find.
    void SetSpansAndCosts(int showSpans, int includeSpans, int showCosts) override
    {
        Study &s = home();
        s.SetShowspans(showSpans);
        s.SetIncludeSpans(includeSpans);
        s.SetShowCosts(showCosts);
    }
    void SetDataChanged(bool changed) override { home().SetDataChanged(changed); }
    void SetCurrentFile(const QString &path) override { state().CurrentFile = path; }
    void SetTipFrame(int frame) override { state().TipFrame = frame; }
    void SetNamesDirty(int which, int value) override { state().NamesDirty[static_cast<std::size_t>(which)] = value; }

    // Only puts the number in its box; ApplyNumLevels is the separate request to the host.
    void ShowLevelCount(double levels) override { ctl().txtLevels->setValue(levels); }
    void ShowLevelRow(int k, const scenarios::LevelValues &l) override
    {
        // Row k is the level counted from 1. The boxes are written without a loaded test, so the
        // row's controls must exist before the call. The values come from l alone; the study is
        // not read.
        GridControls &g = ctl();
        g.txtName(k)->setCaption(l.name);
        g.chkMatch(k)->setValue(l.blocked);
        g.txtNT(k)->setValue(l.nt);
        g.txtNC(k)->setValue(l.nc);
        g.txtNB(k)->setValue(l.nb);
        g.txtICC(k)->setValue(l.icc);
        g.txtMRange(k)->setValue(l.mRange);
        g.txtTauSq(k)->setValue(l.tauSq);
        g.txtDRange(k)->setValue(l.dRange);
        g.txtOmega(k)->setValue(l.omega);
        g.txtQ(k)->setValue(l.q);
        g.txtRsq(k)->setValue(l.rsq);
        g.txtModel(k)->setValue(l.model);
        g.txtCostT(k)->setValue(l.costT);
        g.txtCostC(k)->setValue(l.costC);
        g.txtCostB(k)->setValue(l.costB);
    }
    void ShowEffect(Effect box, double value) override { effectBox(box)->setValue(value); }
    void ShowEffectDecimals(Effect box, int decimals) override { effectBox(box)->setFmtDecDigits(decimals); }
    void ShowColumnDecimals(Column column, int decimals) override
    {
        LevelArray<NumBox> &boxes = columnBoxes(column);
        // Goes over all four levels whatever NumLevels is, so rows not in use get the same
        // decimals as the others.
        for (int k = 1; k <= 4; ++k)
            boxes(k)->setFmtDecDigits(decimals);
    }
    void ShowMean(double value, int decimals) override
    {
        ctl().txtMean->setValue(value);
        ctl().txtMean->setFmtDecDigits(decimals);
    }
    void ShowSD(double value, int decimals) override
    {
        ctl().txtSD->setValue(value);
        ctl().txtSD->setFmtDecDigits(decimals);
    }
    void ShowAlpha(double alpha) override { ctl().txtAlpha->setValue(alpha); }
    void ShowTails(double tails) override { ctl().txtTails->setValue(tails); }
    void ShowMaxCost(double cost) override { ctl().txtMaxCost->setValue(cost); }
    void ShowStepSpinners() override
    {
        GridControls &g = ctl();
        for (int k = 1; k <= 4; ++k) {
            // A spinner shows only while its level's step is not linked: LinkN true at 2 hides
            // spnNT(2), while spnCostT(2) follows LinkCost. Both arrays are indexed by the level
            // itself, so entry 0 is not used here.
            g.spnNT(k)->setVisible(!home().screen.LinkN[static_cast<std::size_t>(k)]);
            g.spnCostT(k)->setVisible(!home().screen.LinkCost[static_cast<std::size_t>(k)]);
        }
    }

    void MarkTool(const QString &band, const QString &name, bool checked) override
    {
        // A tool that is not found is passed over in silence, here and in the two caption setters.
        if (Tool *t = tool(band, name))
            t->setChecked(checked);
    }
    std::optional<QString> ToolCaption(const QString &band, const QString &name) const override
    {
        // No value means there is no such tool, which a caller can tell from a tool whose caption
        // is empty.
        if (const Tool *t = tool(band, name))
            return t->Caption();
        return std::nullopt;
    }
    void SetToolCaption(const QString &band, const QString &name, const QString &caption) override
    {
        if (Tool *t = tool(band, name))
            t->setCaption(caption);
    }
    void SetToolLiteralCaption(const QString &band, const QString &name, const QString &caption) override
    {
        if (Tool *t = tool(band, name))
            t->setLiteralCaption(caption);
    }
    // The caption setters above do not call RecalcLayout themselves; one call after a run of
    // caption changes serves them all.
    void RecalcBarLayout() override { ctl().ActiveBar1->RecalcLayout(); }

    bool ApplyNumLevels() override { return host.ApplyNumLevels(); }
    void ApplyLevels() override { host.ApplyLevels(); }
    void ApplyBlocked() override { host.ApplyBlocked(); }
    void Reset() override { host.Reset(); }
    bool DoRandomize(int level) override { return host.DoRandomize(level); }
    void DisplayPowerMode(int mode) override { host.DisplayPowerMode(mode); }
    void DisplayCostMode(int mode) override { host.DisplayCostMode(mode); }
    void AlphaApply() override { host.AlphaApply(); }
    void TailsApply() override { host.TailsApply(); }
    void SetWindowTitle(const QString &title) override { host.mainWindow()->setWindowTitle(title); }
    QString DataFolder() override { return host.DataFolder(); }

    // Asks the variance windows; the decimals of the main grid's ICC boxes are set by
    // ShowColumnDecimals with Column::ICC.
    void SetIccColumnDecimals(int decimals) override { host.satellites().varianceSetIccColumnDecimals(decimals); }
    void SetDelta(double delta) override { host.satellites().varianceSetDelta(delta); }
    void SetupSchematics() override
    {
        host.satellites().varianceSetupfrmDisplayICC();
        host.satellites().varianceSetupfrmDisplayTauSq();
    }
    void WithdrawOptimalResults() override { host.satellites().optimalWithdrawResults(); }

private:
    GridControls &ctl() const { return host.controls(); }
    // No band: the first tool of that name in the bar.
    Tool *tool(const QString &band, const QString &name) const
    {
        const CommandBar &bar = *ctl().ActiveBar1;
        return band.isEmpty() ? bar.tool(name) : bar.tool(band, name);
    }
    // ShowEffect and ShowEffectDecimals use the pointer without a test, so an effect added to the
    // enum needs its case here.
    NumBox *effectBox(Effect box) const
    {
        GridControls &g = ctl();
        switch (box) {
        case Effect::d: return g.txtd;
        case Effect::Prev: return g.txtPrev;
        case Effect::P2: return g.txtP2;
        case Effect::OR: return g.txtOR;
        case Effect::RR: return g.txtRR;
        case Effect::RD: return g.txtRD;
        }
        return nullptr;
    }
    LevelArray<NumBox> &columnBoxes(Column column) const
    {
        GridControls &g = ctl();
        switch (column) {
        case Column::ICC: return g.txtICC;
        case Column::MRange: return g.txtMRange;
        case Column::TauSq: return g.txtTauSq;
        case Column::DRange: return g.txtDRange;
        case Column::Omega: return g.txtOmega;
        // Rsq leaves the switch for the final return, which a function returning a reference needs
        // in any case. A column added without a case would therefore land on the Rsq boxes.
        case Column::Rsq: break;
        }
        return g.txtRsq;
    }

};

} // namespace

// The caller owns the adapter, which keeps a reference to host and must not be used after host is
// gone.
std::unique_ptr<ScenariosPort> MakeScenariosPort(Host &host)
{
    return std::make_unique<MainWindowScenariosPort>(host);
}

} // namespace tw
