// A started main window with a graph built: d = 0.3 against the top level's
// units, every answer scripted.
#pragma once

#include "../mainwindow/designfixture.h"

#include "graph/chart/graphchart.h"
#include "graphwindow/xplot.h"
#include "composition/windows.h"

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QWidget>

// A started main window, d = 0.3, every level's unit costing 10 per level,
// valid and computed; no graph yet.
class CostedDesign : public DesignTest {
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        start();
        d->txtd->setValue(0.3);
        for (int k = 1; k <= d->study().var.NumLevels; ++k) {
            d->txtCostT(k)->setValue(10.0 * k);
            d->txtCostC(k)->setValue(10.0 * k);
        }
        d->DoRefresh(-1);
        ASSERT_EQ(d->study().calc.xValid, 1);
    }
    xPlot *plot() { return qobject_cast<xPlot *>(d->loadedForm(tw::WindowId::xPlot)); }
    tw::powergraph::GraphChart *chart() { return plot()->CurrChart; }
    // The chart drawn at 1200 x 800 onto magenta, which no scheme uses.
    QImage Picture()
    {
        tw::powergraph::GraphChart *c = chart();
        c->resize(1200, 800);
        c->Relayout();
        QImage image(c->size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter p(&image);
        c->render(&p);
        return image;
    }
};

class BuiltGraph : public DesignTest {
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        start();
        d->txtd->setValue(0.3);
        d->DoRefresh(-1);
        tw::windows(*d).graph->MakeGraph(d->XVar, d->SeriesVar, false);
        ASSERT_TRUE(tw::windows(*d).graph->GraphBuilt);
    }
    xPlot *plot() { return qobject_cast<xPlot *>(d->loadedForm(tw::WindowId::xPlot)); }
    static QColor base(QWidget *w) { return w->palette().color(QPalette::Base); }
    // A value dialog prepared for `input` in `var` and shown.
    template <class Dialog>
    Dialog *openDialog(tw::WindowId number, tw::NumBox *Design::*var, tw::NumBox *input)
    {
        d.get()->*var = input;
        auto *dialog = d->FormAs<Dialog>(number);
        dialog->Init();
        d->SynchForms(number, 4);
        return dialog;
    }
};
