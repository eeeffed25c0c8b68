// Outcome kind with and without the clear-values question, display modes,
// decimals, the refresh count of a layout change, and the two dialogs that
// the design procedures fill.
#include "designfixture.h"

#include "guide/guideforms.h"
#include "mainwindow/model/design_outcome.h"
#include "scenarios/scenarioforms.h"
#include "variancewindow/varianceforms.h"

#include <QApplication>
#include <QPushButton>

using namespace tw::design;

namespace {

// Returns every checked outcome tool, in the order of outcomeChoices. Comparing the whole list
// shows both that the right tool is checked and that no other one is.
std::vector<QString> checkedOutcomeTools(Design &w)
{
    std::vector<QString> out;
    for (const OutcomeChoice &c : outcomeChoices())
        if (w.ActiveBar1->tool(BandDesign, c.name)->Checked())
            out.push_back(c.name);
    return out;
}

} // namespace

TEST_F(DesignTest, OutcomeChangesWithoutAQuestionWhenInputsAreNeutral)
{
    start();
    Design &w = *d;
    w.SetDataType("Mean difference W");
    // The precondition of this test: with inputs that need no confirmation, the click below must
    // go through without a message.
    ASSERT_FALSE(w.NeedOk());
    w.ActiveBar1->click("Odds ratio");
    EXPECT_TRUE(script.messages().empty());
    EXPECT_EQ(w.study().var.DataType, 2);
    EXPECT_EQ(w.study().var.BinaryType, 1);
    EXPECT_EQ(w.study().var.DType, 1); // the other pair keeps its value
    EXPECT_EQ(checkedOutcomeTools(w), std::vector<QString>{"Odds ratio"});
    // The guide window has its own outcome options, and they must follow a change made from the
    // menu.
    EXPECT_TRUE(w.FormAs<frmTips>(tw::WindowId::frmTips)->optdatatype(3)->Value());
    EXPECT_TRUE(w.pnlOR->isVisibleTo(w.pnlesOuter(2)));
    EXPECT_FALSE(w.pnlesOuter(2)->isHidden());
    // Clicking the current choice again does nothing.
    w.txtd->setValue(0.3);
    w.ActiveBar1->click("Odds ratio");
    EXPECT_TRUE(script.messages().empty());
    // The 0.3 was entered after the first click, so it would reveal a repeated click that cleared
    // the values.
    EXPECT_DOUBLE_EQ(w.txtd->Value(), 0.3);
}

TEST_F(DesignTest, OutcomeChangeAsksBeforeClearingAndCancelKeepsEverything)
{
    start();
    Design &w = *d;
    w.txtRsq(3)->setValue(0.2); // a level above the two in use counts too
    w.txtICC(2)->setValue(0.05);
    ASSERT_TRUE(w.NeedOk());
    // The answer has to be queued before the click, because the question is asked and answered
    // while the click is being handled.
    script.queueAnswer(tw::MsgAnswer::Cancel);
    w.ActiveBar1->click("Risk difference");
    ASSERT_EQ(script.messages().size(), 1u);
    const tw::MsgRequest &m = script.messages()[0];
    // The two spaces at the end belong to the text.
    EXPECT_EQ(m.text, "This will clear values for effect size, ICC, spans, covariates, and R-squared  ");
    EXPECT_EQ(m.title, "Clear values");
    EXPECT_EQ(m.buttons, tw::MsgButtons::OKCancel);
    EXPECT_EQ(m.icon, tw::MsgIcon::None);
    EXPECT_EQ(w.study().var.DataType, 1);
    EXPECT_DOUBLE_EQ(w.txtRsq(3)->Value(), 0.2);
    EXPECT_DOUBLE_EQ(w.txtICC(2)->Value(), 0.05);
    // Cancel must also leave the marks alone: the tool just clicked may not stay checked, since
    // the study still has its starting outcome.
    EXPECT_EQ(checkedOutcomeTools(w), std::vector<QString>{"Mean difference T"});

    script.queueAnswer(tw::MsgAnswer::OK);
    w.ActiveBar1->click("Risk difference");
    // The list keeps the first question, so two entries mean that this click asked exactly once.
    EXPECT_EQ(script.messages().size(), 2u);
    EXPECT_EQ(w.study().var.DataType, 2);
    EXPECT_EQ(w.study().var.BinaryType, 3);
    EXPECT_DOUBLE_EQ(w.txtRsq(3)->Value(), 0);
    EXPECT_DOUBLE_EQ(w.txtICC(2)->Value(), 0);
    // The neutral span is 10 at level 1, not 0 as for the other levels.
    EXPECT_DOUBLE_EQ(w.txtMRange(1)->Value(), 10);
    EXPECT_FALSE(w.NeedOk());
    EXPECT_EQ(checkedOutcomeTools(w), std::vector<QString>{"Risk difference"});
    EXPECT_FALSE(w.pnlRD->isHidden());
    EXPECT_TRUE(script.allConsumed());
}

TEST_F(DesignTest, ClearValsWritesTheNeutralValuesAndLeavesTheRest)
{
    start();
    Design &w = *d;
    // Every box gets a value other than its neutral one, so that each check below can tell a
    // cleared box from an untouched one.
    w.txtd->setValue(0.4);
    w.txtOR->setValue(2);
    w.txtPrev->setValue(0.2);
    w.txtRR->setValue(1.7);
    w.txtMean->setValue(55);
    for (int i = 1; i <= 4; ++i) {
        w.txtOmega(i)->setValue(0.3);
        w.txtQ(i)->setValue(2);
        w.txtMRange(i)->setValue(3);
        w.txtNT(i)->setValue(7);
    }
    w.ClearVals();
    // Ties the two methods together: what ClearVals writes must count as neutral for NeedOk, or
    // the next change of outcome would ask again.
    EXPECT_FALSE(w.NeedOk());
    EXPECT_DOUBLE_EQ(w.txtOR->Value(), 1);
    EXPECT_DOUBLE_EQ(w.txtPrev->Value(), 0.5);
    // The risk ratio, the mean and the sample sizes are not among the cleared values.
    EXPECT_DOUBLE_EQ(w.txtRR->Value(), 1.7);
    EXPECT_DOUBLE_EQ(w.txtMean->Value(), 55);
    EXPECT_DOUBLE_EQ(w.txtMRange(1)->Value(), 10);
    EXPECT_DOUBLE_EQ(w.txtMRange(4)->Value(), 0);
    EXPECT_DOUBLE_EQ(w.txtNT(3)->Value(), 7);
}

// The study keeps its starting outcome, DataType 1 with DType 2, while no tool is checked. After
// such a name the marks no longer tell which outcome is in use.
TEST_F(DesignTest, ANameThatSelectsNoOutcomeUnchecksAllAndLaysOut)
{
    start();
    Design &w = *d;
    w.SetDataType("Risk ratio");
    EXPECT_TRUE(checkedOutcomeTools(w).empty());
    EXPECT_EQ(w.study().var.DataType, 1);
    EXPECT_EQ(w.study().var.DType, 2);
}

TEST_F(DesignTest, DisplayModesKeepOnePanelAndTheMarks)
{
    start();
    Design &w = *d;
    auto mark = [&](const QString &t) { return w.ActiveBar1->tool(BandToolbar, t)->Checked(); };
    // Mode 1 shows the digits in pnlPower and mode 2 the graph in pnlPowerOuter, with the other
    // panel hidden; the cost pair works the same way.
    w.DisplayPowerMode(1);
    EXPECT_TRUE(mark(ToolPowerDigits));
    EXPECT_FALSE(mark(ToolPowerGraph));
    EXPECT_FALSE(w.pnlPower->isHidden());
    EXPECT_TRUE(w.pnlPowerOuter->isHidden());
    w.DisplayCostMode(2);
    EXPECT_TRUE(mark(ToolCostGraph));
    EXPECT_TRUE(w.pnlCost->isHidden());
    EXPECT_FALSE(w.pnlCostOuter->isHidden());
    w.DisplayPowerMode(7); // stored, nothing else
    EXPECT_EQ(w.study().screen.Powermode, 7);
    EXPECT_TRUE(mark(ToolPowerDigits));
    EXPECT_FALSE(w.pnlPower->isHidden());
}

TEST_F(DesignTest, SetdecsRoundsTheNumberWhateverTheLocale)
{
    const QLocale before;
    // Set before start(), so the window is built under a locale with a decimal comma, where
    // rounding by way of formatted text could lose the fraction. The default locale holds for the
    // whole process, so it is put back at the end.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    start();
    Design &w = *d;
    w.txtRsq(2)->setValue(0.1234);
    w.SETDECS(w.txtRsq(2), 2);
    EXPECT_DOUBLE_EQ(w.txtRsq(2)->Value(), 0.12);
    EXPECT_EQ(w.txtRsq(2)->FmtDecDigits(), 2);
    EXPECT_EQ(w.txtRsq(2)->Text(), "0,12");
    w.txtICC(3)->setValue(0.0456);
    w.SETDECS(w.txtICC(3), 1);
    EXPECT_DOUBLE_EQ(w.txtICC(3)->Value(), 0.0);
    // The double nearest to 2.675 lies slightly below it, so rounding its exact binary value would
    // give 2.67. The expected 2.68 rounds the number as it is written in decimals.
    w.txtd->setValue(2.675);
    w.SETDECS(w.txtd, 2);
    EXPECT_DOUBLE_EQ(w.txtd->Value(), 2.68);
    w.SETDECS(w.txtd, 9); // beyond the formats: five decimals
    EXPECT_EQ(w.txtd->FmtDecDigits(), 5);
    QLocale::setDefault(before);
}

TEST_F(DesignTest, OneRefreshPerLayoutChange)
{
    start();
    Design &w = *d;
    int refreshes = 0;
    // The replacement counts the calls but still performs the refresh, so the later steps find the
    // window up to date.
    w.layoutRefresh.setAction([&] {
        ++refreshes;
        w.DoRefresh(-1);
    });
    // Inside a layout change the refreshes of its steps (and of every box's
    // new decimals) run as one.
    struct Step { const char *what; std::function<void()> run; };
    // The steps share one window and depend on their order: RemoveLevel starts from the four
    // levels set just before it, and the last click clears box 4, which ResetForDesign has blocked
    // by assigning at 3 of four.
    const Step steps[] = {
        {"Reset", [&] { w.Reset(); }},
        {"DoRandomize", [&] { w.DoRandomize(1); }},
        {"ApplyBlocked", [&] { w.ApplyBlocked(); }},
        {"ApplyNumLevels", [&] { w.txtLevels->setValue(4); w.ApplyNumLevels(); }},
        {"RemoveLevel", [&] { w.RemoveLevel(); }},
        {"ApplyLevels", [&] { w.ApplyLevels(); }},
        {"SetDataType", [&] { w.SetDataType("Odds ratio"); }},
        {"ResetForDesign", [&] { w.ResetForDesign(4, 3, 1); }},
        {"chkMatch", [&] { w.chkMatch(4)->click(); }},
    };
    for (const Step &s : steps) {
        refreshes = 0;
        s.run();
        EXPECT_EQ(refreshes, 1) << s.what;
    }
    // A single box outside a layout change refreshes at once.
    refreshes = 0;
    w.SETDECS(w.txtRsq(1), 2);
    EXPECT_EQ(refreshes, 1);
    // Boxes given new decimals inside a group refresh once, at its end.
    refreshes = 0;
    {
        // The group holds refreshes back for as long as it exists and runs one when it is
        // destroyed. The inner block sets that moment, so the count is still 0 before the brace
        // and 1 after it.
        tw::design::DeferredAction::Group group(w.layoutRefresh);
        for (int i = 1; i <= 4; ++i)
            w.SETDECS(w.txtICC(i), 3);
        EXPECT_EQ(refreshes, 0);
    }
    EXPECT_EQ(refreshes, 1);

    // The one refresh leaves what many would: another changes no caption.
    w.txtNT(1)->setValue(33);
    w.Reset();
    const QString nt = w.pnlNT(1)->Caption(), alpha = w.pnlAlphaTails->Caption(), es = w.pnlesOuter(1)->Caption();
    w.DoRefresh(-1);
    EXPECT_EQ(w.pnlNT(1)->Caption(), nt);
    EXPECT_EQ(w.pnlAlphaTails->Caption(), alpha);
    EXPECT_EQ(w.pnlesOuter(1)->Caption(), es);
    // Shows that the compared caption already held the new sample size; two equal but outdated
    // captions would pass the checks above.
    EXPECT_TRUE(nt.contains("33"));
}

TEST_F(DesignTest, EditGroupNamesFillsTheDialog)
{
    start();
    Design &w = *d;
    w.study().SetGroupNames({"Intervention", "Usual care"});
    w.EditGroupNames();
    auto *dlg = w.FormAs<frmGroupNames>(tw::WindowId::frmGroupNames);
    // Editing the names also requests the window, which leaves state 4 in its slot.
    EXPECT_EQ(w.WindowStates[6], 4);
    EXPECT_EQ(dlg->txtGroupName(1)->text(), "Intervention");
    EXPECT_EQ(dlg->txtGroupName(2)->text(), "Usual care");
}

TEST_F(DesignTest, EditMeanFillsTheDialog)
{
    const QLocale before;
    // The annotation is formatted text, and the C locale fixes its decimal point.
    QLocale::setDefault(QLocale::c());
    start();
    Design &w = *d;
    w.study().SetGroupNames({"Treated", "Comparison"});
    // One decimal for the span box, while the annotation below still shows two, as in 2.50.
    w.txtMRange(1)->setFmtDecDigits(1);
    w.txtMean->setValue(50);
    w.EditMean();
    auto *dlg = w.FormAs<frmSetMean>(tw::WindowId::frmSetMean);
    EXPECT_EQ(w.WindowStates[24], 4);
    // The second group name is the comparison group; the title keeps its capital and the caption
    // inside the dialog uses lower case.
    EXPECT_EQ(dlg->windowTitle(), "Set Comparison group mean and span");
    EXPECT_EQ(dlg->pnlTitle->Caption(), "Enter values for the comparison group");
    // The name of level 2 is put in lower case and given a plural s, which turns the starting name
    // into "level 2s".
    EXPECT_EQ(dlg->pnlSpan->Caption(), "Span of scores for subjects within level 2s");
    EXPECT_TRUE(dlg->pnlAnnotate->Caption().endsWith("is 2.50."));
    EXPECT_DOUBLE_EQ(dlg->txtMean->Value(), 50);
    EXPECT_DOUBLE_EQ(dlg->txtSpan->Value(), 10);
    QLocale::setDefault(before);
}
