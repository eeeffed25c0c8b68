#include "guideforms.h"

#include "forms/geometry.h"

frmTips::frmTips(Design &design) : SatelliteForm(design, 12, QStringLiteral("Interactive guide"))
{
    keepOnTop();
    tw::Move(this, 0, 0, 5400, 3600);
    pnlTitle = new tw::CaptionPanel(this, QStringLiteral("pnlTitle"));
    tw::Move(pnlTitle, 120, 120, 5160, 405);
    pnlTitle->setBold(true);
    pnlTitle->setAlignment(1);
    pnlText = new tw::CaptionPanel(this, QStringLiteral("pnlText"));
    tw::Move(pnlText, 120, 600, 5160, 1800);
    pnlText->setFlat(true);
    pnlText->setAlignment(0);
    const char *names[4] = {"Mean difference W", "Mean difference T", "Odds ratio", "Risk difference"};
    for (int k = 1; k <= 4; ++k) {
        auto *o = new tw::OptionButton(this, QStringLiteral("optdatatype"));
        o->setProperty("Index", k);
        o->setText(QString::fromLatin1(names[k - 1]));
        tw::Move(o, 120 + (k - 1) * 1300, 2600, 1300, 375);
        optdatatype.slot(k) = o;
    }
    optdatatype(4)->hide();
}
