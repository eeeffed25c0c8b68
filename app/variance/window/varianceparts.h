// The variance model the main window keeps between refreshes, and the
// windows that are not numbered (the two work sheets, the risk-limits sheet).
#pragma once

#include "app/variance/refresh.h"

#include <QObject>
#include <QPointer>

class Design;
class frmLimits;
class frmSpreadICC;
class frmSpreadTauSq;

class VarianceParts : public QObject {
    Q_OBJECT
public:
    explicit VarianceParts(Design &design);

    tw::variance::VarianceModel model;

    // Created hidden on first use.
    frmSpreadICC *SpreadICC();
    frmSpreadTauSq *SpreadTauSq();
    frmLimits *Limits();
    // nullptr while the risk-limits sheet has not been made.
    frmLimits *LoadedLimits() const { return m_limits; }

private:
    Design &m_design;
    QPointer<frmSpreadICC> m_spreadIcc;
    QPointer<frmSpreadTauSq> m_spreadTau;
    QPointer<frmLimits> m_limits;
};
