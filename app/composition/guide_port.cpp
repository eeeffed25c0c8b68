// The guide's port over the main window: its state, its grid's controls and
// the other satellites, which the guide itself never sees.
#include "guide_port.h"

#include "guide/guideport.h"
#include "host/gridcontrols.h"
#include "host/host.h"
#include "host/satellites.h"
#include "study/study.h"

namespace tw {
namespace {
// Answers the guide by asking the host afresh on each call; the adapter itself holds nothing but a
// reference to it, so the host must outlive the port. Levels, outcome and tip frame come from the
// study and the shared state, tools and boxes from the grid's controls, and requests about other
// windows go through the host or its satellites. Setters write the host's own state, so what the
// guide stores there is what other readers of that state see.
class HostGuidePort final : public GuidePort {
public:
    explicit HostGuidePort(Host &host) : host(host) {}

    const Study &study() override { return host.CurrentStudy(); }
    const variance::VarianceModel &varianceModel() override { return host.satellites().varianceModel(); }
    bool band1Tool(const QString &name, bool &checked, QString &caption) override
    {
        // When no tool has this name the answer is false, and checked and caption keep what the
        // caller put in them, so test the result before using either.
        Tool *t = tool(name);
        if (!t)
            return false;
        checked = t->Checked();
        caption = t->Caption();
        return true;
    }
    void optimalWizardNextStep(bool &computeOrPasteVisible, QString &status) override
    {
        host.satellites().optimalWizardNextStep(computeOrPasteVisible, status);
    }
    void optimalMdesStatusLine(QString &line0) override { host.satellites().optimalMdesStatusLine(line0); }

    int numLevels() override { return host.study().var.NumLevels; }
    int tipFrame() override { return host.state().TipFrame; }
    void setTipFrame(int frame) override { host.state().TipFrame = frame; }
    int detailsCol() override { return host.state().DetailsCol; }
    int detailsLevel() override { return host.state().DetailsLevel; }
    void setDetailsCell(int col, int level) override
    {
        host.state().DetailsCol = col;
        host.state().DetailsLevel = level;
    }
    void outcome(int &dataType, int &dType, int &binaryType) override
    {
        const Study &s = host.study();
        dataType = s.var.DataType;
        dType = s.var.DType;
        binaryType = s.var.BinaryType;
    }
    int sectionColor() override { return host.state().PanelColors[0]; }

    void chooseOutcome(const QString &toolName) override { host.ChooseOutcome(toolName); }
    void popupBand(const QString &band) override { host.PopupBand(band); }
    void showHelpFile(const QString &folder, const QString &name, const QString &extension) override
    {
        host.ShowHelpFile(folder, name, extension);
    }
    void showICC(bool show) override { host.satellites().varianceShowICC(show); }
    void ensureOptimal() override
    {
        // Does nothing when the tool is missing or already checked, so a second call leaves the
        // window alone. The tool is checked first, so the two calls after it already find it on.
        if (Tool *t = tool(QStringLiteral("gfrmOptimal")); t && !t->Checked()) {
            t->setChecked(true);
            host.satellites().optimalDisplayOptions();
            host.SynchForms(WindowId::frmOptimal, 4);
        }
    }
    void showHighlight(const QString &first, int firstRow, const QString &last, int lastRow) override
    {
        host.DrawHighlightBox(true, 1, 60, 60, 125, host.control(first, firstRow), host.control(last, lastRow));
    }
    void hideHighlight() override
    {
        const int n = host.study().var.NumLevels;
        GridControls &ui = host.controls();
        // The first box passed is the name row of the level count, held to rows 1 to 4: with 3
        // levels the pair is rows 3 and 1, with 0 or 7 it is row 1 twice.
        host.DrawHighlightBox(false, 1, 60, 60, 125, ui.txtName(n >= 1 && n <= 4 ? n : 1), ui.txtName(1));
    }

    void synchForms(WindowId window, int newState) override { host.SynchForms(window, newState); }
    SatelliteForm *form(WindowId window) override { return host.Form(window); }
    QWidget *loadedForm(WindowId window) override { return host.loadedForm(window); }

private:
    Tool *tool(const QString &name) { return host.controls().toolbarTool(name); }

    Host &host;
};
} // namespace

std::unique_ptr<GuidePort> MakeGuidePort(Host &host) { return std::make_unique<HostGuidePort>(host); }
} // namespace tw
