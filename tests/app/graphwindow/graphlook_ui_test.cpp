// What the graph window's look tools change, read off the picture: the
// legend's place, the footer's weight, the toolbar's pictures and states, the
// round ticks of the X axis; the table window's fit and the table that cannot
// fit its screen;
// and the hidden log window of the valid-range scans.
#include "graphfixture.h"

#include "graph/chart/graphchart.h"
#include "graphwindow/frmtest.h"
#include "graphwindow/frmxvar.h"
#include "graphwindow/xplot.h"

#include "forms/commandbar.h"
#include "forms/geometry.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <functional>

using namespace tw;
using namespace tw::powergraph;

namespace {

class GraphLook : public CostedDesign {
protected:
    Tool *tool(const char *band, const char *name)
    {
        return plot()->ActiveBar1->tool(QString::fromLatin1(band), QString::fromLatin1(name));
    }
    void click(const char *name) { plot()->ActiveBar1->click(QString::fromLatin1(name)); }
    void Build() { tw::windows(*d).graph->MakeGraph(d->XVar, d->SeriesVar, false); }
    // Three lines: a series of unit counts of level 1, so the legend shows.
    void BuildWithLegend()
    {
        const int code = tw::windows(*d).graph->GraphCode(d->txtNT(1));
        d->SeriesVar = d->txtNT(1);
        tw::windows(*d).graph->Graph.SeriesCount = 3;
        tw::windows(*d).graph->Graph.SeriesValues[size_t(code)] = {3, 10, 20, 40, 0, 0};
        Build();
        ASSERT_TRUE(chart()->LegendShown());
    }
    // The plot area in pixels, from its corners in data units.
    QRectF Plot()
    {
        GraphChart *c = chart();
        return QRectF(c->PixelOf(c->XMin(), 1), c->PixelOf(c->XMax(), 0)).normalized();
    }
    QToolButton *button(const char *name)
    {
        QToolBar *bar = plot()->ActiveBar1->band(QStringLiteral("Band1"))->toolBar();
        return qobject_cast<QToolButton *>(bar->widgetForAction(tool("Band1", name)->action()));
    }
};

// The legend's paper on a light chart, which no scheme paints and no line's
// edge blends into.
const QColor kLegendBack(255, 255, 232);

struct Found {
    QRect box;
    int count = 0;
};
Found PixelsOf(const QImage &image, const QColor &colour)
{
    Found f;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour) {
                f.box = f.box.united(QRect(x, y, 1, 1));
                ++f.count;
            }
    return f;
}

TEST_F(GraphLook, LegendToolsMoveTheLegend)
{
    BuildWithLegend();
    // The details box, which stands over everything, away from the lower corners.
    click("TopLeft");
    struct Case {
        const char *tool;
        // Where the legend's box must lie, against the plot area and the picture.
        std::function<bool(const QRect &legend, const QRectF &plot, const QSize &picture)> where;
    } cases[] = {
        // Home: beside the footer at the bottom right, below the plot.
        {"Legend right center",
         [](const QRect &l, const QRectF &p, const QSize &s) { return l.top() > p.bottom() && l.left() > s.width() / 2; }},
        {"Legend center",
         [](const QRect &l, const QRectF &p, const QSize &) {
             return l.contains(p.center().toPoint()) && p.contains(QRectF(l));
         }},
        {"Legend right bottom",
         [](const QRect &l, const QRectF &p, const QSize &) {
             return p.contains(QRectF(l)) && l.left() > p.center().x() && l.top() > p.center().y();
         }},
        {"Legend left bottom",
         [](const QRect &l, const QRectF &p, const QSize &) {
             return p.contains(QRectF(l)) && l.right() < p.center().x() && l.top() > p.center().y();
         }},
    };
    for (const Case &c : cases) {
        click(c.tool);
        EXPECT_TRUE(tool("popLegend", c.tool)->Checked()) << c.tool;
        const QImage picture = Picture();
        const Found legend = PixelsOf(picture, kLegendBack);
        // A filled box, not a few stray pixels.
        ASSERT_GT(legend.count, 2000) << c.tool;
        EXPECT_GT(legend.count, legend.box.width() * legend.box.height() / 2) << c.tool;
        EXPECT_TRUE(c.where(legend.box, Plot(), picture.size()))
            << c.tool << " legend " << legend.box.x() << "," << legend.box.y() << " " << legend.box.width() << "x"
            << legend.box.height() << " plot " << Plot().x() << "," << Plot().y() << " " << Plot().width() << "x"
            << Plot().height();
    }
    // The place holds through a new build; hidden, no legend is drawn.
    Build();
    const QRect rebuilt = PixelsOf(Picture(), kLegendBack).box;
    EXPECT_TRUE(cases[3].where(rebuilt, Plot(), QSize(1200, 800)))
        << rebuilt.x() << "," << rebuilt.y() << " " << rebuilt.width() << "x" << rebuilt.height() << " plot "
        << Plot().x() << "," << Plot().y() << " " << Plot().width() << "x" << Plot().height();
    // On the dark scheme the paper is a lighter navy, where its pale lines read.
    click("Colors 2");
    EXPECT_EQ(PixelsOf(Picture(), kLegendBack).count, 0);
    const Found dark = PixelsOf(Picture(), QColor(0, 0, 65).lighter(140));
    EXPECT_GT(dark.count, 2000);
    EXPECT_TRUE(cases[3].where(dark.box, Plot(), QSize(1200, 800)));
    click("Colors 1");
    click("Legend hide");
    EXPECT_EQ(PixelsOf(Picture(), kLegendBack).count, 0);
}

TEST_F(GraphLook, FooterWeightFollowsItsTools)
{
    Build(); // one line: the footer has the bottom to itself
    ASSERT_TRUE(chart()->FooterShown());
    ASSERT_TRUE(tool("popFooter", "Footer normal")->Checked());
    EXPECT_FALSE(chart()->FooterFont().bold());
    // The ink of the lowest strip of the picture, where only the footer stands.
    const auto ink = [this] {
        const QImage p = Picture();
        double sum = 0;
        for (int y = p.height() - 60; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x)
                sum += 255 - qGray(p.pixel(x, y));
        return sum;
    };
    const double normal = ink();
    ASSERT_GT(normal, 0);
    click("Footer bold");
    EXPECT_TRUE(tool("popFooter", "Footer bold")->Checked());
    EXPECT_FALSE(tool("popFooter", "Footer normal")->Checked());
    EXPECT_TRUE(chart()->FooterFont().bold());
    const QString line = chart()->FooterText().split(QLatin1Char('\r')).value(0);
    QFont plain = chart()->FooterFont();
    plain.setBold(false);
    EXPECT_GT(QFontMetricsF(chart()->FooterFont()).horizontalAdvance(line), QFontMetricsF(plain).horizontalAdvance(line));
    const double bold = ink();
    EXPECT_GT(bold, normal * 1.1);
    // The weight stays through a change of size and a new build.
    click("Footer large");
    EXPECT_TRUE(chart()->FooterFont().bold());
    Build();
    EXPECT_TRUE(chart()->FooterFont().bold());
    click("Footer normal");
    EXPECT_FALSE(chart()->FooterFont().bold());
}

TEST_F(GraphLook, ToolbarShowsPicturesAndStates)
{
    Build();
    for (Tool *t : plot()->ActiveBar1->band(QStringLiteral("Band1"))->tools())
        EXPECT_FALSE(t->action()->icon().isNull()) << t->Name().toStdString();
    for (const char *name : {"Up", "Down", "Left", "Right", "TopLeft", "TopRight", "BottomLeft", "BottomRight"})
        EXPECT_EQ(button(name)->toolButtonStyle(), Qt::ToolButtonIconOnly) << name;
    for (const char *name : {"Header show", "Footer show", "Display on", "Show table", "Interactive guide"})
        EXPECT_EQ(button(name)->toolButtonStyle(), Qt::ToolButtonTextBesideIcon) << name;

    const auto image = [this](const char *name) { return tool("Band1", name)->action()->icon().pixmap(20).toImage(); };
    const char *corners[] = {"TopLeft", "TopRight", "BottomLeft", "BottomRight"};
    const auto onlyChecked = [&](const char *chosen) {
        for (const char *c : corners)
            EXPECT_EQ(button(c)->isChecked(), std::string(c) == chosen) << c;
    };
    onlyChecked("BottomRight");
    const QImage chosenBefore = image("BottomRight"), otherBefore = image("TopLeft");
    click("TopLeft");
    onlyChecked("TopLeft");
    EXPECT_EQ(d->LabelCorner, 1);
    // The chosen corner's picture changes to its active one, the old one to its inactive one.
    EXPECT_NE(image("TopLeft"), otherBefore);
    EXPECT_NE(image("BottomRight"), chosenBefore);
    click("BottomRight");
    EXPECT_EQ(image("BottomRight"), chosenBefore);
    EXPECT_EQ(image("TopLeft"), otherBefore);

    for (const char *name : {"Header show", "Footer show"}) {
        EXPECT_TRUE(button(name)->isChecked()) << name;
        const QImage on = image(name);
        click(name);
        EXPECT_FALSE(button(name)->isChecked()) << name;
        EXPECT_NE(image(name), on) << name;
        click(name);
        EXPECT_TRUE(button(name)->isChecked()) << name;
        EXPECT_EQ(image(name), on) << name;
    }
    EXPECT_FALSE(chart()->HeaderText().isEmpty());
}

TEST_F(GraphLook, XAxisTicksAtRoundValues)
{
    const int top = d->study().var.NumLevels;
    struct Case {
        NumBox *x;
        double from, to;
        std::vector<double> ticks;
        QString format;
    } cases[] = {
        // The axis ends 0.0001 past its last point; ten steps at most.
        {d->txtNT(top), 2, 30, {5, 10, 15, 20, 25, 30}, QStringLiteral("%.0f")},
        {d->txtNT(top), 10, 100, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, QStringLiteral("%.0f")},
        {d->txtICC(2), 0.05, 0.25, {0.05, 0.075, 0.1, 0.125, 0.15, 0.175, 0.2, 0.225, 0.25}, QStringLiteral("%.3f")},
        {d->txtICC(2), 0, 0.3, {0, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3}, QStringLiteral("%.2f")},
    };
    for (const Case &c : cases) {
        d->XVar = c.x;
        tw::windows(*d).graph->Graph.XRange[size_t(tw::windows(*d).graph->GraphCode(c.x))] = {1, c.from, c.to};
        Build();
        GraphChart *g = chart();
        ASSERT_GT(g->XTickStep(), 0);
        std::vector<double> got;
        for (double t = g->XTickAnchor(); t <= g->XMax() + 1e-9; t += g->XTickStep())
            if (t >= g->XMin() - 1e-9)
                got.push_back(t);
        ASSERT_EQ(got.size(), c.ticks.size()) << c.from << " " << c.to;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.ticks[i], 1e-9) << c.from << " " << c.to << " tick " << i;
        EXPECT_EQ(g->XLabelFormat(), c.format);
    }
}

TEST_F(GraphLook, TableThatCannotFitItsScreenIsHidden)
{
    Build();
    plot()->ActiveBar1->click(QStringLiteral("Show table"));
    auto *table = qobject_cast<frmTable *>(d->loadedForm(tw::WindowId::frmTable));
    ASSERT_TRUE(table && table->isVisible());
    ASSERT_TRUE(tool("Band1", "Show table")->Checked());
    int rows = 0;
    for (int r = 0; r < table->vsTable->rowCount(); ++r)
        if (!table->vsTable->isRowHidden(r))
            rows += table->vsTable->rowHeight(r);
    // The fit: the visible rows, 300 twips for the grid and 500 for the window.
    const int fitted = toPx(toTwips(rows) + 800);

    table->AvailableArea = [&] { return QRect(0, 0, 1600, fitted + 100); };
    tw::windows(*d).graph->GraphFormatTable();
    EXPECT_TRUE(table->isVisible());
    EXPECT_NEAR(table->height(), fitted, 1);

    table->AvailableArea = [&] { return QRect(0, 0, 1600, fitted - 20); };
    tw::windows(*d).graph->GraphFormatTable();
    EXPECT_FALSE(table->isVisible());
    EXPECT_FALSE(tool("Band1", "Show table")->Checked());
    EXPECT_EQ(d->WindowStates[11], 1);
    EXPECT_TRUE(script.messages().empty());
}

// The grid's visible rows, in pixels.
int VisibleRows(const QTableWidget *grid)
{
    int rows = 0;
    for (int r = 0; r < grid->rowCount(); ++r)
        if (!grid->isRowHidden(r))
            rows += grid->rowHeight(r);
    return rows;
}

TEST_F(GraphLook, TableFitsOnItsOwnResizeAndAgainWhenShownAfterAFailedFit)
{
    Build();
    click("Show table");
    auto *table = qobject_cast<frmTable *>(d->loadedForm(tw::WindowId::frmTable));
    ASSERT_TRUE(table && table->isVisible());
    table->AvailableArea = [] { return QRect(0, 0, 1600, 100000); };
    // The fit: the visible rows and 300 twips for the grid, 500 more for the
    // window; the grid 100 twips narrower than the window.
    const auto fitted = [&] { return toPx(toTwips(VisibleRows(table->vsTable)) + 800); };
    const int before = fitted();

    // A resize by the user: the height snaps back, the grid follows the width.
    table->resize(table->width() + 120, before + 150);
    EXPECT_NEAR(table->height(), before, 1);
    EXPECT_EQ(table->vsTable->width(), table->width() - toPx(100));
    EXPECT_NEAR(table->vsTable->height(), toPx(toTwips(VisibleRows(table->vsTable)) + 300), 1);

    // Too tall for the screen: hidden. The cost rows go while it is hidden.
    table->AvailableArea = [] { return QRect(0, 0, 1600, 60); };
    tw::windows(*d).graph->GraphFormatTable();
    ASSERT_FALSE(table->isVisible());
    ASSERT_FALSE(tool("Band1", "Show table")->Checked());
    click("Show cost in table");
    ASSERT_FALSE(table->isVisible());
    const int fewer = fitted();
    ASSERT_LT(fewer, before - 10);

    // Shown again where it fits: fitted to the rows it has now.
    table->AvailableArea = [] { return QRect(0, 0, 1600, 100000); };
    click("Show table");
    EXPECT_TRUE(table->isVisible());
    EXPECT_TRUE(tool("Band1", "Show table")->Checked());
    EXPECT_NEAR(table->height(), fewer, 1);

    // Still too tall: "Show table" leaves it hidden and unchecked.
    click("Show table");
    ASSERT_FALSE(table->isVisible());
    table->AvailableArea = [] { return QRect(0, 0, 1600, 60); };
    click("Show table");
    EXPECT_FALSE(table->isVisible());
    EXPECT_FALSE(tool("Band1", "Show table")->Checked());
    EXPECT_EQ(d->WindowStates[11], 1);
    EXPECT_TRUE(script.messages().empty());
}

// Costs of a hundred million and more show whole in the table window: each
// cell as the view draws it (its grid line left out) holds its text and the
// view's margins at both sides in the cell's own font, or the tooltip holds
// the text.
TEST_F(GraphLook, TableCellsShowTheirWholeNumbers)
{
    for (int k = 1; k <= d->study().var.NumLevels; ++k) {
        d->txtCostT(k)->setValue(k == 1 ? 100000.0 : 2000000.0);
        d->txtCostC(k)->setValue(k == 1 ? 100000.0 : 2000000.0);
    }
    d->DoRefresh(-1);
    ASSERT_EQ(d->study().calc.xValid, 1);
    Build();
    click("Show table");
    auto *table = qobject_cast<frmTable *>(d->loadedForm(tw::WindowId::frmTable));
    ASSERT_TRUE(table && table->isVisible());
    QTableWidget *g = table->vsTable;
    const int margin = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
    int hundredMillions = 0;
    for (int r = 0; r < g->rowCount(); ++r)
        for (int c = 0; c < g->columnCount(); ++c) {
            const QTableWidgetItem *item = g->item(r, c);
            if (g->isRowHidden(r) || g->isColumnHidden(c) || !item || item->text().isEmpty())
                continue;
            // A cell under a title's span is not drawn.
            const QRect cell = g->visualRect(g->model()->index(r, c));
            if (cell.left() < g->columnViewportPosition(c))
                continue;
            const QFont font = item->data(Qt::FontRole).isValid() ? item->font() : g->font();
            double text = 0;
            for (const QString &line : item->text().split(u'\n'))
                text = std::max(text, QFontMetricsF(font).horizontalAdvance(line));
            if (QString(item->text()).remove(u',').toLongLong() >= 100000000)
                ++hundredMillions;
            if (cell.width() < text + 2 * margin)
                EXPECT_EQ(item->toolTip().toStdString(), item->text().toStdString())
                    << r << "," << c << ": " << cell.width() << " pixels for " << text << " and the margins, in "
                    << font.toString().toStdString();
            else if (c > 0 && item->text().contains(QRegularExpression(QStringLiteral("^[0-9,.]+$"))))
                EXPECT_TRUE(item->toolTip().isEmpty()) << r << "," << c;
        }
    EXPECT_GT(hundredMillions, 0);
}

TEST_F(GraphLook, ScanLogWindowIsFilledAndHidden)
{
    Build();
    ASSERT_EQ(plot()->ScanLogWindow(), nullptr); // no scan yet: units on X
    ASSERT_EQ(d->study().var.NumLevels, 2);
    // The X-range dialog of the level-2 ICC scans it: 0 to 1.02; the one ICC
    // of the design is valid up to 0.99.
    d->XVar = d->txtICC(2);
    auto *dialog = d->FormAs<frmXVar>(tw::WindowId::frmXVar);
    dialog->Init();
    frmTest *log = plot()->ScanLogWindow();
    ASSERT_NE(log, nullptr);
    EXPECT_FALSE(log->isVisible());
    EXPECT_EQ(log->windowTitle(), QStringLiteral("Form3"));
    EXPECT_TRUE(log->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QTableWidget *g = log->VSFlexGrid1;
    ASSERT_EQ(g->rowCount(), 500);
    ASSERT_EQ(g->columnCount(), 5);
    const auto text = [g](int r, int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); };
    for (int i = 0; i <= 102; ++i) {
        EXPECT_EQ(text(i, 0), QString());
        EXPECT_EQ(text(i, 1), QString::number(i));
        EXPECT_EQ(text(i, 2), QString::number(i / 100.0, 'f', 4));
        EXPECT_EQ(text(i, 3) == QStringLiteral("1"), i <= 99) << i << " " << text(i, 3).toStdString();
        EXPECT_EQ(text(i, 4), QString());
    }
    EXPECT_EQ(text(103, 1), QString());
    EXPECT_EQ(dialog->rule().highest, 0.99);

    // A graph of the span of means scans 101 values: the rows beyond keep
    // the ICC scan's lines.
    d->SynchForms(tw::WindowId::frmXVar, 0);
    d->XVar = d->txtMRange(2);
    Build();
    EXPECT_EQ(text(100, 1), QStringLiteral("100"));
    EXPECT_EQ(text(100, 2), QString::number(100 * d->txtSD->Value() / 10, 'f', 4));
    EXPECT_EQ(text(101, 2), QStringLiteral("1.0100"));
    EXPECT_EQ(text(102, 2), QStringLiteral("1.0200"));
    EXPECT_FALSE(log->isVisible());
}

} // namespace
