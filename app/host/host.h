// What a satellite window sees of the main window: the shared state and the
// grid's controls, the study a computation reads, the refresh, the window
// requests, and the requests it makes of the other satellites. The main
// window implements it; a satellite never sees the main window's class.
#pragma once

#include "sharedstate.h"
#include "study/study.h"

#include <QString>

class QWidget;
class SatelliteForm;

namespace tw {
struct GridControls;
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

    // Everything a computation reads, from the controls as they stand.
    virtual Study ReadStudy() = 0;
    virtual void DoRefresh(int redisplay) = 0;

    // Window requests: the manager applies them and announces each.
    virtual void SynchForms(int formNumber, int newState) = 0;
    virtual void SuspendForms(int suspendType) = 0;
    virtual void RestoreForms(int restoreType) = 0;
    // The window of that number, loading it hidden when it is not loaded.
    virtual SatelliteForm *Form(int number) = 0;
    // The loaded window of that number, nullptr when closed.
    virtual SatelliteForm *loadedForm(int number) const = 0;
    virtual void UnloadForm(int number) = 0;
    // The object name of a numbered window, empty for none.
    virtual QString FormName(int number) const = 0;
    template <class T>
    T *FormAs(int number);

    // The requests one satellite makes of another.
    virtual Satellites &satellites() = 0;

    // ---- what the interactive guide and the details (app/guide) asks of the main window
    // (end of guide)

    // ---- what the optimal design and the detectable effect (app/optimal) asks of the main window
    // (end of optimal)

    // ---- what the reports (app/reports) asks of the main window
    // (end of reports)

    // ---- what the power graph window (app/graphwindow) asks of the main window
    // (end of graphwindow)

    // ---- what the variance windows (app/variance/window) asks of the main window
    // Rounds a box to its decimals (the refresh it asks for waits for an open
    // layout group).
    virtual void SETDECS(tw::NumBox *box, int decimals) = 0;
    // The layout's one refresh, for a window that lays out inside a group.
    virtual tw::design::DeferredAction &LayoutRefresh() = 0;
    // One press of the stepping rule on a main-window box.
    virtual void Spin(int direction, tw::NumBox *q, double xMin, bool minOk, double xmax, bool maxOk, int mfac) = 0;
    // An edit, command or search is under way: spinners refuse.
    virtual bool IsEditBusy() const = 0;
    virtual void PopupBand(const QString &band) = 0;
    virtual void EditMean() = 0;
    virtual void ShowdPDF(const QString &name) = 0;
    // The marks of an option group, set in one bar and copied to another.
    virtual void MarkOptionGroup(tw::CommandBar &bar, const QString &tool) = 0;
    virtual void CopyGroupMarks(tw::CommandBar &from, tw::CommandBar *to, const QString &band, const QString &tool) = 0;
    // (end of variance)

    // ---- what the scenarios and project files (app/scenarios) asks of the main window
    // (end of scenarios)
};
} // namespace tw

#include "satelliteform.h"

template <class T>
T *tw::Host::FormAs(int number)
{
    return qobject_cast<T *>(Form(number));
}
