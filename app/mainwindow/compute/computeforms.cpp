#include "computeforms.h"

#include "forms/geometry.h"
#include "mainwindow/design.h"
#include "forms/placedpanel.h"

#include <QCloseEvent>
#include <QFrame>
#include <QPushButton>

using namespace tw;


// ---------------------------------------------------------------- frmProblems

frmProblems::frmProblems(Design &design) : DesignForm(design, tw::WindowId::frmProblems, QStringLiteral("Problem with data"))
{
    // A fixed dialog frame: no control box, no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Move(this, 0, 0, 5370, 3225);
    setFixedSize(size());
    pnlErrTitle = placedPanel(this, QStringLiteral("pnlErrTitle"), 360, 120, 4800, 405);
    pnlErrTitle->setFlat(true);
    pnlErrTitle->setAlignment(1);
    pnlErrTitle->setBold(true);
    Line1 = placedRule(this, QStringLiteral("Line1"), 360, 600, 5100 - 360);
    pnlErr = placedPanel(this, QStringLiteral("pnlErr"), 360, 840, 4800, 2055);
    pnlErr->setFlat(true);
    pnlErr->setAlignment(0);
    pnlErr->setWordWrap(true);
    keepOnTop();
}

void frmProblems::closeEvent(QCloseEvent *e)
{
    // The program shows and hides this window through the window manager
    // and unloads it without a close request.
    e->ignore();
}
