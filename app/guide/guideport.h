// What the guide and the details window read of the study and the main
// window, and what they may ask of it. The composition implements it over the
// main window; the guide sets none of the main window's controls and writes
// none of its state itself.
#pragma once

#include "host/windowid.h"

#include <QString>

class QWidget;
class SatelliteForm;

namespace tw {
struct Study;
namespace variance {
struct VarianceModel;
}

class GuidePort {
public:
    virtual ~GuidePort() = default;

    // The study a refresh works on, and the variance model with its work
    // sheets; both are read while they stand, not copied.
    virtual const Study &study() = 0;
    virtual const variance::VarianceModel &varianceModel() = 0;
    // A tool of the command bar's first band: false when the bar or the tool
    // is not there, its mark and caption otherwise.
    virtual bool band1Tool(const QString &name, bool &checked, QString &caption) = 0;
    // The wizard's next step and the MDES window's first status line; nothing
    // changes while the window is not loaded.
    virtual void optimalWizardNextStep(bool &computeOrPasteVisible, QString &status) = 0;
    virtual void optimalMdesStatusLine(QString &line0) = 0;

    // The main window's state the guide keeps there.
    virtual int numLevels() = 0;
    virtual int tipFrame() = 0;
    virtual void setTipFrame(int frame) = 0;
    // The cell the details window explains.
    virtual int detailsCol() = 0;
    virtual int detailsLevel() = 0;
    virtual void setDetailsCell(int col, int level) = 0;
    // The outcome in force: data type, d's scale and the binary measure.
    virtual void outcome(int &dataType, int &dType, int &binaryType) = 0;
    // The section pages' colour, an RGB long value.
    virtual int sectionColor() = 0;

    // Requests of the main window.
    virtual void chooseOutcome(const QString &tool) = 0;
    virtual void popupBand(const QString &band) = 0;
    virtual void showHelpFile(const QString &folder, const QString &name, const QString &extension) = 0;
    virtual void showICC(bool show) = 0;
    // The wizard's tool marked, the wizard laid out and shown, unless its
    // tool is marked already.
    virtual void ensureOptimal() = 0;
    // The guide's highlight frame around two cells of the grid by name and
    // row, or hidden.
    virtual void showHighlight(const QString &first, int firstRow, const QString &last, int lastRow) = 0;
    virtual void hideHighlight() = 0;

    // Window requests.
    virtual void synchForms(WindowId window, int newState) = 0;
    // The window, loading it hidden when it is not loaded.
    virtual SatelliteForm *form(WindowId window) = 0;
    // The window when loaded, nullptr when closed.
    virtual QWidget *loadedForm(WindowId window) = 0;
};
} // namespace tw
