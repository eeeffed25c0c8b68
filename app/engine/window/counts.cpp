// The cell-count window: its figures after each binary computation, whether
// it is shown after a refresh, and the arrangement of its columns.
#include "computeforms.h"

#include "forms/geometry.h"
#include "mainwindow/design.h"

#include <cmath>

using namespace tw;

void WriteCellCounts(Design &design, const tw::CellCounts &counts)
{
    // Both flags are stored before the window is looked up, so the design keeps them even when the
    // window does not exist.
    design.LowCountCells = counts.LowCountCells;
    design.CellCountsLow = counts.CellCountsLow;
    auto *w = design.FormAs<frmCounts>(25);
    if (!w)
        return;
    for (int cell = 1; cell <= 4; ++cell) {
        CaptionPanel *p = w->pnlPctBad(cell);
        p->setCaption(QString::fromStdString(counts.pnlPctBad[cell].caption));
        // A cell that is no longer low needs its colour put back, as the panels live on between
        // computations.
        p->setBackColor(counts.pnlPctBad[cell].low ? fromRGB(kLowCellColour) : w->BackColor());
        w->pnlRate(cell)->setCaption(QString::fromStdString(counts.pnlRate[cell]));
        w->pnlMean(cell)->setCaption(QString::fromStdString(counts.pnlMean[cell]));
    }
    w->pnlN(1)->setCaption(QString::fromStdString(counts.pnlN[1]));
    w->pnlN(2)->setCaption(QString::fromStdString(counts.pnlN[2]));
    w->pnlA(5)->setBackColor(fromRGB(design.PanelColors[counts.statusLow ? 1 : 0]));
    w->pnlInner->setCaption(QString::fromStdString(counts.pnlInner));
}

void Design::SynchCellCounts()
{
    switch (tw::SynchCellCounts(DataType, CountsViewMode, CellCountsLow)) {
    case CountsWindowAction::Show: ShowCounts(-1); break;
    case CountsWindowAction::Hide: ShowCounts(0); break;
    case CountsWindowAction::None: break;
    }
}

void Design::FormatCounts()
{
    auto *w = FormAs<frmCounts>(25);
    if (!w)
        return;
    // A CountsDetail other than 1, 2 or 3 leaves the array false, so the columns are all hidden
    // and the window keeps its size.
    std::array<bool, 6> show{};
    switch (CountsDetail) {
    case 1:
        show[5] = true;
        // The column wraps the message with 120 on each side, hence 240 on both width and height.
        setWidth(w->pnlA(5), Width(w->pnlInner) + 240);
        setHeight(w->pnlA(5), Height(w->pnlInner) + 240);
        Move(w->pnlInner, 120, 120);
        break;
    case 2: show[0] = show[4] = true; break;
    case 3: show[0] = show[1] = show[2] = show[3] = show[4] = true; break;
    default: break;
    }
    double x = 0;
    // Packs the shown columns from the left, 240 apart. For detail 2, column 0 (1335 wide) sits at
    // 0, column 4 (2625 wide) at 1575, and x ends at 4440, which becomes the window's width.
    for (int c = 0; c < 6; ++c) {
        CaptionPanel *col = w->pnlA(c);
        if (!show[c]) {
            col->hide();
            continue;
        }
        setLeft(col, static_cast<int>(std::lround(x)));
        col->show();
        x = std::lround(Width(col) + x + 240);
    }
    if (CountsDetail == 1) {
        Move(w, Left(w), Top(w), Width(w->pnlA(5)) + 60, Height(w->pnlA(5)) + 800);
    } else if (CountsDetail == 2 || CountsDetail == 3) {
        Move(w, Left(w), Top(w), static_cast<int>(x), 3800);
        QPalette pal = w->palette();
        // The window takes the design window's colour, and BackColor then reports it for cells
        // that are not low.
        pal.setColor(QPalette::Window, palette().color(QPalette::Window));
        w->setPalette(pal);
    }
}
