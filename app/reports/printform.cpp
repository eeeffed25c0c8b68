/*
 * Shows a finished report document in a preview window and carries out the commands of its menus
 * and toolbar. Clicks arrive as tool names in one handler, which moves through the pages, prints,
 * saves, or stores a setting in the shared port and has the report made again. A new document
 * enters through SetDocument, which sets up the printer and makes the preview repaint from it. The
 * preview and real print jobs share one printer object, so a job has to put its settings back
 * afterwards.
 */
#include "printform.h"

#include "app/reports/model/textkit.h"
#include "app/reports/qtreport.h"
#include "platform/texts/textfill.h"
#include "forms/geometry.h"
#include "app/reports/reports.h"
#include "ui/ui.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace tw;
using tw::reports::T;

namespace {

QString text(const std::string &key) { return QString::fromStdString(T(key)); }

// Position matters in these lists: index + 1 is the code kept in the port for font, costs, spans
// and paper. Putting another font first would change the meaning of stored codes. The menus may
// list the same tools in a different order, because they are looked up by name.
const QStringList kFontTools{QStringLiteral("Font Arial"), QStringLiteral("Font Times Roman"),
                             QStringLiteral("Font Calibri")};
const QStringList kCostTools{QStringLiteral("Include costs in table"), QStringLiteral("Do not include costs in table")};
const QStringList kSpanTools{QStringLiteral("Include spans in report"), QStringLiteral("Do not include spans in report")};
const QStringList kPaperTools{QStringLiteral("Paper US"), QStringLiteral("Paper UK")};
// The click handler compares with entries of this list and the next by index, so their order is
// fixed as well.
const QStringList kZoomTools{QStringLiteral("Page width"), QStringLiteral("Fit page")};
const QStringList kPageTools{QStringLiteral("First"), QStringLiteral("Previous"), QStringLiteral("Next"),
                             QStringLiteral("Last")};

} // namespace

frmPrint::frmPrint(QWidget *parent, tw::reports::Reports &reports)
    : SatelliteForm(parent, tw::WindowId::frmPrint, QStringLiteral("Report"), 0), printer(QPrinter::HighResolution), m_reports(reports)
{
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowState(Qt::WindowMaximized);
    Move(this, 0, 0, 12000, 9000);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The bar has to be filled before the layout asks it for its menu and toolbar bands.
    ActiveBar1 = new CommandBar(this, QStringLiteral("ActiveBar1"));
    buildBar();
    layout->setMenuBar(ActiveBar1->band(QStringLiteral("Menu"))->menuBar());
    layout->addWidget(ActiveBar1->band(QStringLiteral("Band1"))->toolBar());
    // Every tool stays in sight in a narrow window: the toolbar wraps.
    ActiveBar1->setWrapping(QStringLiteral("Band1"));
    surface = new QWidget(this);
    surface->setObjectName(QStringLiteral("surface"));
    layout->addWidget(surface, 1);

    printer.setOutputFormat(QPrinter::NativeFormat);
    // Placed in the surface without a layout of its own, so DoResize has to set its geometry by
    // hand.
    VSPrinter1 = new QPrintPreviewWidget(&printer, surface);
    VSPrinter1->setObjectName(QStringLiteral("VSPrinter1"));
    VSPrinter1->setFocusPolicy(Qt::StrongFocus);
    VSPrinter1->setViewMode(QPrintPreviewWidget::SinglePageView);
    // Repaints ask for the whole document, whichever page is in view; the preview picks out the
    // page itself.
    connect(VSPrinter1, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *p) {
        tw::reports::PrintPages(*p, m_doc, 1, PageCount());
    });
    // The preview's own page changes (scrolling) bring the caption along.
    connect(VSPrinter1, &QPrintPreviewWidget::previewChanged, this, [this] { Displaypage(); });
    Form_Load();
}

void frmPrint::buildBar()
{
    CommandBar &b = *ActiveBar1;
    // Popups come first, and the menu bar entries then refer to them by band name. A tool's name
    // is also its identity: "Font Arial" sits in two popups, and both clicks end in the same
    // branch of the handler.
    b.addBand(QStringLiteral("popFile"), BandKind::Popup, QStringLiteral("File"));
    for (const char *t : {"RTF Save", "Paper US", "Paper UK", "Print page", "Print all", "Close"})
        b.addTool(QStringLiteral("popFile"), QString::fromLatin1(t));
    b.addBand(QStringLiteral("popView"), BandKind::Popup, QStringLiteral("View"));
    for (const char *t : {"Page width", "Fit page", "First", "Previous", "Next", "Last"})
        b.addTool(QStringLiteral("popView"), QString::fromLatin1(t));
    b.addBand(QStringLiteral("popEdit"), BandKind::Popup, QStringLiteral("Edit"));
    b.addTool(QStringLiteral("popEdit"), QStringLiteral("Copy"));
    b.addBand(QStringLiteral("popFonts"), BandKind::Popup, QStringLiteral("Fonts"));
    for (const char *t : {"Font Calibri", "Font Arial", "Font Times Roman"})
        b.addTool(QStringLiteral("popFonts"), QString::fromLatin1(t));
    b.addBand(QStringLiteral("popReport"), BandKind::Popup, QStringLiteral("Report"));
    for (const char *t : {"Include costs in table", "Do not include costs in table", "Paper size 8.5 x 11 inches",
                          "Paper size A4", "Include spans in report", "Do not include spans in report",
                          "Font Calibri", "Font Times Roman", "Font Arial"})
        b.addTool(QStringLiteral("popReport"), QString::fromLatin1(t));

    b.addBand(QStringLiteral("Menu"), BandKind::MenuBar);
    b.addTool(QStringLiteral("Menu"), QStringLiteral("mnuFile"), QStringLiteral("&File"), false, QStringLiteral("popFile"));
    b.addTool(QStringLiteral("Menu"), QStringLiteral("mnuView"), QStringLiteral("&View"), false, QStringLiteral("popView"));
    b.addTool(QStringLiteral("Menu"), QStringLiteral("mnuEdit"), QStringLiteral("&Edit"), false, QStringLiteral("popEdit"));
    b.addTool(QStringLiteral("Menu"), QStringLiteral("mnuFonts"), QStringLiteral("F&onts"), false, QStringLiteral("popFonts"));
    b.addTool(QStringLiteral("Menu"), QStringLiteral("mnuReport"), QStringLiteral("&Report"), false,
              QStringLiteral("popReport"));

    b.addBand(QStringLiteral("Band1"), BandKind::Toolbar);
    for (const char *t : {"Page width", "Fit page", "Top of page", "First", "Previous", "Caption", "Next", "Last",
                          "Copy", "Include spans in report", "Do not include spans in report",
                          "Include costs in table", "Do not include costs in table"})
        b.addTool(QStringLiteral("Band1"), QString::fromLatin1(t));
    // Displaypage finds this tool by its name to replace the text, so the name must not change.
    b.tool(QStringLiteral("Band1"), QStringLiteral("Caption"))->setLiteralCaption(QStringLiteral("Page 1 of 1"));
    b.setClickHandler([this](const QString &name) { ActiveBar1_ToolClick(name); });
}

// Makes a group of tools behave like radio buttons: all are cleared, then one is checked. Tools
// that the band does not have are skipped.
void frmPrint::checkOne(const QString &band, const QStringList &group, const QString &on)
{
    for (const QString &name : group)
        if (Tool *t = ActiveBar1->tool(band, name))
            t->setChecked(false);
    if (Tool *t = ActiveBar1->tool(band, on))
        t->setChecked(true);
}

// Brings the check marks in line with the settings already in the port. It only reads them, so
// opening the window does not cause the report to be made again.
void frmPrint::Form_Load()
{
    const tw::reports::ReportsPort &d = m_reports.port();
    for (const QString &name : {QStringLiteral("Paper size 8.5 x 11 inches"), QStringLiteral("Paper size A4")})
        ActiveBar1->tool(QStringLiteral("popReport"), name)->setChecked(false);
    // Turns a stored code back into a tool name: 2 with the paper list gives "Paper UK". A code
    // outside the list, such as 0, gives an empty name, which stands for no choice.
    auto pick = [](const QStringList &g, int code) { return code >= 1 && code <= g.size() ? g[code - 1] : QString(); };
    checkOne(QStringLiteral("popReport"), kFontTools, pick(kFontTools, d.Font()));
    checkOne(QStringLiteral("popReport"), kCostTools, pick(kCostTools, d.ShowCosts()));
    checkOne(QStringLiteral("popReport"), kSpanTools, pick(kSpanTools, d.IncludeSpans()));
    checkOne(QStringLiteral("popFile"), kPaperTools, pick(kPaperTools, d.Paper()));
}

void frmPrint::SetDocument(tw::reports::ReportDocument doc)
{
    // The document must be in place first: SetupPrinter reads it, and updatePreview triggers the
    // paint handler, which draws from m_doc.
    m_doc = std::move(doc);
    tw::reports::SetupPrinter(printer, m_doc);
    VSPrinter1->updatePreview();
}

// With no pages the clamp would get an upper bound below its lower one, which std::clamp does not
// allow, so an empty document counts as page 1.
int frmPrint::CurrentPage() const { return PageCount() == 0 ? 1 : std::clamp(VSPrinter1->currentPage(), 1, PageCount()); }

void frmPrint::Displaypage()
{
    // Setting the page below can make the preview report a change, which calls this method again;
    // the flag stops that loop.
    if (m_inDisplay)
        return;
    m_inDisplay = true;
    // An empty document reads as page 1 of 1, like the caption the bar starts with.
    const int pages = std::max(1, PageCount());
    ActiveBar1->tool(QStringLiteral("Band1"), QStringLiteral("Caption"))
        ->setLiteralCaption(QString::fromStdString(
            tw::texts::Fill(T("page.caption"), {std::to_string(CurrentPage()), std::to_string(pages)})));
    ActiveBar1->RecalcLayout();
    // Showing the page again puts its top left corner in view.
    VSPrinter1->setCurrentPage(CurrentPage());
    m_inDisplay = false;
}

// Callers may pass a page outside the document. "Previous" on page 1 asks for 0 and stays on 1;
// "Next" on the last of 5 asks for 6 and stays on 5.
void frmPrint::setPage(int page)
{
    VSPrinter1->setCurrentPage(std::clamp(page, 1, std::max(1, PageCount())));
}

void frmPrint::DoResize()
{
    // The 1000 by 1500 twips kept free of the window are its frame and bars;
    // the surface is already the window without them, so the preview and its
    // zoom fill the whole of it.
    VSPrinter1->setGeometry(surface->rect());
}

void frmPrint::resizeEvent(QResizeEvent *e)
{
    SatelliteForm::resizeEvent(e);
    DoResize();
}

// Returns an empty string when the user cancels or the chosen file cannot be opened for writing;
// callers take that as "do not save".
QString frmPrint::GetFileName()
{
    FileRequest r;
    r.title = text("dialog.save.title");
    r.filter = text("dialog.save.filter");
    const std::optional<QString> chosen = ui().saveFile(r);
    if (!chosen || chosen->isEmpty())
        return {};
    QString path = *chosen;
    // Added before the check below, so that the check tests the name really used: "report" becomes
    // "report.rtf", while a name with a suffix keeps it.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".rtf");
    // The old file is replaced only once the new one is complete; a file that
    // cannot be written to is in use.
    if (QFileInfo::exists(path) && !QFile(path).open(QIODevice::ReadWrite)) {
        MsgBox(text("msg.inuse"), MsgButtons::OK, MsgIcon::Information, text("msg.inuse.title"));
        return {};
    }
    return path;
}

void frmPrint::printRange(bool all)
{
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("QPrintDialog"));
    const int from = all ? 1 : CurrentPage(), to = all ? PageCount() : CurrentPage();
    dialog.setMinMax(1, std::max(1, PageCount()));
    dialog.setFromTo(from, to);
    if (ui().runModal(&dialog, QStringLiteral("QPrintDialog")) != QDialog::Accepted)
        return;
    // The dialog works on the same printer and may have changed its page settings, so those of the
    // document are applied again before drawing.
    tw::reports::SetupPrinter(printer, m_doc);
    tw::reports::PrintPages(printer, m_doc, from, to);
    // The preview draws on the same printer again.
    printer.setOutputFileName(QString());
    // The dialog can also switch the printer to file output. Name and format are reset so that
    // this does not carry over to the preview or the next job.
    printer.setOutputFormat(QPrinter::NativeFormat);
    VSPrinter1->updatePreview();
}

// Has the report made again after a setting has changed. The setting is not among the arguments,
// so it must be in the port before this is called. The cancel result is not looked at.
void frmPrint::remake()
{
    bool cancel = false;
    m_reports.ReportMake(cancel, m_reports.ReportFileName, 1, 1, false);
}

// Dispatches on the tool name alone, whichever menu or toolbar it came from. A name without a
// branch changes nothing except that the preview is fitted to the surface again.
void frmPrint::ActiveBar1_ToolClick(const QString &name)
{
    tw::reports::ReportsPort &d = m_reports.port();
    if (name == QLatin1String("Close")) {
        close();
        return; // the window is on its way out: nothing left to place
    }
    if (name == QLatin1String("Top of page")) {
        Displaypage();
    } else if (name == QLatin1String("Copy")) {
        ui().clipboardSetImage(tw::reports::PageImage(m_doc, CurrentPage(), 150));
    } else if (name == QLatin1String("Print page") || name == QLatin1String("Print all")) {
        printRange(name == QLatin1String("Print all"));
    } else if (kZoomTools.contains(name)) {
        checkOne(QStringLiteral("popView"), kZoomTools, name);
        if (name == kZoomTools[0])
            VSPrinter1->fitToWidth();
        else
            VSPrinter1->fitInView();
    } else if (kPageTools.contains(name)) {
        const int now = CurrentPage();
        // The result may lie one page outside the document; setPage brings it back into range.
        const int page = name == kPageTools[0] ? 1 : name == kPageTools[1] ? now - 1 : name == kPageTools[2] ? now + 1 : PageCount();
        setPage(page);
        Displaypage();
    } else if (name == QLatin1String("RTF Save")) {
        // The name is kept in the shared reports object, where remake picks it up later. If it
        // comes back empty, no file is made.
        m_reports.ReportFileName = GetFileName();
        if (!m_reports.ReportFileName.isEmpty()) {
            bool cancel = false;
            m_reports.ReportMake(cancel, m_reports.ReportFileName, 3, 2, false);
        }
    } else if (kFontTools.contains(name)) {
        checkOne(QStringLiteral("popReport"), kFontTools, name);
        // Check mark, port, then remake: the settings branches below keep this order, so the new
        // report is made with the new value.
        d.SetFont(int(kFontTools.indexOf(name)) + 1);
        remake();
    } else if (kCostTools.contains(name)) {
        checkOne(QStringLiteral("popReport"), kCostTools, name);
        d.SetShowCosts(int(kCostTools.indexOf(name)) + 1);
        remake();
    } else if (kSpanTools.contains(name)) {
        checkOne(QStringLiteral("popReport"), kSpanTools, name);
        // Two settings in the port follow this one choice and must be given the same value.
        const int spans = int(kSpanTools.indexOf(name)) + 1;
        d.SetShowspans(spans);
        d.SetIncludeSpans(spans);
        remake();
    } else if (kPaperTools.contains(name)) {
        checkOne(QStringLiteral("popFile"), kPaperTools, name);
        d.SetPaper(int(kPaperTools.indexOf(name)) + 1);
        remake();
    }
    DoResize();
}

// Reached from the Close tool, which calls close(), as well as from the window's own close button,
// so the other windows come back either way.
void frmPrint::closeEvent(QCloseEvent *e)
{
    SatelliteForm::closeEvent(e);
    // The report command suspended the satellites while the preview shows.
    m_reports.port().RestoreForms(1);
}
