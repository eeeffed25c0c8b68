// The windows of the variance controller that are not numbered (the two work
// sheets, the risk-limits sheet).
#pragma once

#include "app/variance/refresh.h"

#include <QObject>
#include <QPointer>

namespace tw::variance {
class VarianceWindows;
}

class frmLimits;
class frmSpreadICC;
class frmSpreadTauSq;

class VarianceParts : public QObject {
    Q_OBJECT
public:
    explicit VarianceParts(tw::variance::VarianceWindows &windows);

    // Created hidden on first use.
    frmSpreadICC *SpreadICC();
    frmSpreadTauSq *SpreadTauSq();
    frmLimits *Limits();
    // nullptr while the risk-limits sheet has not been made.
    frmLimits *LoadedLimits() const { return m_limits; }

private:
    tw::variance::VarianceWindows &m_windows;
    QPointer<frmSpreadICC> m_spreadIcc;
    QPointer<frmSpreadTauSq> m_spreadTau;
    QPointer<frmLimits> m_limits;
};
