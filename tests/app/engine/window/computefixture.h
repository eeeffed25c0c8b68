// A started main window for the computation tests, with helpers that set
// inputs the way the value boxes hold them.
#pragma once

#include "designfixture.h"
#include "mainwindow/compute/computeforms.h"

#include <QLocale>

class ComputeTest : public DesignTest {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        DesignTest::SetUp();
        start();
    }
    void TearDown() override
    {
        DesignTest::TearDown();
        QLocale::setDefault(QLocale::system());
    }
    // Both groups of a level at n units.
    void setUnits(int level, double n)
    {
        d->txtNT(level)->setValue(n);
        d->txtNC(level)->setValue(n);
    }
    void setCosts(int level, double perUnit)
    {
        d->txtCostT(level)->setValue(perUnit);
        d->txtCostC(level)->setValue(perUnit);
    }
    QString power() const { return d->pnlPower->Caption(); }
    QString cost() const { return d->pnlCost->Caption(); }
    frmProblems *problems() const { return qobject_cast<frmProblems *>(d->loadedForm(tw::WindowId::frmProblems)); }
    // The four panels of a highlight frame are all shown.
    bool frameShown(int frame) const
    {
        for (int s = 0; s < 4; ++s) {
            const int at = 4 * (frame - 1) + s;
            if (!d->HighlightPanels.loaded(at) || d->HighlightPanels(at)->isHidden())
                return false;
        }
        return true;
    }
    // An R-squared at level 2 without covariates.
    void makeCovariateProblem()
    {
        d->txtQ(2)->setValue(0);
        d->txtRsq(2)->setValue(0.3);
    }
    void clearCovariateProblem() { d->txtRsq(2)->setValue(0); }
};
