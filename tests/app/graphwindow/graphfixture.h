// A started main window with a graph built: d = 0.3 against the top level's
// units, every answer scripted.
#pragma once

#include "../mainwindow/designfixture.h"

#include "graphwindow/xplot.h"

#include <QPalette>
#include <QWidget>

class BuiltGraph : public DesignTest {
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        start();
        d->txtd->setValue(0.3);
        d->DoRefresh(-1);
        d->MakeGraph(d->XVar, d->SeriesVar, false);
        ASSERT_TRUE(d->GraphBuilt);
    }
    xPlot *plot() { return qobject_cast<xPlot *>(d->loadedForm(14)); }
    static QColor base(QWidget *w) { return w->palette().color(QPalette::Base); }
    // A value dialog prepared for `input` in `var` and shown.
    template <class Dialog>
    Dialog *openDialog(int number, tw::NumBox *Design::*var, tw::NumBox *input)
    {
        d.get()->*var = input;
        auto *dialog = d->FormAs<Dialog>(number);
        dialog->Init();
        d->SynchForms(number, 4);
        return dialog;
    }
};
