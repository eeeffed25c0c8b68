// A numbered window of the main window itself (the alpha dialog, the data
// problems): it reaches the main window's class whole, which no satellite
// window may.
#pragma once

#include "host/satelliteform.h"

class Design;
namespace tw {
class Host;
}

class DesignForm : public SatelliteForm {
    Q_OBJECT
public:
    DesignForm(Design &design, tw::WindowId window, const QString &title, int closeRequest = 1);
    Design &design() const { return m_design; }

protected:
    Design &m_design;
};

// A window that no step has filled yet: its number and title only.
class PlaceholderForm : public SatelliteForm {
    Q_OBJECT
public:
    PlaceholderForm(tw::Host &host, tw::WindowId window, const QString &title, int closeRequest = 1);
};
