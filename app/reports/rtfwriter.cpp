#include "rtfwriter.h"

#include <QSaveFile>
#include <cmath>
#include <map>
#include <variant>

namespace tw::reports {

namespace {

int HalfPoints(double size) { return int(std::lround(size * 2)); }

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
    std::string s = "\\pard\\plain\\f0\\fs" + std::to_string(HalfPoints(p.size));
    if (p.bold)
        s += "\\b";
    return s + " " + RtfEscape(p.text) + "\\par\n";
}

std::string Table(const ReportTable &t, ColourTable &colours)
{
    const std::string font = "\\f0\\fs" + std::to_string(HalfPoints(t.FontSize));
    std::string s;
    for (int r = 0; r <= t.Rows(); ++r) {
        if (t.RowHeight(r) <= 0)
            continue;
        // A positive height is an "at least" one: wrapped text makes the row grow.
        s += "\\trowd\\trgaph" + std::to_string(kCellPad) + "\\trleft0\\trrh" + std::to_string(t.RowHeight(r));
        const ReportRowStyle &style = t.Row(r);
        std::string border = "\\brdrs\\brdrw10";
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
            cells += "\\pard\\plain\\intbl" + std::string(AlignWord(cell.align)) + font + " " +
                     (covered ? std::string() : RtfEscape(cell.text)) + "\\cell\n";
            c += span;
        }
        s += "\n" + cells + "\\row\n";
    }
    return s + "\\pard\\plain\n";
}

} // namespace

std::string RtfEscape(const std::string &utf8)
{
    const std::u16string text = QString::fromStdString(utf8).toStdU16String();
    std::string out;
    for (char16_t u : text) {
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\r' || u == u'\n') {
            out += "\\line ";
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u < 0x20) {
            // no other control character belongs in a report
        } else if (u < 0x80) {
            out += char(u);
        } else {
            // The fallback a reader without Unicode shows, as an escape: some
            // readers drop the rest of a word after a literal one.
            out += "\\u" + std::to_string(static_cast<std::int16_t>(u)) + "\\'3f";
        }
    }
    return out;
}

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
    std::string s = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n";
    s += "{\\fonttbl{\\f0\\fnil\\fcharset0 " + RtfEscape(doc.font) + ";}}\n";
    s += colours.Rtf() + "\n";
    s += "\\paperw" + std::to_string(pg.width) + "\\paperh" + std::to_string(pg.height) + "\\margl" +
         std::to_string(pg.marginLeft) + "\\margr" + std::to_string(pg.marginRight) + "\\margt" +
         std::to_string(pg.marginTop) + "\\margb" + std::to_string(pg.marginBottom) + "\n";
    return s + body + "}\n";
}

bool SaveRtf(const ReportDocument &doc, const QString &path, QString *error)
{
    QSaveFile f(path);
    const std::string rtf = ReportRtf(doc);
    if (!f.open(QIODevice::WriteOnly) || f.write(rtf.data(), qint64(rtf.size())) != qint64(rtf.size()) ||
        !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace tw::reports
