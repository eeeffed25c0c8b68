// The report preview window (window 22): the report page by page, printing,
// copying a page, RTF save and re-making the report with other options.
#pragma once

#include "app/reports/model/reportdoc.h"
#include "forms/commandbar.h"
#include "host/satelliteform.h"

#include <QPrintPreviewWidget>
#include <QPrinter>

class QCloseEvent;
class QResizeEvent;

namespace tw::reports {
class Reports;
}

class frmPrint : public SatelliteForm {
    Q_OBJECT
public:
    frmPrint(QWidget *parent, tw::reports::Reports &reports);

    // Writes "Page n of m" and shows the page from its top.
    void Displaypage();
    // Places the preview over the whole window below its bars.
    void DoResize();
    // Asks for the RTF path; empty when cancelled or when the file is in use.
    QString GetFileName();
    void ActiveBar1_ToolClick(const QString &toolName);

    // The document on show; the preview is redrawn from it.
    void SetDocument(tw::reports::ReportDocument doc);
    const tw::reports::ReportDocument &Document() const { return m_doc; }
    int CurrentPage() const;
    int PageCount() const { return int(m_doc.pages.size()); }

    tw::CommandBar *ActiveBar1;
    QWidget *surface;                // the window below its bars
    QPrintPreviewWidget *VSPrinter1; // the preview, which can take the focus
    QPrinter printer;
    int PaperCode = 1;               // 1 US letter, 9 A4; kept until a report sets another

protected:
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void buildBar();
    void Form_Load();
    void setPage(int page);
    void printRange(bool all);
    void checkOne(const QString &band, const QStringList &group, const QString &on);
    void remake();

    tw::reports::Reports &m_reports;
    tw::reports::ReportDocument m_doc;
    bool m_inDisplay = false;
};
