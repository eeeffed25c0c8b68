#include "varianceforms.h"

#include "forms/geometry.h"

#include <QLabel>
#include <QPushButton>

frmDelta::frmDelta(Design &design) : SatelliteForm(design, 23, QStringLiteral("Risk limits for odds ratio"))
{
    keepOnTop();
    tw::Move(this, 0, 0, 5000, 1800);
    auto *label = new QLabel(QStringLiteral("Lowest risk allowed"), this);
    label->setTextFormat(Qt::PlainText);
    tw::Move(label, 240, 300, 2400, 375);
    txtDelta = new tw::NumBox(this, QStringLiteral("txtDelta"));
    txtDelta->setFmtDecDigits(4);
    txtDelta->setValue(0.001);
    tw::Move(txtDelta, 2800, 300, 1200, 375);
}

frmSetMean::frmSetMean(Design &design) : SatelliteForm(design, 24, QStringLiteral("Set control-group mean"), 0)
{
    keepOnTop();
    tw::Move(this, 0, 0, 6400, 3400);
    auto panel = [this](const char *name, int left, int top, int width, int height) {
        auto *p = new tw::CaptionPanel(this, QString::fromLatin1(name));
        p->setFlat(true);
        p->setAlignment(1);
        tw::Move(p, left, top, width, height);
        return p;
    };
    pnlTitle = panel("pnlTitle", 240, 120, 5900, 405);
    pnlTitle->setBold(true);
    pnlMean = panel("pnlMean", 240, 640, 3600, 375);
    pnlSpan = panel("pnlSpan", 240, 1120, 3600, 375);
    pnlAnnotate = panel("pnlAnnotate", 240, 1600, 5900, 700);
    pnlAnnotate->setAlignment(0);
    txtMean = new tw::NumBox(this, QStringLiteral("txtMean"));
    tw::Move(txtMean, 4000, 640, 1400, 375);
    txtSpan = new tw::NumBox(this, QStringLiteral("txtSpan"));
    tw::Move(txtSpan, 4000, 1120, 1400, 375);
    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("Command2"));
    ok->setProperty("Index", 1);
    tw::Move(ok, 4700, 2500, 1400, 420);
    Command2.slot(1) = ok;
}
