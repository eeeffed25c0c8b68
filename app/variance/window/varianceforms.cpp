#include "varianceforms.h"

#include "forms/geometry.h"

#include <QLabel>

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
