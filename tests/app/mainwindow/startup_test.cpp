/*
 * Starts the main window under a scripted user and checks what it looks like once loading is over.
 * Form_Load reads the recent-file list first and then shows the wizard, whose dialog is answered
 * by a handler queued in script beforehand, so answers must be queued before the window starts. A
 * path given at start-up is opened instead of showing the wizard, and a path that cannot be opened
 * leads to a message and then the wizard. The recent list lives in QSettings, which outlasts a
 * test, so the tests that write it also remove it.
 */
#include "designfixture.h"

#include "forms/format.h"
#include "forms/geometry.h"
#include "scenarios/scenarioforms.h"

#include <QTableWidget>
#include <QPushButton>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

// Pins the state after a plain start in which the wizard is closed without a choice. Model values,
// menu ticks and visible panes are checked together because they must agree: a changed default
// usually needs several of these lines changed.
TEST_F(DesignTest, DefaultsAfterStartUp)
{
    start();
    Design &w = *d;
    EXPECT_EQ(w.study().var.NumLevels, 2);
    EXPECT_EQ(w.study().var.RandomizedAt, 2);
    EXPECT_EQ(w.study().var.DataType, 1);
    EXPECT_EQ(w.study().var.DType, 2);
    EXPECT_EQ(w.study().var.BinaryType, 0);
    EXPECT_EQ(w.study().var.IccMetric, 1);
    EXPECT_EQ(w.study().var.TauSqMetric, 2);
    EXPECT_EQ(w.study().IccViewMode, 2);
    EXPECT_EQ(w.study().TauViewMode, 2);
    EXPECT_EQ(w.study().screen.CountsViewMode, 2);
    EXPECT_EQ(w.study().screen.Powermode, 2);
    EXPECT_EQ(w.study().screen.Costmode, 1);
    EXPECT_EQ(w.study().engine.PowerOption, 2);
    EXPECT_DOUBLE_EQ(w.study().ReqPower, 0.80);
    EXPECT_DOUBLE_EQ(w.study().screen.MaxCost, 100000);
    // The limit is held in the model and in its box, and both must show the same amount after
    // loading.
    EXPECT_EQ(w.txtMaxCost->wholeValue(), 100000);
    EXPECT_EQ(levelNamesOf(w.study()), (std::array<QString, 4>{"Subjects", "Level 2s", "Level 3s", "Level 4s"}));
    EXPECT_EQ(groupNamesOf(w.study()), (std::array<QString, 2>{"Treated", "Control"}));
    EXPECT_FALSE(w.study().DataChanged);
    EXPECT_FALSE(w.study().BatchMode);
    EXPECT_FALSE(w.FirstActivation);
    EXPECT_TRUE(w.CurrentFile.isEmpty());
    EXPECT_EQ(w.DecFormats, (std::array<QString, 6>{"0", "0.0", "0.00", "0.000", "0.0000", "0.00000"}));
    EXPECT_EQ(w.AlphaLadder, (std::array<double, 4>{0.001, 0.01, 0.05, 0.10}));
    EXPECT_EQ(w.CountCellNumbers, (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_EQ(w.PanelColors[0], tw::RGB(43, 67, 106));
    EXPECT_EQ(w.PanelColors[1], tw::RGB(128, 0, 0));
    EXPECT_DOUBLE_EQ(w.study().screen.MaxSpan, 1000000); // the ICC layout's limit for means
    EXPECT_EQ(w.study().screen.CountsDetail, 3);
    EXPECT_EQ(w.study().screen.OptimalIterations, 30);
    EXPECT_FALSE(w.study().screen.AllowLowCounts);
    EXPECT_EQ(w.study().var.RiskRangeMode, 1);
    EXPECT_TRUE(w.ResetFrames);
    EXPECT_TRUE(w.OptimalRedisplay);
    EXPECT_EQ(w.MdesRefresh, -1);
    EXPECT_EQ(w.study().screen.Font, 3);
    EXPECT_EQ(w.study().screen.Paper, 1);
    EXPECT_EQ(w.study().screen.ShowCosts, 1);
    EXPECT_EQ(w.study().screen.Showspans, 1);
    EXPECT_EQ(w.study().IncludeSpans, 1);
    EXPECT_EQ(w.LabelCorner, 4);
    // XVar and SeriesVar point at a control; txtNone is the one that stands for no variable
    // chosen, so the pointers are compared and not a text.
    EXPECT_EQ(w.XVar, w.txtNone);
    EXPECT_EQ(w.SeriesVar, w.txtNone);
    EXPECT_EQ(w.GraphCostFlag, 0);
    EXPECT_FALSE(w.study().GraphSweep);
    EXPECT_DOUBLE_EQ(w.study().screen.SDStep, 1);
    EXPECT_DOUBLE_EQ(w.study().screen.MeanStep, 1);
    EXPECT_DOUBLE_EQ(w.study().screen.SpanStep, 1);
    // Links and steps are set for all four levels although the design starts with two, so a level
    // added later already has its values.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_TRUE(w.study().screen.LinkN[i]);
        EXPECT_TRUE(w.study().screen.LinkCost[i]);
        EXPECT_DOUBLE_EQ(w.study().screen.CostStep[i], 10);
        EXPECT_DOUBLE_EQ(w.study().screen.NStep[i], 1);
    }
    // The expected symbol and position come from the locale of the machine running the test, so it
    // passes under different regional settings.
    const auto cur = tw::currencyFromLocale(QLocale());
    EXPECT_EQ(w.study().screen.CurrencySymbol, cur.symbol.toStdString());
    EXPECT_EQ(w.study().screen.CurrencyPosition, cur.position);

    // Inputs of the window definition, with the decimals start-up changed.
    struct In {
        tw::NumBox *box;
        double value;
        int decimals;
    };
    for (const In &in : {In{w.txtLevels, 2, 0}, In{w.txtAlpha, 0.05, 3}, In{w.txtTails, 2, 0}, In{w.txtd, 0, 2},
                         In{w.txtPrev, 0.5, 2}, In{w.txtOR, 1, 2}, In{w.txtRR, 1, 2}, In{w.txtRD, 0, 2},
                         In{w.txtP2, 0.5, 2}, In{w.txtMean, 100, 0}}) {
        EXPECT_DOUBLE_EQ(in.box->Value(), in.value) << in.box->objectName().toStdString();
        EXPECT_EQ(in.box->FmtDecDigits(), in.decimals) << in.box->objectName().toStdString();
    }
    // The first refresh derives the level-1 standard deviation from the span 10.
    EXPECT_DOUBLE_EQ(w.txtSD->Value(), 2.5);
    // Even with d at 0 the effect size counts as valid after loading.
    EXPECT_EQ(w.ValidES->wholeValue(), 1);

    EXPECT_EQ(w.ActiveBar1->tool(QStringLiteral("popOptions"), QStringLiteral("gfrmDelta"))->Caption(),
              "Modify limits for risks (currently 0.0010 to 0.9990)");
    // These ticks and the panes below follow the two modes checked above: Powermode 2 goes with
    // the graph tick and pnlPowerOuter, Costmode 1 with the digits tick and pnlCost. In each pair
    // the other pane must be hidden.
    EXPECT_TRUE(w.ActiveBar1->tool(QStringLiteral("Band1"), QStringLiteral("Show power using graph"))->Checked());
    EXPECT_FALSE(w.ActiveBar1->tool(QStringLiteral("Band1"), QStringLiteral("Show power using digits"))->Checked());
    EXPECT_TRUE(w.ActiveBar1->tool(QStringLiteral("Band1"), QStringLiteral("Show cost using digits"))->Checked());
    EXPECT_TRUE(w.pnlPowerOuter->isVisibleTo(&w));
    EXPECT_FALSE(w.pnlPower->isVisibleTo(&w));
    EXPECT_TRUE(w.pnlCost->isVisibleTo(&w));
    EXPECT_FALSE(w.pnlCostOuter->isVisibleTo(&w));
    // The menus must fit a two-level design: level 2 is randomized, level 3 is not offered, no
    // level can be removed, and one can be added.
    EXPECT_TRUE(w.ActiveBar1->tool(QStringLiteral("popRandomize"), QStringLiteral("Randomize Level 2"))->Checked());
    EXPECT_FALSE(w.ActiveBar1->tool(QStringLiteral("popRandomize"), QStringLiteral("Randomize Level 3"))->Visible());
    EXPECT_FALSE(w.ActiveBar1->tool(QStringLiteral("popLevels"), QStringLiteral("Remove a level"))->Enabled());
    EXPECT_TRUE(w.ActiveBar1->tool(QStringLiteral("popLevels"), QStringLiteral("Add a level"))->Enabled());
    EXPECT_EQ(w.ActiveBar1->tool(QStringLiteral("popLinkN1"), QStringLiteral("Unlink N for Level 1"))->Caption(),
              "Set number of subjects for each group separately");
    EXPECT_EQ(w.windowTitle(), "Two-level hierarchical design,  d (total)");
    EXPECT_EQ(w.SSPanel1(10)->Caption(), "Span of\reffects");
    EXPECT_EQ(w.SSPanel1(1)->Caption(), "\rICC");

    // The maximum-cost pane sits on the window, hidden.
    EXPECT_EQ(w.pic(7)->parentWidget(), w.client);
    EXPECT_EQ(tw::Left(w.pic(7)), 10060);
    EXPECT_EQ(tw::Top(w.pic(7)), 6000);
    EXPECT_FALSE(w.pic(7)->isVisibleTo(&w));
    EXPECT_EQ(w.vsFile.Cols(), 30);
    EXPECT_EQ(w.vsFile.Rows(), 1);

    // Window states: main 4, guide shown, wizard shown then closed.
    EXPECT_EQ(w.WindowStates[1], 4);
    EXPECT_EQ(w.WindowStates[12], 4);
    EXPECT_EQ(w.WindowStates[20], 0);
    // Slot 12 is the guide, which stays open, so it is left out. Slot 20 is the wizard and is
    // covered here again as closed.
    for (int n = 2; n <= 25; ++n) {
        if (n != 12) {
            EXPECT_EQ(w.WindowStates[n], 0) << n;
        }
    }
    EXPECT_TRUE(w.ActiveBar1->tool(QStringLiteral("gfrmTips"))->Checked());
    // Comparing the whole list also proves that no other modal dialog came up.
    EXPECT_EQ(script.modalsShown(), std::vector<QString>{QStringLiteral("frmStart")});
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(script.allConsumed());
}

TEST_F(DesignTest, RecentFilesAreReadBeforeTheWizard)
{
    {
        // The inner block destroys the settings object before the window is loaded, so no open
        // group or pending write is left when the list is read.
        QSettings s(QStringLiteral("Tallwick"), QStringLiteral("Tallwick"));
        s.beginGroup(QStringLiteral("Recent"));
        // Removing an empty key inside a group clears the whole group, so entries left by an
        // earlier run cannot fill the gaps this test relies on.
        s.remove(QString());
        // The number in the key has a leading space, and the reader expects exactly that form.
        s.setValue(QStringLiteral(" 0"), QStringLiteral("/data/first.Tallwick"));
        s.setValue(QStringLiteral(" 10"), QStringLiteral("/data/last.Tallwick"));
        s.endGroup();
    }
    d = ComposedDesign();
    // Replaced by an empty function so that a request to end the program does nothing here.
    d->EndProgram = [] {};
    QStringList listed;
    script.queueModal(QStringLiteral("frmStart"), [&](QDialog *dlg) {
        auto *wizard = qobject_cast<frmStart *>(dlg);
        // File rows start at 2. The loop ends at the first row without an item, and a failed cast
        // leaves the list empty, so the comparison below fails without a crash.
        for (int r = 2; wizard && r < wizard->flex->rowCount() && wizard->flex->item(r, 2); ++r)
            listed << wizard->flex->item(r, 2)->text();
        dlg->done(0);
        return 0;
    });
    d->Form_Load();
    EXPECT_EQ(d->flexfiles.TextMatrix(0, 0), "/data/first.Tallwick");
    // Entries keep their stored number: 0 and 10 are filled and the ones between stay empty. The
    // wizard therefore lists the first file and does not reach number 10.
    EXPECT_EQ(d->flexfiles.TextMatrix(5, 0), "");
    EXPECT_EQ(d->flexfiles.TextMatrix(10, 0), "/data/last.Tallwick");
    // The wizard stops at the first empty entry.
    EXPECT_EQ(listed, (QStringList{"/data/first.Tallwick"}));
    QSettings(QStringLiteral("Tallwick"), QStringLiteral("Tallwick")).remove(QStringLiteral("Recent"));
}

TEST_F(DesignTest, CommandLinePathIsTakenWhole)
{
    QTemporaryDir dir;
    // An unquoted path: cutting its first and last character would lose letters.
    const QString path = dir.filePath(QStringLiteral("my trial.Tallwick"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TALLWICK_TEMPLATE), path));
    start(path, /*expectWizard=*/false);
    EXPECT_EQ(d->CurrentFile, path);
    EXPECT_TRUE(script.modalsShown().empty()); // no wizard after a command-line open
    EXPECT_TRUE(script.messages().empty());
    EXPECT_FALSE(d->study().DataChanged);
    EXPECT_EQ(d->WindowStates[12], 4);
    // With a file open the title starts with its path and two spaces, ahead of the design's
    // description.
    EXPECT_TRUE(d->windowTitle().startsWith(path + QStringLiteral("  ")));
}

TEST_F(DesignTest, MissingCommandLineFileIsRefusedWithAMessage)
{
    // The message comes up inside start(), so its answer has to be waiting already.
    script.queueAnswer(tw::MsgAnswer::OK);
    start(QStringLiteral("/no/such/folder/study.Tallwick"));
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].title, "File not opened");
    EXPECT_TRUE(script.messages()[0].text.endsWith(": there is no such file"));
    EXPECT_EQ(script.messages()[0].buttons, tw::MsgButtons::OK);
    EXPECT_TRUE(d->CurrentFile.isEmpty());
    // A refused file leaves the program without a project, so the wizard is shown as in a start
    // without a path.
    EXPECT_EQ(script.modalsShown(), std::vector<QString>{QStringLiteral("frmStart")});
    // A later activation does not try again.
    d->Form_Activate();
    EXPECT_EQ(script.messages().size(), 1u);
}

TEST_F(DesignTest, WizardNewProjectKeepsTheDefaults)
{
    d = ComposedDesign();
    d->EndProgram = [] {};
    script.queueModal(QStringLiteral("frmStart"), [](QDialog *dlg) {
        auto *wizard = qobject_cast<frmStart *>(dlg);
        // The handler does not call done() itself; the OK button has to close the dialog.
        wizard->optStart(1)->click();
        wizard->cmdOK(0)->click();
        return 0;
    });
    d->Form_Load();
    // State 0 must go with an unloaded form and a cleared menu tick; the lines below check both.
    EXPECT_EQ(d->WindowStates[20], 0);
    EXPECT_EQ(d->loadedForm(tw::WindowId::frmStart), nullptr);
    EXPECT_TRUE(d->CurrentFile.isEmpty());
    EXPECT_FALSE(d->ActiveBar1->tool(QStringLiteral("gfrmOpenWizard"))->Checked());
}

TEST_F(DesignTest, WizardOpensARecentFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("recent.Tallwick"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TALLWICK_TEMPLATE), path));
    {
        QSettings s(QStringLiteral("Tallwick"), QStringLiteral("Tallwick"));
        // The same entry as key " 0" in group "Recent". It must be stored before Form_Load, which
        // reads the list ahead of the wizard.
        s.setValue(QStringLiteral("Recent/ 0"), path);
    }
    d = ComposedDesign();
    d->EndProgram = [] {};
    bool opened = false;
    script.queueModal(QStringLiteral("frmStart"), [&](QDialog *dlg) {
        auto *wizard = qobject_cast<frmStart *>(dlg);
        wizard->optStart(2)->click();
        // Read before OK is clicked, while the dialog still exists. Row 2 is the first file row.
        opened = wizard->flex->currentRow() == 2; // the first recent file is chosen
        wizard->cmdOK(0)->click();
        return 1;
    });
    d->Form_Load();
    // Cleared before the checks, so a failing one leaves no entry behind for other tests.
    QSettings(QStringLiteral("Tallwick"), QStringLiteral("Tallwick")).remove(QStringLiteral("Recent"));
    EXPECT_TRUE(opened);
    EXPECT_EQ(d->CurrentFile, path);
    EXPECT_EQ(d->WindowStates[20], 0);
    EXPECT_FALSE(d->study().DataChanged);
}
