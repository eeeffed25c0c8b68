/*
 * Clicks tools of the design window's menu bar and checks what they leave behind: study fields,
 * box formats, check marks, window states, messages and shell requests. A table pairs a tool with
 * an optional preparation and a check; one test runs each row on a design of its own, and another
 * compares the rows with the command table. Dialogs and messages are answered from queues in a
 * ScriptedUi, so an answer must be queued before the click that needs it. The remaining tests
 * click through sequences on the fixture's design, and two pass the manual on to a desktop opener.
 */
#include "../mainwindow/designfixture.h"

#include "mainwindow/grid/commandsupport.h"
#include "commands/model/commandtable.h"
#include "forms/geometry.h"
#include "composition/windows.h"
#include "ui/qtui.h"
#include "../../support/desktopenv.h"

#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <functional>
#include <set>

using tw::MsgAnswer;

namespace {

// One row of the table: before runs on the loaded design ahead of the click, check right after it.
// Both get the ScriptedUi made for that row, so the messages and shell targets counted in a check
// come from that row alone.
struct ToolCase {
    const char *tool;
    // A row that writes {} here holds an empty std::function. The runner tests for that first,
    // since calling an empty one throws.
    std::function<void(Design &, tw::ScriptedUi &)> before; // may be empty
    std::function<void(Design &, tw::ScriptedUi &)> check;
};

// The name must be that of a tool on the bar, since the result of the lookup is used at once.
bool marked(Design &d, const char *tool) { return d.ActiveBar1->tool(QString::fromLatin1(tool))->Checked(); }

// With no message at all this gives an empty string, so a comparison with the expected text fails
// in the ordinary way; back() on an empty container would be undefined.
QString lastMessage(tw::ScriptedUi &s) { return s.messages().empty() ? QString() : s.messages().back().text; }

// The table is built on the first call and shared by the tests that walk it. Its lambdas capture
// nothing and get the design as an argument, so the rows stay usable while designs come and go.
const std::vector<ToolCase> &cases()
{
    static const std::vector<ToolCase> c = {
        {"Increment Level 2 by 100", {},
         [](Design &d, tw::ScriptedUi &) {
             EXPECT_EQ(d.study().screen.NStep[2], 100);
             EXPECT_TRUE(marked(d, "Increment Level 2 by 100"));
             // The step sizes of a level exclude each other, so marking 100 must take the mark off
             // 1. The next check sees that level 3 keeps its own step.
             EXPECT_FALSE(marked(d, "Increment Level 2 by 1"));
             EXPECT_EQ(d.study().screen.NStep[3], 1);
         }},
        {"Increment Level 3 cost by 1", {}, [](Design &d, tw::ScriptedUi &) { EXPECT_EQ(d.study().screen.CostStep[3], 1); }},
        {"Unlink N for Level 2", {},
         [](Design &d, tw::ScriptedUi &) {
             EXPECT_FALSE(d.study().screen.LinkN[2]);
             // Without the link the second group needs a spinner of its own, so it appears at
             // level 2; at level 1, still linked, it stays hidden.
             EXPECT_FALSE(d.spnNT(2)->isHidden());
             EXPECT_TRUE(d.spnNT(1)->isHidden());
             EXPECT_FALSE(marked(d, "Link N for Level 2"));
         }},
        {"Unlink cost for Level 1", {},
         [](Design &d, tw::ScriptedUi &) {
             EXPECT_FALSE(d.study().screen.LinkCost[1]);
             EXPECT_FALSE(d.spnCostT(1)->isHidden());
         }},
        {"Change SD by .10",
         [](Design &d, tw::ScriptedUi &) {
             // Starts from three decimals and a value that needs them, so a box the tool left
             // alone would fail the check for one decimal.
             d.txtSD->setFmtDecDigits(3);
             d.txtSD->setValue(1.234);
         },
         [](Design &d, tw::ScriptedUi &) {
             EXPECT_EQ(d.study().screen.SDStep, 1);
             EXPECT_EQ(d.txtSD->FmtDecDigits(), 1);
             // The refresh derives the SD from the level-1 span again.
             EXPECT_DOUBLE_EQ(d.txtSD->Value(), d.txtMRange(1)->Value() / 4);
         }},
        {"Change MRange by 100", {},
         [](Design &d, tw::ScriptedUi &) {
             EXPECT_EQ(d.study().screen.SpanStep, 100);
             // SpanStep is one number for all levels, so the boxes of all four must drop their
             // decimals together.
             for (int k = 1; k <= 4; ++k)
                 EXPECT_EQ(d.txtMRange(k)->FmtDecDigits(), 0);
         }},
        {"Change DRange by .10",
         [](Design &d, tw::ScriptedUi &) { d.study().screen.SpanStep = 10; },
         [](Design &d, tw::ScriptedUi &) {
             // The preparation set this 10. The tool changes the decimals of the DRange boxes and
             // must leave the step as it found it.
             EXPECT_EQ(d.study().screen.SpanStep, 10);
             for (int k = 1; k <= 4; ++k)
                 EXPECT_EQ(d.txtDRange(k)->FmtDecDigits(), 1);
         }},
        {"Change mean by 10", {},
         [](Design &d, tw::ScriptedUi &) {
             EXPECT_EQ(d.study().screen.MeanStep, 10);
             EXPECT_EQ(d.txtMean->FmtDecDigits(), 0);
         }},
        {"Use 4 decimal places for risk ratio", {},
         [](Design &d, tw::ScriptedUi &) { EXPECT_EQ(d.txtRR->FmtDecDigits(), 4); }},
        {"Use 4 decimal places for odds ratio", {},
         [](Design &d, tw::ScriptedUi &) {
             EXPECT_EQ(d.txtOR->FmtDecDigits(), 4);
             EXPECT_EQ(d.GetCurrFmt(), 4);
         }},
        {"Use 3 decimal places for ICC", {},
         [](Design &d, tw::ScriptedUi &) {
             for (int k = 1; k <= 4; ++k)
                 EXPECT_EQ(d.txtICC(k)->FmtDecDigits(), 3);
             EXPECT_TRUE(marked(d, "Use 3 decimal places for ICC"));
         }},
        {"Show power using digits", {}, [](Design &d, tw::ScriptedUi &) { EXPECT_EQ(d.study().screen.Powermode, 1); }},
        {"Show cost using graph", {}, [](Design &d, tw::ScriptedUi &) { EXPECT_EQ(d.study().screen.Costmode, 2); }},
        {"Set maximum cost", {}, [](Design &d, tw::ScriptedUi &) { EXPECT_FALSE(d.pic(7)->isHidden()); }},
        {"ICC Schematic always on", {},
         [](Design &d, tw::ScriptedUi &) {
             EXPECT_EQ(d.study().IccViewMode, 3);
             // The index picks the window and the value is its state: 4 is what the checks here
             // expect of a window that shows. Switching to always on therefore opens the schematic
             // at once, while the automatic row below changes only the mode.
             EXPECT_EQ(d.WindowStates[4], 4);
         }},
        {"ICC Schematic automatic", {},
         [](Design &d, tw::ScriptedUi &) {
             EXPECT_EQ(d.study().IccViewMode, 2);
             EXPECT_EQ(d.WindowStates[4], 0); // the mode alone
         }},
        {"TauSq Schematic always off", {}, [](Design &d, tw::ScriptedUi &) { EXPECT_EQ(d.study().TauViewMode, 1); }},
        {"Counts Schematic always on", {},
         [](Design &d, tw::ScriptedUi &) {
             EXPECT_EQ(d.study().screen.CountsViewMode, 3);
             EXPECT_NE(d.WindowStates[25], 4); // means outcome: the window stays hidden
         }},
        {"Level of detail - None", {}, [](Design &d, tw::ScriptedUi &) { EXPECT_EQ(d.study().screen.CountsDetail, 1); }},
        {"Enter limits", {},
         [](Design &d, tw::ScriptedUi &) {
             // Entering limits and entering the prevalence span both give IccMetric 2;
             // RiskRangeMode, 2 here and 1 in the next row, tells them apart.
             EXPECT_EQ(d.study().var.IccMetric, 2);
             EXPECT_EQ(d.study().var.RiskRangeMode, 2);
             EXPECT_TRUE(d.satellites().varianceWorkSheet(QStringLiteral("frmLimits"))->isVisible());
         }},
        {"Enter span for prevalence", {},
         [](Design &d, tw::ScriptedUi &) {
             EXPECT_EQ(d.study().var.IccMetric, 2);
             EXPECT_EQ(d.study().var.RiskRangeMode, 1);
         }},
        {"Enter tau-squared", {}, [](Design &d, tw::ScriptedUi &) { EXPECT_EQ(d.study().var.TauSqMetric, 1); }},
        {"Enter omega", {}, [](Design &d, tw::ScriptedUi &) { EXPECT_EQ(d.study().var.TauSqMetric, 3); }},
        {"Randomize Level 1", {}, [](Design &d, tw::ScriptedUi &) { EXPECT_EQ(d.study().screen.RandomizedLevel, 1); }},
        {"Add a level", {}, [](Design &d, tw::ScriptedUi &) { EXPECT_EQ(d.study().var.NumLevels, 3); }},
        {"Remove a level", {}, [](Design &d, tw::ScriptedUi &) { EXPECT_EQ(d.study().var.NumLevels, 2); }},
        {"Alpha = 0.10", {},
         [](Design &d, tw::ScriptedUi &) {
             EXPECT_EQ(d.txtAlpha->Value(), 0.1);
             EXPECT_TRUE(marked(d, "Alpha = 0.10"));
             EXPECT_FALSE(marked(d, "Alpha = 0.05"));
             // The panel writes alpha with three decimals, so the tool's 0.10 appears as 0.100.
             EXPECT_EQ(d.pnlAlphaTails->Caption(), QStringLiteral("Alpha = 0.100, two-tailed"));
         }},
        {"One-tailed test", {},
         [](Design &d, tw::ScriptedUi &) {
             EXPECT_EQ(d.txtTails->Value(), 1);
             EXPECT_TRUE(marked(d, "One-tailed test"));
             EXPECT_FALSE(marked(d, "Two-tailed test"));
         }},
        {"Use t-distribution", {}, [](Design &d, tw::ScriptedUi &) { EXPECT_EQ(d.study().engine.PowerOption, 1); }},
        {"Set power 85", {},
         [](Design &d, tw::ScriptedUi &) {
             // The 85 in the tool's name is stored as the fraction 0.85, while the caption of the
             // separate tool Set power gives it as a percentage.
             EXPECT_DOUBLE_EQ(d.study().ReqPower, 0.85);
             EXPECT_EQ(d.ActiveBar1->tool(QStringLiteral("Set power"))->Caption(), QStringLiteral("Desired power 85%"));
             EXPECT_TRUE(marked(d, "Set power 85"));
             EXPECT_FALSE(marked(d, "Set power 80"));
         }},
        {"For optimal design use 10 iterations", {},
         [](Design &d, tw::ScriptedUi &) { EXPECT_EQ(d.study().screen.OptimalIterations, 10); }},
        {"Allow low cell counts", {}, [](Design &d, tw::ScriptedUi &) { EXPECT_TRUE(d.study().screen.AllowLowCounts); }},
        {"gfrmTips", [](Design &d, tw::ScriptedUi &) { d.SynchForms(tw::WindowId::frmTips, 1); },
         [](Design &d, tw::ScriptedUi &) { EXPECT_EQ(d.WindowStates[12], 4); }},
        {"gfrmScenarios", {}, [](Design &d, tw::ScriptedUi &) { EXPECT_EQ(d.WindowStates[9], 4); }},
        {"gfrmDetails", {}, [](Design &d, tw::ScriptedUi &) { EXPECT_EQ(d.WindowStates[3], 4); }},
        {"gfrmDelta", {},
         [](Design &d, tw::ScriptedUi &) {
             EXPECT_EQ(d.WindowStates[23], 4);
             EXPECT_TRUE(marked(d, "gfrmDelta"));
         }},
        {"gfrmCounts", {}, [](Design &d, tw::ScriptedUi &) { EXPECT_EQ(d.WindowStates[25], 4); }},
        {"gfrmControlMean", {}, [](Design &d, tw::ScriptedUi &) { EXPECT_EQ(d.WindowStates[24], 4); }},
        {"gfrmGroupNames", {}, [](Design &d, tw::ScriptedUi &) { EXPECT_EQ(d.WindowStates[6], 4); }},
        {"gfrmLevelNames", {}, [](Design &d, tw::ScriptedUi &) { EXPECT_EQ(d.WindowStates[7], 4); }},
        {"FrmLimits", {},
         [](Design &d, tw::ScriptedUi &) {
             EXPECT_TRUE(d.satellites().varianceWorkSheet(QStringLiteral("frmLimits"))->isVisible());
         }},
        {"Debug ICC", {},
         [](Design &d, tw::ScriptedUi &) {
             EXPECT_TRUE(d.satellites().varianceWorkSheet(QStringLiteral("frmSpreadICC"))->isVisible());
         }},
        {"Debug Tau-sq", {},
         [](Design &d, tw::ScriptedUi &) {
             EXPECT_TRUE(d.satellites().varianceWorkSheet(QStringLiteral("frmSpreadTauSq"))->isVisible());
         }},
        {"StdDesigns", {},
         [](Design &d, tw::ScriptedUi &) {
             auto *chooser = d.findChild<QDialog *>(QStringLiteral("frmDesigns"));
             // A failed ASSERT returns from this lambda only, which keeps the null pointer from
             // being used below. The runner still goes on to its own checks and to the next row.
             ASSERT_NE(chooser, nullptr);
             EXPECT_TRUE(chooser->isVisible());
         }},
        {"Show details colCost", {},
         [](Design &d, tw::ScriptedUi &) {
             // Showing the details window is not enough: the click also has to choose the column
             // and the level it explains, so all three are checked.
             EXPECT_EQ(d.DetailsCol, 11);
             EXPECT_EQ(d.DetailsLevel, 1);
             EXPECT_EQ(d.WindowStates[3], 4);
         }},
        {"Show omega", {}, [](Design &d, tw::ScriptedUi &) { EXPECT_EQ(tw::Width(d.Form(tw::WindowId::frmDisplayTauSq)), 11935); }},
        {"PDF d", {},
         [](Design &d, tw::ScriptedUi &s) {
             // The script records what would be opened instead of opening it. The size is asserted
             // first because the next line reads element 0, and only the end of the path is
             // compared, as the data folder depends on the installation.
             ASSERT_EQ(s.shellTargets().size(), 1u);
             EXPECT_TRUE(s.shellTargets()[0].endsWith(QStringLiteral("PDF-Files/PDF d.pdf")));
             EXPECT_TRUE(s.messages().empty());
         }},
        {"PDF Low cell counts", {},
         [](Design &d, tw::ScriptedUi &s) {
             ASSERT_EQ(s.shellTargets().size(), 1u);
             EXPECT_TRUE(s.shellTargets()[0].endsWith(QStringLiteral("PDF-Files/PDF Low cell counts.pdf")));
         }},
        {"Program manual", {},
         [](Design &d, tw::ScriptedUi &s) {
             ASSERT_EQ(s.shellTargets().size(), 1u);
             EXPECT_TRUE(s.shellTargets()[0].endsWith(QStringLiteral("PDF-Files/Program manual.pdf")));
         }},
        {"About",
         [](Design &d, tw::ScriptedUi &s) {
             d.study().screen.LinkN[2] = false; // only the closing step would show its spinner
             s.queueModalResult(QStringLiteral("frmAbout"), 0);
         },
         [](Design &d, tw::ScriptedUi &s) {
             EXPECT_EQ(s.modalsShown().back(), QStringLiteral("frmAbout"));
             // LinkN[2] is false, yet the spinner is still hidden, so About ended without the
             // closing step. A tool that does run that step shows the spinner, as the Font Arial
             // click does for level 3 further down.
             EXPECT_TRUE(d.spnNT(2)->isHidden());
         }},
        {"Exit", [](Design &, tw::ScriptedUi &s) { s.queueAnswer(MsgAnswer::Cancel); },
         [](Design &d, tw::ScriptedUi &s) {
             EXPECT_EQ(s.messages().back().title, QStringLiteral("Confirm exit"));
             // Cancel has to leave the window open, so the question must come before anything is
             // closed.
             EXPECT_TRUE(d.isVisible());
         }},
        {"Clear",
         [](Design &d, tw::ScriptedUi &s) {
             // Marks the project as changed, so there is something to lose and Clear has to ask
             // before it acts.
             d.study().DataChanged = true;
             s.queueAnswer(MsgAnswer::Cancel);
         },
         [](Design &d, tw::ScriptedUi &s) {
             EXPECT_EQ(lastMessage(s),
                       QStringLiteral("This will clear all data and saved scenarios. Ok to proceed?         "));
             EXPECT_EQ(s.messages().back().title, QStringLiteral("Confirmation needed"));
             // Slot 12 is the window that the gfrmTips row opens. It already shows after the
             // start, so finding 4 again means that a cancelled Clear did not leave it suspended.
             EXPECT_EQ(d.WindowStates[12], 4); // suspended and brought back
         }},
        {"Open",
         [](Design &d, tw::ScriptedUi &s) {
             d.study().DataChanged = true;
             s.queueAnswer(MsgAnswer::Cancel);
         },
         [](Design &d, tw::ScriptedUi &s) {
             // One message and a CurrentFile that is still empty show that Open stopped at the
             // question and took no file.
             EXPECT_EQ(s.messages().size(), 1u);
             EXPECT_TRUE(d.CurrentFile.isEmpty());
         }},
        {"Save",
         [](Design &d, tw::ScriptedUi &s) {
             s.queueSave(std::nullopt); // Cancel: nothing is said
         },
         [](Design &d, tw::ScriptedUi &s) {
             // CurrentFile is empty on a new design, so Save has to ask for a name through the
             // file dialog.
             EXPECT_EQ(s.fileRequests().back().title, QStringLiteral("Save file"));
             EXPECT_TRUE(s.messages().empty());
         }},
        {"SaveAs",
         [](Design &d, tw::ScriptedUi &s) {
             // With a current file a plain Save would write without asking for a name. SaveAs must
             // open the dialog all the same, and the cancelled request means that nothing is
             // written to this path.
             d.CurrentFile = QStringLiteral("/tmp/kept.Tallwick");
             s.queueSave(std::nullopt);
         },
         [](Design &d, tw::ScriptedUi &s) { EXPECT_EQ(s.fileRequests().size(), 1u); }},
        {"gfrmAlpha", [](Design &, tw::ScriptedUi &s) { s.queueModalResult(QStringLiteral("frmAlpha"), 0); },
         [](Design &d, tw::ScriptedUi &s) {
             EXPECT_EQ(s.modalsShown().back(), QStringLiteral("frmAlpha"));
             // frmAlpha runs as a modal dialog and is over when the click returns, so its slot
             // does not change to the state of an open window.
             EXPECT_EQ(d.WindowStates[2], 0);
         }},
        {"Add scenario", {}, [](Design &d, tw::ScriptedUi &) { EXPECT_NE(d.WindowStates[9], 4); }},
        {"Restore scenario", [](Design &, tw::ScriptedUi &s) { s.queueAnswer(MsgAnswer::OK); },
         [](Design &d, tw::ScriptedUi &s) {
             EXPECT_EQ(lastMessage(s), QStringLiteral("No scenarios have been saved.               "));
             // Slot 9 is the scenarios window. With nothing to restore, the tool ends at the
             // message and does not open it.
             EXPECT_NE(d.WindowStates[9], 4);
         }},
        {"gfrmPrint", [](Design &, tw::ScriptedUi &s) { s.queueAnswer(MsgAnswer::Yes); }, // no effect size yet
         [](Design &d, tw::ScriptedUi &) {
             EXPECT_EQ(d.WindowStates[22], 4);
             EXPECT_TRUE(marked(d, "gfrmPrint"));
             EXPECT_EQ(d.WindowStates[12], 2); // the satellites wait while the preview shows
         }},
        // No effect size yet: the build asks first, and No draws nothing.
        {"Graph", [](Design &, tw::ScriptedUi &s) { s.queueAnswer(tw::MsgAnswer::No); },
         [](Design &d, tw::ScriptedUi &) {
             EXPECT_FALSE(tw::windows(d).graph->GraphBuilt);
             // The answer No must not leave the satellite windows waiting in state 2, as they are
             // while the print preview shows.
             EXPECT_EQ(d.WindowStates[12], 4);
         }},
        {"gfrmOptimal", {},
         [](Design &d, tw::ScriptedUi &) {
             EXPECT_EQ(d.WindowStates[17], 4);
             EXPECT_TRUE(marked(d, "gfrmOptimal"));
         }},
        {"gfrmMDES", {},
         [](Design &d, tw::ScriptedUi &) {
             EXPECT_EQ(d.WindowStates[18], 4);
             EXPECT_TRUE(marked(d, "gfrmMDES"));
         }},
        {"Mean difference W",
         [](Design &d, tw::ScriptedUi &s) {
             // Gives the design an effect size that a new kind of outcome would lose, so the tool
             // has to ask. The queued OK agrees, and the box goes back to 0.
             d.txtd->setValue(0.3);
             s.queueAnswer(MsgAnswer::OK);
         },
         [](Design &d, tw::ScriptedUi &s) {
             EXPECT_EQ(s.messages().back().title, QStringLiteral("Clear values"));
             EXPECT_EQ(d.study().var.DType, 1);
             EXPECT_EQ(d.txtd->Value(), 0);
         }},
        {"Odds ratio", [](Design &d, tw::ScriptedUi &) { d.ClearVals(); },
         [](Design &d, tw::ScriptedUi &s) {
             EXPECT_TRUE(s.messages().empty()); // nothing to clear: no question
             EXPECT_EQ(d.study().var.DataType, 2);
         }},
    };
    return c;
}

} // namespace

// Runs each row on a new design under a new ScriptedUi, so that no setting, open window or queued
// answer passes from one tool to the next. The trace names the tool when a check inside a lambda
// fails.
TEST_F(DesignTest, EveryToolRunsItsCommand)
{
    for (const ToolCase &c : cases()) {
        SCOPED_TRACE(c.tool);
        tw::ScriptedUi fresh;
        // Puts the row's script in place for this pass of the loop. It is declared after fresh, so
        // it is destroyed first and the script outlives its use.
        tw::ScopedUi useFresh(fresh);
        // Drops the design of the fixture or of the row before, so that two designs do not exist
        // side by side while the next is composed.
        d.reset();
        // Form_Load shows the start dialog, so its result has to be in the queue before the load.
        fresh.queueModalResult(QStringLiteral("frmStart"), 0);
        d = ComposedDesign();
        // Counts a request to end the program, so that a click on Exit can be tested from inside
        // the test process.
        d->EndProgram = [this] { ++ended; };
        d->Form_Load();
        if (c.before)
            c.before(*d, fresh);
        d->ActiveBar1->click(QString::fromLatin1(c.tool));
        c.check(*d, fresh);
        // An answer left in the queue means that the tool did not ask a question the row expected.
        EXPECT_TRUE(fresh.allConsumed());
        // The design has to go while its script still exists, since fresh is destroyed at the end
        // of this pass.
        d.reset();
    }
}

// Collects the command of each row and then looks for every command of the table in that set. A
// new command therefore needs a row in cases(), while a further tool for a known command does not.
TEST_F(DesignTest, EveryCommandToolIsCovered)
{
    // The table above names at least one tool of every command family.
    std::set<tw::commands::Cmd> seen;
    for (const ToolCase &c : cases())
        seen.insert(tw::commands::FindCommand(c.tool)->cmd);
    for (const auto &e : tw::commands::CommandTable())
        EXPECT_TRUE(seen.count(e.spec.cmd)) << e.tool;
}

// Clicks options that are already checked and expects the values, the marks and the messages to
// stay as they were. For an outcome this matters most, because a real change would ask and then
// clear the effect size.
TEST_F(DesignTest, ReclickingACheckedOptionChangesNothing)
{
    start();
    d->ActiveBar1->click(QStringLiteral("Increment Level 2 by 10"));
    d->ActiveBar1->click(QStringLiteral("Increment Level 2 by 10"));
    EXPECT_EQ(d->study().screen.NStep[2], 10);
    EXPECT_TRUE(d->ActiveBar1->tool(QStringLiteral("Increment Level 2 by 10"))->Checked());
    d->ActiveBar1->click(QStringLiteral("Change SD by .10"));
    // Read after the first click, because that one may change the SD through its new format; only
    // the second click has to leave it alone.
    const double sd = d->txtSD->Value();
    d->ActiveBar1->click(QStringLiteral("Change SD by .10"));
    EXPECT_EQ(d->txtSD->Value(), sd);
    EXPECT_TRUE(d->ActiveBar1->tool(QStringLiteral("Change SD by .10"))->Checked());
    // The marked outcome: nothing is asked, nothing cleared.
    d->txtd->setValue(0.4);
    const int type = d->study().var.DType;
    // The next click is a repeat only if this tool is already marked. Otherwise it would be a real
    // change of outcome, so the test stops here. The lookup names the band as well as the tool.
    ASSERT_TRUE(d->ActiveBar1->tool(QStringLiteral("popDesign"), QStringLiteral("Mean difference T"))->Checked());
    d->ActiveBar1->click(QStringLiteral("Mean difference T"));
    EXPECT_EQ(d->study().var.DType, type);
    EXPECT_EQ(d->txtd->Value(), 0.4);
    // No answer was queued in this test, and none of its clicks may have asked for one.
    EXPECT_TRUE(script.messages().empty());
}

TEST_F(DesignTest, ToolsWithoutACommandOnlyRunTheClosingStep)
{
    start();
    // Writing the field directly leaves the spinners as they are. They catch up only when a click
    // runs the closing step, which makes that step visible here.
    d->study().screen.LinkN[3] = false;
    d->ActiveBar1->click(QStringLiteral("Font Arial"));
    EXPECT_FALSE(d->spnNT(3)->isHidden());
    // This tool does have a command: it sets the link again, and the closing step then hides the
    // spinner that the click before had shown.
    d->ActiveBar1->click(QStringLiteral("Link N for Level 3"));
    EXPECT_TRUE(d->study().screen.LinkN[3]);
    EXPECT_TRUE(d->spnNT(3)->isHidden());
}

// A second click on a window tool closes what the first one opened: the state goes from 4 to 1 and
// the check mark goes with it.
TEST_F(DesignTest, WindowToolsToggle)
{
    start();
    d->ActiveBar1->click(QStringLiteral("gfrmDelta"));
    EXPECT_EQ(d->WindowStates[23], 4);
    d->ActiveBar1->click(QStringLiteral("gfrmDelta"));
    EXPECT_EQ(d->WindowStates[23], 1);
    EXPECT_FALSE(d->ActiveBar1->tool(QStringLiteral("gfrmDelta"))->Checked());
    script.queueAnswer(MsgAnswer::Yes); // the report asks about the missing effect size
    d->ActiveBar1->click(QStringLiteral("gfrmPrint"));
    d->ActiveBar1->click(QStringLiteral("gfrmPrint"));
    EXPECT_EQ(d->WindowStates[22], 1);
    d->ActiveBar1->click(QStringLiteral("Show omega"));
    d->ActiveBar1->click(QStringLiteral("Show omega"));
    // Two clicks bring the window back to its narrow form. One click alone gives 11935, as in the
    // Show omega row of the table, which is 1300 wider.
    EXPECT_EQ(tw::Width(d->Form(tw::WindowId::frmDisplayTauSq)), 10635);
}

TEST_F(DesignTest, OptimalWizardRefusesAnInvalidDesign)
{
    start();
    // Set by hand to make the design count as invalid. The wizard must then give its message and
    // leave its window closed.
    d->study().calc.xValid = 0;
    script.queueAnswer(MsgAnswer::OK);
    d->ActiveBar1->click(QStringLiteral("gfrmOptimal"));
    // Stops the test when there is not exactly one message, because the lines below read element
    // 0.
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].text, QStringLiteral("Please modify data and try again.            "));
    EXPECT_EQ(script.messages()[0].title, QStringLiteral("  Optimal design wizard"));
    EXPECT_NE(d->WindowStates[17], 4);
}

// Covers two ways to fail: a document that does not exist is reported without any call to the
// shell, and one the shell cannot open is reported after the call.
TEST_F(DesignTest, HelpDocumentsThatCannotBeOpenedAreReported)
{
    start();
    script.queueAnswer(MsgAnswer::OK);
    d->ShowdPDF(QStringLiteral("No such document"));
    ASSERT_EQ(script.messages().size(), 1u);
    // The text as it stands, its 13 blanks included; the path on a line of its own.
    const QString missing = QDir(cmdsupport::dataFolder()).filePath(QStringLiteral("PDF-Files/No such document.pdf"));
    EXPECT_EQ(script.messages()[0].text, QStringLiteral("Sorry, that file could not be opened             \n") + missing);
    EXPECT_TRUE(script.shellTargets().empty());
    // From here on the script answers that opening failed. The message count then goes from 1 to
    // 2, although this document's name is one that the PDF d tool uses.
    script.setShellResult(false);
    script.queueAnswer(MsgAnswer::OK);
    d->ShowdPDF(QStringLiteral("PDF d"));
    EXPECT_EQ(script.messages().size(), 2u);
}

// Help > Program manual hands the manual to the desktop's opener, and what
// the opener answers decides: its failure (ImageMagick's entry names only
// image/pdf, which it does not take for a viewer of PDFs) shows the message
// with the path, its success nothing.
TEST_F(DesignTest, TheProgramManualReportsWhatTheDesktopCouldNotOpen)
{
    start();
    // Only the shell requests go through to QtUi and so to the desktop; messages still land in the
    // script, where they can be counted and answered. It must live as long as the script may use
    // it.
    tw::QtUi desktopSeam;
    script.setShellSeam(&desktopSeam);
    const QString manual = QDir(cmdsupport::dataFolder()).filePath(QStringLiteral("PDF-Files/Program manual.pdf"));
    // The path goes to another program, so it must not depend on the folder this process happens
    // to run in.
    ASSERT_TRUE(QFileInfo(manual).isAbsolute());
    {
        SCOPED_TRACE("no method available");
        tw::testsupport::TestDesktop desktop(tw::testsupport::kNoMethod);
        desktop.entry(QStringLiteral("display-im6.q16.desktop"), "Exec=sh %f\nMimeType=image/pdf;\n");
        script.queueAnswer(MsgAnswer::OK);
        d->ActiveBar1->click(QStringLiteral("Program manual"));
        // The opener's answer may come after the click has returned, so the test waits for the
        // message instead of reading it at once.
        ASSERT_TRUE(tw::testsupport::WaitFor([&] { return !script.messages().empty(); })) << "nothing was said";
        ASSERT_EQ(script.messages().size(), 1u);
        EXPECT_EQ(script.messages()[0].text, QStringLiteral("Sorry, that file could not be opened             \n") + manual);
        EXPECT_EQ(script.messages()[0].title, QStringLiteral("Tallwick"));
        EXPECT_EQ(script.messages()[0].icon, tw::MsgIcon::Information);
        // The whole path arrives as one item, so the blank in the file's name did not split it.
        EXPECT_EQ(desktop.calls(), (QStringList{QStringLiteral("1"), manual}));
    }
    {
        SCOPED_TRACE("opened");
        // The block above has ended, so its desktop is gone before this one, whose opener
        // succeeds, takes its place.
        tw::testsupport::TestDesktop desktop("exit 0\n");
        d->ActiveBar1->click(QStringLiteral("Program manual"));
        // The answers add up over both blocks: the failure above was the first, so this click's
        // answer is the second, at index 1.
        ASSERT_TRUE(tw::testsupport::WaitFor([&] { return script.shellAnswers().size() == 2; }));
        EXPECT_TRUE(script.shellAnswers()[1]);
        // Still the one message from the first block, so success added none.
        EXPECT_EQ(script.messages().size(), 1u);
        EXPECT_EQ(desktop.calls(), (QStringList{QStringLiteral("1"), manual}));
    }
}

// The same against the desktop's own opener, the system's xdg-open: where
// ImageMagick's entry, for image/pdf, is the only one near PDFs it finds no
// method and the message follows; where an entry takes application/pdf its
// program is given the manual and nothing is said.
TEST_F(DesignTest, TheProgramManualAgainstTheSystemsOpener)
{
    // The test needs the real opener on the search path. Without it the test fails here with a
    // clear reason, not later in a wait that runs out.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        << "the desktop's opener (xdg-utils) is not installed";
    start();
    tw::QtUi desktopSeam;
    script.setShellSeam(&desktopSeam);
    const QString manual = QDir(cmdsupport::dataFolder()).filePath(QStringLiteral("PDF-Files/Program manual.pdf"));
    {
        SCOPED_TRACE("ImageMagick's entry only");
        // No script is passed, so the system's own xdg-open does the work and the entries made
        // below decide what it finds.
        tw::testsupport::TestDesktop desktop;
        const QString viewer = desktop.file(QStringLiteral("display"));
        // This program would succeed if it were started, so the false answer below can only mean
        // that the entry for image/pdf was not taken.
        desktop.script(viewer, "exit 0\n");
        desktop.entry(QStringLiteral("display-im6.q16.desktop"), "Exec=" + QFile::encodeName(viewer) + " %f\nMimeType=image/pdf;\n");
        script.queueAnswer(MsgAnswer::OK);
        d->ActiveBar1->click(QStringLiteral("Program manual"));
        ASSERT_TRUE(tw::testsupport::WaitFor([&] { return script.shellAnswers().size() == 1; }));
        EXPECT_FALSE(script.shellAnswers()[0]);
        ASSERT_EQ(script.messages().size(), 1u);
        EXPECT_EQ(script.messages()[0].text, QStringLiteral("Sorry, that file could not be opened             \n") + manual);
    }
    {
        SCOPED_TRACE("a viewer of PDFs");
        tw::testsupport::TestDesktop desktop;
        const QString viewer = desktop.file(QStringLiteral("viewer"));
        const QString seen = desktop.file(QStringLiteral("seen"));
        // The viewer writes the number of its arguments and then each argument on a line of its
        // own, which lets the test see exactly what it was given.
        desktop.script(viewer, "printf '%s\\n' \"$#\" \"$@\" > '" + QFile::encodeName(seen) + "'\n");
        desktop.entry(QStringLiteral("viewer.desktop"), "Exec=" + QFile::encodeName(viewer) + " %f\nMimeType=application/pdf;\n");
        d->ActiveBar1->click(QStringLiteral("Program manual"));
        ASSERT_TRUE(tw::testsupport::WaitFor([&] { return script.shellAnswers().size() == 2; }));
        EXPECT_TRUE(script.shellAnswers()[1]);
        EXPECT_EQ(script.messages().size(), 1u);
        QFile f(seen);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the viewer was not started";
        // A first line of 1 proves that the path came as a single argument in spite of the blank
        // in its name.
        EXPECT_EQ(QString::fromLocal8Bit(f.readAll()), QStringLiteral("1\n") + manual + QLatin1Char('\n'));
    }
}

// Takes Save through success, failure and Cancel in one run. The order counts, since the later
// steps start from the messages and the current file that the earlier ones leave.
TEST_F(DesignTest, SaveReportsItsOutcome)
{
    start();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("study.Tallwick"));
    // Set first so that the false expected after the save comes from the save and not from the
    // start.
    d->study().DataChanged = true;
    script.queueSave(path);
    // Success is reported in a message box too, so it needs an answer, while a cancelled dialog
    // needs none.
    script.queueAnswer(MsgAnswer::OK);
    d->ActiveBar1->click(QStringLiteral("Save"));
    EXPECT_EQ(script.messages().back().title, QStringLiteral("File saved"));
    EXPECT_EQ(script.messages().back().text, QStringLiteral("The file ") + path + QStringLiteral(" has been saved. "));
    EXPECT_FALSE(d->study().DataChanged);
    EXPECT_TRUE(QFileInfo(path).isFile());

    // A file that cannot be written is reported and the data stay marked changed.
    d->study().DataChanged = true;
    // The folder does not exist, so the file cannot be created. As CurrentFile is set, Save goes
    // straight to writing and no file name is queued.
    d->CurrentFile = dir.filePath(QStringLiteral("missing folder/study.Tallwick"));
    script.queueAnswer(MsgAnswer::OK);
    d->ActiveBar1->click(QStringLiteral("Save"));
    EXPECT_EQ(script.messages().back().title, QStringLiteral("File not saved"));
    EXPECT_TRUE(d->study().DataChanged);

    // Cancel in the dialog says nothing.
    const size_t before = script.messages().size();
    // SaveAs asks for a name although CurrentFile is set, and std::nullopt answers that request
    // with Cancel.
    script.queueSave(std::nullopt);
    d->ActiveBar1->click(QStringLiteral("SaveAs"));
    EXPECT_EQ(script.messages().size(), before);
}
