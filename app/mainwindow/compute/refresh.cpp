// The refresh of the main window: the study refreshes, the variance windows
// and the computation's display draw its steps as it announces them, then
// every caption of the main window is brought up to date and the windows
// that show its results are told.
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
int Design::GetCurrFmt() { return m_study.CurrFmt(); }

void Design::DoRefresh(int redisplay)
{
    m_study.SetDataChanged(true);
    // The entries live in the study; the settings and display state beside
    // them are read once. The study runs the refresh; the windows draw each
    // part of it when the study tells them it is done.
    ReadScreen(m_study);
    struct Depth {
        int &depth;
        explicit Depth(int &d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(m_refreshDepth);
    Study::RefreshWatch watch;
    watch.varianceDone = [this, redisplay] { Refreshing(redisplay); };
    watch.computed = [this] { ShowComputation(); };
    m_study.Refresh(ComputationOptions(redisplay), watch);
    if (redisplay == 0)
        return;
    Computed();
    ShowStudyBoxes();
    Study &study = m_study;

    // The grid's captions draw the study: what the refresh read and what its
    // steps wrote into it.
    Study &shown = CurrentStudy();
    const DesignInputs &e = shown.engine;
    const variance::VarianceInputs &v = shown.var;
    // The captions the guide and the reports quote are kept as drawn.
    struct Es {
        CaptionPanel *pnl;
        double value;
        std::string *kept;
    };
    for (const Es &c : {Es{pnlD, v.txtd, &shown.pnlD}, Es{pnlMean, v.txtMean, nullptr}, Es{pnlSD, v.txtSD, nullptr},
                        Es{pnlPrev, v.txtPrev, &shown.pnlPrev}, Es{pnlP2, v.txtP2, nullptr},
                        Es{pnlOR, v.txtOR, &shown.pnlOR}, Es{pnlRR, v.txtRR, nullptr}, Es{pnlRD, v.txtRD, &shown.pnlRD}}) {
        const QString caption = formatNumber(c.value, DecFormats[v.CurrFmt]);
        c.pnl->setCaption(caption);
        if (c.kept)
            *c.kept = caption.toStdString();
    }
    pnlesOuter(1)->setCaption(QStringLiteral("Event rate in ") + groupNameOf(m_study, 1).toLower() + QStringLiteral(" group"));
    pnlesOuter(5)->setCaption(QStringLiteral("Event rate in ") + groupNameOf(m_study, 0).toLower() + QStringLiteral(" group"));
    pnlesOuter(0)->setCaption(QStringLiteral("Standardized mean difference, d"));
    pnlesOuter(7)->setCaption(QStringLiteral("Standardized mean difference, d (within)"));
    pnlesOuter(8)->setCaption(QStringLiteral("Standardized mean difference, d (total)"));
    const double tails = e.txtTails;
    if (tails == 1 || tails == 2)
        pnlAlphaTails->setCaption(QStringLiteral("Alpha = ") + formatNumber(e.txtAlpha, u"0.000")
                                  + (tails == 1 ? QStringLiteral(", one-tailed") : QStringLiteral(", two-tailed")));

    const int L = m_study.var.NumLevels;
    for (int k = 1; k <= L; ++k) {
        const auto i = static_cast<size_t>(k);
        // The model box's number as it shows it.
        const QString model = fmtDec(study.engine.txtModel[i], study.ModelDecimals[i]);
        if (model == QLatin1String("1") || model == QLatin1String("0")) {
            study.SetPop(k, model == QLatin1String("1") ? 1 : 0);
            txtPop(k)->setValue(study.engine.txtPop[i]);
        }
    }
    const QString eight(8, u' ');
    for (int k = 1; k <= L; ++k) {
        const auto i = static_cast<size_t>(k);
        pnlNT(k)->setCaption(withGroup(groupNameOf(m_study, 0), e.txtNT[i]));
        pnlNC(k)->setCaption(withGroup(groupNameOf(m_study, 1), e.txtNC[i]));
        pnlNB(k)->setCaption(withGroup(QStringLiteral("Blocked"), e.txtNB[i]));
        struct Shown {
            CaptionPanel *pnl;
            double value;
            int decimals;
        };
        for (const Shown &c : {Shown{pnlICC(k), v.txtICC[i], v.IccDecimals[i]},
                               Shown{pnlMRange(k), v.txtMRange[i], v.MRangeDecimals[i]},
                               Shown{pnlOmega(k), v.txtOmega[i], v.OmegaDecimals[i]},
                               Shown{pnlTauSq(k), v.txtTauSq[i], v.TauSqDecimals[i]},
                               Shown{pnlDRange(k), v.txtDRange[i], v.DRangeDecimals[i]}})
            c.pnl->setCaption(formatNumber(c.value, DecFormats[std::clamp(c.decimals, 0, 5)]) + eight);
        const double model = e.txtModel[i];
        // The captions a report quotes are kept as drawn.
        Study::ReportCaptions &kept = shown.reportCaptions;
        const QString modelCaption = model == 1 ? QStringLiteral("   Fixed")
                                                : (model == 0 ? QStringLiteral("   Random") : QStringLiteral("   Model"));
        const QString q = QString(6, u' ') + formatNumber(e.txtQ[i], u"0");
        const QString rsq = QStringLiteral("  ") + formatNumber(e.txtRsq[i], u"0.00");
        pnlModel(k)->setCaption(modelCaption);
        pnlQ(k)->setCaption(q);
        pnlRsq(k)->setCaption(rsq);
        kept.pnlModel[i] = modelCaption.toStdString();
        kept.pnlQ[i] = q.toStdString();
        kept.pnlRsq[i] = rsq.toStdString();
        pnlCostT(k)->setCaption(withGroup(groupNameOf(m_study, 0), e.txtCostT[i]));
        pnlCostC(k)->setCaption(withGroup(groupNameOf(m_study, 1), e.txtCostC[i]));
        pnlCostB(k)->setCaption(withGroup(QStringLiteral("Blocked"), e.txtCostB[i]));
    }
    for (int k = 1; k <= L; ++k) {
        if (k == 1 || k == m_study.var.RandomizedAt) {
            study.SetModel(k, 0);
            txtModel(k)->setValue(study.engine.txtModel[static_cast<size_t>(k)]);
            spnModel(k)->hide();
        } else {
            spnModel(k)->show();
        }
    }
    if (m_study.var.DType == 1)
        pnldW->setCaption(formatNumber(tw::GetDW(CurrentStudy().Entries()), u"0.000"));
    else if (m_study.var.DType == 2)
        pnldT->setCaption(formatNumber(tw::GetDT(CurrentStudy().Entries()), u"0.000"));

    Redisplayed();
}
