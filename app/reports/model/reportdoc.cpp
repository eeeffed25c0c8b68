#include "reportdoc.h"

#include <algorithm>

namespace tw::reports {

PageSetup PageSetup::ForPaper(int paperCode)
{
    PageSetup p;
    p.paper = paperCode;
    if (paperCode == 9) {
        p.width = 11906; // 210 mm
        p.height = 16838; // 297 mm
    }
    return p;
}

ReportWriter::ReportWriter(ReportDocument &doc, TextMeasurer &measure) : doc_(doc), measure_(measure)
{
    doc_.blocks.clear();
    doc_.pages.clear();
    StartPage();
}

void ReportWriter::StartPage()
{
    doc_.pages.emplace_back();
    y_ = doc_.page.marginTop;
}

void ReportWriter::Fit(int height)
{
    const int bottom = doc_.page.height - doc_.page.marginBottom;
    // A block higher than a whole page still starts on the page it is on.
    if (y_ + height > bottom && y_ > doc_.page.marginTop)
        StartPage();
}

void ReportWriter::Paragraph(const std::string &text)
{
    const int block = int(doc_.blocks.size());
    doc_.blocks.emplace_back(ReportParagraph{text, FontSize, FontBold});
    const int lh = measure_.LineHeight(FontSize, FontBold);
    size_t start = 0;
    while (true) {
        const size_t cr = text.find('\r', start);
        const std::string hard = text.substr(start, cr == std::string::npos ? std::string::npos : cr - start);
        std::vector<std::string> lines = measure_.Wrap(hard, FontSize, FontBold, doc_.page.ContentWidth());
        if (lines.empty())
            lines.emplace_back();
        for (auto &l : lines) {
            Fit(lh);
            page().lines.push_back({block, doc_.page.marginLeft, y_, lh, std::move(l)});
            y_ += lh;
        }
        if (cr == std::string::npos)
            break;
        start = cr + 1;
    }
}

void ReportWriter::TextCR() { Paragraph(std::string()); }

int CellWidth(const ReportTable &t, int row, int col)
{
    const int span = std::clamp(t.At(row, col).span, 1, t.Cols() - col + 1);
    int w = 0;
    for (int k = 0; k < span; ++k)
        w += t.ColWidth(col + k);
    return w;
}

std::vector<std::string> CellLines(const ReportTable &t, int row, int col, TextMeasurer &measure)
{
    const std::string &text = t.At(row, col).text;
    const int width = CellWidth(t, row, col) - 2 * kCellPad;
    std::vector<std::string> out;
    if (text.empty())
        return out;
    size_t start = 0;
    while (true) {
        const size_t cr = text.find_first_of("\r\n", start);
        const std::string hard = text.substr(start, cr == std::string::npos ? std::string::npos : cr - start);
        if (t.ColWraps(col) && width > 0)
            for (std::string &l : measure.Wrap(hard, t.FontSize, false, width))
                out.push_back(std::move(l));
        else
            out.push_back(hard);
        if (cr == std::string::npos)
            break;
        start = cr + 1;
    }
    return out;
}

namespace {

// The hard lines of a cell's text (broken at carriage returns).
std::vector<std::string> HardLines(const std::string &text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t cr = text.find_first_of("\r\n", start);
        out.push_back(text.substr(start, cr == std::string::npos ? std::string::npos : cr - start));
        if (cr == std::string::npos)
            return out;
        start = cr + 1;
    }
}

// The width a cell needs, padding included: for its widest line where its
// column keeps lines whole, for its widest word where the column wraps.
int NeededWidth(const ReportTable &t, int row, int col, TextMeasurer &measure)
{
    const std::string &text = t.At(row, col).text;
    if (text.empty())
        return 0;
    int widest = 0;
    for (const std::string &l : HardLines(text)) {
        if (!t.ColWraps(col)) {
            widest = std::max(widest, measure.Width(l, t.FontSize, false));
            continue;
        }
        // Leading blanks keep with the first word.
        for (size_t at = 0; at <= l.size();) {
            const size_t from = at == 0 ? std::min(l.find_first_not_of(' '), l.size()) : at;
            const size_t blank = std::min(l.find(' ', from), l.size());
            widest = std::max(widest, measure.Width(l.substr(at, blank - at), t.FontSize, false));
            at = blank + 1;
        }
    }
    return widest + 2 * kCellPad;
}

} // namespace

void FitColumnsToText(ReportTable &t, TextMeasurer &measure, int pageWidth)
{
    const int cols = t.Cols();
    // The width each column asks for: its own cells first, then cells over
    // several columns that keep their lines whole share what they still
    // lack among those columns.
    std::vector<int> want(size_t(cols) + 1, 0);
    for (int c = 1; c <= cols; ++c)
        want[size_t(c)] = t.ColWidth(c);
    for (int pass = 0; pass < 2; ++pass)
        for (int r = 0; r <= t.Rows(); ++r)
            for (int c = 1; c <= cols;) {
                const int span = std::clamp(t.At(r, c).span, 1, cols - c + 1);
                if ((span == 1) == (pass == 0) && t.CoveringRow(r, c) < 0) {
                    std::vector<int> whole;
                    int have = 0;
                    for (int k = c; k < c + span; ++k) {
                        have += want[size_t(k)];
                        if (span == 1 || !t.ColWraps(k))
                            whole.push_back(k);
                    }
                    const int lack = whole.size() == size_t(span) ? NeededWidth(t, r, c, measure) - have : 0;
                    for (size_t k = 0; lack > 0 && k < whole.size(); ++k)
                        want[size_t(whole[k])] += lack / int(whole.size()) + (k < size_t(lack) % whole.size() ? 1 : 0);
                }
                c += span;
            }
    // The room beside the table goes to the smallest wishes first; a column
    // left short wraps (breaking a word between its letters where it must).
    std::vector<int> order;
    for (int c = 1; c <= cols; ++c)
        if (want[size_t(c)] > t.ColWidth(c))
            order.push_back(c);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return want[size_t(a)] - t.ColWidth(a) < want[size_t(b)] - t.ColWidth(b);
    });
    int room = std::max(0, pageWidth - t.Width());
    for (size_t i = 0; i < order.size(); ++i) {
        const int c = order[i];
        const int share = room / int(order.size() - i);
        const int grant = std::min(want[size_t(c)] - t.ColWidth(c), share);
        room -= grant;
        if (grant < want[size_t(c)] - t.ColWidth(c))
            t.SetColWrap(c, 1);
        t.SetColWidth(c, t.ColWidth(c) + grant);
    }
}

namespace {

// Room above and below the lines of a cell whose text makes its row grow.
constexpr int kCellVPad = 30;

// The row's own height, or the height its wrapped cells need.
PlacedRow MeasureRow(const ReportTable &t, int block, int row, TextMeasurer &measure)
{
    PlacedRow placed{block, row, 0, 0, t.RowHeight(row), std::vector<std::vector<std::string>>(size_t(t.Cols()))};
    const int lh = measure.LineHeight(t.FontSize, false);
    for (int c = 1; c <= t.Cols();) {
        const ReportCell &cell = t.At(row, c);
        if (t.CoveringRow(row, c) >= 0) {
            ++c;
            continue;
        }
        placed.cells[size_t(c - 1)] = CellLines(t, row, c, measure);
        const int n = int(placed.cells[size_t(c - 1)].size());
        // A cell over several rows takes its room from all of them.
        if (cell.rowSpan <= 1 && n > 1)
            placed.height = std::max(placed.height, n * lh + 2 * kCellVPad);
        c += std::clamp(cell.span, 1, t.Cols() - c + 1);
    }
    return placed;
}

} // namespace

void ReportWriter::AddTable(ReportTable table)
{
    const int block = int(doc_.blocks.size());
    FitColumnsToText(table, measure_, doc_.page.ContentWidth());
    doc_.blocks.emplace_back(std::move(table));
    const auto &t = std::get<ReportTable>(doc_.blocks.back());
    std::vector<PlacedRow> rows;
    for (int r = 0; r <= t.Rows(); ++r)
        rows.push_back(MeasureRow(t, block, r, measure_));
    // Rows that do not fit go on to the next page, so a long table continues
    // there instead of running off the paper; rows joined by a cell that
    // covers them stay together.
    for (int r = 0; r <= t.Rows(); ++r) {
        PlacedRow &row = rows[size_t(r)];
        if (t.RowHeight(r) <= 0)
            continue;
        int together = row.height;
        for (int c = 1; c <= t.Cols(); ++c) {
            int sum = 0;
            for (int k = 0; k < t.At(r, c).rowSpan && r + k <= t.Rows(); ++k)
                sum += rows[size_t(r + k)].height;
            together = std::max(together, sum);
        }
        Fit(together);
        row.x = doc_.page.marginLeft;
        row.y = y_;
        y_ += row.height;
        page().rows.push_back(std::move(row));
    }
}

void ReportWriter::NewPage()
{
    doc_.blocks.emplace_back(ReportPageBreak{});
    StartPage();
}

} // namespace tw::reports
