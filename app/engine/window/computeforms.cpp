/*
 * Builds two satellite windows in code, one for data problems and one for expected cell counts.
 * The constructors lay out the panels; the figures that depend on a computation are written later,
 * for the cell counts by WriteCellCounts through the same panel arrays. The cell-count window
 * nests its panels: six columns lie on the form and the other panels lie on a column, so hiding or
 * moving a column takes its contents along.
 */
#include "computeforms.h"
#include "variance/window/countswindow.h"

#include "forms/geometry.h"
#include "mainwindow/design.h"
#include "mainwindow/placedpanel.h"

#include <QCloseEvent>
#include <QFrame>
#include <QPalette>
#include <QPushButton>

using namespace tw;


// ---------------------------------------------------------------- frmProblems

frmProblems::frmProblems(Design &design) : SatelliteForm(design, 15, QStringLiteral("Problem with data"))
{
    // A fixed dialog frame: no control box, no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Move(this, 0, 0, 5370, 3225);
    // Freezes the size that Move has just set, so it has to come after it.
    setFixedSize(size());
    pnlErrTitle = placedPanel(this, QStringLiteral("pnlErrTitle"), 360, 120, 4800, 405);
    pnlErrTitle->setFlat(true);
    pnlErrTitle->setAlignment(1);
    pnlErrTitle->setBold(true);
    Line1 = placedRule(this, QStringLiteral("Line1"), 360, 600, 5100 - 360);
    pnlErr = placedPanel(this, QStringLiteral("pnlErr"), 360, 840, 4800, 2055);
    pnlErr->setFlat(true);
    pnlErr->setAlignment(0);
    pnlErr->setWordWrap(true);
    keepOnTop();
}

void frmProblems::closeEvent(QCloseEvent *e)
{
    // The program shows and hides this window through the window manager
    // and unloads it without a close request.
    e->ignore();
}

// ---------------------------------------------------------------- frmCounts

frmCounts::frmCounts(Design &design) : SatelliteForm(design, 25, QStringLiteral("Expected cell counts"))
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Move(this, 0, 0, 15360, 4515);
    QFont calibri(QStringLiteral("Calibri"));
    calibri.setPointSizeF(11.25);
    setFont(calibri);

    struct Column {
        int left, top, width;
    };
    // Columns 0 to 4 stand 240 apart (0 + 1335 + 240 = 1575), the same gap FormatCounts uses when
    // it packs the visible ones.
    const Column cols[6] = {{0, 120, 1335},    {1575, 120, 1395}, {3210, 120, 2625},
                            {6075, 120, 2625}, {8940, 120, 2625}, {11760, 0, 2640}};
    for (int c = 0; c < 6; ++c)
        pnlA.slot(c) = placedPanel(this, QStringLiteral("pnlA"), cols[c].left, cols[c].top, cols[c].width, 3000, {}, c);

    // The tops of these row labels, 1600 and 2040, are also those of the N panels and of the cell
    // rows, so a change to one must be made in all.
    placedPanel(pnlA(0), QStringLiteral("SSPanel2"), 240, 1600, 1100, 405, QStringLiteral("Treated"), 3);
    placedPanel(pnlA(0), QStringLiteral("SSPanel2"), 240, 2040, 1100, 405, QStringLiteral("Control"), 4);

    pnlTitle.slot(2) = placedPanel(pnlA(1), QStringLiteral("pnlTitle"), 45, 120, 1200, 855, {}, 2);
    placedRule(pnlA(1), QStringLiteral("Line2"), 50, 720 + 300, 1200);
    placedPanel(pnlA(1), QStringLiteral("SSPanel2"), 50, 1100, 1200, 405, QStringLiteral("N"), 2);
    pnlN.slot(1) = placedPanel(pnlA(1), QStringLiteral("pnlN"), 50, 1600, 1200, 405, {}, 1);
    pnlN.slot(2) = placedPanel(pnlA(1), QStringLiteral("pnlN"), 50, 2040, 1200, 405, {}, 2);

    // The three columns of four cells: title, headers, cells 1 and 2 (treated)
    // over cells 3 and 4 (control).
    struct Group {
        int column, title;
        CtlArray<CaptionPanel, 5> *cells;
        const char *name;
        int cell4Left;
    };
    // Title numbers are slots of pnlTitle, not columns: column 4 takes title 0, and the captions
    // below are set by these slots.
    const Group groups[3] = {{2, 4, &pnlRate, "pnlRate", 1300},
                             {3, 6, &pnlMean, "pnlMean", 1305},
                             {4, 0, &pnlPctBad, "pnlPctBad", 1305}};
    for (const Group &g : groups) {
        CaptionPanel *col = pnlA(g.column);
        pnlTitle.slot(g.title) = placedPanel(col, QStringLiteral("pnlTitle"), 50, 120, 2500, 855, {}, g.title);
        placedRule(col, QStringLiteral("Line2"), 50, 720 + 300, 2500);
        placedPanel(col, QStringLiteral("SSPanel2"), 50, 1100, 1200, 405, QStringLiteral("Events"));
        placedPanel(col, QStringLiteral("SSPanel2"), 1300, 1100, 1200, 405, QStringLiteral("Non-Events"));
        // Index 0 is a filler, since cells count from 1; cell 3 lands at 50, 2040, under cell 1.
        const int left[5] = {0, 50, 1300, 50, g.cell4Left};
        const int top[5] = {0, 1600, 1600, 2040, 2040};
        for (int cell = 1; cell <= 4; ++cell)
            g.cells->slot(cell) =
                placedPanel(col, QString::fromLatin1(g.name), left[cell], top[cell], 1200, 405, {}, cell);
    }

    pnlInner = placedPanel(pnlA(5), QStringLiteral("pnlInner"), 120, 120, 2400, 705, QStringLiteral("Cell counts are Ok"));
    QFont candara(QStringLiteral("Candara"));
    candara.setPointSizeF(12);
    pnlInner->setFont(candara);
    pnlInner->setForeColor(Qt::white);

    // Load: on top, the column titles, and no outer bevel anywhere.
    keepOnTop();
    pnlTitle(0)->setCaption(QStringLiteral("Proportion of cells") + QChar(u'\r') + QStringLiteral("where expected n is small"));
    pnlTitle(2)->setCaption(QStringLiteral("Sample size"));
    pnlTitle(4)->setCaption(QStringLiteral("Proportions"));
    pnlTitle(6)->setCaption(QStringLiteral("Expected counts") + QChar(u'\r')
                            + QStringLiteral("at mean risk and odds ratio"));
    // findChildren goes down through nested panels, so this reaches the panels inside the columns
    // too and must stay after the last one is built.
    for (CaptionPanel *p : findChildren<CaptionPanel *>())
        p->setBevelOuter(0);
    BuildCountsMenu(*this, design);
}

// WriteCellCounts paints a cell that is not low in this colour; it is read from the palette
// because FormatCounts replaces the window colour there.
QColor frmCounts::BackColor() const { return palette().color(QPalette::Window); }
