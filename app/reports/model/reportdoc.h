// The report document: paragraphs, empty lines, tables and page breaks, laid
// out top to bottom on pages measured in twips. The layout is made while the
// document is written, so a writer can ask where the next line would start.
#pragma once

#include "reporttable.h"

#include <string>
#include <variant>
#include <vector>

namespace tw::reports {

// A paragraph; a carriage return inside it breaks the line, and an empty
// text is one empty line at its size.
struct ReportParagraph {
    std::string text;
    double size = 11;
    bool bold = false;
};
struct ReportPageBreak {};
using ReportBlock = std::variant<ReportParagraph, ReportTable, ReportPageBreak>;

// Paper codes: 1 US letter, 9 A4.
struct PageSetup {
    int paper = 1;
    int width = 12240, height = 15840;
    int marginLeft = 1440, marginRight = 1440, marginTop = 1080, marginBottom = 1080;
    static PageSetup ForPaper(int paperCode);
    int ContentWidth() const { return width - marginLeft - marginRight; }
};

// Font sizes and boldness come with each call; the face is the document's.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // The text of one line broken into lines no wider than `width`.
    virtual std::vector<std::string> Wrap(const std::string &line, double size, bool bold, int width) = 0;
    virtual int LineHeight(double size, bool bold) = 0;
    // The width of one line of text.
    virtual int Width(const std::string &line, double size, bool bold) = 0;
};

// One line of text or one table row where the layout put it.
struct PlacedLine {
    int block = 0; // index into the document's blocks
    int x = 0, y = 0, height = 0;
    std::string text;
};
// A table row with the height it takes: its own, or more where a cell's
// text wraps onto further lines. `cells` holds the lines of each cell that
// starts at that column (index column - 1); covered columns stay empty.
struct PlacedRow {
    int block = 0;
    int row = 0;
    int x = 0, y = 0, height = 0;
    std::vector<std::vector<std::string>> cells;
};

// The lines of a cell's text inside its width: broken at carriage returns,
// and at blanks too where its column wraps.
std::vector<std::string> CellLines(const ReportTable &t, int row, int col, TextMeasurer &measure);
// Width of the cell that starts at (row, col), its column span included.
int CellWidth(const ReportTable &t, int row, int col);
// Columns widen to what their cells need, as far as `pageWidth` leaves room
// beside the table: a column that keeps its lines whole (setting 14 = 0) to
// its widest line, a column that wraps to its widest word (a text's leading
// blanks count with its first word). A column that keeps its lines whole
// and is left short wraps them instead.
void FitColumnsToText(ReportTable &t, TextMeasurer &measure, int pageWidth);
struct ReportPage {
    std::vector<PlacedLine> lines;
    std::vector<PlacedRow> rows;
};

struct ReportDocument {
    PageSetup page;
    std::string font = "Calibri";
    std::vector<ReportBlock> blocks;
    std::vector<ReportPage> pages;
};

// Writes into a document as the report's printer control is written: the
// current font size and boldness apply to the next paragraph.
class ReportWriter {
public:
    ReportWriter(ReportDocument &doc, TextMeasurer &measure);

    double FontSize = 11;
    bool FontBold = false;

    void Paragraph(const std::string &text);
    // A carriage return written as text: one empty line.
    void TextCR();
    void AddTable(ReportTable table);
    void NewPage();
    // The top of the next line at the current position.
    int Y1() const { return y_; }
    int PageHeight() const { return doc_.page.height; }
    const ReportDocument &Document() const { return doc_; }

private:
    ReportPage &page() { return doc_.pages.back(); }
    void StartPage();
    // Moves to a new page when `height` does not fit below the current line.
    void Fit(int height);

    ReportDocument &doc_;
    TextMeasurer &measure_;
    int y_ = 0;
};

} // namespace tw::reports
