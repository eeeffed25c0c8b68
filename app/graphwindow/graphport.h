// What the graph window reads of the main window and what it asks of it: the
// design's names and kinds, the last results, the graph variables (boxes of
// the grid, held as handles), the few inputs a build checks, the changes of
// the main window's state it requests, its window requests and the step of
// its guide it has drawn. The main window's side implements it; the graph
// window sees none of the grid's controls and none of the shared state.
#pragma once

#include "host/satelliteport.h"
#include "host/windowid.h"
#include "study/graphvars.h"
#include "study/study.h"

#include <QString>
#include <optional>

class SatelliteForm;

namespace tw {
class NumBox;
} // namespace tw

namespace tw::graphwin {
struct GraphTip;
} // namespace tw::graphwin

namespace tw::graphwindow {

class GraphPort : public SatellitePort {
public:
    virtual ~GraphPort() = default;

    // Beside the design (the shared part of every port).
    virtual int PanelColour(int index) const = 0; // RGB long value
    // Whether the last computation found the design valid.
    virtual bool DesignValid() const = 0;

    // The graph variables and the label's corner as the main window holds
    // them, and the flags the graph window changes.
    virtual NumBox *XVar() const = 0;
    virtual NumBox *SeriesVar() const = 0;
    virtual int LabelCorner() const = 0;
    virtual void setXVar(NumBox *box) = 0;
    virtual void setSeriesVar(NumBox *box) = 0;
    virtual void setBatchMode(bool on) = 0;
    virtual void setLabelCorner(int corner) = 0;

    // The graph input code of a box (0 for txtNone or any other box), and
    // the box of a code (txtNone for 0).
    virtual int inputCode(const NumBox *box) const = 0;
    virtual NumBox *inputOf(int code) const = 0;
    // The box that stands for no graph variable.
    virtual NumBox *noInput() const = 0;
    // The box of the effect size entered: d, the odds ratio or the risk
    // difference.
    virtual NumBox *effectSizeBox(powergraph::VarKind kind) const = 0;
    // The value a box of the main window holds.
    virtual double valueOf(const NumBox *box) const = 0;

    // Whether a level's units are matched into blocks (false for a level
    // the grid does not show).
    virtual bool levelBlocked(int level) const = 0;
    // The covariates of a level, none for a level the grid does not show.
    virtual std::optional<double> covariates(int level) const = 0;
    // The captions of the effect-size and standard-deviation panels.
    virtual QString effectSizeCaption() const = 0;
    virtual QString sdCaption() const = 0;

    // A step of the graph guide drawn into the guide's panel.
    virtual void ShowTip(const graphwin::GraphTip &tip) = 0;
};

} // namespace tw::graphwindow
