// The main window as its commands and the satellites' ports (app/composition)
// see it: the shared state and the grid's controls, the study a computation
// reads, the refresh, the window requests, and the requests one satellite
// makes of another. The main window implements it. A satellite library sees
// neither this nor the main window's class: it asks through its own port.
#pragma once

#ifdef TW_SATELLITE_LIBRARY
#error "host.h is the main window's; a satellite reads the study and asks through its own port"
#endif

#include "satelliteform.h"
#include "sharedstate.h"
#include "windowid.h"

#include <QString>

class QWidget;

namespace tw {
struct GridControls;
struct Study;
class Satellites;
class NumBox;
class CommandBar;
namespace design {
class DeferredAction;
}

class Host {
public:
    virtual ~Host() = default;

    virtual SharedState &state() = 0;
    virtual GridControls &controls() = 0;
    // The main window itself, as the parent of dialogs and the anchor of
    // placements.
    virtual QWidget *mainWindow() = 0;

    // The study the main window holds: the home of the values that have
    // left the controls.
    virtual Study &study() = 0;
    // The study a variance step or the computation works on: inside a
    // refresh the one the refresh read, which the steps keep up to date.
    virtual Study &CurrentStudy() = 0;
    // Everything a computation reads: the study's entries with the main
    // window's settings as they stand.
    virtual Study ReadStudy() = 0;
    virtual void DoRefresh(int redisplay) = 0;

    // Window requests: the manager applies them and announces each.
    virtual void SynchForms(WindowId window, int newState) = 0;
    virtual void SuspendForms(int suspendType) = 0;
    virtual void RestoreForms(int restoreType) = 0;
    // The window, loading it hidden when it is not loaded.
    virtual SatelliteForm *Form(WindowId window) = 0;
    // The window when loaded, nullptr when closed.
    virtual SatelliteForm *loadedForm(WindowId window) const = 0;
    virtual void UnloadForm(WindowId window) = 0;

    // The requests one satellite makes of another.
    virtual Satellites &satellites() = 0;

    // the main window's own procedures a satellite runs
    // A control of the main window by its name and index, -1 for no array.
    virtual QWidget *control(const QString &name, int index = -1) const = 0;
    // The main window's handler of its bar's tools, and a band of it shown.
    virtual void ActiveBar1_ToolClick(const QString &toolName) = 0;
    virtual void PopupBand(const QString &band) = 0;
    // The marks of an option group, set in one bar and copied to another.
    virtual void MarkOptionGroup(tw::CommandBar &bar, const QString &tool) = 0;
    virtual void CopyGroupMarks(tw::CommandBar &from, tw::CommandBar *to, const QString &band, const QString &tool) = 0;
    // Highlight frames, sets 1 to 8.
    virtual void DrawHighlightBox(bool show, int frame, int margin, int thickness, int colour, QWidget *first,
                                  QWidget *last) = 0;
    // The flag an edit, a command or a search holds while it runs
    // (EditBusyScope); spinners refuse while it is set.
    virtual bool &editBusy() = 0;
    // The title of the main window's message boxes.
    virtual QString appTitle() const = 0;
    // The folder of the files the program ships (the template behind "New"),
    // and its help documents and videos, opened by the shell.
    virtual QString DataFolder() = 0;
    virtual void ShowHelpFile(const QString &folder, const QString &name, const QString &extension) = 0;
    virtual void ShowdPDF(const QString &name) = 0;

    // Boxes: rounded to their decimals (the refresh it asks for waits for an
    // open layout group), and one press of the stepping rule.
    virtual void SETDECS(tw::NumBox *box, int decimals) = 0;
    virtual void Spin(int direction, tw::NumBox *q, double xMin, bool minOk, double xmax, bool maxOk, int mfac) = 0;
    // The layout's one refresh, for a window that lays out inside a group.
    virtual tw::design::DeferredAction &LayoutRefresh() = 0;

    // The design's layout steps, as the main window runs them.
    virtual bool ApplyNumLevels() = 0;
    virtual void ApplyLevels() = 0;
    virtual void ApplyBlocked() = 0;
    virtual void Reset() = 0;
    virtual bool DoRandomize(int level) = 0;
    virtual void DisplayPowerMode(int mode) = 0;
    virtual void DisplayCostMode(int mode) = 0;
    virtual void AlphaApply() = 0;
    virtual void TailsApply() = 0;
    // The "Effect size" menu's route: asks before clearing entered values.
    virtual void ChooseOutcome(const QString &name) = 0;
    // The control-group mean's dialog.
    virtual void EditMean() = 0;
};
} // namespace tw
