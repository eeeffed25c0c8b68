/*
 * Builds the window's rows, message line, buttons, notes and popup menu in the constructor, and
 * turns their signals into calls on Optimal and its port. The study behind the port holds each
 * level's choice and count: edits in the option and number boxes go there at once, and DrawChoices
 * copies them back with signals blocked, so the two never chase each other. After an edit by
 * option or spinner the handlers ask Optimal for ReDisplayOptimal; only button 2 starts
 * ComputeOptimalDesign. Positions are in twips, and setHeading moves everything below the heading,
 * so later layout must allow for its growth.
 */
#include "frmoptimal.h"

#include "model/optimaltexts.h"
#include "optimal.h"
#include "qstrings.h"

#include "grid/model/spin.h"
#include "forms/captiontext.h"
#include "forms/fonts.h"
#include "forms/commandbar.h"
#include "forms/geometry.h"
#include "forms/placedpanel.h"

#include <QCloseEvent>
#include <QFrame>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

using namespace tw;
namespace text = tw::optimal::text;
using tw::optimal::q;

namespace {

// The heading's designed height and its rule's top, in twips.
constexpr int kHeadingHeight = 735;
constexpr int kRuleTop = 600;

QPushButton *button(QWidget *parent, const QString &name, int index, int left, int top, int width, int height,
                    const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setProperty("Index", index);
    Move(b, left, top, width, height);
    return b;
}

// Starts hidden, so whoever wants the arrows must show them; the constructor does not.
SpinButton *spinner(QWidget *parent, const QString &name, int index, int left)
{
    auto *s = new SpinButton(parent, name);
    s->setProperty("Index", index);
    Move(s, left, 0, 255, 375);
    s->hide();
    return s;
}

} // namespace

frmOptimal::frmOptimal(QWidget *parent, optimal::Optimal &optimal)
    : SatelliteForm(parent, tw::WindowId::frmOptimal, q(text::WizardTitle).trimmed()), m_optimal(optimal)
{
    // CustomizeWindowHint drops the default title-bar buttons, so only those named here appear.
    // Changing the flags hides a window that is already shown, so this belongs in the constructor.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Set before the controls are made: they take it, and the bold ones keep its face.
    setFont(FormFont());
    Move(this, 0, 0, 9960, 6315);
    SSPanel18 = placedPanel(this, QStringLiteral("SSPanel18"), 0, 0, 14895, 6615);
    SSPanel18->setFlat(true);
    // The heading ends where its rule ends, inside the window: wider, its
    // last letters would pass the window's edge, cut with no tooltip.
    pnlFindPower = placedPanel(SSPanel18, QStringLiteral("pnlFindPower"), 360, 0, 9360, kHeadingHeight);
    pnlFindPower->setFlat(true);
    pnlFindPower->setBold(true);
    pnlFindPower->setAlignment(1);
    // A name with no blank in it is broken where its line ends: setHeading
    // makes room for every line.
    pnlFindPower->setBreaksLongWords(true);
    // The control arrays are filled through slot() and read through (). Slot 0 stays unused where
    // numbering starts at 1.
    Line9.slot(1) = placedRule(pnlFindPower, QStringLiteral("Line9"), 0, kRuleTop, 9360, 1);

    // One row per level, with the index equal to the level number throughout. All four rows are
    // made at the same place, top 800; nothing in this constructor spreads them out.
    for (int i = 1; i <= 4; ++i) {
        CaptionPanel *row = placedPanel(SSPanel18, QStringLiteral("optPanelOuter"), 360, 800, 13275, 615, {}, i);
        optPanelOuter.slot(i) = row;
        optPanelName.slot(i) = placedPanel(row, QStringLiteral("optPanelName"), 0, 120, 1200, 375, {}, i);
        optPanelName(i)->setFlat(true);
        // Holds row and i by reference, so it must not outlive this pass of the loop. The lambdas
        // given to connect below copy i for that reason.
        auto option = [&](const QString &name, std::string_view caption) {
            auto *o = new OptionButton(row, name);
            o->setProperty("Index", i);
            o->setText(q(caption));
            Move(o, 0, 120, 1600, 375);
            return o;
        };
        optAuto.slot(i) = option(QStringLiteral("optAuto"), text::UseOptimalNumber);
        optManual.slot(i) = option(QStringLiteral("optManual"), text::SetManually);
        OptimalpnlNT.slot(i) = placedPanel(row, QStringLiteral("OptimalpnlNT"), 0, 120, 1800, 405, {}, i);
        OptimalpnlNC.slot(i) = placedPanel(row, QStringLiteral("OptimalpnlNC"), 0, 120, 1800, 405, {}, i);
        OptimalpnlNB.slot(i) = placedPanel(row, QStringLiteral("OptimalpnlNB"), 0, 120, 3600, 405, {}, i);
        OptimalspnNT.slot(i) = spinner(OptimalpnlNT(i), QStringLiteral("OptimalspnNT"), i, 1560);
        OptimalspnNC.slot(i) = spinner(OptimalpnlNC(i), QStringLiteral("OptimalspnNC"), i, 1560);
        OptimalspnNB.slot(i) = spinner(OptimalpnlNB(i), QStringLiteral("OptimalspnNB"), i, 3360);
        auto *reps = new NumBox(row, QStringLiteral("txtNumReps"));
        reps->setProperty("Index", i);
        reps->setFmtDecDigits(0);
        reps->hide();
        txtNumReps.slot(i) = reps;

        // Each edit goes to the study, which the set-up and the run read.
        connect(optManual(i), &QAbstractButton::toggled, this,
                [this, i](bool manual) { m_optimal.port().SetOptimalManual(i, manual); });
        connect(reps, &NumBox::valueChanged, this,
                [this, i](double count) { m_optimal.port().SetOptimalNumReps(i, count); });
        // Connected to clicked, not toggled: setChecked from code emits no clicked, so drawing the
        // rows starts no recalculation. On a user's click Qt emits toggled first, so the study
        // already holds the new choice when OptionClick runs.
        connect(optAuto(i), &QAbstractButton::clicked, this, [this, i] { OptionClick(i); });
        connect(optManual(i), &QAbstractButton::clicked, this, [this, i] { OptionClick(i); });
        // The three spinners of a row all change the same number, that of level i, so they share
        // one handler and differ only in the panel they sit on.
        for (SpinButton *s : {OptimalspnNT(i), OptimalspnNC(i), OptimalspnNB(i)}) {
            connect(s, &SpinButton::SpinUp, this, [this, i] { Spin(i, 1); });
            connect(s, &SpinButton::SpinDown, this, [this, i] { Spin(i, -1); });
        }
        for (CaptionPanel *p : {OptimalpnlNT(i), OptimalpnlNC(i), OptimalpnlNB(i)})
            connect(p, &CaptionPanel::mouseDown, this,
                    [this, i](int button, int, QPoint) { PanelMouseDown(i, button); });
    }

    pnlOptimalCost = placedPanel(SSPanel18, QStringLiteral("pnlOptimalCost"), 360, 3600, 3735, 495);
    pnlOptimalCost->setBold(true);
    pnlOptimalCost->hide();
    pnlOptimalOuter = placedPanel(SSPanel18, QStringLiteral("pnlOptimalOuter"), 360, 4200, 9255, 975);
    pnlOptimalInner = placedPanel(pnlOptimalOuter, QStringLiteral("pnlOptimalInner"), 120, 120, 9015, 735);
    pnlOptimalInner->setWordWrap(true);
    pnlOptimalInner->setAlignment(7);
    pnlOptimalInner->setFlat(true);
    pnlOptCommands = placedPanel(SSPanel18, QStringLiteral("pnlOptCommands"), 360, 5280, 9615, 975);
    pnlOptCommands->setFlat(true);
    // Entry 0 of both tables is a filler that lets the button's index pick its own caption and
    // position.
    const char *const captions[] = {"", "Reset", "Compute", "Paste", "Close"};
    const int lefts[] = {0, 1320, 3000, 4800, 6480};
    for (int i = 1; i <= 4; ++i) {
        cmdOpt.slot(i) = button(pnlOptCommands, QStringLiteral("cmdOpt"), i, lefts[i], 240, 1695, 375,
                                QString::fromLatin1(captions[i]));
        connect(cmdOpt(i), &QPushButton::clicked, this, [this, i] { cmdOpt_Click(i); });
    }

    // The notes are made hidden and parked at left 20000, beyond the window's width of 9960.
    // Showing one therefore takes a move as well as a show.
    for (int k = 0; k <= 4; ++k) {
        CaptionPanel *outer = placedPanel(SSPanel18, QStringLiteral("pnlAdjustOuter"), 20000, 0, 9255, 2415, {}, k);
        outer->hide();
        pnlAdjustOuter.slot(k) = outer;
        pnlAdjustMiddle.slot(k) = placedPanel(outer, QStringLiteral("pnlAdjustMiddle"), 120, 120, 9015, 2175, {}, k);
        pnlAdjustInner.slot(k) = placedPanel(pnlAdjustMiddle(k), QStringLiteral("pnlAdjustInner"), 240, 840, 6945,
                                             1215, {}, k);
        pnlAdjustInner(k)->setWordWrap(true);
        pnlAdjustInner(k)->setAlignment(0);
        pnlAdjustInnerTitle.slot(k) = placedPanel(pnlAdjustMiddle(k), QStringLiteral("pnlAdjustInnerTitle"), 240,
                                                  240, 6945, 615, {}, k);
        pnlAdjustInnerTitle(k)->setBold(true);
        pnlAdjustInnerTitle(k)->setAlignment(0);
        pnlAdjustInnerLine.slot(k) = placedRule(pnlAdjustInnerTitle(k), QStringLiteral("pnlAdjustInnerLine"), 0, 480, 6840, k);
        // Each note has two Ok buttons: the even index sits on the text panel, the odd one on the
        // title panel. Note 3, for instance, owns buttons 6 and 7.
        for (int j : {2 * k, 2 * k + 1}) {
            QWidget *holder = j == 2 * k ? static_cast<QWidget *>(pnlAdjustInner(k)) : pnlAdjustInnerTitle(k);
            // At the right end of its panel, clear of the text.
            const int top = j == 2 * k ? 1215 - 375 - 60 : 120;
            cmdAdjustClose.slot(j) = button(holder, QStringLiteral("cmdAdjustClose"), j, 6945 - 1455 - 60, top, 1455,
                                            375, QStringLiteral("Ok"));
            QFont f(QStringLiteral("MS Sans Serif"));
            f.setPointSizeF(8.25);
            f.setBold(true);
            cmdAdjustClose(j)->setFont(f);
            connect(cmdAdjustClose(j), &QPushButton::clicked, this, [this, j] { cmdAdjustClose_Click(j); });
        }
    }

    ActiveBar1 = new CommandBar(this, QStringLiteral("ActiveBar1"));
    // The band and tool names are a contract: PanelMouseDown rebuilds the band name from the
    // level, and ToolClick recognises the tools by their common beginning. The tool that matches
    // the level's present step starts out checked.
    for (int k = 1; k <= 4; ++k) {
        const QString band = QStringLiteral("popLinkN%1B").arg(k);
        ActiveBar1->addBand(band, BandKind::Popup);
        for (int step : {1, 10, 100}) {
            const QString name = QStringLiteral("Increment Level %1 by %2").arg(k).arg(step);
            ActiveBar1->addTool(band, name, name, optimal.port().NStep(k) == step);
        }
    }
    ActiveBar1->setClickHandler([this](const QString &tool) { ToolClick(tool); });

    // Reads the study, so the port must be able to supply one before this window is constructed.
    DrawChoices(optimal.port().study().screen);
    keepOnTop();
    pnlOptimalOuter->setBackColor(fromRGB(optimal.port().PanelColour()));
}

void frmOptimal::DrawChoices(const ScreenState &screen)
{
    // The blockers last for one pass of the loop. Without them setChecked and setValue would fire
    // the constructor's connections and write to the study while it is being read.
    for (int i = 1; i <= 4; ++i) {
        const auto k = static_cast<size_t>(i);
        const QSignalBlocker automatic(optAuto(i)), manual(optManual(i)), reps(txtNumReps(i));
        (screen.OptimalManual[k] ? optManual(i) : optAuto(i))->setChecked(true);
        txtNumReps(i)->setValue(screen.OptimalNumReps[k]);
    }
}

// Finds the least growth that keeps the text above the rule, then shifts the layout by the
// difference from the growth already applied. A shorter heading therefore gives the room back:
// going from a growth of 300 to one of 100 moves everything below up by 200.
void frmOptimal::setHeading(const QString &caption)
{
    CaptionPanel *h = pnlFindPower;
    // The lines in the heading's own font, centred in its text area as the
    // panel centres them; the area and the rule go down together until the
    // last line ends above the rule.
    const QFont font = h->givenFont();
    const QRect area = h->contentsRect();
    const double text = captionTextHeight(caption, font, area.width(), h->textFlags());
    const int marginsY = h->height() - area.height();
    // Tells whether the text ends above the rule after a given growth. Text that fits is centred;
    // text taller than the area is taken to start at its top.
    auto clear = [&](int grow) {
        const double room = toPx(kHeadingHeight + grow) - marginsY;
        const double top = area.top() + (text <= room ? (room - text) / 2 : 0);
        return top + text <= toPx(kRuleTop + grow);
    };
    // Twice the text's height is always room enough.
    const int most = static_cast<int>(std::ceil(toTwips(static_cast<int>(std::ceil(2 * text)) + 1)));
    // Starts from zero rather than from the present growth, so the answer depends on the caption
    // alone and not on the headings shown before it.
    int grow = 0;
    while (grow < most && !clear(grow))
        ++grow;
    const int delta = grow - m_headingGrowth;
    if (delta != 0) {
        m_headingGrowth = grow;
        setHeight(h, kHeadingHeight + grow);
        setTop(Line9(1), kRuleTop + grow);
        // The rows and panels move whether visible or not, which keeps their spacing for when they
        // are shown. A hidden note is left where it is, so whoever places it must add
        // headingGrowth().
        QList<QWidget *> below{pnlOptimalCost, pnlOptimalOuter, pnlOptCommands};
        for (int i = 1; i <= 4; ++i)
            below << optPanelOuter(i);
        // A note of the run lies over the message line.
        for (int k = 0; k <= 4; ++k)
            if (!pnlAdjustOuter(k)->isHidden())
                below << pnlAdjustOuter(k);
        for (QWidget *c : below)
            setTop(c, Top(c) + delta);
        setHeight(SSPanel18, Height(SSPanel18) + delta);
        setHeight(this, Height(this) + delta);
    }
    h->setCaption(caption);
}

// An index outside 1 to 4 leaves all four buttons plain.
void frmOptimal::ShowCommand(int index)
{
    for (int i = 1; i <= 4; ++i) {
        QFont f = cmdOpt(i)->font();
        f.setBold(i == index);
        cmdOpt(i)->setFont(f);
    }
}

void frmOptimal::BinaryRule()
{
    // Selecting an option already selected is no click.
    OptimalPort &port = m_optimal.port();
    // Acts only when level 1 is manual now but was not recorded as manual at the last Compute,
    // which is what OptimalLevel1Mode keeps. DrawChoices emits no click, so OptionClick is called
    // by hand to bring the results up to date.
    if (port.DataType() == 2 && m_optimal.OptimalLevel1Mode != 2 && port.study().screen.OptimalManual[1]) {
        port.SetOptimalManual(1, false);
        DrawChoices(port.study().screen);
        OptionClick(1);
    }
}

void frmOptimal::cmdOpt_Click(int index)
{
    optimal::Optimal &o = m_optimal;
    OptimalPort &mw = o.port();
    switch (index) {
    case 1:
        o.ReDisplayOptimal();
        BinaryRule();
        break;
    case 2:
        // Recorded before the run, so that BinaryRule can compare the study afterwards with the
        // choice made when the button was pressed.
        o.OptimalLevel1Mode = mw.study().screen.OptimalManual[1] ? 2 : 1;
        // The flag stays off for the run and for BinaryRule's own redisplay. Nothing restores it
        // automatically, so any exit added between here and the last call must switch it back on.
        mw.SetOptimalRedisplay(false);
        o.ComputeOptimalDesign();
        BinaryRule();
        mw.SetOptimalRedisplay(true);
        break;
    case 3:
        // A result withdrawn is pasted by no way round its hidden button.
        if (cmdOpt(3)->isHidden())
            break;
        // The counts must be in the main window before the effect size is computed and the refresh
        // runs, since both follow from them.
        mw.ApplyCounts(o.ResultNT, o.ResultNC, o.ResultNB);
        mw.ComputeES(-1);
        mw.SetOptimalRedisplay(false);
        mw.DoRefresh(-1);
        mw.SetOptimalRedisplay(true);
        ShowCommand(4);
        pnlOptimalInner->setCaption(q(text::Pasted));
        {
            // Must come after ShowCommand(4), which makes every other button plain. Reset and
            // Close are then both bold.
            QFont f = cmdOpt(1)->font();
            f.setBold(true);
            cmdOpt(1)->setFont(f);
        }
        // Hiding the button also bars a second paste, through the isHidden test at the top of this
        // case.
        cmdOpt(3)->hide();
        mw.GuideTips();
        BinaryRule();
        break;
    case 4:
        o.ReDisplayOptimal();
        BinaryRule();
        mw.SynchForms(tw::WindowId::frmOptimal, 1);
        break;
    default:
        break;
    }
}

// The index is ignored: whichever Ok is pressed, notes 1 to 4 are hidden together.
void frmOptimal::cmdAdjustClose_Click(int)
{
    for (int k = 1; k <= 4; ++k)
        pnlAdjustOuter(k)->hide();
}

// Needs no level, because the toggled connection has already stored the choice in the study.
void frmOptimal::OptionClick(int) { m_optimal.ReDisplayOptimal(); }

// Works on the count in the study, not on the text in the box. The new count is stored first and
// then drawn with signals blocked, so the box does not report it a second time; that silence is
// also why ReDisplayOptimal is called here.
void frmOptimal::Spin(int level, int direction)
{
    // The level indexes the study's counts and the control arrays, which are used for levels 1 to
    // 4 only.
    if (level < 1 || level > 4)
        return;
    OptimalPort &port = m_optimal.port();
    const int step = static_cast<int>(port.NStep(level));
    const double count = port.study().screen.OptimalNumReps[static_cast<size_t>(level)];
    double v = commands::Spin(direction, count, txtNumReps(level)->FmtDecDigits(), {1, true, 1000000, true}, step);
    v = commands::SnapToStep(v, step, direction);
    port.SetOptimalNumReps(level, v);
    DrawChoices(port.study().screen);
    m_optimal.ReDisplayOptimal();
}

void frmOptimal::PanelMouseDown(int level, int button)
{
    if (button == 2)
        ActiveBar1->PopupMenu(QStringLiteral("popLinkN%1B").arg(level));
}

// Lets through names such as "Increment Level 2 by 10" and drops those that contain "cost". The
// step itself is kept behind the port, where Spin reads it through NStep.
void frmOptimal::ToolClick(const QString &tool)
{
    // The main window's handler of the same tools sets the step and keeps
    // the marks of both menus in step.
    if (tool.startsWith(QLatin1String("Increment Level ")) && !tool.contains(QLatin1String("cost")))
        m_optimal.port().ToolClick(tool);
}

void frmOptimal::closeEvent(QCloseEvent *e)
{
    // Ignoring the event stops Qt from hiding the window itself; SynchForms is called instead,
    // with the same arguments as from the Close button.
    e->ignore();
    m_optimal.ReDisplayOptimal();
    m_optimal.port().SynchForms(tw::WindowId::frmOptimal, 1);
}
