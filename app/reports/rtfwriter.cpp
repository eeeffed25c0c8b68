#include "rtfwriter.h"

#include "ui/wholefile.h"

#include <cmath>
#include <map>
#include <variant>

namespace tw::reports {

namespace {

// Colours in order of first use; index 0 of the table is the automatic colour.
class ColourTable {
public:
    int Index(std::uint32_t rgb)
    {
        auto it = index_.find(rgb);
        if (it != index_.end())
            return it->second;
        order_.push_back(rgb);
        return index_[rgb] = int(order_.size());
    }
    std::string Rtf() const
    {
        std::string s = "{\\colortbl;";
        for (std::uint32_t c : order_)
            s += "\\red" + std::to_string(c >> 16 & 0xff) + "\\green" + std::to_string(c >> 8 & 0xff) + "\\blue" +
                 std::to_string(c & 0xff) + ";";
        return s + "}";
    }

private:
    std::map<std::uint32_t, int> index_;
    std::vector<std::uint32_t> order_;
};

const char *AlignWord(int code)
{
    switch (code) {
    case kAlignCentre: return "\\qc";
    case kAlignRight: return "\\qr";
    default: return "\\ql";
    }
}

std::string Paragraph(const ReportParagraph &p)
{
    return "\\pard\\plain" + rtf::CharFormat(p.size, p.bold) + " " + rtf::Paragraph(p.text);
}

// RTF sizes are half points. A table is written at the half point at or
// below the size its columns were measured at, so a line that fit there
// fits in the reader too.
double HalfPointsBelow(double points) { return std::floor(points * 2 + 1e-9) / 2; }

// A caption's leading blanks stand before its number. Written as
// non-breaking blanks they keep with it, and a reader cannot widen them as
// it widens a run of ordinary ones.
std::string CellText(const std::string &text)
{
    const size_t lead = text.find_first_not_of(' ');
    if (lead == std::string::npos)
        return RtfEscape(text);
    std::string s;
    for (size_t i = 0; i < lead; ++i)
        s += "\\~";
    return s + RtfEscape(text.substr(lead));
}

std::string Table(const ReportTable &t, ColourTable &colours)
{
    const std::string font = rtf::CharFormat(HalfPointsBelow(t.FontSize), false);
    // The reader draws the rules inside the cells, so its padding is the
    // room the layout left less the rule.
    const std::string pad = std::to_string(kCellPad - kRuleWidth);
    const std::string padding = "\\trgaph" + std::to_string(kCellPad) + "\\trpaddl" + pad + "\\trpaddr" + pad +
                                "\\trpaddfl3\\trpaddfr3";
    std::vector<int> shown;
    for (int r = 0; r <= t.Rows(); ++r)
        if (t.RowHeight(r) > 0)
            shown.push_back(r);
    std::string s;
    for (size_t i = 0; i < shown.size(); ++i) {
        const int r = shown[i];
        // No row is split by a page break, and each row keeps with the next,
        // so the reader moves the table to a new page whole, as the preview
        // does.
        const bool last = i + 1 == shown.size();
        const std::string keep = last ? "" : "\\keepn";
        // A positive height is an "at least" one: wrapped text makes the row grow.
        s += "\\trowd" + padding + "\\trleft0\\trkeep" + (last ? "" : "\\trkeepfollow") + "\\trrh" +
             std::to_string(t.RowHeight(r));
        const ReportRowStyle &style = t.Row(r);
        std::string border = "\\brdrs\\brdrw" + std::to_string(kRuleWidth);
        if (style.ruleColour)
            border += "\\brdrcf" + std::to_string(colours.Index(*style.ruleColour));
        std::string cells;
        int right = 0;
        for (int c = 1; c <= t.Cols();) {
            const ReportCell &cell = t.At(r, c);
            const int span = std::clamp(cell.span, 1, t.Cols() - c + 1);
            right += CellWidth(t, r, c);
            // A cell covered by one above is merged into it and carries no text.
            const bool covered = t.CoveringRow(r, c) >= 0;
            if (covered)
                s += "\\clvmrg";
            else if (cell.rowSpan > 1)
                s += "\\clvmgf";
            if (cell.back)
                s += "\\clcbpat" + std::to_string(colours.Index(*cell.back));
            if (style.framed != 0)
                s += "\\clbrdrt" + border + "\\clbrdrl" + border + "\\clbrdrb" + border + "\\clbrdrr" + border;
            if (!t.ColWraps(c))
                s += "\\clNoWrap";
            s += "\\cellx" + std::to_string(right);
            cells += "\\pard\\plain\\intbl" + keep + std::string(AlignWord(cell.align)) + font + " " +
                     (covered ? std::string() : CellText(cell.text)) + "\\cell\n";
            c += span;
        }
        s += "\n" + cells + "\\row\n";
    }
    return s + "\\pard\\plain\n";
}

} // namespace

std::string ReportRtf(const ReportDocument &doc)
{
    ColourTable colours;
    std::string body;
    for (const ReportBlock &b : doc.blocks) {
        if (auto *p = std::get_if<ReportParagraph>(&b))
            body += Paragraph(*p);
        else if (auto *t = std::get_if<ReportTable>(&b))
            body += Table(*t, colours);
        else
            body += "\\page\n";
    }
    const PageSetup &pg = doc.page;
    std::string s = rtf::DocumentStart(doc.font) + colours.Rtf() + "\n";
    s += "\\paperw" + std::to_string(pg.width) + "\\paperh" + std::to_string(pg.height) + "\\margl" +
         std::to_string(pg.marginLeft) + "\\margr" + std::to_string(pg.marginRight) + "\\margt" +
         std::to_string(pg.marginTop) + "\\margb" + std::to_string(pg.marginBottom) + "\n";
    return s + body + std::string(rtf::kDocumentEnd);
}

bool SaveRtf(const ReportDocument &doc, const QString &path, QString *error)
{
    return WriteFileWhole(path, QByteArray::fromStdString(ReportRtf(doc)), error);
}

} // namespace tw::reports
