// A total cost past what the program adds up (2^31) reads as the main window
// shows it wherever a total is shown or written, and a design that fits again
// is shown whole: the main window, the report, the scenario list (on the
// screen and from a saved project), the graph's table, details box and cost
// line, and the saved workbook read back by unzip.
#include "engine/window/computefixture.h"
#include "optimal/windowfixture.h"
#include "../support/xlsxread.h"

#include "composition/windows.h"
#include "graph/chart/graphchart.h"
#include "graphwindow/graphwindow.h"
#include "graphwindow/xplot.h"
#include "reports/model/sections.h"
#include "reports/reports.h"
#include "scenarios/scenarioforms.h"
#include "scenarios/scenarios.h"

#include <QAbstractAxis>
#include <QLineSeries>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QValueAxis>

#include <cstdint>
#include <optional>
#include <set>

using tw::MsgAnswer;

namespace {

constexpr std::int64_t kPerSchool = 123456789; // 16 fit 32 bits, 18 do not

// Grouped by thousands, from the digits.
QString grouped(std::int64_t v)
{
    QString s = QString::number(v);
    for (int at = int(s.size()) - 3; at > 0; at -= 3)
        s.insert(at, QLatin1Char(','));
    return s;
}

// The total of `schools` a group; none past 2^31 - 1.
std::optional<std::int64_t> totalOf(std::int64_t schools)
{
    const std::int64_t t = 2 * schools * kPerSchool;
    return t <= 2147483647LL ? std::optional(t) : std::nullopt;
}

// "A".."Z", "AA".. for a column from 0.
QString columnName(int c)
{
    QString s;
    for (++c; c > 0; c = (c - 1) / 26)
        s.prepend(QChar('A' + (c - 1) % 26));
    return s;
}

} // namespace

class CostShownTest : public ComputeTest {
protected:
    xPlot *plot() { return qobject_cast<xPlot *>(d->loadedForm(tw::WindowId::xPlot)); }
    frmScenarios &list() { return *d->FormAs<frmScenarios>(tw::WindowId::frmScenarios); }
    std::string reportCosts()
    {
        std::string title, text;
        tw::reports::ReportGetCosts(tw::windows(*d).reports->ReadReportInputs(), 1, title, text);
        return text;
    }

    // The graph against the schools: every place it shows a point's cost.
    void checkGraph(const QString &workbook)
    {
        d->XVar = d->txtNT(2);
        tw::windows(*d).graph->MakeGraph(d->XVar, d->SeriesVar, false);
        ASSERT_TRUE(tw::windows(*d).graph->GraphBuilt);
        if (!plot()->CurrChart->CostAxisShown())
            plot()->ToolClick(QStringLiteral("Show cost"));
        ASSERT_TRUE(plot()->CurrChart->CostAxisShown());
        const tw::powergraph::GraphTable &t = tw::windows(*d).graph->Graph.Table;
        auto *table = qobject_cast<frmTable *>(d->loadedForm(tw::WindowId::frmTable));
        script.queueSave(workbook);
        plot()->SaveTable(0);
        ASSERT_TRUE(script.allConsumed());
        const auto sheet = xlsxread::ReadSheet(workbook);
        // Below the caption and an empty row, the table's visible rows.
        const std::vector<bool> hidden = table->HiddenRows();
        int costRow = 3;
        for (int r = 0; r < 14; ++r)
            costRow += hidden[size_t(r)] ? 0 : 1;

        // What the chart draws against the cost axis, point by point.
        std::set<double> drawnAt;
        for (QAbstractSeries *s : plot()->CurrChart->chart()->series()) {
            auto *line = qobject_cast<QLineSeries *>(s);
            bool onCostAxis = false;
            for (QAbstractAxis *a : s->attachedAxes())
                onCostAxis |= a->orientation() == Qt::Vertical && a->alignment() == Qt::AlignRight;
            if (line && onCostAxis)
                for (const QPointF &p : line->points()) {
                    EXPECT_GT(p.y(), 0) << "a cost drawn at " << p.y() << " for " << p.x();
                    drawnAt.insert(p.x());
                }
        }

        int fit = 0, past = 0;
        for (int i = 1; i < t.Cols(); ++i) {
            const std::int64_t schools = std::llround(t.Value(2, i));
            SCOPED_TRACE(testing::Message() << schools << " schools a group");
            const std::optional<std::int64_t> total = totalOf(schools);
            (total ? fit : past)++;
            const QString cell = total ? grouped(*total) : QStringLiteral("n/a");
            EXPECT_EQ(table->vsTable->item(14, i)->text(), cell);
            plot()->ShowPoint(1, i, false);
            EXPECT_TRUE(plot()->CurrChart->DetailsText().endsWith(
                total ? QStringLiteral("\nCost = $") + cell : QStringLiteral("\nCost = n/a")))
                << plot()->CurrChart->DetailsText().toStdString();
            EXPECT_EQ(drawnAt.count(double(schools)), total ? 1u : 0u);
            const xlsxread::Cell &written = sheet.at(columnName(i) + QString::number(costRow));
            EXPECT_EQ(written.text, total ? QString::number(*total) : QStringLiteral("n/a"));
            EXPECT_EQ(written.type == QLatin1String("s"), !total);
        }
        EXPECT_GT(fit, 0);
        EXPECT_GT(past, 0);
        d->SynchForms(tw::WindowId::xPlot, 1);
    }
};

TEST_F(CostShownTest, ACostPastWhatAddsUpIsNotAvailableEverywhereAndWholeAgainAfter)
{
    QTemporaryDir dir;
    FillWorkingDesign(*d, 2, 2, nullptr);
    setCosts(1, 0);
    setCosts(2, double(kPerSchool));
    struct Step {
        int schools;
        const char *caption, *listed;
    } const steps[] = {
        {8, "Cost = $1,975,308,624", "1,975,308,624"},
        {9, "Cost = n/a", "n/a"},
        {8, "Cost = $1,975,308,624", "1,975,308,624"},
    };
    int n = 0;
    for (const Step &s : steps) {
        SCOPED_TRACE(testing::Message() << "step " << ++n << ", " << s.schools << " schools a group");
        setUnits(2, s.schools);
        d->DoRefresh(-1);
        EXPECT_EQ(cost(), QString::fromLatin1(s.caption));
        const std::string report = reportCosts();
        const bool fits = s.schools == 8;
        EXPECT_EQ(report.find("The total cost is not available: the amounts are too large to add up. ") !=
                      std::string::npos,
                  !fits)
            << report;
        EXPECT_EQ(report.find("will total $1,975,308,624") != std::string::npos, fits) << report;
        tw::windows(*d).scenarios->ScenariosAdd();
        EXPECT_EQ(list().cell(list().listRows(), 4), QString::fromLatin1(s.listed));
        checkGraph(dir.filePath(QStringLiteral("table%1.xlsx").arg(n)));
    }

    // The scenarios travel through a project file and come back as listed.
    const QString project = dir.filePath(QStringLiteral("costs.Tallwick"));
    script.queueSave(project);
    script.queueAnswer(MsgAnswer::OK);
    bool saved = false;
    tw::windows(*d).scenarios->FileSave(1, saved);
    ASSERT_TRUE(saved);
    ASSERT_TRUE(tw::windows(*d).scenarios->OpenFile(project));
    ASSERT_EQ(list().listRows(), 3);
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(list().cell(row, 4), QString::fromLatin1(steps[row - 1].listed)) << "row " << row;
    EXPECT_EQ(cost(), QStringLiteral("Cost = $1,975,308,624"));
    EXPECT_TRUE(script.allConsumed());
}

namespace {

// What the cost bar's picture shows: pixels of its fill, and dark pixels of
// anything else (letters) inside its frame.
struct BarPicture {
    int filled = 0, dark = 0, inside = 0;
};
BarPicture pictureOf(tw::CaptionPanel &bar)
{
    const QImage image = bar.grab().toImage();
    BarPicture p;
    const QRect inside = QRect(QPoint(0, 0), image.size() / image.devicePixelRatio()).adjusted(2, 2, -3, -3);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(QPointF(x, y).toPoint() * image.devicePixelRatio());
            ++p.inside;
            if (c == bar.FloodColor())
                ++p.filled;
            else if (qGray(c.rgb()) < 128)
                ++p.dark;
        }
    return p;
}

} // namespace

// The cost bar of a total that could not be added up is no empty bar, which
// would read as the cheapest design: it is empty and says "n/a". The largest
// total that fits fills it to its end.
TEST_F(CostShownTest, TheCostBarOfNoTotalSaysSoAndTheLargestFillsIt)
{
    FillWorkingDesign(*d, 2, 2, nullptr);
    d->ActiveBar1_ToolClick(QStringLiteral("Show cost using graph"));
    d->study().SetMaxCost(2147483647.0);
    setCosts(1, 0);
    setUnits(2, 1);
    struct Step {
        const char *what;
        double treated, control;
        bool available;
    } const steps[] = {
        {"one more than fits", 1073741824, 1073741824, false},
        {"the largest that fits", 1073741823, 1073741824, true},
        {"past it again", 1073741824, 1073741824, false},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        d->txtCostT(2)->setValue(s.treated);
        d->txtCostC(2)->setValue(s.control);
        d->DoRefresh(-1);
        ASSERT_TRUE(d->pnlCostOuter->isVisibleTo(d->pnlCostOuter->window()));
        EXPECT_EQ(cost(), s.available ? QStringLiteral("Cost = $2,147,483,647") : QStringLiteral("Cost = n/a"));
        const BarPicture p = pictureOf(*d->pnlCostBar);
        if (s.available) {
            EXPECT_EQ(p.filled, p.inside);
        } else {
            EXPECT_EQ(p.filled, 0);
            EXPECT_GT(p.dark, 0) << "nothing marks the empty bar";
            EXPECT_EQ(d->pnlCostBar->Caption(), QStringLiteral("n/a"));
        }
    }
}
