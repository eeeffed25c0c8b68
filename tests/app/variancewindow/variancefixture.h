// A started main window with the variance windows at hand.
#pragma once

#include "../mainwindow/designfixture.h"

#include "composition/windows.h"
#include "forms/commandbar.h"
#include "variancewindow/varianceforms.h"
#include "variancewindow/variancewindows.h"

class VarianceWindowTest : public DesignTest {
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        start();
    }
    frmDisplayICC *icc() { return d->FormAs<frmDisplayICC>(tw::WindowId::frmDisplayICC); }
    frmDisplayTauSq *tau() { return d->FormAs<frmDisplayTauSq>(tw::WindowId::frmDisplayTauSq); }
    frmDelta *delta() { return d->FormAs<frmDelta>(tw::WindowId::frmDelta); }
    // The variance windows' controller.
    tw::variance::VarianceWindows &vw() { return *tw::windows(*d).variance; }
    void binary(const char *kind, double prev)
    {
        d->SetDataType(QString::fromLatin1(kind));
        d->txtPrev->setValue(prev);
    }
    // A design by its number of levels, assignment level and outcome.
    void design(int levels, int at, const char *outcome)
    {
        d->txtLevels->setValue(levels);
        ASSERT_TRUE(d->ApplyNumLevels());
        ASSERT_TRUE(d->DoRandomize(at));
        d->SetDataType(QString::fromLatin1(outcome));
    }
    // The entry mode of the effect's variation, as its command sets it.
    void tauMode(int mode)
    {
        const char *tools[3] = {"Enter tau-squared", "Enter range of effects", "Enter omega"};
        for (int m = 1; m <= 3; ++m)
            d->ActiveBar1->tool("popTauSqView", tools[m - 1])->setChecked(m == mode);
        d->ApplyBlocked();
    }
    tw::Tool *tool(const char *band, const char *name) { return d->ActiveBar1->tool(band, name); }
};
