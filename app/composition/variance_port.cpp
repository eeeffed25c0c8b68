// The variance windows' port over the main window: the reads and every write
// they ask for, done on the main window's side.
#include "variancewindow/varianceport.h"

#include "app/variance/effectsize.h"
#include "forms/commandbar.h"
#include "host/gridcontrols.h"
#include "port_over_host.h"

#include <memory>

namespace tw {
namespace {

// Holds no data of its own, so no value here can go stale: each call reads or writes the study
// behind home(), the state behind st() or the widgets behind ctl(), or is passed on to the host.
// Values travel study first, widget second.
class MainWindowVariancePort final : public PortOverHost<VariancePort> {
public:
    explicit MainWindowVariancePort(Host &host) : PortOverHost(host) {}

    // CurrentStudy() asks the host on each call, while study() gives the home() study that the
    // reads and writes below use. Nothing here makes the two the same object, so they are not
    // interchangeable.
    Study &CurrentStudy() override { return host.CurrentStudy(); }
    Study &study() override { return home(); }
    double SpanStep() const override { return home().screen.SpanStep; }
    double MaxSpan() const override { return home().screen.MaxSpan; }
    bool BatchMode() const override { return home().BatchMode; }
    // No range check is made, and a negative index would wrap to a huge size_t, so the caller must
    // pass an index that PanelColors holds.
    int PanelColour(int index) const override { return st().PanelColors[static_cast<size_t>(index)]; }
    int CellCountsLow() const override { return home().CellCountsLow; }
    int CountsDetail() const override { return home().screen.CountsDetail; }
    int ViewMode(WindowId window) const override { return viewMode(window); }
    const design::IccWindowSpins &IccSpins() const override { return st().IccWindowSpinState; }
    const design::TauWindowSpins &TauSpins() const override { return st().TauWindowSpinState; }

    // Any window other than the ICC and tau-squared ones sets the counts mode. viewMode() splits
    // the windows the same way; change both switches together, or a mode set for one window is
    // read back from another's field.
    void SetViewMode(WindowId window, int mode) override
    {
        Study &s = home();
        switch (window) {
        case WindowId::frmDisplayICC: s.SetIccViewMode(mode); break;
        case WindowId::frmDisplayTauSq: s.SetTauViewMode(mode); break;
        default: s.SetCountsViewMode(mode); break;
        }
    }
    void SetCountsDetail(int detail) override { home().SetCountsDetail(detail); }
    void SetSpanStep(double step) override { home().SetSpanStep(step); }
    void SetMaxSpan(double span) override { home().SetMaxSpan(span); }
    void SetIccWindowBaseHeight(int twips) override { home().SetIccWindowBaseHeight(twips); }
    void SetTauWindowBaseHeight(int twips) override { home().SetTauWindowBaseHeight(twips); }
    void SetRiskRangeMode(int mode) override { home().SetRiskRangeMode(mode); }

    bool BoxLoaded(Box box, int level) const override
    {
        // A per-level box is looked up in its array by level. The others ignore the level and
        // count as loaded once their pointer is set.
        if (LevelArray<NumBox> *a = levelBoxes(box))
            return a->loaded(level);
        return single(box) != nullptr;
    }
    // The boxes show the study's entries: a read is the study's, a write goes
    // to the study and the box draws it.
    double BoxValue(Box box, int level) const override
    {
        // The decimals key also identifies the entry: EntryShownBy maps it to the value the box
        // displays. An entry without levels is read at index 0, whatever level the caller passed.
        const Study::Decimals d = decimalsOf(box);
        return home().Get(Study::EntryShownBy(d), Study::PerLevel(d) ? level : 0);
    }
    int BoxDecimals(Box box, int level) const override { return home().GetDecimals(decimalsOf(box), level); }
    void SetBoxValue(Box box, int level, double value) override
    {
        const Study::Decimals d = decimalsOf(box);
        home().Set(Study::EntryShownBy(d), Study::PerLevel(d) ? level : 0, value);
        // The study has already taken the value when the box is drawn. The box pointer is used
        // without a test, so the box must be loaded, which BoxLoaded tells beforehand.
        numBox(box, level)->setValue(value);
    }
    void SetBoxDecimals(Box box, int level, int decimals) override
    {
        home().SetDecimals(decimalsOf(box), level, decimals);
        numBox(box, level)->setFmtDecDigits(decimals);
    }
    // SETDECS and Spin hand the widget itself to the host and write nothing to the study here,
    // unlike SetBoxValue and SetBoxDecimals.
    void SETDECS(Box box, int level, int decimals) override { host.SETDECS(numBox(box, level), decimals); }
    void Spin(int direction, Box box, int level, double xMin, bool minOk, double xMax, bool maxOk, int mfac) override
    {
        host.Spin(direction, numBox(box, level), xMin, minOk, xMax, maxOk, mfac);
    }

    // The study took this result when its step ran; the boxes draw it.
    void ShowEffectSize(const variance::EsResult &r) override
    {
        GridControls &c = ctl();
        // Validity is written on every call. The fields tested below are optional, and an empty
        // one leaves its control showing what it had.
        c.ValidES->setValue(r.ValidES);
        if (r.ComputedOR)
            c.ComputedOR->setValue(*r.ComputedOR);
        if (r.txtEvent2)
            c.txtEvent2->setValue(*r.txtEvent2);
        if (r.ValueCaption)
            c.SSPanel10->setCaption(QString::fromStdString(*r.ValueCaption));
        if (r.ValueColour)
            c.SSPanel10->setForeColor(QColor(r.ValueColour->r, r.ValueColour->g, r.ValueColour->b));
        if (r.ExplainLabel)
            c.pnlExplainES->setCaption(QString::fromStdString(*r.ExplainLabel));
    }

    bool MainToolChecked(const QString &band, const QString &tool) const override
    {
        // A missing bar or tool reads as unchecked; the three setters that follow do nothing in
        // that case.
        const Tool *t = mainTool(band, tool);
        return t && t->Checked();
    }
    void SetMainToolChecked(const QString &band, const QString &tool, bool checked) override
    {
        if (Tool *t = mainTool(band, tool))
            t->setChecked(checked);
    }
    void SetMainToolShown(const QString &band, const QString &tool, bool shown) override
    {
        if (Tool *t = mainTool(band, tool))
            t->setVisible(shown);
    }
    void SetMainToolCaption(const QString &band, const QString &tool, const QString &caption) override
    {
        if (Tool *t = mainTool(band, tool))
            t->setCaption(caption);
    }
    void MarkOptionGroup(CommandBar &bar, const QString &tool) override { host.MarkOptionGroup(bar, tool); }
    void CopyMarksToMainBar(CommandBar &from, const QString &band, const QString &tool) override
    {
        // Marks are copied from the satellite's bar to the main one, and the call is dropped when
        // there is no main bar.
        if (CommandBar *bar = ctl().ActiveBar1)
            host.CopyGroupMarks(from, bar, band, tool);
    }

    QWidget *mainWindow() override { return host.mainWindow(); }
    design::DeferredAction &LayoutRefresh() override { return host.LayoutRefresh(); }
    bool editBusy() override { return host.editBusy(); }
    void PopupBand(const QString &band) override { host.PopupBand(band); }
    void EditMean() override { host.EditMean(); }
    void ShowdPDF(const QString &name) override { host.ShowdPDF(name); }

private:
    GridControls &ctl() const { return host.controls(); }

    int viewMode(WindowId window) const
    {
        const Study &s = home();
        switch (window) {
        case WindowId::frmDisplayICC: return s.IccViewMode;
        case WindowId::frmDisplayTauSq: return s.TauViewMode;
        default: return s.screen.CountsViewMode;
        }
    }

    // The bar pointer is fetched anew on each call and may be null, so callers test the result
    // before using it.
    Tool *mainTool(const QString &band, const QString &tool) const
    {
        CommandBar *bar = ctl().ActiveBar1;
        return bar ? bar->tool(band, tool) : nullptr;
    }

    // One key per box serves both its decimals and, through EntryShownBy, its value. A new Box
    // needs a case here and in either levelBoxes or single; without a default label, compilers
    // that warn about unhandled enumerators can point it out.
    static Study::Decimals decimalsOf(Box box)
    {
        using D = Study::Decimals;
        switch (box) {
        case Box::ICC: return D::ICC;
        case Box::MRange: return D::MRange;
        case Box::TauSq: return D::TauSq;
        case Box::DRange: return D::DRange;
        case Box::Omega: return D::Omega;
        case Box::SD: return D::SD;
        case Box::Mean: return D::Mean;
        case Box::OR: return D::OR;
        case Box::RD: return D::RD;
        }
        // Reached only by a value outside the cases above.
        return D::ICC;
    }
    // Null means the box has no levels. This function and single() divide the boxes between them,
    // and BoxLoaded and numBox rely on no box being listed in both.
    LevelArray<NumBox> *levelBoxes(Box box) const
    {
        GridControls &c = ctl();
        switch (box) {
        case Box::ICC: return &c.txtICC;
        case Box::MRange: return &c.txtMRange;
        case Box::TauSq: return &c.txtTauSq;
        case Box::DRange: return &c.txtDRange;
        case Box::Omega: return &c.txtOmega;
        default: return nullptr;
        }
    }
    // Null means either a per-level box or a widget pointer that is not set.
    NumBox *single(Box box) const
    {
        GridControls &c = ctl();
        switch (box) {
        case Box::SD: return c.txtSD;
        case Box::Mean: return c.txtMean;
        case Box::OR: return c.txtOR;
        case Box::RD: return c.txtRD;
        default: return nullptr;
        }
    }
    // A level entry not loaded is a programming error, as its array says.
    NumBox *numBox(Box box, int level) const
    {
        if (LevelArray<NumBox> *a = levelBoxes(box))
            return (*a)(level);
        // The level plays no part for SD, Mean, OR and RD, so any level reaches the same widget.
        return single(box);
    }

};

} // namespace

// The class sits in an unnamed namespace, so other files can get it only here, as a VariancePort
// that the caller owns.
std::unique_ptr<VariancePort> MakeVariancePort(Host &host) { return std::make_unique<MainWindowVariancePort>(host); }

} // namespace tw
