/*
 * Measures report text and paints laid-out pages, all in twips (1440 to the inch), so that one
 * layout serves a printer, a PDF and an image. QtTextMeasurer breaks and sizes lines with the same
 * ReportFont that PaintPage draws with, which keeps the measured breaks and heights true on the
 * page. Painting does no layout: the ReportDocument must already hold its pages of placed lines
 * and rows. PrintPages and PageImage scale the painter from twips to device dots before PaintPage
 * runs, and a printer goes through SetupPrinter before PrintPages.
 */
#include "qtreport.h"

#include "forms/fonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <cmath>
#include <variant>

namespace tw::reports {

// The size is multiplied before it is rounded, so 10.5 points give 210 pixels. The floor of 1
// covers a zero or negative size, which Qt does not accept as a pixel size.
QFont ReportFont(const std::string &face, double size, bool bold)
{
    InstallProgramFonts();
    QFont f(InstalledFace(QString::fromStdString(face)));
    // A point is 20 twips; pixels of this font are twips.
    f.setPixelSize(std::max(1, int(std::lround(size * 20))));
    f.setBold(bold);
    // Hinting would fit letters to one device's pixel grid, and widths measured in twips would
    // then not hold at another scale.
    f.setHintingPreference(QFont::PreferNoHinting);
    // Without shaping no ligature glyph is drawn, so the PDF's text layer
    // holds the letters themselves ("ti", "fi", "ff" included).
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

namespace {

// A text in pieces no wider than `width`, broken between its letters (the
// first piece keeps one letter at least).
QStringList Pieces(const QFontMetricsF &fm, const QString &text, double width)
{
    QStringList out;
    QString piece;
    // Grapheme boundaries keep a letter and its combining marks together, so a break cannot part
    // an accent from its letter.
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    for (qsizetype to = letters.toNextBoundary(); to != -1; to = letters.toNextBoundary()) {
        const QString letter = text.mid(from, to - from);
        // An empty piece takes its letter whatever the width, so a letter wider than the line
        // still moves the loop on without leaving an empty piece behind.
        if (!piece.isEmpty() && fm.horizontalAdvance(piece + letter) > width) {
            out << piece;
            piece.clear();
        }
        piece += letter;
        from = to;
    }
    // Empty text still gives one empty piece, so callers may take front() or back() without a
    // check.
    out << piece;
    return out;
}

} // namespace

// Fills each line with as many words as fit. If five equal letters fit, "aa bb cc" gives "aa bb"
// and then "cc". An empty line gives one empty string, so it still counts as a line, and repeated
// spaces survive as empty words.
std::vector<std::string> QtTextMeasurer::Wrap(const std::string &line, double size, bool bold, int width)
{
    const QFontMetricsF fm(ReportFont(face_, size, bold));
    const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '));
    std::vector<std::string> out;
    QString current;
    // Tells "no word yet" from an empty first word; testing current for emptiness instead would
    // drop a leading space.
    bool any = false;
    for (const QString &w : words) {
        const QString trial = any ? current + QLatin1Char(' ') + w : w;
        if (any && fm.horizontalAdvance(trial) > width) {
            out.push_back(current.toStdString());
            current = w;
        } else {
            current = trial;
        }
        any = true;
        // A word wider than the whole line is broken between its letters.
        if (fm.horizontalAdvance(current) > width) {
            const QStringList parts = Pieces(fm, current, width);
            // The last piece is held back as the current line, so the next word can still join it.
            for (qsizetype i = 0; i + 1 < parts.size(); ++i)
                out.push_back(parts[i].toStdString());
            current = parts.back();
        }
    }
    out.push_back(current.toStdString());
    return out;
}

// Rounded up, so that the whole number of twips is not less than the measured advance.
int QtTextMeasurer::Width(const std::string &line, double size, bool bold)
{
    return int(std::ceil(QFontMetricsF(ReportFont(face_, size, bold)).horizontalAdvance(QString::fromStdString(line))));
}

int QtTextMeasurer::LineHeight(double size, bool bold)
{
    return int(std::ceil(QFontMetricsF(ReportFont(face_, size, bold)).lineSpacing()));
}

namespace {

// Red is in the high byte: 0xFF8000 gives 255, 128, 0.
QColor ColourOf(std::uint32_t rgb) { return QColor(int(rgb >> 16 & 0xff), int(rgb >> 8 & 0xff), int(rgb & 0xff)); }

Qt::Alignment AlignOf(int code)
{
    switch (code) {
    case kAlignCentre: return Qt::AlignHCenter | Qt::AlignVCenter;
    case kAlignRight: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

QPen RulePen(const ReportTable &t, int row)
{
    const auto &style = t.Row(row);
    return QPen(ColourOf(style.ruleColour.value_or(kRuleColour)), kRuleWidth);
}

// Walks the columns from 1 with x as the running left edge. Each pass must advance both c and x,
// by one column or by a whole span, or the cells to the right would shift.
void PaintRow(QPainter &p, const ReportDocument &doc, const ReportPage &pg, const ReportTable &t, const PlacedRow &row)
{
    const QFont font = ReportFont(doc.font, t.FontSize, false);
    const QFontMetricsF fm(font);
    const double lh = std::ceil(fm.lineSpacing());
    p.setFont(font);
    int x = row.x;
    for (int c = 1; c <= t.Cols();) {
        // A cell from another row already fills this place; painting here would cover its text.
        if (t.CoveringRow(row.row, c) >= 0) {
            x += t.ColWidth(c++);
            continue;
        }
        const ReportCell &cell = t.At(row.row, c);
        // Cut to the columns that are left: at column 3 of 4 a span of 5 becomes 2. The lower
        // bound of 1 keeps the loop moving when the span is 0.
        const int span = std::clamp(cell.span, 1, t.Cols() - c + 1);
        const int w = CellWidth(t, row.row, c);
        // A cell over several rows reaches down through those on this page.
        int h = row.height;
        // For a cell in row 2 with a rowSpan of 3, the heights of rows 3 and 4 are added. Rows
        // placed on another page are not in pg.rows and add nothing.
        for (const PlacedRow &below : pg.rows)
            if (below.block == row.block && below.row > row.row && below.row < row.row + cell.rowSpan)
                h += below.height;
        const QRect r(x, row.y, w, h);
        if (cell.back)
            p.fillRect(r, ColourOf(*cell.back));
        if (t.Row(row.row).framed != 0) {
            p.setPen(RulePen(t, row.row));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
        }
        // Each line of the cell stays inside it: plain text only, so nothing
        // in a name is read as markup, and what passes the edges is clipped.
        static const std::vector<std::string> none;
        // A row with fewer cell texts than columns paints the remaining cells without text.
        const std::vector<std::string> &lines = size_t(c - 1) < row.cells.size() ? row.cells[size_t(c - 1)] : none;
        const QRectF inner = QRectF(r).adjusted(kCellPad, 0, -kCellPad, 0);
        p.save();
        p.setClipRect(inner);
        p.setPen(Qt::black);
        // Only the horizontal part is kept, because y below centres the whole block of lines. In a
        // cell 600 high, two lines of 240 start 60 below the top. A block taller than the cell
        // starts above it and is clipped at both edges.
        const Qt::Alignment align = AlignOf(cell.align) & Qt::AlignHorizontal_Mask;
        double y = inner.top() + (inner.height() - lh * double(lines.size())) / 2;
        for (const std::string &l : lines) {
            // A line that may not wrap is cut to the letters that show, so the
            // PDF's text says what the cell shows.
            QString shown = QString::fromStdString(l);
            if (!t.ColWraps(c) && fm.horizontalAdvance(shown) > inner.width())
                shown = Pieces(fm, shown, inner.width()).front();
            p.drawText(QRectF(inner.left(), y, inner.width(), lh), int(align | Qt::AlignVCenter) | Qt::TextSingleLine,
                       shown);
            y += lh;
        }
        p.restore();
        x += w;
        c += span;
    }
}

} // namespace

// The block index of a line must name a paragraph and that of a row a table, since std::get throws
// on the other kind. A page out of range paints nothing.
void PaintPage(QPainter &p, const ReportDocument &doc, int page)
{
    if (page < 0 || page >= int(doc.pages.size()))
        return;
    const ReportPage &pg = doc.pages[size_t(page)];
    p.setPen(Qt::black);
    for (const PlacedLine &l : pg.lines) {
        const auto &para = std::get<ReportParagraph>(doc.blocks[size_t(l.block)]);
        const QFont f = ReportFont(doc.font, para.size, para.bold);
        p.setFont(f);
        // Drawing at a point sets the baseline, so the ascent is added to the line's top.
        p.drawText(QPointF(l.x, l.y + QFontMetricsF(f).ascent()), QString::fromStdString(l.text));
    }
    for (const PlacedRow &r : pg.rows)
        PaintRow(p, doc, pg, std::get<ReportTable>(doc.blocks[size_t(r.block)]), r);
}

// Paper code 9 gives A4 and any other code Letter. Full-page mode puts the origin at the paper's
// corner, where the twip positions are counted from, instead of at the printable area.
void SetupPrinter(QPrinter &printer, const ReportDocument &doc)
{
    const QPageSize size = doc.page.paper == 9 ? QPageSize(QPageSize::A4) : QPageSize(QPageSize::Letter);
    printer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    printer.setFullPage(true);
}

void PrintPages(QPrinter &printer, const ReportDocument &doc, int from, int to)
{
    from = std::max(from, 1);
    to = std::min(to, int(doc.pages.size()));
    QPainter p(&printer);
    // At 600 dots to the inch the scale is 600 / 1440, so 1440 twips become 600 dots.
    const double scale = printer.resolution() / 1440.0;
    for (int page = from; page <= to; ++page) {
        // Starting the painter opens the first page, so a new one is asked for only between pages.
        if (page > from)
            printer.newPage();
        // Restored after each page, or the scale would multiply from one page to the next.
        p.save();
        p.scale(scale, scale);
        PaintPage(p, doc, page - 1);
        p.restore();
    }
}

bool WritePdf(const ReportDocument &doc, const QString &path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // The page layout has to be in place before PrintPages starts its painter on the file.
    SetupPrinter(printer, doc);
    PrintPages(printer, doc, 1, int(doc.pages.size()));
    return printer.printerState() != QPrinter::Error;
}

// A Letter page 12240 twips wide is 816 pixels wide at 96 dpi. A page number out of range gives a
// blank white picture.
QImage PageImage(const ReportDocument &doc, int page, int dpi)
{
    const double scale = dpi / 1440.0;
    QImage img(int(doc.page.width * scale), int(doc.page.height * scale), QImage::Format_RGB32);
    img.fill(Qt::white);
    // Images keep their resolution in dots per metre: 96 dpi is stored as 3780.
    const int dpm = int(std::lround(dpi / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    PaintPage(p, doc, page - 1);
    return img;
}

} // namespace tw::reports
