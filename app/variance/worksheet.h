#pragma once
// The hidden work sheets: a plain grid of numbers and texts with a number
// pattern per column, shared by the ICC and the tau-squared sheet.
#include <array>
#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace tw::variance {

class WorkSheet {
public:
    using Cell = std::variant<std::monostate, double, std::string>;

    WorkSheet(int rows = 50, int cols = 10);

    int Rows() const { return rows_; }
    int Cols() const { return cols_; }
    // Changing the count keeps the cells that remain; new columns get the
    // grid's default width and an empty pattern.
    void SetCols(int cols);

    void SetNumber(int row, int col, double value);
    void SetText(int row, int col, const std::string &text);
    const Cell &At(int row, int col) const;
    // The number written (0 for a text or an empty cell).
    double Number(int row, int col) const;
    // A number with its column's pattern, a text as it stands, "" when empty.
    std::string DisplayText(int row, int col) const;

    const std::string &Pattern(int col) const { return patterns_.at(col); }
    void SetPattern(int col, const std::string &pattern) { patterns_.at(col) = pattern; }

    // Presentation kept for a viewer (twips, alignment, merging, redraw mode).
    int ColWidth(int col) const { return widths_.at(col); }
    void SetColWidth(int col, int twips) { widths_.at(col) = twips; }
    void SetAllColWidths(int twips);
    int RowHeight() const { return rowHeight_; }
    void SetRowHeight(int twips) { rowHeight_ = twips; }
    bool ColCentred(int col) const { return centred_.at(col) != 0; }
    void SetColCentred(int col, bool on) { centred_.at(col) = on ? 1 : 0; }
    bool HeaderRowsCentred() const { return headerCentred_; }
    void SetHeaderRowsCentred(bool on) { headerCentred_ = on; }
    bool MergeRow0() const { return mergeRow0_; }
    void SetMergeRow0(bool on) { mergeRow0_ = on; }
    int Redraw() const { return redraw_; }
    void SetRedraw(int mode) { redraw_ = mode; }
    std::string FontName() const { return fontName_; }
    double FontSize() const { return fontSize_; }
    void SetFont(const std::string &name, double size) { fontName_ = name, fontSize_ = size; }

private:
    size_t Index(int row, int col) const;
    Cell &Ref(int row, int col);

    int rows_;
    int cols_;
    std::vector<Cell> cells_;
    std::vector<std::string> patterns_;
    std::vector<int> widths_;
    std::vector<char> centred_;
    int rowHeight_ = 240;
    bool headerCentred_ = false;
    bool mergeRow0_ = false;
    int redraw_ = 1;
    std::string fontName_ = "MS Sans Serif";
    double fontSize_ = 8.25;
    int defaultWidth_ = 960;
};

// Row of a level index: 0 the column headers, 1..4 the levels, 5 the totals.
inline constexpr std::array<int, 6> SheetRowOfLevel = {1, 5, 4, 3, 2, 6};
inline int SheetRow(int level) { return SheetRowOfLevel.at(level); }

// Column numbers of the ICC work sheet.
struct IccSheetCols {
    static constexpr int Level = 1, ICCW = 2, PctW = 3, SDW = 4, VarW = 5, SpanW = 6, LLW = 7, ULW = 8,
                         ExampleW = 9, ICCC = 10, PctC = 11, SDC = 12, VarC = 13, SpanC = 14, LLC = 15, ULC = 16,
                         ExampleC = 17;
    static constexpr int Count = 18;
};

// Column numbers of the tau-squared work sheet.
struct TauSheetCols {
    static constexpr int LevelW = 1, TauSqW = 2, SpanW = 3, LLW = 4, ULW = 5, ExampleW = 6, OmegaW = 7, LevelA = 8,
                         TauSqA = 9, SpanA = 10, LLA = 11, ULA = 12, ExampleA = 13, OmegaA = 14;
    static constexpr int Count = 15;
};

// The sheets as the main window's load builds them.
WorkSheet LoadSpreadICC();
WorkSheet LoadSpreadTauSq();

} // namespace tw::variance
