// Base of the numbered satellite windows. A window reports its own close to
// the window manager, which applies its close request (1 hides it and keeps
// it loaded, 0 unloads it), as each window's close handler does.
#pragma once

#include "windowid.h"

#include <QDialog>
#include <QString>

class SatelliteForm : public QDialog {
    Q_OBJECT
public:
    SatelliteForm(QWidget *parent, tw::WindowId window, const QString &title, int closeRequest = 1);

    int FormNumber() const { return static_cast<int>(m_window); }
    tw::WindowId Window() const { return m_window; }
    int CloseRequest() const { return m_closeRequest; }

    void done(int r) override;

signals:
    // The window's close box (false) or its end as a dialog (true).
    void closeRequested(bool finished);

protected:
    void closeEvent(QCloseEvent *e) override;
    void keepOnTop();

    tw::WindowId m_window;
    int m_closeRequest;
};
