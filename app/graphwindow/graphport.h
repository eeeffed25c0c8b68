// What the graph window reads of the main window and what it asks of it: the
// design's names and kinds, the last results, the graph variables (boxes of
// the grid, held as handles), the few inputs a build checks, and the changes
// of the shared state it requests. The main window's side implements it; the
// graph window sees none of the grid's controls.
#pragma once

#include "host/sharedstate.h"
#include "study/graphvars.h"

#include <QString>
#include <optional>

namespace tw {
class NumBox;
} // namespace tw

namespace tw::graphwindow {

class GraphPort {
public:
    virtual ~GraphPort() = default;

    // The shared state as the main window holds it, read only.
    virtual const SharedState &state() const = 0;

    // The graph variables and the flags the graph window changes.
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
};

} // namespace tw::graphwindow
