// The part every satellite's port shares, answered over the main window once
// for all of them; each port's adapter adds its own on top.
#pragma once

#include "host/host.h"
#include "host/satelliteport.h"
#include "host/studynames.h"
#include "study/study.h"

#include <cstddef>

namespace tw {

template <class Port>
class PortOverHost : public Port {
public:
    explicit PortOverHost(Host &host) : host(host) {}

    int NumLevels() const override { return home().var.NumLevels; }
    int RandomizedAt() const override { return home().var.RandomizedAt; }
    int DataType() const override { return home().var.DataType; }
    int DType() const override { return home().var.DType; }
    int BinaryType() const override { return home().var.BinaryType; }
    int IccMetric() const override { return home().var.IccMetric; }
    int TauSqMetric() const override { return home().var.TauSqMetric; }
    QString LevelName(int level) const override { return levelNameOf(home(), level); }
    QString GroupName(int group) const override { return groupNameOf(home(), group); }
    QString CurrencySymbol() const override { return QString::fromStdString(home().screen.CurrencySymbol); }
    int CurrencyPosition() const override { return home().screen.CurrencyPosition; }

    Study ReadStudy() override { return host.ReadStudy(); }
    void DoRefresh(int redisplay) override { host.DoRefresh(redisplay); }

    SatelliteForm *Form(WindowId window) override { return host.Form(window); }
    SatelliteForm *loadedForm(WindowId window) const override { return host.loadedForm(window); }
    void SynchForms(WindowId window, int newState) override { host.SynchForms(window, newState); }
    void SuspendForms(int suspendType) override { host.SuspendForms(suspendType); }
    void RestoreForms(int restoreType) override { host.RestoreForms(restoreType); }

protected:
    const SharedState &st() const { return host.state(); }
    SharedState &state() { return host.state(); }
    // The study the main window shows, the home of the screen's settings.
    Study &home() const { return host.study(); }
    Host &host;
};

} // namespace tw
