#include "reportdoc.h"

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

void ReportWriter::AddTable(ReportTable table)
{
    const int block = int(doc_.blocks.size());
    doc_.blocks.emplace_back(std::move(table));
    const auto &t = std::get<ReportTable>(doc_.blocks.back());
    // Rows that do not fit go on to the next page, so a long table continues
    // there instead of running off the paper.
    for (int r = 0; r <= t.Rows(); ++r) {
        const int h = t.RowHeight(r);
        if (h <= 0)
            continue;
        Fit(h);
        page().rows.push_back({block, r, doc_.page.marginLeft, y_});
        y_ += h;
    }
}

void ReportWriter::NewPage()
{
    doc_.blocks.emplace_back(ReportPageBreak{});
    StartPage();
}

} // namespace tw::reports
