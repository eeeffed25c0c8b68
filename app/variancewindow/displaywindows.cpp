/*
 * Builds the two variance windows and passes their input on to VariancePort. Each constructor
 * makes the controls with provisional positions; Layout then sets tops, widths and row visibility,
 * Frame reads that geometry back for the drawing code, and Draw writes the resulting lines and
 * captions. Because Frame measures the live controls, a drawing fits only the Layout that ran
 * before it. Spin presses change the main window's entry through the port and ask it for a
 * refresh, so no entered value is altered here directly. Closing hides a window and keeps its
 * controls.
 */
#include "displaywindows.h"

#include "formparts.h"
#include "varianceport.h"

#include "grid/model/spin.h"
#include "forms/geometry.h"

#include <QCloseEvent>
#include <QEvent>
#include <QPushButton>

using namespace tw;
namespace var = tw::variance;
using varforms::button;
using varforms::hiddenPage;
using varforms::makeBoxes;
using varforms::panel;
using Box = VariancePort::Box;

namespace {

QString q(const std::string &s) { return QString::fromStdString(s); }

// An unset caption leaves both text and alignment alone. A caption without Align changes the text
// and keeps the alignment the panel already had.
void setCaption(CaptionPanel *p, const std::optional<var::PlacedCaption> &c)
{
    if (!c)
        return;
    p->setCaption(q(c->Text));
    if (c->Align)
        p->setAlignment(*c->Align);
}

// Unset and empty differ: an unset value keeps the old text, while an empty string clears the
// panel.
void setCaption(CaptionPanel *p, const std::optional<std::string> &c)
{
    if (c)
        p->setCaption(q(*c));
}

// The head of a column: a panel with its underline inside it.
CaptionPanel *headPanel(QWidget *parent, const QString &name, const QString &caption, int left, int width,
                        CtlArray<RuleLine, 9> &lines, int lineIndex)
{
    // Takes a nine-slot line array, so it serves the tau-squared window; the ICC window has eight
    // slots and builds its heads in its own loop.
    CaptionPanel *p = panel(parent, name, caption, left, 960, width, 495, 0);
    p->setAlignment(6); // top centre: a two-line head stays above its underline
    // The underline is a child of the head, so 0, width and 360 are measured inside the panel and
    // the line moves and hides with it.
    lines.slot(lineIndex) = new RuleLine(p, QStringLiteral("Line13"), lineIndex, 0, width, 360);
    return p;
}

// A fixed frame with a close box, and the main window's font a size smaller
// so a number with its trailing blanks fits beside its spin button.
void useSchematicWindowLook(QWidget *w, VariancePort &h)
{
    // CustomizeWindowHint drops the default title bar buttons, so just the title and the close box
    // named here appear. Changing window flags hides a widget in Qt, so this belongs in the
    // constructor, before the window is shown.
    w->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont f = h.mainWindow()->font();
    f.setPointSizeF(f.pointSizeF() - 1);
    w->setFont(f);
}

// Closing in "always on" turns the mode to automatic, with the marks of its
// three tools in the main window's band; in every case the window is only
// hidden.
void hideOnClose(VariancePort &h, QWidget *w, WindowId window, const QString &band, const char *const tools[3])
{
    // Mode 3 is "always on" and 2 is automatic. The tools array must run off, automatic, always
    // on, because the loop checks the entry at index 1 and unchecks the other two.
    if (h.ViewMode(window) == 3) {
        h.SetViewMode(window, 2);
        for (int i = 0; i < 3; ++i)
            h.SetMainToolChecked(band, QString::fromLatin1(tools[i]), i == 1);
    }
    // Called after the mode change, so that a reading of ViewMode from here on already gives
    // automatic.
    h.SynchForms(window, 1);
    // SynchForms may have hidden the window by now, hence the test before hiding.
    if (w->isVisible())
        w->hide();
}

// The schematic panel, the axis values and the footer under it, and the
// three rules under the rows; the third rule ends at rule7End.
template <int N>
void buildSchematicParts(QWidget *w, SchematicPanel *&schematic, CtlArray<CaptionPanel, 3> &val,
                         CtlArray<CaptionPanel, 1> &footer, CtlArray<RuleLine, N> &line13,
                         CtlArray<RuleLine, 3> &line1, int rule7End)
{
    // A template because the ICC window has eight Line13 slots and the tau-squared window nine.
    // The pointer and array arguments are filled here; the tops given as 0 are replaced by Layout.
    schematic = new SchematicPanel(w, QStringLiteral("pnlSchematic"));
    Move(schematic, 5040, var::SchematicTop, 3855, 1015);
    // The values sit under the left end, middle and right end of the schematic. It runs from 5040
    // to 8895 with its middle at 6967.5; a panel 975 wide at 6480 has its middle at 6480 + 487.5 =
    // 6967.5 too.
    const int valLeft[3] = {4560, 6480, 8400};
    for (int i = 0; i < 3; ++i)
        val.slot(i) = panel(w, QStringLiteral("pnlVal"), {}, valLeft[i], 0, 975, 360, i);
    footer.slot(0) = panel(w, QStringLiteral("pnlFooter"), {}, 360, 0, 4095, 360, 0);
    footer(0)->setAlignment(1);
    // The footer is one line high, so wrapped text would not fit.
    footer(0)->setWordWrap(false);
    line13.slot(6) = new RuleLine(w, QStringLiteral("Line13"), 6, 360, 4680, 0);
    line1.slot(2) = new RuleLine(w, QStringLiteral("Line1"), 2, 5040, 8880, 0);
    line13.slot(7) = new RuleLine(w, QStringLiteral("Line13"), 7, 9240, rule7End, 0);
}

// A spin of a main-window entry from a variance window, then the refresh.
void spinBox(VariancePort &d, int direction, Box box, int level, double lo, bool loOk, double hi, bool hiOk, int mfac,
             int snapStep = 1)
{
    // While an edit is in progress the press is dropped whole: no step, no snapping and no
    // refresh.
    if (d.editBusy())
        return;
    // lo and hi bound the entry, and loOk and hiOk say whether the bound itself may be reached.
    d.Spin(direction, box, level, lo, loOk, hi, hiOk, mfac);
    // Snapping works on the value after the step and gets the direction as well. With the default
    // snapStep of 1 it is skipped and the result of Spin stands.
    if (snapStep > 1)
        d.SetBoxValue(box, level, tw::commands::SnapToStep(d.BoxValue(box, level), snapStep, direction));
    // Comes last so that the refresh sees the snapped value.
    d.DoRefresh(-1);
}

void popupFor(VariancePort &d, const std::string &band)
{
    // An empty band name means that this panel and mouse button have no menu.
    if (!band.empty())
        d.PopupBand(q(band));
}

// A hidden row keeps its old top, so the top passed with shown false has no effect.
void setRowTop(const std::initializer_list<QWidget *> &row, bool shown, int top)
{
    for (QWidget *w : row) {
        w->setVisible(shown);
        if (shown)
            setTop(w, top);
    }
}

// from is the first level whose panels exist: 1 in the ICC window, 2 in the tau-squared window.
// RowTop entries below it keep their default, and the height of row from stands for all rows.
var::SchematicFrame frameOf(const SchematicPanel *schematic, const VarLevels<CaptionPanel> &unit, int from)
{
    var::SchematicFrame f;
    f.Width = Width(schematic);
    f.Top = Top(schematic);
    for (int k = from; k <= 4; ++k)
        f.RowTop[k] = Top(unit(k));
    f.RowHeight = Height(unit(from));
    return f;
}

// Makes the line vertical by giving both ends the same X. An unset x leaves the line where it was.
void drawMeanLine(SchematicPanel *s, const std::optional<double> &x)
{
    if (!x)
        return;
    // Edits a copy and writes it back, which keeps the fields not set here, such as the colour.
    SchematicLine m = s->LineMean();
    m.X1 = m.X2 = *x;
    m.Y1 = 0;
    m.Y2 = var::MeanLineBottom;
    s->setLineMean(m);
}

} // namespace

// The red outer panel shows as a border round the inner one: 100 + 9700 + 100 fills its width of
// 9900. The inner panel is 600 high and starts at 100, so a height near 800 leaves about the same
// border below.
void MessagePanel::build(QWidget *parent, int height)
{
    pnlMsgOuter = panel(parent, QStringLiteral("pnlMsgOuter"), {}, 480, 0, 9900, height);
    pnlMsgOuter->setBackColor(fromRGB(RGB(192, 0, 0)));
    pnlMsgInner = panel(pnlMsgOuter, QStringLiteral("pnlMsgInner"), {}, 100, 100, 9700, 600);
    pnlMsgInner->setAlignment(7);
    pnlMsgOuter->hide();
}

// Moving the outer panel is enough, since the inner one and whatever sits in it are its children.
void MessagePanel::place(int top) { setTop(pnlMsgOuter, top); }

// ---------------------------------------------------------------- ICC window

frmDisplayICC::frmDisplayICC(QWidget *parent, VariancePort &port)
    : SatelliteForm(parent, tw::WindowId::frmDisplayICC, QStringLiteral("  ICC and range of means")), m_port(port)
{
    keepOnTop();
    useSchematicWindowLook(this, m_port);
    // The state boxes hang under a hidden parent, so Qt does not display them even if one is made
    // visible.
    QWidget *page = hiddenPage(this);
    makeBoxes(ValidICC, page, QStringLiteral("ValidICC"));
    makeBoxes(ValidSpan, page, QStringLiteral("ValidSpan"));
    makeBoxes(txtICC, page, QStringLiteral("txtICC"));
    makeBoxes(txtSpan, page, QStringLiteral("txtSpan"));
    ShowICC = new WholeBox(page, QStringLiteral("ShowICC"));
    ShowSpan = new WholeBox(page, QStringLiteral("ShowSpan"));

    Move(this, 0, 0, 10635, 3960);
    pnlTitle = panel(this, QStringLiteral("pnlTitle"), {}, 360, 120, 9855, 375);
    pnlTitle->setAlignment(1);
    cmdOptions = button(this, QStringLiteral("cmdOptions"), QStringLiteral("Options"), 8880, 120, 1335, 375);
    connect(cmdOptions, &QPushButton::clicked, this, [this] { m_port.EditMean(); });
    Line13.slot(0) = new RuleLine(this, QStringLiteral("Line13"), 0, 360, 10200, 600);

    // One row per column head. line is the Line13 slot of the underline; slot 4 stays unfilled
    // here, as that number belongs to the omega column of the tau-squared window.
    struct Head {
        VarLevels<CaptionPanel> &arr;
        const char *name, *caption;
        int left, width, line;
    };
    for (const Head &h : {Head{pnlUnit, "pnlUnit", "Unit", 360, 1500, 2}, Head{pnlWidth, "pnlWidth", "Span", 2040, 1005, 1},
                          Head{pnlExample, "pnlExample", "", 3240, 5655, 3}, Head{pnlICC, "pnlICC", "ICC", 9240, 1100, 5}}) {
        CaptionPanel *p = panel(this, QString::fromLatin1(h.name), QString::fromLatin1(h.caption), h.left, 960, h.width, 495, 0);
        p->setAlignment(6);
        Line13.slot(h.line) = new RuleLine(p, QStringLiteral("Line13"), h.line, 0, h.width, 360);
        h.arr.slot(0) = p;
    }
    // Rows are built at top 0 and wait for Layout to place them.
    for (int k = 1; k <= 4; ++k) {
        pnlUnit.slot(k) = panel(this, QStringLiteral("pnlUnit"), {}, 360, 0, 1500, 375, k);
        pnlWidth.slot(k) = panel(this, QStringLiteral("pnlWidth"), {}, 1740, 0, 1400, 375, k);
        pnlExample.slot(k) = panel(this, QStringLiteral("pnlExample"), {}, 3240, 0, 1500, 375, k);
        pnlICC.slot(k) = panel(this, QStringLiteral("pnlICC"), {}, 9240, 0, 900, 375, k);
        for (CaptionPanel *p : {pnlUnit(k), pnlWidth(k), pnlExample(k), pnlICC(k)})
            p->setWordWrap(false); // the trailing blanks keep a number clear of its spin button
        // The spin buttons are children of their number panels, so their left is relative to the
        // panel: 1100 in a panel 1400 wide leaves the number the space before it.
        spnMRange.slot(k) = new SpinButton(pnlWidth(k), QStringLiteral("spnMRange"));
        Move(spnMRange(k), 1100, 0, 255, 375);
        spnIcc.slot(k) = new SpinButton(pnlICC(k), QStringLiteral("spnIcc"));
        Move(spnIcc(k), 600, 0, 255, 375);
        // k is captured by value, because the slots run long after the loop variable is gone.
        connect(spnMRange(k), &SpinButton::SpinUp, this, [this, k] { spinSpan(k, 1); });
        connect(spnMRange(k), &SpinButton::SpinDown, this, [this, k] { spinSpan(k, -1); });
        connect(spnIcc(k), &SpinButton::SpinUp, this, [this, k] { spinIcc(k, 1); });
        connect(spnIcc(k), &SpinButton::SpinDown, this, [this, k] { spinIcc(k, -1); });
    }
    // Starts at 0 so that the column heads offer menus too. The metric is read at the moment of
    // the click, so a later change of metric needs no new connection.
    for (int k = 0; k <= 4; ++k) {
        connect(pnlICC(k), &CaptionPanel::mouseDown, this, [this, k](int b, int, QPoint) {
            popupFor(m_port, var::IccPanelBand("pnlICC", k, b, m_port.IccMetric()));
        });
        connect(pnlWidth(k), &CaptionPanel::mouseDown, this, [this, k](int b, int, QPoint) {
            popupFor(m_port, var::IccPanelBand("pnlWidth", k, b, m_port.IccMetric()));
        });
    }
    buildSchematicParts(this, pnlSchematic, pnlVal, pnlFooter, Line13, Line1, 10020);
    // The range lines take the window-text colour; level 3's is black.
    for (int k = 1; k <= 4; ++k) {
        SchematicLine l;
        l.Colour = k == 3 ? QColor(Qt::black) : palette().color(QPalette::WindowText);
        pnlSchematic->setLineRange(k, l);
    }
    for (int i = 0; i < 3; ++i)
        connect(pnlVal(i), &CaptionPanel::clicked, this, [this] { m_port.EditMean(); });
    // The filter is installed on the centre value alone, the one that lights up under the mouse.
    pnlVal(1)->installEventFilter(this);
    // Must come before cmdDelta, whose parent is the inner message panel.
    msg.build(this, 795);
    cmdDelta = button(msg.pnlMsgInner, QStringLiteral("cmdDelta"), QStringLiteral("Options"), 8280, 110, 1095, 375);
    // Hidden in its own right, so showing the message strip does not bring the button up with it.
    cmdDelta->hide();
    connect(cmdDelta, &QPushButton::clicked, this, [this] { m_port.SynchForms(tw::WindowId::frmDelta, 4); });
}

// Unset optional parts of the layout leave the matching control as it was, so a Layout pass builds
// on the state left by the one before.
void frmDisplayICC::Layout(const var::IccLayout &l)
{
    setWidth(this, l.Width);
    Line13(6)->setEnds(360, 4680, l.RuleY);
    Line1(2)->setEnds(5040, 8880, l.RuleY);
    Line13(7)->setEnds(9240, 10020, l.RuleY);
    for (int k = 1; k <= 4; ++k) {
        setLeft(pnlUnit(k), 360);
        // Passes the current top and height back in, so only left and width change; the tops
        // follow further down.
        Move(pnlWidth(k), 1740, Top(pnlWidth(k)), 1400, Height(pnlWidth(k)));
        // Reads the width just set, so it must follow the Move: 1400 - 300 puts the button at
        // 1100. The ICC column gives 900 - 300 = 600 in the same way.
        setLeft(spnMRange(k), Width(pnlWidth(k)) - 300);
        setLeft(pnlExample(k), 3240);
        Move(pnlICC(k), 9240, Top(pnlICC(k)), 900, Height(pnlICC(k)));
        setLeft(spnIcc(k), Width(pnlICC(k)) - 300);
    }
    for (int k = 0; k <= 4; ++k)
        for (CaptionPanel *p : {pnlUnit(k), pnlWidth(k), pnlExample(k), pnlICC(k)})
            p->setFlat(true);
    for (int i = 0; i < 3; ++i)
        pnlVal(i)->setFlat(true);
    pnlFooter(0)->setFlat(true);
    pnlSchematic->setFlat(true);
    for (int k = 1; k <= 4; ++k)
        pnlUnit(k)->setCaption(m_port.LevelName(k));
    if (l.OptionsShown)
        cmdOptions->setVisible(*l.OptionsShown);
    setCaption(pnlTitle, l.Title);
    setCaption(pnlFooter(0), l.Footer);
    if (l.Caption)
        setWindowTitle(q(*l.Caption));

    for (int k = 1; k <= 4; ++k) {
        // RowShown has three states: unset leaves the row alone, false hides it, true shows it and
        // moves it to RowTop.
        if (!l.RowShown[k])
            continue;
        const bool on = *l.RowShown[k];
        setRowTop({pnlUnit(k), pnlWidth(k), pnlExample(k), pnlICC(k)}, on, l.RowTop[k]);
        // The range line goes on and off with its row, while its ends and colour are carried over
        // from the current line.
        SchematicLine line = pnlSchematic->LineRange(k);
        line.Visible = on;
        pnlSchematic->setLineRange(k, line);
    }
    setHeight(pnlSchematic, l.SchematicHeight);
    pnlUnit(0)->setCaption(QStringLiteral("Unit"));
    pnlWidth(0)->setCaption(QStringLiteral("Span"));
    pnlICC(0)->setCaption(QStringLiteral("ICC"));
    setCaption(pnlExample(0), l.HeadExample);
    // The footer and the three axis values share one top, so they read as one line under the
    // schematic.
    setTop(pnlFooter(0), l.FooterTop);
    for (int i = 0; i < 3; ++i)
        setTop(pnlVal(i), l.FooterTop);
    setHeight(this, l.Height);
    msg.place(l.MsgTop);
    // Each Layout takes the message strip away, so a message has to be shown after Layout, not
    // before.
    msg.pnlMsgOuter->hide();
}

void frmDisplayICC::Draw(const var::IccDrawing &d)
{
    for (int k = 1; k <= 4; ++k) {
        // A level without a new line keeps the one drawn earlier, including its ends.
        if (!d.LineRange[k])
            continue;
        SchematicLine l = pnlSchematic->LineRange(k);
        // Equal Y values make the line horizontal. Either end may be unset, and then that end
        // keeps its former X.
        l.Y1 = l.Y2 = d.LineRange[k]->Y;
        if (d.LineRange[k]->X1)
            l.X1 = *d.LineRange[k]->X1;
        if (d.LineRange[k]->X2)
            l.X2 = *d.LineRange[k]->X2;
        pnlSchematic->setLineRange(k, l);
    }
    drawMeanLine(pnlSchematic, d.LineMeanX);
    // A loop of its own, so captions are written even for levels that the loop above skipped.
    for (int k = 1; k <= 4; ++k) {
        setCaption(pnlExample(k), d.pnlExample[k]);
        setCaption(pnlWidth(k), d.pnlWidth[k]);
        setCaption(pnlICC(k), d.pnlICC[k]);
    }
    for (int i = 0; i < 3; ++i)
        setCaption(pnlVal(i), d.pnlVal[static_cast<size_t>(i)]);
    setCaption(pnlFooter(0), d.pnlFooter);
    if (d.SchematicVisible)
        pnlSchematic->setVisible(*d.SchematicVisible);
}

var::SchematicFrame frmDisplayICC::Frame() const { return frameOf(pnlSchematic, pnlUnit, 1); }

void frmDisplayICC::spinIcc(int level, int direction)
{
    // An ICC runs from 0, which is allowed, up to 1, which is not. Each press moves by a factor of
    // 1 without snapping.
    spinBox(m_port, direction, Box::ICC, level, 0, true, 1, false, 1);
}

// A span of means keeps one step above 0 here; a span of risks can reach 0.
void frmDisplayICC::spinSpan(int level, int direction)
{
    // The cast drops any fraction and max keeps the step at 1 or more: 0.5 becomes 0 and then 1,
    // while 5 stays 5. The same number serves as the step factor and the snapping step, so a step
    // of 1 does no snapping.
    const int step = std::max(1, static_cast<int>(m_port.SpanStep()));
    spinBox(m_port, direction, Box::MRange, level, 0, m_port.DataType() == 2, m_port.MaxSpan(), false, step, step);
}

bool frmDisplayICC::eventFilter(QObject *o, QEvent *e)
{
    // The centre axis value lights up as a link to the control-group mean.
    if (pnlVal.loaded(1) && o == pnlVal(1)) {
        // Data type 2 gives no highlight on entry. Leaving clears it without asking for the type,
        // so a highlight lit before a change of type still goes out.
        if (e->type() == QEvent::Enter && m_port.DataType() != 2) {
            pnlVal(1)->setProperty("Highlight", 2);
            pnlVal(1)->setBevelOuter(2);
        } else if (e->type() == QEvent::Leave) {
            pnlVal(1)->setProperty("Highlight", 0);
            pnlVal(1)->setBevelOuter(0);
        }
    }
    // The event is passed on to the base class, so the panel still handles it as usual.
    return SatelliteForm::eventFilter(o, e);
}

void frmDisplayICC::closeEvent(QCloseEvent *e)
{
    // Ignoring the event stops Qt from closing the window; hideOnClose hides it instead, and its
    // controls and state boxes live on for the next showing.
    e->ignore();
    static const char *const tools[3] = {"ICC Schematic always off", "ICC Schematic automatic",
                                         "ICC Schematic always on"};
    hideOnClose(m_port, this, WindowId::frmDisplayICC, QStringLiteral("popICCView"), tools);
}

// Esc in a QDialog ends in reject, which would hide the window without a close event. Going
// through close applies the same mode change as the close box.
void frmDisplayICC::reject() { close(); }

// -------------------------------------------------------- tau-squared window

frmDisplayTauSq::frmDisplayTauSq(QWidget *parent, VariancePort &port)
    : SatelliteForm(parent, tw::WindowId::frmDisplayTauSq, QStringLiteral("TauSq")), m_port(port)
{
    keepOnTop();
    useSchematicWindowLook(this, m_port);
    QWidget *page = hiddenPage(this);
    makeBoxes(ValidTauSq, page, QStringLiteral("ValidTauSq"));
    makeBoxes(ValidSpan, page, QStringLiteral("ValidSpan"));
    makeBoxes(ValidOmega, page, QStringLiteral("ValidOmega"));
    makeBoxes(ShowTauSq, page, QStringLiteral("ShowTauSq"));
    makeBoxes(ShowSpan, page, QStringLiteral("ShowSpan"));
    makeBoxes(ShowOmega, page, QStringLiteral("ShowOmega"));
    makeBoxes(txtTauSq, page, QStringLiteral("txtTauSq"));
    makeBoxes(txtSpan, page, QStringLiteral("txtSpan"));
    makeBoxes(txtOmega, page, QStringLiteral("txtOmega"));

    Move(this, 45, 375, 16170, 9315);
    pnlTitle = panel(this, QStringLiteral("pnlTitle"), {}, 360, 120, 9855, 375);
    pnlTitle->setAlignment(1);
    Line13.slot(0) = new RuleLine(this, QStringLiteral("Line13"), 0, 360, 10200, 600);
    pnlUnit.slot(0) = headPanel(this, QStringLiteral("pnlUnit"), QStringLiteral("Unit"), 360, 1500, Line13, 2);
    pnlWidth.slot(0) = headPanel(this, QStringLiteral("pnlWidth"), QStringLiteral("Span"), 2040, 1005, Line13, 1);
    pnlExample.slot(0) = headPanel(this, QStringLiteral("pnlExample"), {}, 3240, 5655, Line13, 3);
    pnlTauSq.slot(0) = headPanel(this, QStringLiteral("pnlTauSq"), QStringLiteral("Tau-sq"), 9240, 1005, Line13, 5);
    pnlOmega.slot(0) = headPanel(this, QStringLiteral("pnlOmega"), QStringLiteral("Omega"), 10560, 1005, Line13, 4);
    // Indexed by level, with entries 0 and 1 unused. Level 4 is at the top and the rows are 480
    // apart: 1560, 2040, 2520.
    const int designedTop[5] = {0, 0, 2520, 2040, 1560};
    // This window has no level 1 row, so slot 1 of the panel and spin arrays stays unfilled. Loops
    // over them have to use 2 to 4, or 0, 2, 3, 4 with the heads.
    for (int k = 2; k <= 4; ++k) {
        pnlUnit.slot(k) = panel(this, QStringLiteral("pnlUnit"), {}, 360, designedTop[k], 1500, 375, k);
        pnlWidth.slot(k) = panel(this, QStringLiteral("pnlWidth"), {}, 2040, designedTop[k], 1005, 375, k);
        pnlExample.slot(k) = panel(this, QStringLiteral("pnlExample"), {}, 3240, designedTop[k], 1500, 375, k);
        pnlTauSq.slot(k) = panel(this, QStringLiteral("pnlTauSq"), {}, 9240, designedTop[k], 1005, 375, k);
        pnlOmega.slot(k) = panel(this, QStringLiteral("pnlOmega"), {}, 10560, designedTop[k], 1005, 375, k);
        for (CaptionPanel *p : {pnlUnit(k), pnlWidth(k), pnlExample(k), pnlTauSq(k), pnlOmega(k)})
            p->setWordWrap(false);
        struct S {
            VarLevels<SpinButton> &arr;
            CaptionPanel *host;
            const char *name;
        };
        for (const S &s : {S{spnDRange, pnlWidth(k), "spnDRange"}, S{spnTauSq, pnlTauSq(k), "spnTauSq"},
                           S{spnOmega, pnlOmega(k), "spnOmega"}}) {
            auto *b = new SpinButton(s.host, QString::fromLatin1(s.name));
            // Placed at the left edge for now; Layout moves it to the right once it has set the
            // panel's width.
            Move(b, 0, 0, 255, 375);
            s.arr.slot(k) = b;
        }
        // Each press steps the main window's box and recomputes, nothing more.
        struct TauSpin {
            SpinButton *spn;
            Box box;
            double hi;
            bool hiOk;
        };
        // All three start at 0, which is allowed. Tau-squared may reach 1000000 and omega may
        // reach 2, but a span must stay below 100000. Snapping is left at its default of 1, unlike
        // the spans in the ICC window.
        for (const TauSpin &t : {TauSpin{spnTauSq(k), Box::TauSq, 1000000, true},
                                 TauSpin{spnDRange(k), Box::DRange, 100000, false},
                                 TauSpin{spnOmega(k), Box::Omega, 2, true}})
            for (int dir : {1, -1})
                connect(t.spn, dir == 1 ? &SpinButton::SpinUp : &SpinButton::SpinDown, this,
                        [this, t, k, dir] { spinBox(m_port, dir, t.box, k, 0, true, t.hi, t.hiOk, 1); });
    }
    for (int k : {0, 2, 3, 4}) {
        connect(pnlTauSq(k), &CaptionPanel::mouseDown, this, [this, k](int b, int, QPoint) {
            popupFor(m_port, var::TauPanelBand("pnlTauSq", k, b, m_port.TauSqMetric()));
        });
        connect(pnlWidth(k), &CaptionPanel::mouseDown, this, [this, k](int b, int, QPoint) {
            popupFor(m_port, var::TauPanelBand("pnlWidth", k, b, m_port.TauSqMetric()));
        });
        connect(pnlOmega(k), &CaptionPanel::mouseDown, this, [this, k](int b, int, QPoint) {
            popupFor(m_port, var::TauPanelBand("pnlOmega", k, b, m_port.TauSqMetric()));
        });
    }
    buildSchematicParts(this, pnlSchematic, pnlVal, pnlFooter, Line13, Line1, 10200);
    // The rule under the omega column, the reason this window needs a ninth Line13 slot.
    Line13.slot(8) = new RuleLine(this, QStringLiteral("Line13"), 8, 10560, 11520, 0);
    msg.build(this, 800);
}

void frmDisplayTauSq::Layout(const var::TauLayout &l)
{
    for (int k : {0, 2, 3, 4})
        for (CaptionPanel *p : {pnlUnit(k), pnlWidth(k), pnlExample(k), pnlTauSq(k), pnlOmega(k)})
            p->setFlat(true);
    for (int i = 0; i < 3; ++i)
        pnlVal(i)->setFlat(true);
    pnlFooter(0)->setFlat(true);
    pnlSchematic->setFlat(true);
    for (int k = 2; k <= 4; ++k) {
        pnlUnit(k)->setCaption(m_port.LevelName(k));
        for (auto [p, s] : {std::pair{pnlWidth(k), spnDRange(k)}, std::pair{pnlTauSq(k), spnTauSq(k)},
                            std::pair{pnlOmega(k), spnOmega(k)}}) {
            // Width first, since the button's left is taken from it: 900 - 300 = 600 inside the
            // panel.
            setWidth(p, 900);
            setLeft(s, Width(p) - 300);
        }
    }
    setCaption(pnlTitle, l.Title);
    setCaption(pnlFooter(0), l.Footer);
    setCaption(pnlWidth(0), l.HeadWidth);
    setCaption(pnlTauSq(0), l.HeadTauSq);
    for (CaptionPanel *p : {pnlUnit(0), pnlWidth(0), pnlExample(0), pnlTauSq(0), pnlOmega(0)}) {
        setTop(p, l.HeadTop);
        setHeight(p, l.HeadHeight);
    }
    for (int i = 1; i <= 5; ++i)
        Line13(i)->setY(l.UnderlineY);
    if (l.Caption)
        setWindowTitle(q(*l.Caption));
    for (int k = 2; k <= 4; ++k) {
        setRowTop({pnlUnit(k), pnlWidth(k), pnlExample(k), pnlTauSq(k), pnlOmega(k)}, l.RowShown[k], l.RowTop[k]);
        SchematicLine line = pnlSchematic->LineRange(k);
        // Layout can turn a range line off but not on. A line that was off stays off when its row
        // is shown, until Draw sets its visibility.
        line.Visible = l.RowShown[k] && line.Visible;
        pnlSchematic->setLineRange(k, line);
    }
    setHeight(pnlSchematic, l.SchematicHeight);
    // Sets the height of the rules alone; their ends stay as built, whereas the ICC window sets
    // both.
    for (RuleLine *r : {Line13(6), Line1(2), Line13(7), Line13(8)})
        r->setY(l.RuleY);
    setCaption(pnlUnit(0), l.HeadUnit);
    setCaption(pnlExample(0), l.HeadExample);
    setTop(pnlFooter(0), l.FooterTop);
    for (int i = 0; i < 3; ++i)
        setTop(pnlVal(i), l.FooterTop);
    setHeight(this, l.Height);
    msg.place(l.MsgTop);
    msg.pnlMsgOuter->hide();
    // The width and the end of the title rule go together here, as they do in ShowOmegaColumn, so
    // the rule matches the window edge.
    setWidth(this, l.Width);
    Line13(0)->setX2(l.TitleRuleEnd);
}

void frmDisplayTauSq::Draw(const var::TauDrawing &d)
{
    for (int k = 2; k <= 4; ++k) {
        // Skipping a level also skips its example caption below, so the old line and the old text
        // stay together.
        if (!d.LineRange[k])
            continue;
        const var::TauRangeLine &r = *d.LineRange[k];
        SchematicLine l = pnlSchematic->LineRange(k);
        l.Y1 = l.Y2 = r.Line.Y;
        if (r.Line.X1)
            l.X1 = *r.Line.X1;
        if (r.Line.X2)
            l.X2 = *r.Line.X2;
        // Without a colour the line keeps its last one, but visibility is always overwritten from
        // the drawing.
        if (r.Colour)
            l.Colour = QColor(r.Colour->r, r.Colour->g, r.Colour->b);
        l.Visible = r.Visible;
        pnlSchematic->setLineRange(k, l);
        setCaption(pnlExample(k), d.pnlExample[k]);
    }
    drawMeanLine(pnlSchematic, d.LineMeanX);
    for (int i = 0; i < 3; ++i)
        setCaption(pnlVal(i), d.pnlVal[static_cast<size_t>(i)]);
    setCaption(pnlFooter(0), d.pnlFooter);
}

// Starts at level 2, because there is no level 1 panel to measure.
var::SchematicFrame frmDisplayTauSq::Frame() const { return frameOf(pnlSchematic, pnlUnit, 2); }

void frmDisplayTauSq::ShowOmegaColumn(bool on)
{
    // The omega controls are neither hidden nor moved; the window edge alone decides whether they
    // can be seen.
    setWidth(this, var::TauWindowWidth(on));
    Line13(0)->setX2(var::TauTitleRuleEnd(on));
}

void frmDisplayTauSq::closeEvent(QCloseEvent *e)
{
    e->ignore();
    // Keep the order off, automatic, always on, since hideOnClose marks the middle entry.
    static const char *const tools[3] = {"TauSq Schematic always off", "TauSq Schematic automatic",
                                         "TauSq Schematic always on"};
    hideOnClose(m_port, this, WindowId::frmDisplayTauSq, QStringLiteral("popTauSqView"), tools);
}

// Sends Esc through closeEvent, so that "always on" falls back to automatic here as well.
void frmDisplayTauSq::reject() { close(); }
