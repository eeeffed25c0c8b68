/*
 * Turns a ReportInputs record into laid-out grids: a design table with one row per level, an ICC
 * table, a tau-squared table and a table of expected cell counts. The builders share Frame, which
 * makes row 0 a heading row; row 1 starts as a second heading and the data follows from row 2.
 * Cells are first written at fixed addresses, with texts from the catalogue, the inputs or the
 * work-sheet callbacks. Rows and columns that do not apply are deleted only once no later step
 * needs their old numbers, so the order of the steps inside each builder matters.
 */
#include "tables.h"
#include "textkit.h"

#include "app/variance/worksheet.h"

#include <QString>
#include <cmath>

namespace tw::reports {

namespace {

using Icc = variance::IccSheetCols;
using Tau = variance::TauSheetCols;
using variance::SheetRow;

// Steps every table starts with: font, columns, blank headers, body rows.
ReportTable Frame(int cols, int bodyRows)
{
    ReportTable t(cols);
    t.FontSize = 9;
    for (int c = 1; c <= cols; ++c)
        t.SetText(0, c, " ");
    // The count given to SetRows leaves out row 0, so Frame(12, L + 1) yields rows 0 to L + 1.
    t.SetRows(bodyRows);
    return t;
}

// The cut is made on the QString, not on the UTF-8 bytes, so an accented letter counts as one
// character and is not split in the middle.
std::string first8(const std::string &s) { return QString::fromStdString(s).left(8).toStdString(); }

// The two group headings: cut to eight characters unless that would make
// two different names read the same.
std::pair<std::string, std::string> GroupHeadings(const ReportInputs &in)
{
    std::string t = first8(in.groups[0]), c = first8(in.groups[1]);
    // "Treatment A" and "Treatment B" both shorten to "Treatmen", so both come back in full. Two
    // groups with identical full names keep the short form, since the longer one would not tell
    // them apart either.
    if (t == c && in.groups[0] != in.groups[1])
        return {in.groups[0], in.groups[1]};
    return {t, c};
}

// Units or costs of one level row: one green cell over both group columns for
// a blocked level, a blue and a yellow cell otherwise.
void GroupCells(ReportTable &t, int r, int col, const std::string &role, double block, double treated,
                double control)
{
    // A blocked level has one number shared by both groups, the other two roles one number per
    // group. Any other role text writes nothing, and the pair of cells stays as Frame left it.
    if (role == kRoleBlocked) {
        t.SetText(r, col, fixed(block, 0));
        t.SetSpan(r, col, 2);
        t.SetBack(r, col, r, col, kShadeGreen);
        t.SetAlign(r, col, r, col + 1, kAlignCentre);
    } else if (role == kRoleRandomized || role == kRoleNested) {
        t.SetText(r, col, fixed(treated, 0));
        t.SetText(r, col + 1, fixed(control, 0));
        t.SetSpan(r, col, 1);
        t.SetBack(r, col, r, col, kShadeBlue);
        t.SetBack(r, col + 1, r, col + 1, kShadeYellow);
        t.SetAlign(r, col, r, col + 1, kAlignRight);
    }
}

// Addresses use the full twelve-column numbering. ReportMainTable removes the columns that do not
// apply afterwards, so moving a column here means changing the widths, the body cells and the
// hiding rules there as well.
void MainHeadings(const ReportInputs &in, ReportTable &t)
{
    const auto [gt, gc] = GroupHeadings(in);
    t.SetSpan(0, 1, 2);
    t.SetSpan(1, 1, 2);
    t.SetRowSpan(0, 1, 0, 1, 2);
    t.SetText(1, 2, "");
    t.SetText(0, 3, T("table.units"));
    t.SetSpan(0, 3, 2);
    t.SetText(1, 3, gt);
    t.SetText(1, 4, gc);
    t.SetText(1, 5, T("table.icc"));
    t.SetText(1, 6, T("table.example"));
    t.SetText(0, 5, T(in.DataType == 2 ? "table.var.risk" : "table.var.means"));
    t.SetSpan(0, 5, 2);
    t.SetText(1, 7, "");
    // Only these codes have an effect heading in the catalogue keys built here. With other codes
    // the top cell keeps the blank from Frame and the cell below stays empty.
    if (in.DataType == 1 && (in.DType == 1 || in.DType == 2)) {
        t.SetText(0, 7, T("table.effect.1." + std::to_string(in.DType)));
        t.SetText(1, 7, T("table.example"));
    } else if (in.DataType == 2 && (in.BinaryType == 1 || in.BinaryType == 3)) {
        t.SetText(0, 7, T("table.effect.2." + std::to_string(in.BinaryType)));
        t.SetText(1, 7, T(in.BinaryType == 1 ? "table.example" : "table.vrd"));
    }
    t.SetSpan(0, 7, 1);
    t.SetText(1, 8, "");
    t.SetText(0, 8, T("table.covariates"));
    t.SetSpan(0, 8, 2);
    t.SetText(1, 8, T("table.numcov"));
    t.SetText(1, 9, T("table.rsq"));
    t.SetText(1, 10, T("table.model"));
    t.SetText(0, 11, T("table.cost"));
    t.SetSpan(0, 11, 2);
    t.SetText(1, 11, gt);
    t.SetText(1, 12, gc);
    t.Row(1).framed = 0;
    t.Row(2).ruleColour = kRowRuleNavy;
}

// Scales widths and font together by powers of 0.9 until the table fits. All twelve columns add up
// to 12000: the passes give about 10800, 9720 and 8748, so the third ends the loop below 9400 and
// a 9 point font becomes about 6.6. A table that already fits is left alone.
void ShrinkToFit(ReportTable &t)
{
    std::vector<int> start;
    int W = 0;
    for (int c = 1; c <= t.Cols(); ++c) {
        start.push_back(t.ColWidth(c));
        W += t.ColWidth(c);
    }
    const double S = std::floor(t.FontSize);
    for (int k = 1; W > kMainTableMaxWidth; ++k) {
        // Each pass scales the starting widths, not those of the pass before, so rounding errors
        // do not add up.
        const double f = std::pow(0.9, k);
        W = 0;
        for (int c = 1; c <= t.Cols(); ++c) {
            t.SetColWidth(c, int(std::lround(start[c - 1] * f)));
            W += t.ColWidth(c);
        }
        t.FontSize = S * f;
    }
}

} // namespace

int TotHeight(const ReportTable &t) { return t.Height(); }

ReportTable ReportMainTable(const ReportInputs &in)
{
    const int L = in.NumLevels;
    // One row for the second heading line and one for each level.
    ReportTable t = Frame(12, L + 1);
    const int widths[12] = {1200, 1300, 900, 900, 800, 1500, 1300, 700, 600, 1000, 900, 900};
    for (int c = 1; c <= 12; ++c)
        t.SetColWidth(c, widths[c - 1]);
    MainHeadings(in, t);

    for (int k = L; k >= 1; --k) {
        const LevelInputs &lv = in.level[k];
        // The highest level comes first: with three levels, level 3 lands in row 2, level 2 in row
        // 3 and level 1 in row 4.
        const int r = L - k + 2;
        t.SetText(r, 1, lv.name);
        t.SetText(r, 2, lv.role);
        GroupCells(t, r, 3, lv.role, lv.NB, lv.NT, lv.NC);
        // Level 1 gets no ICC cells. The effect-size variance is further limited to blocked
        // levels, and its column disappears below when no level is blocked.
        if (k >= 2) {
            t.SetText(r, 5, pattern(lv.ICC, in.ICCFormat));
            t.SetText(r, 6, IccText(in, k, Icc::ExampleW, true));
            if (lv.role == kRoleBlocked)
                t.SetText(r, 7, TauText(in, k, Tau::ExampleW));
        }
        t.SetText(r, 8, lv.pnlQ);
        t.SetText(r, 9, lv.pnlRsq);
        // Overwrites the covariate texts just written: with binary data the lowest level shows
        // blanks there.
        if (k == 1 && in.DataType == 2) {
            t.SetText(r, 8, " ");
            t.SetText(r, 9, " ");
        }
        t.SetText(r, 10, trimmed(lv.pnlModel));
        GroupCells(t, r, 11, lv.role, lv.CostB, lv.CostT, lv.CostC);
    }

    // Decides which optional columns have something to show. The model column counts only from
    // level 2 up, so "Fixed" at level 1 alone does not keep it.
    bool anyQ = false, anyBlocked = false, anyFixed = false;
    for (int k = 1; k <= L; ++k) {
        anyQ = anyQ || in.level[k].Q > 0;
        anyBlocked = anyBlocked || in.level[k].role == kRoleBlocked;
        anyFixed = anyFixed || (k >= 2 && trimmed(in.level[k].pnlModel) == "Fixed");
    }
    // Width 0 is the mark for removal. The columns stay in place for now, because the alignment
    // calls below still address them by their full numbering.
    if (in.ShowCosts == 2)
        t.SetColWidth(12, 0), t.SetColWidth(11, 0);
    if (!anyQ)
        t.SetColWidth(9, 0), t.SetColWidth(8, 0);
    if (!anyBlocked)
        t.SetColWidth(7, 0);
    if (!anyFixed)
        t.SetColWidth(10, 0);

    // Later calls override earlier ones: the whole heading is centred first, then the text columns
    // are set back to the left. Columns 3, 4, 11 and 12 are left out of the body ranges so that
    // the alignment from GroupCells survives.
    t.SetAlign(0, 1, 1, 12, kAlignCentre);
    for (int c : {1, 2, 10})
        t.SetAlign(0, c, 1, c, kAlignLeft);
    for (int c : {1, 2, 10})
        t.SetAlign(2, c, L + 1, c, kAlignLeft);
    t.SetAlign(2, 5, L + 1, 9, kAlignRight);

    for (int r = 1; r <= L + 1; ++r)
        t.SetRowHeight(r, "0.2in");
    t.SetRowHeight(0, "0.4in");

    // Without spans the example column goes, so the ICC column is widened and its heading must
    // stop reaching over the column that is about to be deleted.
    if (in.DataType == 1 && in.IncludeSpans == 2) {
        t.SetColWidth(6, 0);
        t.SetColWidth(5, 960);
        t.SetSpan(0, 5, 1);
    }
    // Runs from right to left so that a deletion does not shift the columns still to be tested.
    for (int c = t.Cols(); c >= 1; --c)
        if (t.ColWidth(c) == 0)
            t.DeleteCol(c);
    ShrinkToFit(t);
    return t;
}

ReportTable ReportICCTable(const ReportInputs &in)
{
    const int L = in.NumLevels;
    const bool binary = in.DataType == 2;
    const bool spans = !binary && in.IncludeSpans == 1;
    // Binary data takes four columns whatever the spans setting; for means the setting chooses
    // between nine columns and three.
    const int C = binary ? 4 : spans ? 9 : 3;
    ReportTable t = Frame(C, L + 3);

    std::vector<int> widths;
    if (binary)
        widths = {1400, 1200, 2160, 2160};
    else if (!spans)
        widths = {1600, 1600, 1600};
    else
        widths = {1020, 680, 935, 765, 1700, 680, 935, 765, 1700};
    for (int c = 1; c <= C; ++c)
        t.SetColWidth(c, widths[c - 1]);

    t.SetText(0, 1, T("table.level"));
    std::vector<std::pair<int, bool>> cols; // work-sheet column and units, by table column
    if (binary) {
        t.SetText(1, 2, T("table.icc")), t.SetText(1, 3, T("table.span")), t.SetText(1, 4, T("table.example"));
        cols = {{Icc::Level, true}, {Icc::ICCW, true}, {Icc::SpanW, true}, {Icc::ExampleW, true}};
    } else if (!spans) {
        t.SetText(1, 2, T("table.icc")), t.SetText(1, 3, T("table.icc"));
        cols = {{Icc::Level, true}, {Icc::ICCW, true}, {Icc::ICCC, true}};
    } else {
        const char *keys[] = {"table.icc", "table.variance", "table.span", "table.example", "table.sumiccs.caption",
                              "table.variance", "table.span", "table.example"};
        for (int c = 2; c <= 9; ++c)
            t.SetText(1, c, T(keys[c - 2]));
        cols = {{Icc::Level, true}, {Icc::ICCW, true},  {Icc::VarW, true},  {Icc::SpanW, false}, {Icc::ExampleW, true},
                {Icc::ICCC, true},  {Icc::VarC, true},  {Icc::SpanC, false}, {Icc::ExampleC, true}};
    }
    // SheetRow is given the level alone, not the number of levels, so the rows are filled at fixed
    // places and the unused ones are cut further down.
    for (int k = 1; k <= L; ++k)
        for (int c = 1; c <= C; ++c)
            t.SetText(SheetRow(k), c, IccText(in, k, cols[c - 1].first, cols[c - 1].second));
    // Level 1 has no ICC of its own, so those cells are blanked. This has to happen before the
    // deletions, while SheetRow still gives the right row.
    const int row1 = SheetRow(1);
    if (binary)
        t.SetText(row1, 2, " ");
    else if (!spans)
        t.SetText(row1, 2, " "), t.SetText(row1, 3, " ");
    else
        t.SetText(row1, 2, " "), t.SetText(row1, 6, " ");

    if (binary) {
        t.SetText(0, 2, T("table.icc.binary")), t.SetSpan(0, 2, 3);
    } else if (!spans) {
        t.SetText(0, 2, T("table.icc.within")), t.SetSpan(0, 2, 1);
        t.SetText(0, 3, T("table.icc.sum")), t.SetSpan(0, 3, 1);
    } else {
        t.SetText(0, 2, T("table.icc.meanswithin")), t.SetSpan(0, 2, 4);
        t.SetText(0, 6, T("table.icc.meansacross")), t.SetSpan(0, 6, 4);
    }
    t.SetBack(0, 1, 1, C, kShadeBlue);

    // Closes the gaps left by missing levels, lower row first so that the other number still
    // holds. Two levels go from 5 rows to 3, three levels from 6 to 5 and then 4, and four levels
    // from 7 to 5: the second heading plus one row per level.
    if (L == 2) {
        t.DeleteRow(3);
        t.DeleteRow(2);
    } else if (L == 3) {
        t.DeleteRow(2);
        t.SetRows(4);
    } else {
        t.SetRows(5);
    }
    // The last row left is level 1, which the binary table does not show.
    if (binary)
        t.DeleteRow(t.Rows());

    // Taken after the cuts, so the alignment ranges end at the real last row.
    int R = t.Rows();
    t.SetAlign(0, 1, R, 1, kAlignLeft);
    t.SetAlign(0, 1, 0, C, kAlignCentre);
    t.SetAlign(1, 1, 1, C, kAlignCentre);
    if (R >= 2) {
        if (binary) {
            t.SetAlign(2, 2, R, C, kAlignRight);
            t.SetAlign(2, 4, R, 4, kAlignCentre);
        } else if (!spans) {
            t.SetAlign(2, 2, R, C, kAlignCentre);
        } else {
            t.SetAlign(2, 2, R, C, kAlignRight);
            t.SetAlign(2, 5, R, 5, kAlignCentre);
            t.SetAlign(2, 9, R, 9, kAlignCentre);
        }
    }
    // Adds an empty spacer row and then a note row, both joined across the nine columns. R is read
    // again afterwards so that the height loop reaches the new rows too.
    if (spans) {
        t.SetRows(R + 1);
        t.SetText(R + 1, 1, " ");
        t.SetSpan(R + 1, 1, 9);
        t.SetRows(R + 2);
        t.SetText(R + 2, 1,
                  F("table.icc.note", {name(in, 1), name(in, 2), IccText(in, 1, Icc::SDW, true)}));
        t.SetSpan(R + 2, 1, 9);
        t.SetAlign(R + 2, 1, R + 2, 9, kAlignLeft);
        R = t.Rows();
    }
    for (int r = 0; r <= R; ++r)
        t.SetRowHeight(r, "0.25in");
    if (binary || spans) {
        t.SetRowHeight(0, "0.35in");
        t.SetRowHeight(1, "0.35in");
    }
    // The short form needs only heading row 0, and its level 1 row holds no ICC, so both go.
    // Rows() is read after the first deletion: with three levels, 4 rows become 3, then row 3 is
    // dropped and levels 3 and 2 remain.
    if (!binary && !spans) {
        t.DeleteRow(1);
        t.DeleteRow(t.Rows());
    }
    return t;
}

ReportTable ReportTauSqTable(const ReportInputs &in)
{
    const int L = in.NumLevels;
    ReportTable t = Frame(7, L + 3);
    const int widths[7] = {1200, 1000, 1000, 1500, 1000, 1000, 1500};
    for (int c = 1; c <= 7; ++c)
        t.SetColWidth(c, widths[c - 1]);
    t.SetText(0, 1, T("table.level"));
    const char *heads[] = {"table.variance", "table.span", "table.example"};
    // The three headings repeat for the second half: column 5 gives (5 - 2) % 3 = 0, the variance
    // again.
    for (int c = 2; c <= 7; ++c)
        t.SetText(1, c, T(heads[(c - 2) % 3]));
    const int sheetCols[7] = {Tau::LevelW, Tau::TauSqW, Tau::SpanW, Tau::ExampleW, Tau::TauSqA, Tau::SpanA, Tau::ExampleA};
    // A FirstBlockedLevel of 0 means nothing is blocked and skips the loop. Otherwise filling
    // starts at that level, but not below level 2, which is the lowest level with a tau-squared
    // row here.
    for (int k = std::max(in.FirstBlockedLevel, 2); in.FirstBlockedLevel > 0 && k <= L; ++k)
        for (int c = 1; c <= 7; ++c)
            t.SetText(SheetRow(k), c, TauText(in, k, sheetCols[c - 1]));
    t.SetText(0, 2, T("table.tau.within")), t.SetSpan(0, 2, 3);
    t.SetText(0, 5, T("table.tau.across")), t.SetSpan(0, 5, 3);
    t.SetBack(0, 1, 1, 7, kShadeBlue);

    const int R = t.Rows();
    t.SetAlign(0, 1, R, 1, kAlignLeft);
    t.SetAlign(0, 1, 0, 7, kAlignCentre);
    t.SetAlign(1, 1, 1, 7, kAlignCentre);
    t.SetAlign(2, 2, R, 7, kAlignRight);
    t.SetAlign(2, 4, R, 4, kAlignCentre);
    t.SetAlign(2, 7, R, 7, kAlignCentre);

    // Row numbers to delete for each pattern of blocking, listed from high to low so that a
    // deletion does not move the next one. The lists assume the matching number of levels: case 1
    // names row 6, the last of a three-level table (3 + 3), and leaves only rows 1 and 3.
    std::vector<int> gone;
    switch (in.BlockedCase) {
    case 0: gone = {5, 3, 2}; break;
    case 1: gone = {6, 5, 4, 2}; break;
    case 2: gone = {6, 5, 2}; break;
    case 3: gone = {7, 6, 5, 4, 3}; break;
    case 4: gone = {7, 6, 5, 4}; break;
    case 5: gone = {7, 6, 5}; break;
    default: break;
    }
    for (int r : gone)
        t.DeleteRow(r);

    // Rows() is read afresh in each call, so the spacer and the note land at the end however many
    // rows the case above removed.
    t.SetRows(t.Rows() + 1);
    t.SetText(t.Rows(), 1, " ");
    t.SetSpan(t.Rows(), 1, 7);
    t.SetRows(t.Rows() + 1);
    // Stays empty for the other codes; the note row is added all the same.
    std::string note;
    if (in.DataType == 1 && (in.DType == 1 || in.DType == 2))
        note = T("table.tau.note.1." + std::to_string(in.DType));
    else if (in.DataType == 2 && (in.BinaryType == 1 || in.BinaryType == 3))
        note = T("table.tau.note.2." + std::to_string(in.BinaryType));
    t.SetText(t.Rows(), 1, note);
    t.SetSpan(t.Rows(), 1, 7);
    t.SetAlign(t.Rows(), 1, t.Rows(), 7, kAlignLeft);
    for (int r = 0; r <= t.Rows(); ++r)
        t.SetRowHeight(r, "0.25in");
    return t;
}

ReportTable ReportCountsTable(const ReportInputs &in)
{
    ReportTable t = Frame(12, 3);
    // Columns 3, 6 and 9 become 200 wide and serve as gaps between the four blocks. Column 12 is
    // not part of this list and gets its width separately.
    const double factor[11] = {1.2, 0.8, 0.2, 1, 1, 0.2, 1, 1, 0.2, 1, 1};
    for (int c = 1; c <= 11; ++c)
        t.SetColWidth(c, int(std::lround(1000 * factor[c - 1])));
    t.SetColWidth(12, 100);

    const char *row0[12] = {"table.counts.group", "", "", "table.counts.proportions", "", "",
                            "table.counts.counts", "", "", "table.counts.share", "", ""};
    const char *row1[12] = {"table.counts.groupcol", "table.counts.n", "", "table.counts.events",
                            "table.counts.nonevents", "", "table.counts.events", "table.counts.nonevents", "",
                            "table.counts.events", "table.counts.nonevents", ""};
    for (int c = 1; c <= 12; ++c) {
        // An empty key marks a cell without a heading; testing its first character keeps it from
        // being looked up in the catalogue.
        t.SetText(0, c, *row0[c - 1] ? T(row0[c - 1]) : std::string());
        t.SetText(1, c, *row1[c - 1] ? T(row1[c - 1]) : std::string());
    }
    for (int c : {1, 4, 7, 10})
        t.SetSpan(0, c, 2);
    for (int c : {3, 6, 9})
        t.SetSpan(0, c, 1);
    t.SetAlign(0, 1, 1, 12, kAlignCentre);
    t.SetAlign(2, 2, 3, 12, kAlignCentre);
    t.SetAlign(1, 1, 3, 1, kAlignLeft);

    // Row 2 the treated group (cells 1 and 2), row 3 the control group (3 and 4).
    for (int g = 0; g < 2; ++g) {
        // The cell arrays count from 1, event before non-event: g = 0 gives cells 1 and 2, g = 1
        // gives cells 3 and 4.
        const int r = 2 + g, ev = 1 + 2 * g, non = 2 + 2 * g;
        const std::string texts[12] = {in.groups[g], in.pnlN[g + 1], "", in.pnlRate[ev], in.pnlRate[non], "",
                                       in.pnlMean[ev], in.pnlMean[non], "", in.pnlPctBad[ev], in.pnlPctBad[non], ""};
        for (int c = 1; c <= 12; ++c)
            t.SetText(r, c, texts[c - 1]);
    }
    t.SetRowHeight(0, "0.5in");
    for (int r = 1; r <= 3; ++r)
        t.SetRowHeight(r, "0.3in");
    t.Border = 7;
    for (int c : {1, 2, 4, 5, 7, 8, 10, 11})
        t.SetColWrap(c, 0);
    t.SetColWrap(12, 1);
    // Row, first column and last column to shade for each cell, in the same 1 to 4 order as above.
    // The shade falls on the last block, and a flagged non-event cell takes the narrow closing
    // column with it.
    const int flagged[4][3] = {{2, 10, 10}, {2, 11, 12}, {3, 10, 10}, {3, 11, 12}};
    for (int cell = 1; cell <= 4; ++cell)
        if (in.LowCountCells[cell] != 0)
            t.SetBack(flagged[cell - 1][0], flagged[cell - 1][1], flagged[cell - 1][0], flagged[cell - 1][2],
                      kLowCellShade);
    return t;
}

} // namespace tw::reports
