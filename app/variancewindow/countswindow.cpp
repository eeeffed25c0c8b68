// The cell-count window: its panels, its figures after each binary
// computation, whether it is shown after a refresh, the arrangement of its
// columns, its menu and its closing rule.
#include "countswindow.h"

#include "variancewindows.h"

#include "forms/commandbar.h"
#include "forms/geometry.h"
#include "forms/placedpanel.h"

#include <QCloseEvent>
#include <QPalette>

#include <array>
#include <cmath>

using namespace tw;

namespace {

// One row serves both the building of the menu and the handling of a click. The name is the key by
// which a click is matched, so it has to stay the same even where the caption reads differently.
struct CountsTool {
    const char *name, *caption;
    int group; // 1 display mode, 2 level of detail, 0 help
    int value;
};

// The three display modes must stay first and in this order, because CountsCloseRequest reaches
// them by index 0 to 2 and marks index 1 as the automatic mode.
constexpr std::array<CountsTool, 7> kTools = {{
    {"Counts Schematic always off", "Display always off", 1, 1},
    {"Counts Schematic automatic", "Display automatic", 1, 2},
    {"Counts Schematic always on", "Display always on", 1, 3},
    {"Level of detail - None", "Level of detail - Minimal", 2, 1},
    {"Level of detail - Moderate", "Level of detail - Moderate", 2, 2},
    {"Level of detail - Full", "Level of detail - Full", 2, 3},
    {"PDF Low cell counts", "Show PDF about low cell counts", 0, 0},
}};

const QString kBand = QStringLiteral("popCountsView");

// Declared ahead because the click handler set in BuildCountsMenu calls it before its definition.
void CountsToolClick(variance::VarianceWindows &windows, QWidget &window, const QString &tool);

// The window's bar "ActiveBar1": the menu band "MnuBand1" with its three
// menus, and the band "popCountsView" that keeps the check marks.
void BuildCountsMenu(QWidget &window, variance::VarianceWindows &windows)
{
    const VariancePort &p = windows.port();
    auto *bar = new CommandBar(&window, QStringLiteral("ActiveBar1"));
    bar->addBand(QStringLiteral("MnuBand1"), BandKind::MenuBar);
    const char *menus[3][2] = {{"Display", "popDisplay"}, {"Details", "popDetails"}, {"Help", "popHelp"}};
    for (const auto &m : menus)
        bar->addBand(QString::fromLatin1(m[1]), BandKind::Popup, QString::fromLatin1(m[0]));
    bar->addBand(kBand, BandKind::Popup);
    for (const auto &m : menus)
        bar->addTool(QStringLiteral("MnuBand1"), QString::fromLatin1(m[1]), QString::fromLatin1(m[0]), false,
                     QString::fromLatin1(m[1]));
    for (const CountsTool &t : kTools) {
        const QString name = QString::fromLatin1(t.name);
        // Groups 1 and 2 map to menus 0 and 1, and the help group 0 to menu 2.
        const QString menu = QString::fromLatin1(menus[t.group == 0 ? 2 : t.group - 1][1]);
        // The opening check marks come from the settings held by the port, so a newly built window
        // agrees with the current mode and level of detail.
        const bool on = (t.group == 1 && t.value == p.ViewMode(tw::WindowId::frmCounts)) ||
                        (t.group == 2 && t.value == p.CountsDetail());
        bar->addTool(menu, name, QString::fromLatin1(t.caption), on);
        bar->addTool(kBand, name);
    }
    // Kept in the band like the main window's; this window ignores them.
    bar->addTool(kBand, QStringLiteral("Allow low cell counts"));
    bar->addTool(kBand, QStringLiteral("Do not allow low cell counts"));
    if (auto *menuBar = bar->band(QStringLiteral("MnuBand1"))->widget())
        menuBar->adjustSize();
    // Both objects are captured by reference. The bar is a child of the window, but the
    // VarianceWindows object has to outlive them both.
    bar->setClickHandler([&windows, &window](const QString &tool) { CountsToolClick(windows, window, tool); });
}

// A click on a tool of that bar.
void CountsToolClick(variance::VarianceWindows &windows, QWidget &window, const QString &tool)
{
    VariancePort &p = windows.port();
    CommandBar *bar = window.findChild<CommandBar *>(QStringLiteral("ActiveBar1"));
    for (const CountsTool &t : kTools) {
        // A tool that is not in the table, such as the two for low cell counts, runs through the
        // loop without effect.
        if (tool != QLatin1String(t.name))
            continue;
        if (t.group == 0) {
            p.ShowdPDF(tool);
            return;
        }
        if (!bar)
            return;
        p.MarkOptionGroup(*bar, tool);
        p.CopyMarksToMainBar(*bar, kBand, tool);
        // The new setting must be stored before SynchCellCounts runs, since that reads the view
        // mode back from the port, and FormatCounts, when the window is shown, reads the level of
        // detail.
        if (t.group == 1)
            p.SetViewMode(tw::WindowId::frmCounts, t.value);
        else
            p.SetCountsDetail(t.value);
        windows.SynchCellCounts();
        return;
    }
}

// The window's close request: "always on" turns to automatic.
void CountsCloseRequest(VariancePort &p)
{
    // Only mode 3 is changed; modes 1 and 2 stay as they are. The window is hidden in each case.
    if (p.ViewMode(tw::WindowId::frmCounts) == 3) {
        p.SetViewMode(tw::WindowId::frmCounts, 2);
        // Only the main window's marks change now; the window's own follow
        // when its menu is next used.
        for (int i = 0; i < 3; ++i)
            p.SetMainToolChecked(kBand, QString::fromLatin1(kTools[static_cast<size_t>(i)].name), i == 1);
    }
    p.SynchForms(tw::WindowId::frmCounts, 1);
}

} // namespace

frmCounts::frmCounts(QWidget *parent, variance::VarianceWindows &windows)
    : SatelliteForm(parent, tw::WindowId::frmCounts, QStringLiteral("Expected cell counts")), m_windows(windows)
{
    // With CustomizeWindowHint Qt shows just the decorations named here, so the window has a title
    // bar and a close button but none to minimize or maximize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Move(this, 0, 0, 15360, 4515);
    QFont calibri(QStringLiteral("Calibri"));
    calibri.setPointSizeF(11.25);
    setFont(calibri);

    struct Column {
        int left, top, width;
    };
    const Column cols[6] = {{0, 120, 1335},    {1575, 120, 1395}, {3210, 120, 2625},
                            {6075, 120, 2625}, {8940, 120, 2625}, {11760, 0, 2640}};
    // These panels are the parents of what follows, so positions further down are relative to
    // their column. The left edges hold only until FormatCounts packs the visible columns.
    for (int c = 0; c < 6; ++c)
        pnlA.slot(c) = placedPanel(this, QStringLiteral("pnlA"), cols[c].left, cols[c].top, cols[c].width, 3000, {}, c);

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
        // The column indexes pnlA and the title indexes pnlTitle, and the two do not run in
        // parallel: column 4 carries title 0. The captions set at the end of the constructor rely
        // on these title numbers.
        int column, title;
        CtlArray<CaptionPanel, 5> *cells;
        const char *name;
        int cell4Left;
    };
    const Group groups[3] = {{2, 4, &pnlRate, "pnlRate", 1300},
                             {3, 6, &pnlMean, "pnlMean", 1305},
                             {4, 0, &pnlPctBad, "pnlPctBad", 1305}};
    for (const Group &g : groups) {
        CaptionPanel *col = pnlA(g.column);
        pnlTitle.slot(g.title) = placedPanel(col, QStringLiteral("pnlTitle"), 50, 120, 2500, 855, {}, g.title);
        placedRule(col, QStringLiteral("Line2"), 50, 720 + 300, 2500);
        placedPanel(col, QStringLiteral("SSPanel2"), 50, 1100, 1200, 405, QStringLiteral("Events"));
        placedPanel(col, QStringLiteral("SSPanel2"), 1300, 1100, 1200, 405, QStringLiteral("Non-Events"));
        // Entry 0 is a filler, so that cells 1 to 4 index directly. The tops 1600 and 2040 are
        // those of the Treated and Control labels and of the two pnlN panels, which keeps each row
        // level across the columns.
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
    // The search goes through nested children too, so it must come after the last panel is made;
    // one added later would keep its outer bevel.
    for (CaptionPanel *p : findChildren<CaptionPanel *>())
        p->setBevelOuter(0);
    BuildCountsMenu(*this, m_windows);
}

// Read from the live palette, so the answer follows the colour that FormatCounts sets at detail 2
// and 3.
QColor frmCounts::BackColor() const { return palette().color(QPalette::Window); }

// The cell-count window hides instead of closing, whatever asks it to close.
void frmCounts::closeEvent(QCloseEvent *e)
{
    // Ignoring the event keeps Qt from closing the window itself; the hiding is left to SynchForms
    // in CountsCloseRequest.
    e->ignore();
    CountsCloseRequest(m_windows.port());
}

using VW = variance::VarianceWindows;

void VW::WriteCellCounts(const tw::CellCounts &counts)
{
    auto *w = port().FormAs<frmCounts>(tw::WindowId::frmCounts);
    if (!w)
        return;
    for (int cell = 1; cell <= 4; ++cell) {
        CaptionPanel *p = w->pnlPctBad(cell);
        p->setCaption(QString::fromStdString(counts.pnlPctBad[cell].caption));
        // The colour is written for cells that are not low as well, because a panel would
        // otherwise stay marked from an earlier computation.
        p->setBackColor(counts.pnlPctBad[cell].low ? fromRGB(kLowCellColour) : w->BackColor());
        w->pnlRate(cell)->setCaption(QString::fromStdString(counts.pnlRate[cell]));
        w->pnlMean(cell)->setCaption(QString::fromStdString(counts.pnlMean[cell]));
    }
    w->pnlN(1)->setCaption(QString::fromStdString(counts.pnlN[1]));
    w->pnlN(2)->setCaption(QString::fromStdString(counts.pnlN[2]));
    w->pnlA(5)->setBackColor(fromRGB(port().PanelColour(counts.statusLow ? 1 : 0)));
    w->pnlInner->setCaption(QString::fromStdString(counts.pnlInner));
}

// Takes -1 to show and 0 to hide; other values do nothing. In batch mode the window is neither
// shown nor hidden.
void VW::ShowCounts(int show)
{
    if (port().BatchMode())
        return;
    if (show == -1) {
        port().SynchForms(tw::WindowId::frmCounts, 4);
        // The columns are laid out again on each showing, so a level of detail chosen while the
        // window was hidden takes effect.
        FormatCounts();
    }
    else if (show == 0)
        port().SynchForms(tw::WindowId::frmCounts, 1);
}

void VW::SynchCellCounts()
{
    const VariancePort &p = port();
    // The tw:: is needed because the member function of the same name would hide the free one.
    // That function only decides; None leaves the window as it stands.
    switch (tw::SynchCellCounts(p.DataType(), p.ViewMode(tw::WindowId::frmCounts), p.CellCountsLow())) {
    case CountsWindowAction::Show: ShowCounts(-1); break;
    case CountsWindowAction::Hide: ShowCounts(0); break;
    case CountsWindowAction::None: break;
    }
}

void VW::FormatCounts()
{
    const int CountsDetail = port().CountsDetail();
    auto *w = port().FormAs<frmCounts>(tw::WindowId::frmCounts);
    if (!w)
        return;
    // All columns start as hidden, so a level of detail outside 1 to 3 hides them all and leaves
    // the window's size alone.
    std::array<bool, 6> show{};
    switch (CountsDetail) {
    case 1:
        show[5] = true;
        // Leaves a margin of 120 on each side of pnlInner: 2400 by 705 gives a panel of 2640 by
        // 945, and the window below becomes 2700 by 1745.
        setWidth(w->pnlA(5), Width(w->pnlInner) + 240);
        setHeight(w->pnlA(5), Height(w->pnlInner) + 240);
        Move(w->pnlInner, 120, 120);
        break;
    case 2: show[0] = show[4] = true; break;
    case 3: show[0] = show[1] = show[2] = show[3] = show[4] = true; break;
    default: break;
    }
    double x = 0;
    for (int c = 0; c < 6; ++c) {
        CaptionPanel *col = w->pnlA(c);
        if (!show[c]) {
            col->hide();
            continue;
        }
        setLeft(col, static_cast<int>(std::lround(x)));
        col->show();
        // x is the left edge for the next visible column, with a gap of 240. At detail 2, column 0
        // ends at 1335, column 4 starts at 1575, and x ends at 4440, which becomes the window's
        // width.
        x = std::lround(Width(col) + x + 240);
    }
    // Sized where it stands: the window stays where it was placed or put.
    if (CountsDetail == 1) {
        setWidth(w, Width(w->pnlA(5)) + 60);
        setHeight(w, Height(w->pnlA(5)) + 800);
    } else if (CountsDetail == 2 || CountsDetail == 3) {
        setWidth(w, static_cast<int>(x));
        setHeight(w, 3800);
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, port().mainWindow()->palette().color(QPalette::Window));
        w->setPalette(pal);
    }
}
