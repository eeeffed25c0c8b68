// Every column of the project file pinned: a file written here by hand from
// the format's column list, each value of its own (treated never equal to
// control), opened through the program's Open, and the main window checked
// against the values written, cell by cell. A layout changed in save and
// load alike (two columns swapped) would read an older file wrongly: this
// file stands for an older file.
#include "scenariofixture.h"

#include "variancewindow/varianceforms.h"
#include "composition/windows.h"
#include "scenarios/scenarios.h"

#include <QFile>
#include <QTemporaryDir>

using namespace tw;

namespace {

// One block, rows 1 to 61 of the block, cells after the name in column 0;
// every cell a column list names, in its column: the level rows
//   1 level name, 2 blocked, 3 units treated, 4 units control, 5 blocks,
//   6 ICC, 7 span of means, 8 tau-squared, 9 span of effects, 10 omega,
//   11-15 empty, 16 covariates, 17 R-squared, 18 model, 19 cost treated,
//   20 cost control, 21 cost per block; row 1 also 22 description,
//   23 power x 1000, 24 total cost;
// then the keyed rows, key in column 1 and values from column 2.
const char *const kLevelRows[4] = {
    "Pupils\t0\t21\t17\t3\t0.015\t0.45\t0.0125\t0.55\t0.035\t\t\t\t\t\t1\t0.11\t0\t101.5\t77.25\t4001",
    "Classes\t0\t9\t7\t2\t0.12\t0.34\t0.056\t0.78\t0.09\t\t\t\t\t\t2\t0.22\t1\t1250\t975\t3300",
    "Schools\t0\t6\t5\t4\t0.07\t0.29\t0.045\t0.83\t0.06\t\t\t\t\t\t0\t0.33\t0\t640\t530\t2900",
    "Districts\t1\t13\t11\t12\t0.03\t0.19\t0.025\t0.63\t0.04\t\t\t\t\t\t3\t0.44\t1\t860\t420\t5100",
};

struct KeyedRow {
    int row;
    const char *cells; // from column 1
};
const KeyedRow kKeyedRows[] = {
    {5, "NumLevels\t3"},
    {6, "DataType\t1"},
    {7, "BinaryType\t2"},
    {8, "d\t0.375\t3"},
    {9, "Prev\t0.2154\t4"},
    {10, "P2\t0.39\t2"},
    {11, "OR\t1.8\t1"},
    {12, "RR\t1.36\t2"},
    {13, "RD\t0.1455\t4"},
    {14, "Alpha\t0.025"},
    {15, "Tails\t1"},
    {16, "Powermode\t2"},
    {17, "Costmode\t1"},
    {18, "ICC\t3"},
    {19, "MRange\t2\t10"},
    {20, "TauSq\t4"},
    {21, "DRange\t1"},
    {22, "Omega\t2"},
    {31, "Link N4\t0\t100"},
    {32, "Link N3\t0\t10"},
    {33, "Link N2\t0\t1"},
    {34, "Link N1\t-1\t10"},
    {35, "Link Cost4\t0\t1"},
    {36, "Link Cost3\t0\t100"},
    {37, "Link Cost2\t0\t10"},
    {38, "Link Cost1\t0\t100"},
    {39, "ReqPower\t95"},
    {40, "PowerOption\t2"},
    {41, "MaxCost\t98765"},
    {42, "Cluster Group Names\tCoached\tWaiting"},
    {43, "ICC Metric\t1"},
    {44, "Tau-sq Metric\t1"},
    {45, "Mean\t52.5\t1\t100"},
    {46, "SD\t7.25\t2\t10"},
    {47, "ScenarioNumber\t6"},
    {48, "DType\t1"},
    {50, "Currency\t£\t2"},
    {51, "RandomizedLevel\t3"},
    {52, "Delta\t0.0125"},
    {53, "Font\t3"},
    {54, "Paper\t2"},
    {55, "Show cell counts\t3"},
    {56, "Detail for cell counts\t1"},
    {57, "Iterations for optimal\t20"},
    {58, "Allow low cell counts\t-1"},
    {59, "RSq\t2"},
    {60, "Showspans\t2"},
    {61, "ShowCosts\t1"},
};

// The block's 100 lines; `extra` is row 1's description, power and cost.
QByteArray blockLines(const char *name, const char *extra)
{
    QByteArray out;
    for (int row = 1; row <= 100; ++row) {
        QByteArray line = name;
        if (row <= 4)
            line += QByteArray("\t") + kLevelRows[row - 1] + (row == 1 ? QByteArray("\t") + extra : QByteArray());
        for (const KeyedRow &k : kKeyedRows)
            if (k.row == row)
                line += QByteArray("\t") + k.cells;
        out += line + '\n';
    }
    return out;
}

// A scenario, then the screen's own block, as the program writes them.
QByteArray handWrittenFile()
{
    return QByteArray("Tallwick project 1\n201\t30\n\n") + blockLines("Plan B", " second plan \t734.2\t45678")
           + blockLines("System ABCDE", "System ABCDE\t\t12345");
}

} // namespace

TEST_F(ScenarioTest, AFileWrittenByHandOpensEveryColumnIntoItsPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("by hand.Tallwick"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(handWrittenFile());
    }
    start();
    ASSERT_TRUE(tw::windows(*d).scenarios->OpenFile(path));
    Design &w = *d;

    // Level rows, column by column.
    struct Level {
        const char *name;
        double nt, nc, nb, icc, mRange, tauSq, dRange, omega, q, rsq, model, costT, costC, costB;
    };
    const Level levels[4] = {
        {"Pupils", 21, 17, 3, 0.015, 0.45, 0.0125, 0.55, 0.035, 1, 0.11, 0, 101.5, 77.25, 4001},
        {"Classes", 9, 7, 2, 0.12, 0.34, 0.056, 0.78, 0.09, 2, 0.22, 1, 1250, 975, 3300},
        {"Schools", 6, 5, 4, 0.07, 0.29, 0.045, 0.83, 0.06, 0, 0.33, 0, 640, 530, 2900},
        {"Districts", 13, 11, 12, 0.03, 0.19, 0.025, 0.63, 0.04, 3, 0.44, 1, 860, 420, 5100},
    };
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const Level &l = levels[k - 1];
        EXPECT_EQ(levelNameOf(w.study(), k), l.name);
        EXPECT_EQ(w.txtNT(k)->Value(), l.nt);
        EXPECT_EQ(w.txtNC(k)->Value(), l.nc);
        EXPECT_EQ(w.txtNB(k)->Value(), l.nb);
        EXPECT_EQ(w.txtICC(k)->Value(), l.icc);
        // A means design computes the span of the levels in use from their ICC.
        if (k == 1 || k > 3)
            EXPECT_EQ(w.txtMRange(k)->Value(), l.mRange);
        EXPECT_EQ(w.txtTauSq(k)->Value(), l.tauSq);
        EXPECT_EQ(w.txtDRange(k)->Value(), l.dRange);
        EXPECT_EQ(w.txtOmega(k)->Value(), l.omega);
        EXPECT_EQ(w.txtQ(k)->Value(), l.q);
        EXPECT_EQ(w.txtRsq(k)->Value(), l.rsq);
        EXPECT_EQ(w.txtModel(k)->Value(), l.model);
        EXPECT_EQ(w.txtCostT(k)->Value(), l.costT);
        EXPECT_EQ(w.txtCostC(k)->Value(), l.costC);
        EXPECT_EQ(w.txtCostB(k)->Value(), l.costB);
        // The blocked flags follow the assignment level (3): blocked above it.
        EXPECT_EQ(w.chkMatch(k)->Value(), k > 3 ? 1 : 0);
    }

    // Keyed rows.
    EXPECT_EQ(w.study().var.NumLevels, 3);
    EXPECT_EQ(w.study().var.DataType, 1);
    EXPECT_EQ(w.study().var.BinaryType, 2);
    EXPECT_EQ(w.study().var.DType, 1);
    EXPECT_TRUE(checked(QStringLiteral("popDesign"), QStringLiteral("Mean difference W")));
    const struct {
        NumBox *box;
        double value;
        int decimals;
    } shown[] = {{w.txtd, 0.375, 3},  {w.txtPrev, 0.2154, 4}, {w.txtP2, 0.39, 2},   {w.txtOR, 1.8, 1},
                 {w.txtRR, 1.36, 2},  {w.txtRD, 0.1455, 4},   {w.txtMean, 52.5, 1}, {w.txtSD, 7.25, 2}};
    for (const auto &s : shown) {
        SCOPED_TRACE(s.box->objectName().toStdString());
        // A means design computes its SD from the span; its decimals stay.
        if (s.box != w.txtSD)
            EXPECT_EQ(s.box->Value(), s.value);
        EXPECT_EQ(s.box->FmtDecDigits(), s.decimals);
    }
    EXPECT_EQ(w.txtAlpha->Value(), 0.025);
    EXPECT_EQ(w.txtTails->Value(), 1);
    EXPECT_EQ(w.study().screen.Powermode, 2);
    EXPECT_EQ(w.study().screen.Costmode, 1);
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(w.txtICC(k)->FmtDecDigits(), 3);
        EXPECT_EQ(w.txtMRange(k)->FmtDecDigits(), 2);
        EXPECT_EQ(w.txtTauSq(k)->FmtDecDigits(), 4);
        EXPECT_EQ(w.txtDRange(k)->FmtDecDigits(), 1);
        EXPECT_EQ(w.txtOmega(k)->FmtDecDigits(), 2);
        EXPECT_EQ(w.txtRsq(k)->FmtDecDigits(), 2);
    }
    EXPECT_EQ(w.study().screen.SpanStep, 10);
    EXPECT_EQ(w.study().screen.MeanStep, 100);
    EXPECT_EQ(w.study().screen.SDStep, 10);
    // Link and step rows hold level 4 first.
    EXPECT_EQ(w.study().screen.LinkN, (std::array<bool, 5>{w.study().screen.LinkN[0], true, false, false, false}));
    EXPECT_EQ(w.study().screen.NStep, (std::array<double, 5>{w.study().screen.NStep[0], 10, 1, 10, 100}));
    EXPECT_EQ(w.study().screen.LinkCost, (std::array<bool, 5>{w.study().screen.LinkCost[0], false, false, false, false}));
    EXPECT_EQ(w.study().screen.CostStep, (std::array<double, 5>{w.study().screen.CostStep[0], 100, 10, 100, 1}));
    EXPECT_DOUBLE_EQ(w.study().ReqPower, 0.95);
    EXPECT_TRUE(checked(QStringLiteral("popSetPower"), QStringLiteral("Set power 95")));
    EXPECT_EQ(w.study().engine.PowerOption, 2);
    EXPECT_EQ(w.study().screen.MaxCost, 98765);
    EXPECT_EQ(groupNamesOf(w.study()), (std::array<QString, 2>{"Coached", "Waiting"}));
    EXPECT_EQ(w.study().var.IccMetric, 1);
    EXPECT_EQ(w.study().var.TauSqMetric, 1);
    EXPECT_EQ(w.study().screen.ScenarioNumber, 6);
    EXPECT_EQ(w.study().screen.CurrencySymbol, "£");
    EXPECT_EQ(w.study().screen.CurrencyPosition, 2);
    EXPECT_EQ(w.study().screen.RandomizedLevel, 3);
    EXPECT_EQ(w.FormAs<frmDelta>(tw::WindowId::frmDelta)->txtDelta->Value(), 0.0125);
    EXPECT_EQ(w.study().screen.Font, 3);
    EXPECT_EQ(w.study().screen.Paper, 2);
    EXPECT_EQ(w.study().screen.CountsViewMode, 3);
    EXPECT_EQ(w.study().screen.CountsDetail, 1);
    EXPECT_EQ(w.study().screen.OptimalIterations, 20);
    EXPECT_TRUE(w.study().screen.AllowLowCounts);
    EXPECT_EQ(w.study().screen.Showspans, 2);
    EXPECT_EQ(w.study().screen.ShowCosts, 1);

    // The scenario's row 1: description, power and cost as the list shows them.
    ASSERT_EQ(list().listRows(), 1);
    EXPECT_EQ(listCell(1, 1), "Plan B");
    EXPECT_EQ(listCell(1, 2), " second plan ");
    EXPECT_EQ(listCell(1, 3), "0.734");
    EXPECT_EQ(listCell(1, 4), "45,678");
    EXPECT_TRUE(script.allConsumed());
}
