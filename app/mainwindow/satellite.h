// Base of the numbered satellite windows. A window reports its own close to
// the window manager with its close request (1 hides it and keeps it loaded,
// 0 unloads it), as each window's close handler does.
#pragma once

#include <QDialog>
#include <QString>

class Design;

class SatelliteForm : public QDialog {
    Q_OBJECT
public:
    SatelliteForm(Design &design, int formNumber, const QString &title, int closeRequest = 1);

    int FormNumber() const { return m_number; }
    int CloseRequest() const { return m_closeRequest; }
    Design &design() const { return m_design; }

    void done(int r) override;

protected:
    void closeEvent(QCloseEvent *e) override;
    void keepOnTop();

    Design &m_design;
    int m_number;
    int m_closeRequest;
};

// A window that no step has filled yet: its number and title only.
class PlaceholderForm : public SatelliteForm {
    Q_OBJECT
public:
    PlaceholderForm(Design &design, int formNumber, const QString &title, int closeRequest = 1);
};
