// Every input a scenario holds, set to values of its own on the real window,
// comes back exactly: after a restore from the list and after a save and an
// open into a fresh window. The expected values are the ones set here.
#include "scenariofixture.h"

#include "variancewindow/varianceforms.h"
#include "composition/windows.h"
#include "scenarios/scenarios.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <cmath>

using namespace tw;
using namespace tw::scenarios;

namespace {

// One effect measure under test. The outcome selects which half of the inputs apply() treats as
// entered, and disturb() resets the window to the other outcome.
struct Kind {
    const char *tool;
    int outcome; // 1 means, 2 binary
};
// apply() works out the expected type from these names: a means tool ending in W stands for DType
// 1 and any other for 2, "Odds ratio" for BinaryType 1 and any other binary tool for 3. A new
// entry therefore needs those two expressions extended as well.
const Kind kKinds[] = {{"Mean difference W", 1}, {"Mean difference T", 1}, {"Odds ratio", 2}, {"Risk difference", 2}};
// The position plus one is the IccMetric expected after the tool is clicked, so the order matters
// here and in the tau-squared list below. disturb() also relies on there being two entries here
// and three there.
const char *const kIccModes[] = {"Enter ICC", "Enter span for prevalence"};
const char *const kTauModes[] = {"Enter tau-squared", "Enter range of effects", "Enter omega"};

// One box's value and decimals as they should stand.
struct Shown {
    const char *box;
    int level; // -1 for a single box
    double value;
    int decimals; // -1: not compared
    bool derived = false; // computed from the entered inputs, not entered itself
};

// A value as a user types it into a box showing that many decimals.
double typed(double v, int decimals)
{
    // Rounding first means the expected number has no digits beyond those the box shows, so it can
    // be compared exactly afterwards. With three decimals 0.3217 becomes 321.7, then 322, then
    // 0.322.
    const double f = std::pow(10.0, decimals);
    return std::round(v * f) / f;
}

// What the user set, kept apart from what the program reads back.
struct Setting {
    QString name, description;
    int levels = 0, assigned = 0, dataType = 0, dType = 0, binaryType = 0, iccMetric = 0, tauSqMetric = 0;
    std::vector<Shown> boxes;
    std::array<QString, 4> levelNames;
    std::array<QString, 2> groupNames;
    // The level is the index here and in the steps below, so element 0 stays unused; levelNames
    // has four elements and is indexed by level minus one.
    std::array<bool, 5> linkN{}, linkCost{};
    std::array<double, 5> nStep{}, costStep{};
    double spanStep = 0, meanStep = 0, sdStep = 0, reqPower = 0, maxCost = 0, delta = 0;
    int powermode = 0, costmode = 0, powerOption = 0, currencyPosition = 0, font = 0, paper = 0;
    int countsViewMode = 0, countsDetail = 0, iterations = 0, showspans = 0, showCosts = 0;
    bool allowLowCounts = false;
    QString currency;
    // Unlike the entered values, these two are read from the calculation once everything is set.
    // They stand in for the computed boxes, which are not compared one by one.
    int valid = 0;
    double power = 0;
};

// Gives null when the control is missing or is not a number box. apply() reports that as a
// failure, while disturb() and differences() pass over it, so a misspelt box name shows up in
// apply() alone.
NumBox *box(Design &d, const Shown &s)
{
    return qobject_cast<NumBox *>(d.control(QString::fromLatin1(s.box), s.level));
}

} // namespace

// The helpers form one cycle: apply() fills the window and returns what it expects, disturb()
// moves the window away from that, and differences() compares the window with it after a restore
// or an open. A new input has to be added to all three; left out of disturb(), it could pass
// without having been restored at all.
class RoundTripTest : public ScenarioTest {
protected:
    // Puts a design of its own onto the screen; `n` makes every value differ.
    Setting apply(int levels, int assigned, const Kind &kind, int iccMode, int tauMode, int n)
    {
        // The design is reset and cleared before anything is entered, and the entry modes are
        // chosen before the boxes are filled. The result is read last, after the refresh at the
        // end.
        Design &w = *d;
        Setting s;
        s.levels = levels;
        s.assigned = assigned;
        EXPECT_TRUE(w.ResetForDesign(levels, assigned, kind.outcome));
        w.ClearVals();
        w.SetDataType(QString::fromLatin1(kind.tool));
        s.dataType = kind.outcome;
        // The tool decides only the type of its own outcome. The other type is taken as the window
        // holds it at this point, and that value too must come back.
        s.dType = kind.outcome == 1 ? (QString::fromLatin1(kind.tool).endsWith('W') ? 1 : 2) : w.study().var.DType;
        s.binaryType = kind.outcome == 2 ? (QString::fromLatin1(kind.tool) == "Odds ratio" ? 1 : 3) : w.study().var.BinaryType;
        w.ActiveBar1->click(QString::fromLatin1(kIccModes[iccMode]));
        w.ActiveBar1->click(QString::fromLatin1(kTauModes[tauMode]));
        s.iccMetric = iccMode + 1;
        s.tauSqMetric = tauMode + 1;

        // The factor grows by a thousandth per case: 1 for case 0 and 1.035 for case 35. That
        // keeps the inputs close to their base values, so no case drifts into an odd range.
        const double f = 1 + n / 1000.0; // a value of each case's own
        const bool binary = kind.outcome == 2;
        // Which inputs the entry modes compute from the others.
        const bool iccDerived = binary && iccMode == 1, spanDerived = !binary || iccMode == 0;
        // One of the three between-level inputs is entered and the other two follow from it. In
        // mode 1, the range of effects, txtDRange is compared while txtTauSq and txtOmega are
        // marked as computed.
        const bool tauDerived = tauMode != 0, rangeDerived = tauMode != 1, omegaDerived = tauMode != 2;
        const int spanDecimals = binary ? 2 : 3;
        // All four levels are filled even when the design has fewer, so a two-level case also
        // checks that the values of levels 3 and 4 survive.
        for (int k = 1; k <= 4; ++k) {
            const bool linked = k % 2 == 1;
            // Odd levels are linked and get equal counts, even ones are unlinked and get different
            // counts. In case 0, level 1 has 8 and 8, level 2 has 9 and 12. The costs below follow
            // the same pattern, so the values never contradict the link flags.
            const double nt = 7 + k + n % 5, nc = linked ? nt : nt + 3;
            s.levelNames[std::size_t(k - 1)] = QStringLiteral("Lv%1 & \"é\" %2 ").arg(k).arg(n);
            const double top = k == 1 ? 0 : 1; // level 1 has no variance across it
            // The values also depend on the level, so most mix-ups between levels show. In case 10
            // the factor is 1.01, and the ICC of level 3 is 0.0137 * 3 * 1.01 = 0.041511, entered
            // as 0.0415.
            const Shown level[] = {
                {"txtNT", k, nt, -1},
                {"txtNC", k, nc, -1},
                {"txtNB", k, double(k + 1), -1},
                {"txtICC", k, top * typed(0.0137 * k * f, 4), 4, iccDerived},
                {"txtMRange", k, top * typed(0.0731 * k * f, spanDecimals), spanDecimals, spanDerived},
                {"txtTauSq", k, top * typed(0.0213 * k * f, 3), 3, tauDerived},
                {"txtDRange", k, top * typed(0.0912 * k * f, 1), 1, rangeDerived},
                {"txtOmega", k, top * typed(0.0457 * k * f, 2), 2, omegaDerived},
                {"txtQ", k, double(k % 3), -1},
                {"txtRsq", k, typed(0.0311 * k * f, 2), 2},
                // The individuals and the assigned level are sampled at random.
                {"txtModel", k, k == 1 || k == assigned ? 0.0 : double(k % 2), -1},
                {"txtCostT", k, 12.5 * k + n, -1},
                {"txtCostC", k, linked ? 12.5 * k + n : 7.25 * k + n, -1},
                {"txtCostB", k, 333.75 * k, -1},
            };
            for (const Shown &b : level)
                s.boxes.push_back(b);
            s.linkN[std::size_t(k)] = linked;
            s.linkCost[std::size_t(k)] = linked;
            // At each level the step for counts differs from the step for costs, 10 against 100 at
            // level 1 and 100 against 1 at level 2, so that swapping the two would be noticed.
            s.nStep[std::size_t(k)] = k == 1 ? 10 : k == 2 ? 100 : k == 3 ? 1 : 10;
            s.costStep[std::size_t(k)] = k == 1 ? 100 : k == 2 ? 1 : k == 3 ? 10 : 100;
        }
        // The standard deviation counts as computed when the outcome is a mean, so its box is
        // compared for binary outcomes only.
        const Shown single[] = {
            {"txtd", -1, typed(0.3217 * f, 3), 3},     {"txtPrev", -1, typed(0.2371 * f, 3), 3},
            {"txtP2", -1, typed(0.4123 * f, 3), 3},    {"txtOR", -1, typed(1.8731 * f, 2), 2},
            {"txtRR", -1, typed(1.3319 * f, 2), 2},    {"txtRD", -1, typed(0.1173 * f, 3), 3},
            {"txtAlpha", -1, 0.1, -1},                 {"txtTails", -1, 1, -1},
            {"txtMean", -1, typed(47.25 * f, 2), 2},   {"txtSD", -1, typed(3.5 * f, 1), 1, !binary},
        };
        for (const Shown &b : single)
            s.boxes.push_back(b);
        for (const Shown &b : s.boxes) {
            // A missing box fails the test but does not end the loop, so the remaining boxes are
            // still set and one run names all that are missing.
            NumBox *target = box(w, b);
            EXPECT_NE(target, nullptr) << b.box;
            if (!target)
                continue;
            target->setValue(b.value);
            // A box whose decimals are given as -1 keeps its own format, and differences() leaves
            // that format out too.
            if (b.decimals >= 0)
                target->setFmtDecDigits(b.decimals);
        }
        for (int k = 1; k <= 4; ++k) {
            // The names carry an ampersand, quotes, an accented letter and a trailing space, and
            // the group names below add a tab, angle brackets and a leading space. These are what
            // escaping, splitting or trimming would damage, and the comparison is exact.
            w.study().SetLevelName(k, s.levelNames[std::size_t(k - 1)].toStdString());
            w.study().screen.LinkN[std::size_t(k)] = s.linkN[std::size_t(k)];
            w.study().screen.LinkCost[std::size_t(k)] = s.linkCost[std::size_t(k)];
            w.study().screen.NStep[std::size_t(k)] = s.nStep[std::size_t(k)];
            w.study().screen.CostStep[std::size_t(k)] = s.costStep[std::size_t(k)];
        }
        s.groupNames = {QStringLiteral("Kids\t& co %1").arg(n), QStringLiteral(" <b>Ctrl</b> ")};
        w.study().SetGroupNames({s.groupNames[0].toStdString(), s.groupNames[1].toStdString()});
        s.spanStep = !binary && assigned == levels ? 10 : 1;
        s.meanStep = 100, s.sdStep = 10;
        ScreenState &screen = w.study().screen;
        screen.SpanStep = s.spanStep, screen.MeanStep = s.meanStep, screen.SDStep = s.sdStep;
        // Three minus the present value turns 1 into 2 and 2 into 1, so the setting moves away
        // from what the window had. This holds only for settings whose two values are 1 and 2; the
        // power option and currency position below use it as well.
        s.powermode = 3 - screen.Powermode;
        s.costmode = 3 - screen.Costmode;
        w.DisplayPowerMode(s.powermode);
        w.DisplayCostMode(s.costmode);
        // The marks in the menu and the required power are set separately here, and differences()
        // checks both the mark at 85 and the value 0.85.
        w.ActiveBar1->tool(QStringLiteral("popSetPower"), QStringLiteral("Set power 80"))->setChecked(false);
        w.ActiveBar1->tool(QStringLiteral("popSetPower"), QStringLiteral("Set power 85"))->setChecked(true);
        w.study().SetReqPower(s.reqPower = 0.85);
        s.powerOption = w.study().engine.PowerOption = 3 - w.study().engine.PowerOption;
        s.maxCost = 123457 + n;
        w.study().SetMaxCost(s.maxCost);
        // The limit stands in the study and in its own box, and the two are compared separately,
        // so both are set.
        w.txtMaxCost->setValue(s.maxCost);
        s.currency = QStringLiteral("€");
        s.currencyPosition = 3 - screen.CurrencyPosition;
        screen.CurrencySymbol = s.currency.toStdString();
        screen.CurrencyPosition = s.currencyPosition;
        s.delta = 0.0375;
        w.FormAs<frmDelta>(tw::WindowId::frmDelta)->txtDelta->setValue(s.delta);
        s.font = screen.Font = 2;
        s.paper = screen.Paper = 2;
        s.countsViewMode = screen.CountsViewMode = 3;
        s.countsDetail = screen.CountsDetail = 2;
        w.study().SetOptimalIterations(s.iterations = 20);
        w.study().SetAllowLowCounts(s.allowLowCounts = !w.study().screen.AllowLowCounts);
        // Showspans and IncludeSpans are two fields with one expected value; differences()
        // compares both with showspans.
        s.showspans = screen.Showspans = w.study().IncludeSpans = 2;
        s.showCosts = screen.ShowCosts = 2;
        // The entry mode chosen again brings the computed inputs up to date,
        // as an edit of an entered one does.
        w.ActiveBar1->click(QString::fromLatin1(kTauModes[tauMode]));
        w.DoRefresh(-1);
        // The inputs the entry modes compute are judged by the power they give.
        s.valid = w.study().calc.xValid;
        s.power = w.study().calc.txtPower;
        return s;
    }

    // Everything else on the screen, so that a restore must bring it all back.
    void disturb(const Setting &s)
    {
        Design &w = *d;
        ScreenState &screen = w.study().screen;
        // Four levels become two and any other number becomes four, and the outcome changes to the
        // other kind, so neither the level count nor the data type can be right by accident.
        w.ResetForDesign(s.levels == 4 ? 2 : 4, 1, s.dataType == 1 ? 2 : 1);
        // The metrics count from 1 and the lists from 0. For the ICC, metric 1 gives index 1 and
        // metric 2 gives index 0, the other mode. For tau-squared the remainder gives the next
        // mode: 1 to index 1, 2 to index 2, 3 back to index 0.
        w.ActiveBar1->click(QString::fromLatin1(kIccModes[2 - s.iccMetric]));
        w.ActiveBar1->click(QString::fromLatin1(kTauModes[s.tauSqMetric % 3]));
        for (const Shown &b : s.boxes)
            if (NumBox *target = box(w, b)) {
                // Adding one changes the value of every box found, and no decimals is a format
                // that apply() never asks for.
                target->setValue(b.value + 1);
                target->setFmtDecDigits(0);
            }
        for (int k = 1; k <= 4; ++k)
            w.study().SetLevelName(k, std::string(1, char('a' + k - 1)));
        w.study().SetGroupNames({"x", "y"});
        for (std::size_t k = 1; k <= 4; ++k) {
            screen.LinkN[k] = !s.linkN[k];
            screen.LinkCost[k] = !s.linkCost[k];
            // A step of 1000 is one that apply() never sets; it uses 1, 10 and 100.
            screen.NStep[k] = screen.CostStep[k] = 1000;
        }
        screen.SpanStep = screen.MeanStep = screen.SDStep = 1000;
        w.DisplayPowerMode(3 - s.powermode);
        w.DisplayCostMode(3 - s.costmode);
        w.study().SetReqPower(0.5);
        w.study().engine.PowerOption = 3 - s.powerOption;
        w.study().SetMaxCost(5);
        screen.CurrencySymbol = "?";
        screen.CurrencyPosition = 3 - s.currencyPosition;
        w.FormAs<frmDelta>(tw::WindowId::frmDelta)->txtDelta->setValue(0.2);
        // apply() sets each of these to 2 or 3, so 1 differs from all of them.
        screen.Font = screen.Paper = screen.CountsViewMode = screen.CountsDetail = screen.Showspans = w.study().IncludeSpans =
            screen.ShowCosts = 1;
        w.study().SetOptimalIterations(5);
        w.study().SetAllowLowCounts(!s.allowLowCounts);
        w.DoRefresh(-1);
    }

    // What differs from the setting, one line per input; empty when all agree.
    QStringList differences(const Setting &s)
    {
        Design &w = *d;
        QStringList out;
        // Takes any type that has an equality test and that QVariant can turn into text. Numbers
        // are compared without a tolerance, which is why apply() rounds what it enters.
        auto same = [&out](const QString &what, const auto &now, const auto &want) {
            if (!(now == want))
                out << what + QStringLiteral(": ") + QVariant::fromValue(now).toString() + QStringLiteral(" not ")
                           + QVariant::fromValue(want).toString();
        };
        same("xValid", w.study().calc.xValid, s.valid);
        // The power is compared only where the calculation was valid when the values were set. The
        // test counts such cases, so that this comparison cannot drop out unnoticed.
        if (s.valid == 1)
            same("power", w.study().calc.txtPower, s.power);
        same("NumLevels", w.study().var.NumLevels, s.levels);
        same("RandomizedLevel", w.study().screen.RandomizedLevel, s.assigned);
        same("DataType", w.study().var.DataType, s.dataType);
        same("DType", w.study().var.DType, s.dType);
        same("BinaryType", w.study().var.BinaryType, s.binaryType);
        same("IccMetric", w.study().var.IccMetric, s.iccMetric);
        same("TauSqMetric", w.study().var.TauSqMetric, s.tauSqMetric);
        same("ICC mark", checked("popICCView", QString::fromLatin1(kIccModes[s.iccMetric - 1])), true);
        same("tau mark", checked("popTauSqView", QString::fromLatin1(kTauModes[s.tauSqMetric - 1])), true);
        for (const Shown &b : s.boxes) {
            const NumBox *target = box(w, b);
            // For a computed box neither the value nor the decimals are compared; the validity and
            // power above answer for it.
            if (!target || b.derived)
                continue;
            const QString name = QString::fromLatin1(b.box) + (b.level < 0 ? QString() : QString::number(b.level));
            same(name, target->Value(), b.value);
            if (b.decimals >= 0)
                same(name + QStringLiteral(" decimals"), target->FmtDecDigits(), b.decimals);
        }
        for (std::size_t k = 0; k < 4; ++k)
            same(QStringLiteral("LevelNames%1").arg(k), levelNameOf(w.study(), int(k) + 1), s.levelNames[k]);
        same("GroupNames0", groupNameOf(w.study(), 0), s.groupNames[0]);
        same("GroupNames1", groupNameOf(w.study(), 1), s.groupNames[1]);
        for (std::size_t k = 1; k <= 4; ++k) {
            same(QStringLiteral("LinkN%1").arg(k), w.study().screen.LinkN[k], s.linkN[k]);
            same(QStringLiteral("LinkCost%1").arg(k), w.study().screen.LinkCost[k], s.linkCost[k]);
            same(QStringLiteral("NStep%1").arg(k), w.study().screen.NStep[k], s.nStep[k]);
            same(QStringLiteral("CostStep%1").arg(k), w.study().screen.CostStep[k], s.costStep[k]);
        }
        same("SpanStep", w.study().screen.SpanStep, s.spanStep);
        same("MeanStep", w.study().screen.MeanStep, s.meanStep);
        same("SDStep", w.study().screen.SDStep, s.sdStep);
        same("Powermode", w.study().screen.Powermode, s.powermode);
        same("Costmode", w.study().screen.Costmode, s.costmode);
        same("ReqPower", w.study().ReqPower, s.reqPower);
        same("power mark", checked("popSetPower", "Set power 85"), true);
        same("PowerOption", w.study().engine.PowerOption, s.powerOption);
        same("MaxCost", w.study().screen.MaxCost, s.maxCost);
        same("txtMaxCost", w.txtMaxCost->Value(), s.maxCost);
        same("CurrencySymbol", QString::fromStdString(w.study().screen.CurrencySymbol), s.currency);
        same("CurrencyPosition", w.study().screen.CurrencyPosition, s.currencyPosition);
        same("Delta", w.FormAs<frmDelta>(tw::WindowId::frmDelta)->txtDelta->Value(), s.delta);
        same("Font", w.study().screen.Font, s.font);
        same("Paper", w.study().screen.Paper, s.paper);
        same("CountsViewMode", w.study().screen.CountsViewMode, s.countsViewMode);
        same("CountsDetail", w.study().screen.CountsDetail, s.countsDetail);
        same("OptimalIterations", w.study().screen.OptimalIterations, s.iterations);
        same("AllowLowCounts", w.study().screen.AllowLowCounts, s.allowLowCounts);
        same("Showspans", w.study().screen.Showspans, s.showspans);
        same("IncludeSpans", w.study().IncludeSpans, s.showspans);
        same("ShowCosts", w.study().screen.ShowCosts, s.showCosts);
        return out;
    }

    // The one row of the list that bears the name, 0 when none does.
    int listRowOf(const QString &name)
    {
        // List rows start at 1, which leaves 0 free to mean that the name was not found.
        for (int r = 1; r <= list().listRows(); ++r)
            if (listCell(r, 1) == name)
                return r;
        return 0;
    }
};

// Two, three and four levels with each possible assigned level make 2 + 3 + 4 = 9 designs, and
// four measures make 36 cases. Each is set, added, named, disturbed and restored in the same
// window; then all are saved together, opened in a new window and restored once more.
TEST_F(RoundTripTest, EveryInputComesBackFromTheListAndFromTheFile)
{
    QTemporaryDir dir;
    start();
    std::vector<Setting> saved;
    int n = 0, valid = 0;
    for (int levels = 2; levels <= 4; ++levels)
        for (int assigned = 1; assigned <= levels; ++assigned)
            for (const Kind &k : kKinds) {
                // The span entry is one of risks: binary outcomes only.
                const int iccMode = k.outcome == 2 ? (n / 4 + n) % 2 : 0, tauMode = (n / 2) % 3;
                SCOPED_TRACE(testing::Message() << levels << " levels, assigned at " << assigned << ", " << k.tool
                                                << ", " << kIccModes[iccMode] << ", " << kTauModes[tauMode]);
                Setting s = apply(levels, assigned, k, iccMode, tauMode, n);
                // Checked before anything is stored, so that a setting the window did not take is
                // reported here and not mistaken for a fault of the restore.
                EXPECT_EQ(differences(s).join(QStringLiteral("; ")).toStdString(), "") << "as set";
                // Add from the list, then a name and description of its own.
                frmScenarios &l = list();
                l.cmdScenarios(0)->click();
                // The added scenario is expected in the last row; the row is selected explicitly
                // because the name dialog and the restore act on the selection.
                const int row = l.listRows();
                ASSERT_GT(row, 0);
                l.selectListRows(row, row);
                l.cmdScenarios(3)->click();
                auto *dlg = d->FormAs<frmScenariosName>(tw::WindowId::frmScenariosName);
                s.name = QStringLiteral("Case %1 «%2»").arg(n).arg(QString::fromLatin1(k.tool));
                s.description = QStringLiteral("  levels %1 at %2  ").arg(levels).arg(assigned);
                dlg->txtScenariosName->setText(s.name);
                dlg->txtScenariosDesc->setText(s.description);
                dlg->cmdScenarioNameOk(0)->click();
                ASSERT_EQ(listCell(row, 1), s.name);
                // Without this step the window would still hold the values just set, and a restore
                // that did nothing would pass.
                disturb(s);
                l.selectListRows(row, row);
                l.cmdScenarios(1)->click();
                EXPECT_EQ(differences(s).join(QStringLiteral("; ")).toStdString(), "") << "restored";
                valid += s.valid == 1;
                saved.push_back(s);
                ++n;
            }
    EXPECT_GT(valid, 0); // some cases compare a power too
    // The last one stays on the screen; all travel through a file.
    const QString path = dir.filePath(QStringLiteral("all.Tallwick"));
    // The file name and the answer to the message are queued beforehand, because both dialogs come
    // up inside FileSave.
    script.queueSave(path);
    script.queueAnswer(MsgAnswer::OK);
    bool ok = false;
    tw::windows(*d).scenarios->FileSave(1, ok);
    ASSERT_TRUE(ok);
    // The last case was restored just before saving, so it is what the window shows: four levels
    // assigned at 4, risk difference, span and omega entered. Opening the file must bring it back
    // without a row being chosen.
    const Setting onScreen = saved.back();
    // The old window is destroyed before the new one starts, so the values can come only from the
    // file.
    d.reset();
    start();
    ASSERT_TRUE(tw::windows(*d).scenarios->OpenFile(path));
    EXPECT_EQ(differences(onScreen).join(QStringLiteral("; ")).toStdString(), "") << "opened";
    ASSERT_EQ(list().listRows(), int(saved.size()));
    for (const Setting &s : saved) {
        SCOPED_TRACE(s.name.toStdString());
        // Looked up by name and not by position; the case number in the name makes each one
        // unique.
        const int row = listRowOf(s.name);
        // Stops here when the name is missing, since row 0 would give a grid row of -99 below. A
        // scenario takes 100 grid rows with its description in the first: list row 1 is at grid
        // row 1, list row 3 at 201.
        ASSERT_GT(row, 0);
        // The description is kept as the list shows it: trimmed.
        EXPECT_EQ(d->vsFile.TextMatrix(1 + 100 * (row - 1), ColDescription), s.description.trimmed());
        disturb(s);
        list().selectListRows(row, row);
        list().cmdScenarios(1)->click();
        EXPECT_EQ(differences(s).join(QStringLiteral("; ")).toStdString(), "") << "restored after opening";
    }
    EXPECT_TRUE(script.allConsumed());
}

// A setting chosen with its own tool is what a scenario keeps: after the
// other choice, restoring the scenario marks the chosen tool again, and the
// grid's spinners follow the restored links.
TEST_F(RoundTripTest, ChoicesMadeWithTheirToolsComeBackWithTheScenario)
{
    // Two tools that exclude each other. The texts are the tool names to click and also the names
    // under which the marks are looked up in the band.
    struct Choice {
        const char *band; // empty for a tool of the level rows' bands
        const char *chosen, *other;
    };
    const Choice choices[] = {
        {"", "Increment Level 2 by 100", "Increment Level 2 by 1"},
        {"", "Increment Level 3 cost by 1", "Increment Level 3 cost by 100"},
        {"", "Unlink N for Level 2", "Link N for Level 2"},
        {"", "Unlink cost for Level 1", "Link cost for Level 1"},
        {"popMean", "Change mean by 10", "Change mean by 1"},
        {"popSD", "Change SD by 10", "Change SD by 1"},
        {"popCountsView", "Counts Schematic always on", "Counts Schematic always off"},
        {"popCountsView", "Level of detail - None", "Level of detail - Full"},
        {"", "Show power using digits", "Show power using graph"},
        {"", "Show cost using graph", "Show cost using digits"},
    };
    start();
    // All choices are made first and kept in a single scenario, so one restore has to bring all of
    // them back together.
    for (const Choice &c : choices)
        d->ActiveBar1->click(QString::fromLatin1(c.chosen));
    frmScenarios &l = list();
    l.cmdScenarios(0)->click();
    const int row = l.listRows();
    ASSERT_GT(row, 0);
    for (const Choice &c : choices) {
        d->ActiveBar1->click(QString::fromLatin1(c.other));
        // The mark must really have moved to the other tool; otherwise finding the chosen one
        // marked after the restore would prove nothing.
        ASSERT_TRUE(checked(QString::fromLatin1(c.band), QString::fromLatin1(c.other))) << c.other;
    }
    // The last choice made for the counts of level 2 was to link them, so the spinner is hidden
    // now and its return below is the work of the restore.
    ASSERT_TRUE(d->spnNT(2)->isHidden());
    l.selectListRows(row, row);
    l.cmdScenarios(1)->click();
    for (const Choice &c : choices) {
        EXPECT_TRUE(checked(QString::fromLatin1(c.band), QString::fromLatin1(c.chosen))) << c.chosen;
        EXPECT_FALSE(checked(QString::fromLatin1(c.band), QString::fromLatin1(c.other))) << c.other;
    }
    // Unlinked pairs show their treated-group spinner, linked ones do not.
    EXPECT_FALSE(d->spnNT(2)->isHidden());
    EXPECT_FALSE(d->spnCostT(1)->isHidden());
    // No choice touches the count link of level 1, only its cost link. Its count spinner must stay
    // hidden, which shows that levels, and counts and costs, are followed separately.
    EXPECT_TRUE(d->spnNT(1)->isHidden());
    EXPECT_TRUE(script.allConsumed());
}
