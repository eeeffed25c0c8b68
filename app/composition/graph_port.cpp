// The graph window's port: the main window's state, its grid's boxes by graph
// code and the few inputs a graph build checks, read and set on its side, and
// the graph window's requests passed on to the main window and the guide.
#include "graph_port.h"

#include "host/gridcontrols.h"
#include "port_over_host.h"
#include "host/satellites.h"
#include "study/graphvars.h"

#include <QVariant>

namespace tw {
namespace {

class MainWindowGraphPort final : public PortOverHost<graphwindow::GraphPort> {
public:
    explicit MainWindowGraphPort(Host &host) : PortOverHost(host) {}
    int PanelColour(int index) const override { return st().PanelColors[static_cast<size_t>(index)]; }
    bool DesignValid() const override { return host.study().calc.xValid != 0; }

    NumBox *XVar() const override { return st().XVar; }
    NumBox *SeriesVar() const override { return st().SeriesVar; }
    int LabelCorner() const override { return st().LabelCorner; }
    void setXVar(NumBox *box) override { host.state().XVar = box; }
    void setSeriesVar(NumBox *box) override { host.state().SeriesVar = box; }
    void setBatchMode(bool on) override { home().SetBatchMode(on); }
    void setLabelCorner(int corner) override { host.state().LabelCorner = corner; }

    int inputCode(const NumBox *box) const override
    {
        if (!box || box == noInput())
            return powergraph::kNoVar;
        // The level row a box of the grid carries, -1 for a box that is no array.
        const QVariant row = box->property("Index");
        return powergraph::CodeOfName(box->objectName().toStdString(), row.isValid() ? row.toInt() : -1);
    }

    NumBox *inputOf(int code) const override
    {
        if (code == powergraph::kNoVar)
            return noInput();
        const int level = powergraph::LevelOf(code);
        return box(QString::fromStdString(powergraph::NameOf(code)), level >= 1 ? level : -1);
    }

    NumBox *noInput() const override { return host.controls().txtNone; }

    NumBox *effectSizeBox(powergraph::VarKind kind) const override
    {
        const GridControls &c = host.controls();
        return kind == powergraph::VarKind::OR ? c.txtOR : kind == powergraph::VarKind::RD ? c.txtRD : c.txtd;
    }

    // A graph input's value is the study's entry that its box shows.
    double valueOf(const NumBox *box) const override
    {
        const int code = inputCode(box);
        return code == powergraph::kNoVar ? box->Value() : home().Value(code);
    }

    bool levelBlocked(int level) const override
    {
        return host.controls().chkMatch.loaded(level) && home().Blocked[static_cast<size_t>(level)];
    }

    std::optional<double> covariates(int level) const override
    {
        if (!host.controls().txtQ.loaded(level))
            return std::nullopt;
        return home().engine.txtQ[static_cast<size_t>(level)];
    }

    QString effectSizeCaption() const override { return QString::fromStdString(home().SSPanel10); }
    QString sdCaption() const override { return host.controls().pnlSD->Caption(); }

    void ShowTip(const graphwin::GraphTip &tip) override { host.satellites().graphShowTip(tip); }

private:
    NumBox *box(const QString &name, int index) const { return qobject_cast<NumBox *>(host.control(name, index)); }

};

} // namespace

std::unique_ptr<graphwindow::GraphPort> MakeGraphPort(Host &host) { return std::make_unique<MainWindowGraphPort>(host); }
} // namespace tw
