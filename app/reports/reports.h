// The reports' controller: makes the report of the study on show into the
// preview window (window 22), or into an RTF file as well, and keeps the
// path of the last RTF save.
#pragma once

#include "app/reports/reportread.h"
#include "app/reports/reportsport.h"

#include <QString>
#include <memory>

namespace tw::reports {

class Reports {
public:
    explicit Reports(std::unique_ptr<ReportsPort> port) : m_port(std::move(port)) {}
    ReportsPort &port() const { return *m_port; }

    // Refuses an invalid design, asks once about a missing effect size,
    // applies the paper, font and span options and writes the report:
    // destination 1 the preview, 3 the RTF file fileName as well.
    void ReportMake(bool &cancel, const QString &fileName, int destination, int openFlag, bool validate);
    // What a report of the study on show reads.
    ReportInputs ReadReportInputs();
    // The variance windows' texts a report quotes.
    VarianceTexts ReadVarianceTexts();
    // The preview's page caption written again, and the focus put in its
    // preview.
    void Displaypage();
    void FocusPreview();

    QString ReportFileName; // the last RTF save's path

private:
    std::unique_ptr<ReportsPort> m_port;
};

} // namespace tw::reports
