#include "satelliteform.h"

#include "alwaysontop.h"

#include <QCloseEvent>

SatelliteForm::SatelliteForm(QWidget *parent, tw::WindowId window, const QString &title, int closeRequest)
    : QDialog(parent), m_window(window), m_closeRequest(closeRequest)
{
    setWindowTitle(title);
    setModal(false);
}

void SatelliteForm::keepOnTop() { SetAlwaysOnTop(this, -1); }

void SatelliteForm::done(int r)
{
    QDialog::done(r);
    emit closeRequested(true);
}

void SatelliteForm::closeEvent(QCloseEvent *e)
{
    // The window's own close goes through the manager, which hides or unloads it.
    e->ignore();
    emit closeRequested(false);
}
