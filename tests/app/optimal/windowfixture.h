// A design every window can work on: effect, ICCs, costs and counts set so
// that power, the wizard and the MDES search all have an answer.
#pragma once

#include "mainwindow/design.h"

#include <QString>

// outcome nullptr keeps the means default of a reset design.
inline void FillWorkingDesign(Design &d, int levels, int assigned, const char *outcome)
{
    d.ResetForDesign(levels, assigned, 1);
    if (outcome)
        d.SetDataType(QString::fromLatin1(outcome));
    d.txtd->setValue(0.4);
    d.txtOR->setValue(2.5);
    d.txtRD->setValue(0.2);
    for (int lv = 2; lv <= levels; ++lv)
        d.txtICC(lv)->setValue(0.05);
    for (int lv = 1; lv <= levels; ++lv) {
        d.txtCostT(lv)->setValue(lv == 1 ? 10 : 100);
        d.txtCostC(lv)->setValue(lv == 1 ? 10 : 100);
        d.txtCostB(lv)->setValue(300);
        for (auto *n : {d.txtNT(lv), d.txtNC(lv), d.txtNB(lv)})
            n->setValue(lv == 1 ? 20 : 4);
        if (lv > assigned)
            d.txtDRange(lv)->setValue(0.4); // span of effects across blocks
    }
    d.DoRefresh(-1);
}
