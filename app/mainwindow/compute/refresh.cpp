// The refresh driver: after any change it announces the refresh to the
// variance entries, computes, brings every caption of the main window up to
// date, then announces the redisplay to the windows that show its results.
#include "mainwindow/design.h"

#include "engine/Scales.h"

#include <algorithm>

using namespace tw;

namespace {
QString withGroup(const QString &group, double v)
{
    return group + QStringLiteral(" (") + defaultText(v) + QStringLiteral(")");
}
} // namespace

// The effect size's decimals: four while a rate or ratio box shows four.
int Design::GetCurrFmt()
{
    for (NumBox *b : {txtPrev, txtP2, txtOR, txtRD})
        if (b && b->FmtDecDigits() == 4)
            return 4;
    return 3;
}

void Design::DoRefresh(int redisplay)
{
    DataChanged = true;
    Refreshing(redisplay);
    docompute(redisplay);
    if (redisplay == 0)
        return;
    Computed();

    struct Es {
        CaptionPanel *pnl;
        NumBox *txt;
    };
    for (const Es &e : {Es{pnlD, txtd}, Es{pnlMean, txtMean}, Es{pnlSD, txtSD}, Es{pnlPrev, txtPrev},
                        Es{pnlP2, txtP2}, Es{pnlOR, txtOR}, Es{pnlRR, txtRR}, Es{pnlRD, txtRD}})
        e.pnl->setCaption(formatNumber(e.txt->Value(), DecFormats[GetCurrFmt()]));
    pnlesOuter(1)->setCaption(QStringLiteral("Event rate in ") + GroupNames[1].toLower() + QStringLiteral(" group"));
    pnlesOuter(5)->setCaption(QStringLiteral("Event rate in ") + GroupNames[0].toLower() + QStringLiteral(" group"));
    pnlesOuter(0)->setCaption(QStringLiteral("Standardized mean difference, d"));
    pnlesOuter(7)->setCaption(QStringLiteral("Standardized mean difference, d (within)"));
    pnlesOuter(8)->setCaption(QStringLiteral("Standardized mean difference, d (total)"));
    const double tails = txtTails->Value();
    if (tails == 1 || tails == 2)
        pnlAlphaTails->setCaption(QStringLiteral("Alpha = ") + formatNumber(txtAlpha->Value(), u"0.000")
                                  + (tails == 1 ? QStringLiteral(", one-tailed") : QStringLiteral(", two-tailed")));

    const int L = NumLevels;
    for (int k = 1; k <= L; ++k) {
        if (txtModel(k)->Text() == QLatin1String("1"))
            txtPop(k)->setValue(1);
        else if (txtModel(k)->Text() == QLatin1String("0"))
            txtPop(k)->setValue(0);
    }
    const QString eight(8, u' ');
    for (int k = 1; k <= L; ++k) {
        pnlNT(k)->setCaption(withGroup(GroupNames[0], txtNT(k)->Value()));
        pnlNC(k)->setCaption(withGroup(GroupNames[1], txtNC(k)->Value()));
        pnlNB(k)->setCaption(withGroup(QStringLiteral("Blocked"), txtNB(k)->Value()));
        for (auto [p, t] : {std::pair{pnlICC(k), txtICC(k)}, std::pair{pnlMRange(k), txtMRange(k)},
                            std::pair{pnlOmega(k), txtOmega(k)}, std::pair{pnlTauSq(k), txtTauSq(k)},
                            std::pair{pnlDRange(k), txtDRange(k)}})
            p->setCaption(formatNumber(t->Value(), DecFormats[std::clamp(t->FmtDecDigits(), 0, 5)]) + eight);
        const double model = txtModel(k)->Value();
        pnlModel(k)->setCaption(model == 1 ? QStringLiteral("   Fixed")
                                           : (model == 0 ? QStringLiteral("   Random") : QStringLiteral("   Model")));
        pnlQ(k)->setCaption(QString(6, u' ') + formatNumber(txtQ(k)->Value(), u"0"));
        pnlRsq(k)->setCaption(QStringLiteral("  ") + formatNumber(txtRsq(k)->Value(), u"0.00"));
        pnlCostT(k)->setCaption(withGroup(GroupNames[0], txtCostT(k)->Value()));
        pnlCostC(k)->setCaption(withGroup(GroupNames[1], txtCostC(k)->Value()));
        pnlCostB(k)->setCaption(withGroup(QStringLiteral("Blocked"), txtCostB(k)->Value()));
    }
    for (int k = 1; k <= L; ++k) {
        if (k == 1 || k == RandomizedAt) {
            txtModel(k)->setValue(0);
            spnModel(k)->hide();
        } else {
            spnModel(k)->show();
        }
    }
    if (DType == 1)
        pnldW->setCaption(formatNumber(tw::GetDW(ReadStudy().engine), u"0.000"));
    else if (DType == 2)
        pnldT->setCaption(formatNumber(tw::GetDT(ReadStudy().engine), u"0.000"));

    Redisplayed();
}
