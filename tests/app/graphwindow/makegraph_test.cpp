// The graph command's build on a started main window: the checks and their
// messages, the table against the window's own refresh, every input as it
// was, and the chart's picture.
#include "graphfixture.h"

#include "graph/chart/graphchart.h"
#include "graphwindow/xplot.h"

#include <QImage>
#include <QPainter>
#include <QTableWidget>
#include <cmath>
#include <map>

using namespace tw;
using namespace tw::powergraph;

namespace {

// Leaves the graph unbuilt at the start, so a test can first set inputs, ranges or a series and
// then call Build().
class GraphBuild : public CostedDesign {
protected:

    // Every numeric box of the main window by name and level.
    std::map<std::pair<QString, int>, double> Inputs()
    {
        std::map<std::pair<QString, int>, double> out;
        // The search goes down through the whole tree, so the check on window() drops boxes that
        // belong to other windows under the main one. The row index is part of the key because
        // boxes of different levels can share a name.
        for (NumBox *b : d->findChildren<NumBox *>())
            if (b->window() == d.get())
                out[{b->objectName(), Design::RowIndexOf(b)}] = b->Value();
        return out;
    }
    // Takes the inputs as they stand at the call, so a test changes XVar or SeriesVar first.
    void Build() { tw::windows(*d).graph->MakeGraph(d->XVar, d->SeriesVar, false); }
};

TEST_F(GraphBuild, TopLevelUnitsAgainstTheWindowsOwnRefresh)
{
    // Taken before the build so that any input the sweep changes and fails to put back shows up as
    // a difference.
    const auto before = Inputs();
    const double power = d->study().calc.txtPower;
    Build();
    ASSERT_TRUE(tw::windows(*d).graph->GraphBuilt);
    EXPECT_EQ(d->WindowStates[14], 4);
    const int top = d->study().var.NumLevels;
    EXPECT_EQ(d->XVar, d->txtNT(top));
    EXPECT_EQ(Inputs(), before);
    EXPECT_EQ(d->study().calc.txtPower, power);
    EXPECT_TRUE(d->study().DataChanged);

    // Each point's power as the main window computes it at that count.
    const GraphTable &t = tw::windows(*d).graph->Graph.Table;
    const int points = tw::windows(*d).graph->Graph.Sweep.NumIntervals;
    ASSERT_GT(points, 3);
    const double nt = d->txtNT(top)->Value(), nc = d->txtNC(top)->Value();
    // Checks a sample of the points: with 20 points the step is 20 / 6 = 3, giving points 1, 4, 7
    // and so on. The lower limit of 1 keeps the loop moving when there are fewer than six points.
    for (int i = 1; i <= points; i += std::max(1, points / 6)) {
        // Row 2 of the table holds the X value. Both groups get it, since the axis counts units
        // per condition.
        d->txtNT(top)->setValue(t.Value(2, i));
        d->txtNC(top)->setValue(t.Value(2, i));
        d->DoRefresh(0);
        // Compared as text with four decimals, the way the table stores it. Where the main window
        // finds the design invalid, the cell must be empty and not zero.
        if (d->study().calc.xValid == 1)
            EXPECT_EQ(QString::fromStdString(t.Text(4, i)), QString::number(d->study().calc.txtPower, 'f', 4)) << i;
        else
            EXPECT_TRUE(t.Text(4, i).empty());
        // The cost is compared for invalid points too, as it does not depend on the power.
        EXPECT_EQ(t.Value(14, i), d->study().calc.txtCost);
    }
    // The loop wrote to the real inputs, so the counts from before it are put back.
    d->txtNT(top)->setValue(nt);
    d->txtNC(top)->setValue(nc);

    const QString level = levelNameOf(d->study(), top).toLower();
    EXPECT_EQ(plot()->txtHeader[1], QStringLiteral("Power as a function of Number of ") + level);
    EXPECT_TRUE(plot()->txtHeader[2].isEmpty());
    EXPECT_EQ(chart()->XTitle(), QStringLiteral("Number of ") + level + QStringLiteral(" per condition"));
    EXPECT_EQ(chart()->PowerTitle(), QStringLiteral("Power"));
    EXPECT_FALSE(chart()->CostAxisShown());
    EXPECT_FALSE(chart()->LegendShown());
    EXPECT_EQ(plot()->txtFooter[5], QStringLiteral("Two-level clustered design."));
    EXPECT_EQ(chart()->PowerSeriesCount(), 1);
    EXPECT_EQ(chart()->PointCount(1), points);
    // The axis ends 0.0001 beyond the last interval's end.
    EXPECT_DOUBLE_EQ(chart()->XMax(), tw::windows(*d).graph->Graph.Sweep.interval.xEnd + 0.0001);

    auto *table = qobject_cast<frmTable *>(d->loadedForm(tw::WindowId::frmTable));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->windowTitle(), plot()->txtHeader[1]);
    // One column more than there are points: column 0 is hidden, and column i then belongs to
    // point i.
    EXPECT_EQ(table->vsTable->columnCount(), points + 1);
    EXPECT_TRUE(table->vsTable->isColumnHidden(0));
    EXPECT_EQ(table->vsTable->item(0, 1)->text(), QStringLiteral("Table of Power"));
    EXPECT_FALSE(table->vsTable->isRowHidden(4));
    EXPECT_TRUE(table->vsTable->isRowHidden(3));
    EXPECT_FALSE(table->vsTable->isRowHidden(14)); // cost in the table is on at start
    EXPECT_TRUE(script.messages().empty());
}

TEST_F(GraphBuild, InvalidDesignIsRefused)
{
    // Set directly and without a refresh, which would work the flag out again.
    d->study().calc.xValid = 0;
    script.queueAnswer(MsgAnswer::OK);
    Build();
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].text, QStringLiteral("Please modify data and try again.             "));
    EXPECT_EQ(script.messages()[0].title, QStringLiteral("  Create graph"));
    EXPECT_FALSE(tw::windows(*d).graph->GraphBuilt);
    // The refusal comes before the window is opened, so its state is still 0.
    EXPECT_EQ(d->WindowStates[14], 0);
}

TEST_F(GraphBuild, MissingEffectSizeAsksFirst)
{
    d->txtd->setValue(0);
    d->DoRefresh(-1);
    // Forced to valid so that the build gets past the validity check and reaches the question
    // about the effect size.
    d->study().calc.xValid = 1;
    script.queueAnswer(MsgAnswer::No);
    Build();
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].text,
              QStringLiteral("You have not yet entered an effect size. Would you like to proceed anyway?       "));
    EXPECT_EQ(script.messages()[0].buttons, MsgButtons::YesNo);
    // The second button, No, is the default, so pressing Enter does not go ahead without an effect
    // size.
    EXPECT_EQ(script.messages()[0].defaultButton, 2);
    EXPECT_FALSE(tw::windows(*d).graph->GraphBuilt);
    // With d itself on the X axis nothing is asked.
    d->XVar = d->txtd;
    // No answer is queued here, and the message count staying at 1 shows that the build did not
    // ask again.
    Build();
    EXPECT_EQ(script.messages().size(), 1u);
    EXPECT_TRUE(tw::windows(*d).graph->GraphBuilt);
}

TEST_F(GraphBuild, SeriesSameAsXIsDropped)
{
    // The same input in both roles. The build reports it, drops the series and still draws the
    // graph with the X input.
    d->XVar = d->txtICC(2);
    d->SeriesVar = d->txtICC(2);
    script.queueAnswer(MsgAnswer::OK);
    Build();
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].title, QStringLiteral("Please modify the series variable"));
    EXPECT_TRUE(script.messages()[0].text.startsWith(
        QStringLiteral("The Series variable cannot be the same as the X-axis variable.                    \r")));
    EXPECT_EQ(d->SeriesVar, d->txtNone);
    EXPECT_EQ(chart()->PowerSeriesCount(), 1);
    EXPECT_EQ(chart()->XTitle(), QStringLiteral("ICC for ") + levelNameOf(d->study(), 2));
}

TEST_F(GraphBuild, SeriesOfUnitCountsMakeALegendAndCostLines)
{
    const int level = 1;
    // The code is the index under which the values for this input are kept.
    const int code = tw::windows(*d).graph->GraphCode(d->txtNT(level));
    d->SeriesVar = d->txtNT(level);
    // The count is needed twice, here and in slot 0 of the value list on the next line; both say
    // 3.
    tw::windows(*d).graph->Graph.SeriesCount = 3;
    tw::windows(*d).graph->Graph.SeriesValues[size_t(code)] = {3, 10, 20, 40, 0, 0};
    tw::windows(*d).graph->Graph.Tools.ShowCost = true;
    const auto before = Inputs();
    Build();
    // The sweep now runs over two inputs, and both have to be back at their own values.
    EXPECT_EQ(Inputs(), before);
    EXPECT_EQ(chart()->PowerSeriesCount(), 3);
    EXPECT_EQ(chart()->LegendLabels(),
              QStringList({"10 per condition", "20 per condition", "40 per condition"}));
    EXPECT_TRUE(chart()->LegendShown());
    EXPECT_EQ(chart()->LegendTitle(), QStringLiteral("Number of ") + levelNameOf(d->study(), 1).toLower());
    EXPECT_EQ(tw::windows(*d).graph->Graph.CostLinesShown, 3);
    // The words in brackets appear when cost lines share the chart, to tell the two kinds of line
    // apart.
    EXPECT_EQ(chart()->PowerTitle(), QStringLiteral("Power (solid line)"));
    EXPECT_TRUE(chart()->CostAxisShown());
    EXPECT_EQ(chart()->CostStyle(2).pattern, 5);
    // More units per cluster give more power: series 1 ends below series 2.
    EXPECT_TRUE(chart()->LegendReversed());
    // The legend lists the lines from top to bottom as they end on the chart, so the largest count
    // comes first.
    EXPECT_EQ(chart()->LegendOrder(), QStringList({"40 per condition", "20 per condition", "10 per condition"}));
    // With a series the first header line stops after "of"; without one it also names the X input.
    EXPECT_EQ(plot()->txtHeader[1], QStringLiteral("Power as a function of "));
}

TEST_F(GraphBuild, NegativeDReversesTheAxisAndCostScales)
{
    // A negative effect makes the axis run from 0 towards negative values, so the sweep and the
    // chart both have to be reversed.
    d->txtd->setValue(-0.3);
    d->DoRefresh(-1);
    d->XVar = d->txtd;
    Build();
    const XInterval &x = tw::windows(*d).graph->Graph.Sweep.interval;
    EXPECT_TRUE(x.xReverse);
    EXPECT_TRUE(chart()->XReversed());
    EXPECT_LT(chart()->XMin(), 0);
    // The interval ends at 0, and the usual 0.0001 is added to it.
    EXPECT_DOUBLE_EQ(chart()->XMax(), 0.0001);
    EXPECT_EQ(chart()->XTitle(), QStringLiteral("Standard difference (d)"));
    EXPECT_EQ(d->txtd->Value(), -0.3);
    // The largest cost decides the scale of the cost lines.
    double largest = 0;
    for (int i = 1; i <= tw::windows(*d).graph->Graph.Sweep.NumIntervals; ++i)
        largest = std::max(largest, tw::windows(*d).graph->Graph.Table.Value(14, i));
    // The scale changes above 1000, so a largest cost of exactly 1000 keeps the scale of 1.
    EXPECT_EQ(tw::windows(*d).graph->Graph.CostScale, largest > 1000 ? 1000 : 1);
}

// Every X input of every kind of design and outcome draws its table, its
// header and footer, and leaves every input of the window as it was.
TEST_F(GraphBuild, EveryXInputOfEveryDesign)
{
    struct Kind {
        int levels, assigned, outcome;
    } kinds[] = {{2, 2, 1}, {3, 2, 1}, {4, 4, 1}, {3, 3, 2}, {2, 2, 2}};
    int built = 0;
    for (const Kind &k : kinds) {
        ASSERT_TRUE(d->ResetForDesign(k.levels, k.assigned, k.outcome));
        // All the effect inputs are filled whatever the outcome kind, so one set-up serves every
        // design in the list.
        d->txtd->setValue(0.3);
        d->txtOR->setValue(2);
        d->txtPrev->setValue(0.3);
        d->txtRD->setValue(0.1);
        for (int level = 1; level <= d->study().var.NumLevels; ++level) {
            d->txtQ(level)->setValue(1);
            d->txtRsq(level)->setValue(0.2);
            if (level > d->study().var.RandomizedAt)
                d->txtNB(level)->setValue(6);
        }
        d->DoRefresh(-1);
        EXPECT_EQ(d->study().calc.xValid, 1) << k.levels << "/" << k.assigned << "/" << k.outcome;
        for (int code = 1; code < kVarCodes; ++code) {
            // Codes of levels this design does not have are skipped.
            if (LevelOf(code) > d->study().var.NumLevels)
                continue;
            SCOPED_TRACE(testing::Message() << k.levels << "/" << k.assigned << "/" << k.outcome << " code " << code);
            d->XVar = tw::windows(*d).graph->GraphInput(code);
            d->SeriesVar = d->txtNone;
            // Set again for each input, because a build refuses to start while this flag is 0.
            d->study().calc.xValid = 1;
            const auto before = Inputs();
            Build();
            // Fatal, because the checks after it read the header, table and chart that this build
            // should have made.
            ASSERT_TRUE(tw::windows(*d).graph->GraphBuilt);
            EXPECT_EQ(Inputs(), before);
            EXPECT_EQ(plot()->txtHeader[1], QStringLiteral("Power as a function of ") + tw::windows(*d).graph->GetTitleX(d->XVar));
            EXPECT_FALSE(plot()->txtFooter[5].isEmpty());
            EXPECT_FALSE(plot()->txtFooter[1].isEmpty());
            EXPECT_LE(tw::windows(*d).graph->Graph.Sweep.NumIntervals, kMaxPoints);
            EXPECT_EQ(chart()->PointCount(1), tw::windows(*d).graph->Graph.Sweep.NumIntervals);
            ++built;
        }
    }
    // Shows that the skipping above did not leave the loops with little or nothing to do.
    EXPECT_GT(built, 100);
    EXPECT_TRUE(script.messages().empty());
}

// What the picture must show: the scheme's background, the first line's
// colour where its points are, and no line where the design is invalid.
TEST_F(GraphBuild, PictureShowsTheLinesAndTheGaps)
{
    const int top = d->study().var.NumLevels;
    d->XVar = d->txtNT(top);
    // Mode 1 with a range from 1 to 30, so point i stands for i units. It starts at 1 on purpose,
    // to have a point where the design is invalid.
    tw::windows(*d).graph->Graph.XRange[size_t(tw::windows(*d).graph->GraphCode(d->XVar))] = {1, 1, 30};
    Build();
    GraphChart *c = chart();
    QImage image = Picture();
    EXPECT_EQ(image.pixelColor(3, 3), QColor(255, 255, 255));
    // Looks through a 7 by 7 square around the spot and allows each channel to differ by less than
    // 40, since smoothed line edges blend with the background.
    const auto nearColour = [&image](QPointF at, const QColor &want) {
        for (int dx = -3; dx <= 3; ++dx)
            for (int dy = -3; dy <= 3; ++dy) {
                const QColor got = image.pixelColor(int(at.x()) + dx, int(at.y()) + dy);
                if (std::abs(got.red() - want.red()) < 40 && std::abs(got.green() - want.green()) < 40 &&
                    std::abs(got.blue() - want.blue()) < 40)
                    return true;
            }
        return false;
    };
    const QColor line(0, 0, 65);
    ASSERT_FALSE(c->PowerAt(1, 1)); // one unit per group: no degrees of freedom
    // Samples points 3, 8, 13, 18, 23 and 28, which must all have a power because the value is
    // read without a test.
    for (int i = 3; i <= 28; i += 5)
        EXPECT_TRUE(nearColour(c->PixelOf(c->XAt(i), *c->PowerAt(1, i)), line)) << i;
    // A line from the invalid first point drawn as 0 would pass half way up
    // to the second; nothing is drawn there.
    EXPECT_FALSE(nearColour(c->PixelOf((c->XAt(1) + c->XAt(2)) / 2, 0.5 * c->PowerAt(1, 2).value()), line));
    EXPECT_TRUE(c->HeaderShown());
    EXPECT_TRUE(c->MarkerShown());
    // The first point shown is where the line first reaches 0.80.
    const int at = tw::windows(*d).graph->Graph.SelectedPoint;
    ASSERT_GT(at, 1);
    EXPECT_GE(*c->PowerAt(1, at), 0.80);
    EXPECT_LT(c->PowerAt(1, at - 1).value_or(0), 0.80);
    EXPECT_TRUE(c->DetailsText().startsWith(QStringLiteral("Power = ")));
    // Direction 2 moves one point to the right; direction 3, tried next, leaves the point where it
    // is.
    plot()->FindPoint(2);
    EXPECT_EQ(tw::windows(*d).graph->Graph.SelectedPoint, at + 1);
    EXPECT_TRUE(c->DetailsText().contains(QString::number(at + 1) + QStringLiteral(" x 2")));
    plot()->FindPoint(3);
    EXPECT_EQ(tw::windows(*d).graph->Graph.SelectedPoint, at + 1);
    // The point's cells are marked in the table, the others are not.
    auto *table = qobject_cast<frmTable *>(d->loadedForm(tw::WindowId::frmTable));
    EXPECT_EQ(table->vsTable->item(4, at + 1)->background().color(), QColor(255, 255, 192));
    EXPECT_EQ(table->vsTable->item(14, at + 1)->background().color(), QColor(255, 255, 192));
    // Moving on must also clear the mark on the point that was selected before.
    EXPECT_EQ(table->vsTable->item(4, at)->background().color(), QColor(255, 255, 255));
    // A click on a heading row selects nothing.
    emit table->vsTable->cellClicked(1, at);
    EXPECT_EQ(tw::windows(*d).graph->Graph.SelectedPoint, at + 1);
    emit table->vsTable->cellClicked(4, at);
    EXPECT_EQ(tw::windows(*d).graph->Graph.SelectedPoint, at);
    EXPECT_FALSE(c->DetailsRect().isEmpty());

    // Setting the number alone is not enough: the colours are applied by the next call, and the
    // chart is laid out again before it is painted.
    tw::windows(*d).graph->Graph.ColorScheme = 2;
    tw::windows(*d).graph->GraphSetColors();
    c->Relayout();
    // Fills the image with a colour neither scheme check expects, so pixels left from the first
    // picture cannot pass for the second.
    image.fill(Qt::magenta);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read.
        QPainter p(&image);
        c->render(&p);
    }
    // The dark blue that drew the line in the first scheme is the background in this one, so a
    // chart that kept its old colours fails here.
    EXPECT_EQ(image.pixelColor(3, 3), QColor(0, 0, 65));
    EXPECT_TRUE(nearColour(c->PixelOf(c->XAt(10), *c->PowerAt(1, 10)), QColor(255, 255, 153)));
}

} // namespace
