// What every satellite's port offers besides its own: the design as the main
// window holds it, the study a computation reads, the refresh and the window
// requests. Each satellite's port adds what that satellite alone reads and
// asks; the composition answers all of it over the main window.
#pragma once

#include "windowid.h"

#include <QString>

class SatelliteForm;

namespace tw {
struct Study;

class SatellitePort {
public:
    virtual ~SatellitePort() = default;

    // The design.
    virtual int NumLevels() const = 0;
    virtual int RandomizedAt() const = 0;
    virtual int DataType() const = 0;   // 1 means, 2 binary
    virtual int DType() const = 0;      // 1 within, 2 total
    virtual int BinaryType() const = 0; // 1 odds ratio, 3 risk difference
    virtual int IccMetric() const = 0;
    virtual int TauSqMetric() const = 0;
    virtual QString LevelName(int level) const = 0; // level 1..4
    virtual QString GroupName(int group) const = 0; // 0 treated, 1 control
    virtual QString CurrencySymbol() const = 0;
    virtual int CurrencyPosition() const = 0;

    // Everything a computation reads, as the main window stands, and its refresh.
    virtual Study ReadStudy() = 0;
    virtual void DoRefresh(int redisplay) = 0;

    // Window requests.
    virtual SatelliteForm *Form(WindowId window) = 0;
    virtual SatelliteForm *loadedForm(WindowId window) const = 0;
    virtual void SynchForms(WindowId window, int newState) = 0;
    virtual void SuspendForms(int suspendType) = 0;
    virtual void RestoreForms(int restoreType) = 0;
    template <class T>
    T *FormAs(WindowId window);
};

} // namespace tw

#include "satelliteform.h"

template <class T>
T *tw::SatellitePort::FormAs(WindowId window)
{
    return qobject_cast<T *>(Form(window));
}
