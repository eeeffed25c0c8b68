// The window definition of `Design`: every control the window holds before
// its Load event runs, with its initial place, caption and value.
#include "design.h"
#include "satellite.h"
#include "forms/placedpanel.h"

#include "forms/geometry.h"

#include <QApplication>
#include <QFrame>
#include <QScrollArea>
#include <QVariant>

using namespace tw;

namespace {
// The window's twips surface starts above the visible client area: the
// original bar sat inside the client area, Qt puts the menus outside it.
constexpr int kClientOriginTwips = 480;
// In twips, like kClientOriginTwips; toPx turns both sizes into pixels where a plain resize needs
// them.
constexpr int kWindowWidth = 19400;
constexpr int kWindowHeight = 7400;

// The box comes back without a place. The template cells move and hide it themselves, while those
// on hiddenPage are left where they are created.
NumBox *numBox(QWidget *parent, const QString &name, double value, int decimals)
{
    auto *b = new NumBox(parent, name);
    b->setFmtDecDigits(decimals);
    b->setValue(value);
    return b;
}

// The lines of one set share an object name, so the Index property is what lets control() tell
// them apart. No place is set here.
QFrame *hline(QWidget *parent, const QString &name, int index)
{
    auto *l = new QFrame(parent);
    l->setObjectName(name);
    l->setProperty("Index", index);
    l->setFrameShape(QFrame::HLine);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}
} // namespace

// The order of the steps matters. The controls must exist before KeepStudyFields and
// WireCommandControls reach for them, and because the boxes start sending to the study only in
// KeepStudyFields, the starting values written while building do not overwrite the study's own.
Design::Design(Study &study, QWidget *parent) : QMainWindow(parent), m_study(study)
{
    setObjectName(QStringLiteral("Design"));
    // QCoreApplication::exit only tells the event loop to return, so code after a call to
    // EndProgram still runs.
    EndProgram = [] { QCoreApplication::exit(0); };
    // Calibri (metric-compatible Carlito on Linux) at the size the grid's cells were drawn for.
    setFont(QFont(QStringLiteral("Calibri"), 10));
    // The font has to be set before this call: buildResultPanels scales whatever font a new panel
    // has at that moment, and a later change would not resize those figures.
    buildWindowDefinition();
    KeepStudyFields();
    CreateActiveBar1();
    WireCommandControls();
}

Design::~Design()
{
    // Satellites are children of the window; forget them before Qt deletes them.
    m_forms.clear();
}

// Nests three layers: the scroll area holds the sheet, the sheet holds client, and the build steps
// put their controls on client. They therefore all need client to exist and run after it is
// placed.
void Design::buildWindowDefinition()
{
    // The grid keeps its drawn size; on a screen narrower than the window
    // (a laptop at a larger display scale) it scrolls, nothing is cut away.
    auto *central = new QScrollArea(this);
    central->setObjectName(QStringLiteral("clientScroll"));
    central->setFrameShape(QFrame::NoFrame);
    central->setWidgetResizable(false);
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("clientSheet"));
    // Sized before setWidget, since a scroll area gives a widget that was never resized its size
    // hint instead.
    sheet->resize(toPx(kWindowWidth), toPx(kWindowHeight));
    central->setWidget(sheet);
    setCentralWidget(central);
    client = new QWidget(sheet);
    client->setObjectName(QStringLiteral("client"));
    // Shifts client up so that places counted from its own top come out right on the sheet:
    // pnlHeader at 600 shows at 600 - 480 = 120. The height grows by the same 480, so client still
    // ends at the sheet's lower edge, 7400.
    Move(client, 0, -kClientOriginTwips, kWindowWidth, kWindowHeight + kClientOriginTwips);
    resize(toPx(kWindowWidth), toPx(kWindowHeight));

    buildHeader();
    buildTemplateRow();
    buildEffectSizePanel();
    buildResultPanels();
    buildHiddenPage();
    CreateMaxCostPane();
}

void Design::buildHeader()
{
    pnlHeader = placedPanel(client, QStringLiteral("pnlHeader"), 0, 600, 19035, 620);
    pnlHeader->setFlat(true);
    struct H {
        int index;
        const char *caption;
        int left, width;
    };
    // The first number is the slot in SSPanel1, not the position on screen, and the slots have
    // gaps. Places must agree with the cells in buildTemplateRow: "Number of units" runs from 2860
    // to 6060, just as pnlNT and pnlNC do side by side.
    const H heads[] = {{2, "Level", 360, 2235},           {0, "Number of units", 2860, 3200},
                       {1, "ICC", 6260, 1000},            {10, "Omega", 7260, 1000},
                       {4, "# Covariates, R-sq", 8360, 1700}, {8, "Model", 10260, 1140},
                       {13, "Costs", 11600, 3600},        {9, "N in pop", 15400, 1000}};
    for (const H &h : heads) {
        auto *p = placedPanel(pnlHeader, QStringLiteral("SSPanel1"), h.left, 40, h.width, 540, QString::fromLatin1(h.caption),
                        h.index);
        p->setFlat(true);
        p->setAlignment(8); // centred, at the bottom, next to the rule
        SSPanel1.slot(h.index) = p;
    }
    // Hidden together with its column; buildTemplateRow hides pnlPop(0) as well.
    SSPanel1(9)->hide();
    for (int k = 0; k < 6; ++k)
        lineHeader.slot(k) = hline(pnlHeader, QStringLiteral("lineHeader"), k);

    Line2 = new QFrame(client);
    Line2->setObjectName(QStringLiteral("Line2"));
    Line2->setFrameShape(QFrame::HLine);
    Line2->setFrameShadow(QFrame::Sunken);
    // The width is written as right edge minus left edge, so the line ends at 19000.
    Move(Line2, 240, 3000, 19000 - 240, 30);
}

// Fills slot 0 of each row array. The levels themselves are numbered from 1, so index 0 stays free
// for this template row.
void Design::buildTemplateRow()
{
    auto row = placedPanel(client, QStringLiteral("BpnlLevel"), 0, 1920, 19035, 420, {}, 0);
    BpnlLevel.slot(0) = row;
    // Read while the row still has the colour it was created with, before any cell has been
    // marked.
    m_rowColour = row->BackColor();

    txtName.slot(0) = placedPanel(row, QStringLiteral("txtName"), 360, 0, 900, 405, {}, 0);
    // Shares the place of txtName and starts hidden, so the caption is what shows until the name
    // is to be edited.
    auto *assign = new TextBox(row, QStringLiteral("txtAssignName"));
    assign->setProperty("Index", 0);
    Move(assign, 360, 0, 800, 405);
    assign->hide();
    txtAssignName.slot(0) = assign;
    auto *chk = new CheckBox3D(row, QStringLiteral("chkMatch"));
    // placedPanel takes the index as an argument, but for the other controls it has to be set by
    // hand. Without it control() would not find them under index 0 and RowIndexOf would return -1.
    chk->setProperty("Index", 0);
    Move(chk, 1360, 0, 740, 405);
    chkMatch.slot(0) = chk;
    pnlLevel.slot(0) = placedPanel(row, QStringLiteral("pnlLevel"), 1360, 0, 1335, 375, {}, 0);

    // A cell: caption panel, hidden value box, spin button.
    struct Cell {
        // Pointers to the window's own arrays, so that one loop can fill the slots of every kind
        // of cell.
        LevelArray<CaptionPanel> *pnl;
        LevelArray<NumBox> *txt;
        LevelArray<SpinButton> *spn;
        const char *pnlName, *txtName, *spnName;
        int left, width, height;
        double value;
        int decimals;
        // Counted from the cell's left edge, not the row's, as the spin button is a child of the
        // caption panel. For pnlNT, 1300 plus the button's 300 ends exactly at the cell's width of
        // 1600.
        int spinLeft;
    };
    // Several cells overlap on purpose of layout: pnlNB covers the span of pnlNT and pnlNC,
    // pnlCostB that of pnlCostT and pnlCostC, and pnlTauSq, pnlDRange and pnlOmega start at the
    // same left edge. This table hides none of them, so which one shows must be settled elsewhere.
    const Cell cells[] = {
        {&pnlNT, &txtNT, &spnNT, "pnlNT", "txtNT", "spnNT", 2860, 1600, 405, 2, 0, 1300},
        {&pnlNC, &txtNC, &spnNC, "pnlNC", "txtNC", "spnNC", 4460, 1600, 405, 2, 0, 1300},
        {&pnlNB, &txtNB, &spnNB, "pnlNB", "txtNB", "spnNB", 2860, 3200, 405, 2, 0, 2900},
        {&pnlICC, &txtICC, &spnIcc, "pnlICC", "txtICC", "spnIcc", 6260, 900, 405, 0, 2, 600},
        {&pnlMRange, &txtMRange, &spnMRange, "pnlMRange", "txtMRange", "spnMRange", 6260, 900, 405, 0, 2, 600},
        {&pnlTauSq, &txtTauSq, &spnTauSq, "pnlTauSq", "txtTauSq", "spnTauSq", 7260, 900, 405, 0, 4, 600},
        {&pnlDRange, &txtDRange, &spnDRange, "pnlDRange", "txtDRange", "spnDRange", 7260, 900, 375, 0, 2, 600},
        {&pnlOmega, &txtOmega, &spnOmega, "pnlOmega", "txtOmega", "spnOmega", 7260, 900, 405, 0, 2, 600},
        {&pnlQ, &txtQ, &spnQ, "pnlQ", "txtQ", "spnQ", 8360, 800, 405, 0, 0, 500},
        {&pnlRsq, &txtRsq, &spnRsq, "pnlRsq", "txtRsq", "spnRsq", 9260, 800, 405, 0, 1, 500},
        {&pnlModel, &txtModel, &spnModel, "pnlModel", "txtModel", "spnModel", 10260, 1140, 405, 0, 0, 840},
        {&pnlPop, &txtPop, &spnPop, "pnlPop", "txtPop", "spnPop", 15400, 900, 405, 0, 0, 600},
        {&pnlCostT, &txtCostT, &spnCostT, "pnlCostT", "txtCostT", "spnCostT", 11600, 1800, 405, 0, 0, 1500},
        {&pnlCostC, &txtCostC, &spnCostC, "pnlCostC", "txtCostC", "spnCostC", 13400, 1800, 405, 0, 0, 1500},
        {&pnlCostB, &txtCostB, &spnCostB, "pnlCostB", "txtCostB", "spnCostB", 11600, 3600, 405, 0, 0, 3300},
    };
    for (const Cell &c : cells) {
        auto *p = placedPanel(row, QString::fromLatin1(c.pnlName), c.left, 0, c.width, c.height, {}, 0);
        auto *t = numBox(p, QString::fromLatin1(c.txtName), c.value, c.decimals);
        t->setProperty("Index", 0);
        // Wide cells get a box of at most 900: pnlNB is 3200 wide and its box 900, while pnlQ's
        // box takes the full 800.
        Move(t, 0, 0, std::min(c.width, 900), c.height);
        t->hide();
        auto *s = new SpinButton(p, QString::fromLatin1(c.spnName));
        s->setProperty("Index", 0);
        Move(s, c.spinLeft, 0, 300, c.height);
        c.pnl->slot(0) = p;
        c.txt->slot(0) = t;
        c.spn->slot(0) = s;
    }
    pnlPop(0)->hide();
    pnlModel(0)->setAlignment(1); // the caption's leading blanks keep it off the edge
}

// Stacks nine rows at one and the same place, so only rows meant to be seen may be visible. Each
// value cell and spin button is a child of its row and appears or disappears with it.
void Design::buildEffectSizePanel()
{
    pnlEffectSize = placedPanel(client, QStringLiteral("pnlEffectSize"), 240, 3120, 6320, 2295);
    pnlEffectSize->setBevelOuter(1);
    // Rows: a caption on the left, the value cell on the right.
    const char *rowCaptions[9] = {"Standardized mean difference, d",
                                  "Event rate in control group",
                                  "Odds ratio",
                                  "Risk ratio",
                                  "Risk difference",
                                  "Event rate in treated group",
                                  "Effect size",
                                  "Standardized mean difference, d (within)",
                                  "Standardized mean difference, d (total)"};
    for (int k = 0; k < 9; ++k) {
        auto *r = placedPanel(pnlEffectSize, QStringLiteral("pnlesOuter"), 120, 120, 6000, 375,
                        QString::fromLatin1(rowCaptions[k]), k);
        r->setFlat(true);
        r->setAlignment(1);
        pnlesOuter.slot(k) = r;
    }
    pnlesOuter(6)->setBold(true);
    // The row panel becomes the parent, so the loop above must have run first. Row 6 gets no value
    // cell.
    auto value = [this](int row, const char *name) {
        auto *v = placedPanel(pnlesOuter(row), QString::fromLatin1(name), 3900, 0, 1700, 375);
        v->setAlignment(4);
        return v;
    };
    pnlD = value(0, "pnlD");
    pnlPrev = value(1, "pnlPrev");
    pnlOR = value(2, "pnlOR");
    pnlRR = value(3, "pnlRR");
    pnlRD = value(4, "pnlRD");
    pnlP2 = value(5, "pnlP2");
    pnldW = value(7, "pnldW");
    pnldT = value(8, "pnldT");
    // Stands in row 8, the total d, not in row 0 beside pnlD, so it can be seen only while row 8
    // is shown.
    spnD = new SpinButton(pnlesOuter(8), QStringLiteral("spnD"));
    Move(spnD, 5650, 0, 300, 375);
    // The binary effect sizes step in their own rows; they show with the row.
    struct RowSpin {
        int row;
        const char *name;
    };
    // No member keeps these buttons. Their rows own them, and they are reached by object name;
    // having no Index, they answer to control() with index -1.
    for (const RowSpin &r : {RowSpin{1, "spnPrev"}, RowSpin{2, "spnOR"}, RowSpin{3, "spnRR"}, RowSpin{4, "spnRD"},
                             RowSpin{5, "spnP2"}})
        Move(new SpinButton(pnlesOuter(r.row), QString::fromLatin1(r.name)), 5650, 0, 300, 375);

    pnlExplainES = placedPanel(pnlEffectSize, QStringLiteral("pnlExplainES"), 120, 1550, 6000, 375,
                         QStringLiteral("Computed"));
    pnlExplainES->setFlat(true);
    pnlExplainES->setAlignment(1);
    SSPanel10 = placedPanel(pnlExplainES, QStringLiteral("SSPanel10"), 3900, 0, 1700, 375);
    SSPanel10->setAlignment(4);
    // Leaves out row 6, the bold "Effect size", which is the one row visible at the start.
    for (int k : {0, 1, 2, 3, 4, 5, 7, 8})
        pnlesOuter(k)->hide();
    pnlExplainES->hide();
}

void Design::buildResultPanels()
{
    // Power and cost each show as a large figure or as a bar in a frame, at one place.
    auto resultPanels = [this](const QString &name, int left, CaptionPanel *&value, CaptionPanel *&outer,
                               CaptionPanel *&bar) {
        value = placedPanel(client, name, left, 3240, 3600, 700);
        value->setAlignment(1);
        QFont big = value->font();
        // A panel with the window's 10 point font gets 13 points. The font must be sized in
        // points, since pointSizeF returns -1 for one sized in pixels.
        big.setPointSizeF(big.pointSizeF() * 1.3);
        big.setBold(true);
        value->setFont(big);
        outer = placedPanel(client, name + QStringLiteral("Outer"), left, 3240, 3600, 700);
        outer->setBevelOuter(1);
        // Inset by 60 on each side of the frame: 3600 - 120 = 3480 wide and 700 - 120 = 580 high.
        bar = placedPanel(outer, name + QStringLiteral("Bar"), 60, 60, 3480, 580);
        bar->setFloodPercent(0);
        bar->setFont(big);
        bar->setBackColor(Qt::white);
    };
    resultPanels(QStringLiteral("pnlPower"), 15400, pnlPower, pnlPowerOuter, pnlPowerBar);
    resultPanels(QStringLiteral("pnlCost"), 11790, pnlCost, pnlCostOuter, pnlCostBar);
    // The frame is created after the figure at the same place and so lies over it. Hiding it here
    // lets cost start as a figure, while power, whose frame stays, starts as a bar.
    pnlCostOuter->hide();

    pnlAlphaTails = placedPanel(client, QStringLiteral("pnlAlphaTails"), 8290, 3240, 3000, 700);
    pnlAlphaTails->setAlignment(7);
}

// These boxes hold values rather than being shown; hiding the page hides them all, so their places
// do not matter. Other procedures still write to them, as ResetForDesign does to txtLevels.
void Design::buildHiddenPage()
{
    hiddenPage = new QWidget(client);
    hiddenPage->setObjectName(QStringLiteral("hiddenPage"));
    hiddenPage->hide();
    txtLevels = numBox(hiddenPage, QStringLiteral("txtLevels"), 2, 0);
    txtAlpha = numBox(hiddenPage, QStringLiteral("txtAlpha"), 0.05, 3);
    txtTails = numBox(hiddenPage, QStringLiteral("txtTails"), 2, 0);
    txtd = numBox(hiddenPage, QStringLiteral("txtd"), 0, 2);
    // The starting effect sizes agree with one another: rates of 0.5 in both groups give an odds
    // ratio of 1, a risk ratio of 1 and a risk difference of 0.
    txtPrev = numBox(hiddenPage, QStringLiteral("txtPrev"), 0.5, 2);
    txtOR = numBox(hiddenPage, QStringLiteral("txtOR"), 1, 2);
    txtRR = numBox(hiddenPage, QStringLiteral("txtRR"), 1, 2);
    txtRD = numBox(hiddenPage, QStringLiteral("txtRD"), 0, 2);
    txtP2 = numBox(hiddenPage, QStringLiteral("txtP2"), 0.5, 2);
    txtMean = numBox(hiddenPage, QStringLiteral("txtMean"), 100, 2);
    txtSD = numBox(hiddenPage, QStringLiteral("txtSD"), 1, 2);
    txtNone = numBox(hiddenPage, QStringLiteral("txtNone"), 0, 0);
    ComputedOR = numBox(hiddenPage, QStringLiteral("ComputedOR"), 1, 4);
    txtEvent2 = numBox(hiddenPage, QStringLiteral("txtEvent2"), 0.5, 4);
    ValidES = new WholeBox(hiddenPage, QStringLiteral("ValidES"));
    ValidES->setValue(1);
    pnlMean = placedPanel(hiddenPage, QStringLiteral("pnlMean"), 0, 0, 1200, 375);
    pnlSD = placedPanel(hiddenPage, QStringLiteral("pnlSD"), 0, 0, 1200, 375);
}

// Searches all descendants by object name and returns the first match, or nullptr when there is
// none, so callers must check the result.
QWidget *Design::control(const QString &name, int index) const
{
    const auto found = findChildren<QWidget *>(name);
    for (QWidget *w : found) {
        if (w->window() != this)
            continue; // a satellite window's control of the same name
        const QVariant v = w->property("Index");
        // A negative index accepts only controls without an Index, so "txtNT" with -1 does not
        // find the template's box. The isValid test matters for index 0, because toInt on a
        // missing property also yields 0.
        if (index < 0 ? !v.isValid() : (v.isValid() && v.toInt() == index))
            return w;
    }
    return nullptr;
}

// Looks at the control itself and not at its parents, so it must be given the one that carries the
// Index. The template row gives 0; a null pointer or a control without an Index gives -1.
int Design::RowIndexOf(const QWidget *w)
{
    const QVariant v = w ? w->property("Index") : QVariant();
    return v.isValid() ? v.toInt() : -1;
}
