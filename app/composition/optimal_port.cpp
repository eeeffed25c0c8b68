// The wizard's and the MDES window's port over the main window: the reads
// and every write they ask for, done on the main window's side.
#include "optimal/optimalport.h"

#include "forms/commandbar.h"
#include "host/gridcontrols.h"
#include "port_over_host.h"
#include "host/satellites.h"
#include "study/study.h"

#include <memory>

namespace tw {
namespace {

// Gives the wizard and the MDES window live reads of the study, the shared state and the grid, and
// writes that keep study and boxes in step. ApplyCounts and PasteEffect put a result both in the
// study and in the boxes that show it. An effect is named by an Effect value, which decimalsOf
// turns into the study's key and effectBox into the grid's box, so both must cover the same
// effects. Tips, effect size computing and tool clicks are passed on to the satellites or the
// host.
class MainWindowOptimalPort final : public PortOverHost<OptimalPort> {
public:
    explicit MainWindowOptimalPort(Host &host) : PortOverHost(host) {}

    const Study &study() override { return host.study(); }
    variance::VarianceModel &varianceModel() override { return host.satellites().varianceModel(); }
    double NStep(int level) const override { return home().screen.NStep[static_cast<size_t>(level)]; }
    int PanelColour() const override { return st().PanelColors[0]; }
    const CalcFields &Calc() const override { return host.study().calc; }

    bool LevelCaption(int level, QString &caption) const override
    {
        const GridControls &c = ctl();
        // A level whose name box is not loaded gives false and leaves caption as the caller had
        // it.
        if (!c.txtName.loaded(level))
            return false;
        caption = c.txtName(level)->Caption();
        return true;
    }
    bool WizardViewChecked() const override
    {
        const Tool *t = ctl().toolbarTool(QStringLiteral("gfrmOptimal"));
        // A tool that is not found counts as unchecked.
        return t && t->Checked();
    }

    // The effect boxes show the study's entries: the wizard reads the study.
    double EffectValue(Effect box) const override
    {
        // The value is found through the same key that EffectDecimals uses, so an effect's value
        // and its decimals belong to the same box.
        return home().Get(Study::EntryShownBy(decimalsOf(box)), 0);
    }
    int EffectDecimals(Effect box) const override { return home().GetDecimals(decimalsOf(box), 0); }
    double Tails() const override { return home().engine.txtTails; }
    double Prevalence() const override { return home().var.txtPrev; }

    bool OptimalRedisplay() const override { return st().OptimalRedisplay; }
    int MdesRefresh() const override { return st().MdesRefresh; }
    bool DataChanged() const override { return home().DataChanged; }
    void SetOptimalRedisplay(bool on) override { host.state().OptimalRedisplay = on; }
    void SetMdesRefresh(int value) override { host.state().MdesRefresh = value; }
    void SetDataChanged(bool changed) override { home().SetDataChanged(changed); }
    void SetBatchMode(bool on) override { home().SetBatchMode(on); }
    void SetResetFrames(bool on) override { host.state().ResetFrames = on; }
    void SetCalc(const CalcFields &calc) override { host.study().calc = calc; }
    void SetOptimalManual(int level, bool manual) override { home().SetOptimalManual(level, manual); }
    void SetOptimalNumReps(int level, double count) override { home().SetOptimalNumReps(level, count); }

    void ApplyCounts(const std::array<double, 4> &nt, const std::array<double, 4> &nc,
                     const std::array<double, 4> &nb) override
    {
        GridControls &c = host.controls();
        Study &s = home();
        for (int k = 1; k <= s.var.NumLevels; ++k) {
            // Levels count from 1 and the three arrays from 0: with NumLevels 2, level 1 takes
            // nt[0], level 2 takes nt[1], and the last two entries are not read. The arrays hold
            // four entries, so NumLevels must not pass 4.
            const auto i = static_cast<size_t>(k - 1);
            s.SetNT(k, nt[i]);
            s.SetNC(k, nc[i]);
            s.SetNB(k, nb[i]);
            c.txtNT(k)->setValue(nt[i]);
            c.txtNC(k)->setValue(nc[i]);
            c.txtNB(k)->setValue(nb[i]);
        }
    }
    void PasteEffect(Effect box, double value) override
    {
        const Study::Decimals d = decimalsOf(box);
        // Only the decimals are set to 3, in the study and in the box alike; the value itself is
        // passed on unrounded, so 0.45678 goes to both as 0.45678.
        home().SetDecimals(d, 0, 3);
        home().Set(Study::EntryShownBy(d), 0, value);
        NumBox *b = effectBox(box);
        b->setFmtDecDigits(3);
        b->setValue(value);
    }
    void Highlight(int colour, const QString &first, int firstLevel, const QString &last, int lastLevel) override
    {
        host.DrawHighlightBox(true, 2, 60, 60, colour, host.control(first, firstLevel), host.control(last, lastLevel));
    }
    void RemoveHighlight(int colour) override { host.DrawHighlightBox(false, 2, 60, 60, colour, nullptr, nullptr); }
    void ComputeES(int redisplay) override { host.satellites().varianceComputeES(redisplay); }
    void GuideTips() override { host.satellites().guideDotips(0); }
    void ToolClick(const QString &tool) override { host.ActiveBar1_ToolClick(tool); }
    // Returned by reference: what the caller assigns changes the host's own flag.
    bool &editBusy() override { return host.editBusy(); }
    QString appTitle() const override { return host.appTitle(); }

private:
    GridControls &ctl() const { return host.controls(); }
    static Study::Decimals decimalsOf(Effect box)
    {
        using D = Study::Decimals;
        switch (box) {
        case Effect::d: return D::D;
        case Effect::OR: return D::OR;
        case Effect::RR: return D::RR;
        case Effect::RD: return D::RD;
        case Effect::P2: return D::P2;
        }
        return D::D;
    }
    NumBox *effectBox(Effect box) const
    {
        GridControls &c = ctl();
        switch (box) {
        case Effect::d: return c.txtd;
        case Effect::OR: return c.txtOR;
        case Effect::RR: return c.txtRR;
        case Effect::RD: return c.txtRD;
        case Effect::P2: return c.txtP2;
        }
        // PasteEffect uses the pointer without a test, so an effect added to the enum needs a case
        // here as well as in decimalsOf.
        return nullptr;
    }

};

} // namespace

std::unique_ptr<OptimalPort> MakeOptimalPort(Host &host) { return std::make_unique<MainWindowOptimalPort>(host); }

} // namespace tw
