#include "satelliteform.h"
#include "host.h"

#include "alwaysontop.h"

#include <QCloseEvent>

SatelliteForm::SatelliteForm(tw::Host &host, int formNumber, const QString &title, int closeRequest)
    : QDialog(host.mainWindow()), m_host(host), m_number(formNumber), m_closeRequest(closeRequest)
{
    const QString name = host.FormName(formNumber);
    if (!name.isEmpty())
        setObjectName(name);
    setWindowTitle(title);
    setModal(false);
}

void SatelliteForm::keepOnTop() { SetAlwaysOnTop(this, -1); }

void SatelliteForm::done(int r)
{
    QDialog::done(r);
    if (m_host.state().WindowStates[m_number] == 4 && m_host.loadedForm(m_number) == this)
        m_host.SynchForms(m_number, m_closeRequest);
}

void SatelliteForm::closeEvent(QCloseEvent *e)
{
    // The window's own close goes through the manager, which hides or unloads it.
    e->ignore();
    if (m_host.state().WindowStates[m_number] == 4)
        m_host.SynchForms(m_number, m_closeRequest);
    else
        hide();
}
