#include "printform.h"

#include "forms/geometry.h"
#include "mainwindow/design.h"

#include <QCloseEvent>
#include <QLabel>

using namespace tw;

frmPrint::frmPrint(Design &design) : SatelliteForm(design, 22, QStringLiteral("Report"))
{
    Move(this, 0, 0, 9600, 7200);
    lblPage = new QLabel(this);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    Move(lblPage, 120, 60, 3000, 300);
    VSPrinter1 = new QWidget(this);
    VSPrinter1->setObjectName(QStringLiteral("VSPrinter1"));
    VSPrinter1->setFocusPolicy(Qt::StrongFocus);
    Move(VSPrinter1, 0, 420, 9600, 6780);
}

void frmPrint::Displaypage()
{
    lblPage->setText(QStringLiteral("Page ") + QString::number(Page) + QStringLiteral(" of ")
                     + QString::number(Pages));
}

void frmPrint::closeEvent(QCloseEvent *e)
{
    SatelliteForm::closeEvent(e);
    // The report command suspended the satellites while the preview shows.
    m_design.RestoreForms(1);
}
