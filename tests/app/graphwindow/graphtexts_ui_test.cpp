// The chart's own texts read off its scene: the header and the footer
// stay inside the plot's width, the legend stands clear of the footer and an
// axis title too long for its axis takes a second line, every letter kept;
// with the default names and with long names in three scripts.
#include "graphfixture.h"

#include "graph/chart/graphchart.h"
#include "graphwindow/xplot.h"

#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QRegularExpression>

using namespace tw;
using namespace tw::powergraph;

namespace {

// Names as users type them; empty for the program's own.
struct Names {
    const char *what;
    QString level; // each level's name is this with its number
};
const Names kNames[] = {
    {"default", QString()},
    {"latin", QStringLiteral("Primary care practices taking part in the regional trial network")},
    {"accented", QStringLiteral("\u00C9tablissements r\u00E9gionaux de sant\u00E9 publique participant "
                                "\u00E0 l\u2019\u00E9tude")},
    {"chinese", QStringLiteral("\u53C2\u4E0E\u533A\u57DF\u8BD5\u9A8C\u7F51\u7EDC\u7684\u521D\u7EA7\u4FDD"
                               "\u5065\u8BCA\u6240\u548C\u793E\u533A\u536B\u751F\u670D\u52A1\u4E2D\u5FC3"
                               "\u4EE5\u53CA\u53BF\u7EA7\u533B\u9662\u7684\u5168\u79D1\u533B\u751F\u56E2"
                               "\u961F\u548C\u62A4\u7406\u4EBA\u5458\u5171\u540C\u5B8C\u6210\u7684\u968F"
                               "\u673A\u5BF9\u7167\u7814\u7A76\u9879\u76EE\u7EC4")},
};

QString Letters(QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); }

// The lines of a text item as it shows them.
QStringList LinesOf(const QString &shown)
{
    return QString(shown).replace(QChar::LineSeparator, QLatin1Char('\n')).split(QLatin1Char('\n'));
}

class GraphTexts : public CostedDesign {
protected:
    void Name(const Names &n)
    {
        if (n.level.isEmpty())
            return;
        for (int k = 1; k <= d->study().var.NumLevels; ++k)
            d->study().SetLevelName(k, (n.level + QString::number(k)).toStdString());
    }
    // Three lines of the ICC of level 2: the legend's title names the level.
    void BuildWithLegend()
    {
        const int code = tw::windows(*d).graph->GraphCode(d->txtICC(2));
        d->SeriesVar = d->txtICC(2);
        tw::windows(*d).graph->Graph.SeriesCount = 3;
        tw::windows(*d).graph->Graph.SeriesValues[size_t(code)] = {3, 0.01, 0.05, 0.1, 0, 0};
        tw::windows(*d).graph->MakeGraph(d->XVar, d->SeriesVar, false);
        ASSERT_TRUE(chart()->LegendShown());
    }
    // The chart laid out at a size, as the window gives it one.
    void Size(int w, int h)
    {
        chart()->resize(w, h);
        chart()->Relayout();
    }
    QRectF PlotRect() { return chart()->chart()->mapRectToScene(chart()->chart()->plotArea()); }
    // The chart's own text item that shows `text`, whatever its line breaks.
    // A text the chart has no room for shows its first lines, the last
    // ending in an ellipsis.
    QGraphicsSimpleTextItem *SimpleItem(const QString &text)
    {
        QGraphicsSimpleTextItem *shortened = nullptr;
        for (QGraphicsItem *i : chart()->scene()->items())
            if (auto *t = dynamic_cast<QGraphicsSimpleTextItem *>(i); t && t->isVisible()) {
                QString shown = Letters(t->text());
                if (shown == Letters(text))
                    return t;
                if (shown.endsWith(QChar(0x2026)) && shown.size() > 1 && Letters(text).startsWith(shown.chopped(1)))
                    shortened = t;
            }
        return shortened;
    }
    // The axis title item: its letters are the title's, or a shortened
    // title's, which the chart ends in "...".
    QGraphicsTextItem *TitleItem(const QString &title)
    {
        for (QGraphicsItem *i : chart()->scene()->items())
            if (auto *t = dynamic_cast<QGraphicsTextItem *>(i); t && t->isVisible()) {
                const QString shown = Letters(t->toPlainText()).remove(QStringLiteral("..."));
                if (shown.size() > Letters(title).size() / 2 && Letters(title).startsWith(shown))
                    return t;
            }
        return nullptr;
    }
    // The text of the item that lies inside `rect`.
    QString SimpleItemIn(const QRectF &rect)
    {
        for (QGraphicsItem *i : chart()->scene()->items())
            if (auto *t = dynamic_cast<QGraphicsSimpleTextItem *>(i);
                t && t->isVisible() && rect.contains(t->sceneBoundingRect()) && t->text().size() > 1)
                return t->text();
        return {};
    }
    // Each line of the item no wider than the plot by its font, and the item
    // inside the plot's width.
    void ExpectInsidePlot(QGraphicsSimpleTextItem *item, const QString &text, const char *what)
    {
        SCOPED_TRACE(what);
        ASSERT_TRUE(item);
        const QRectF plot = PlotRect();
        const QFontMetricsF fm(item->font());
        for (const QString &line : item->text().split(QLatin1Char('\n')))
            EXPECT_LE(fm.horizontalAdvance(line), plot.width()) << line.toStdString();
        const QRectF r = item->sceneBoundingRect();
        // Positions are whole pixels: one pixel of rounding.
        EXPECT_GE(r.left(), plot.left() - 1) << r.left() << " plot " << plot.left();
        EXPECT_LE(r.right(), plot.right() + 1) << r.right() << " plot " << plot.right();
        EXPECT_GE(r.top(), 0);
        EXPECT_LE(r.bottom(), chart()->height());
        // Where the chart is too small for the texts and the plot, every
        // letter is in the chart's tooltip.
        if (Letters(item->text()) != Letters(text))
            EXPECT_TRUE(Letters(chart()->toolTip()).contains(Letters(text))) << chart()->toolTip().toStdString();
        // The plot keeps a readable height.
        EXPECT_GE(plot.height(), chart()->height() / 5);
    }
};

TEST_F(GraphTexts, HeaderAndFooterStayInsideThePlotsWidth)
{
    for (const Names &n : kNames)
        // The test pictures' size, the slide and the page picture's chart.
        for (const QSize size : {QSize(1200, 800), QSize(960, 688), QSize(576, 496)}) {
            SCOPED_TRACE(std::string(n.what) + " " + std::to_string(size.width()));
            Name(n);
            for (bool legend : {false, true}) {
                SCOPED_TRACE(legend ? "with the legend" : "footer alone");
                if (legend)
                    BuildWithLegend();
                else {
                    d->SeriesVar = d->txtNone;
                    tw::windows(*d).graph->MakeGraph(d->XVar, d->SeriesVar, false);
                }
                Size(size.width(), size.height());
                // With TW_SHOTS set the chart is also written there, to be looked at.
                if (const QString shots = qEnvironmentVariable("TW_SHOTS"); !shots.isEmpty())
                    chart()->grab().save(shots + QStringLiteral("/graph-%1-%2%3.png")
                                                     .arg(QString::fromLatin1(n.what))
                                                     .arg(size.width())
                                                     .arg(legend ? QStringLiteral("-legend") : QString()));
                ASSERT_TRUE(chart()->HeaderShown());
                ASSERT_TRUE(chart()->FooterShown());
                // Every letter of the texts the graph wrote is shown.
                QGraphicsSimpleTextItem *header = SimpleItem(chart()->HeaderText());
                QGraphicsSimpleTextItem *footer = SimpleItem(chart()->FooterText());
                ExpectInsidePlot(header, chart()->HeaderText(), "header");
                ExpectInsidePlot(footer, chart()->FooterText(), "footer");
                if (!header || !footer)
                    continue;
                EXPECT_LT(header->sceneBoundingRect().bottom(), PlotRect().top());
                EXPECT_GT(footer->sceneBoundingRect().top(), PlotRect().bottom());
                if (n.level.isEmpty() && size.width() == 1200)
                    // The program's own names fit on the lines they were written in.
                    EXPECT_EQ(header->text().count(QLatin1Char('\n')), chart()->HeaderText().count(QLatin1Char('\r')));
                if (!legend)
                    continue;
                // The legend's box, found by its title, beside the footer and clear of it.
                QGraphicsSimpleTextItem *title = SimpleItem(chart()->LegendTitle());
                ASSERT_TRUE(title);
                if (Letters(title->text()) != Letters(chart()->LegendTitle()))
                    EXPECT_TRUE(Letters(chart()->toolTip()).contains(Letters(chart()->LegendTitle())));
                auto *box = dynamic_cast<QGraphicsRectItem *>(title->parentItem());
                ASSERT_TRUE(box);
                const QRectF legendRect = box->sceneBoundingRect(), footerRect = footer->sceneBoundingRect();
                EXPECT_FALSE(legendRect.intersects(footerRect))
                    << "legend " << legendRect.x() << "," << legendRect.y() << " " << legendRect.width() << "x"
                    << legendRect.height() << " footer " << footerRect.x() << "," << footerRect.y() << " "
                    << footerRect.width() << "x" << footerRect.height();
                EXPECT_LE(legendRect.right(), chart()->width());
                EXPECT_TRUE(box->sceneBoundingRect().contains(title->sceneBoundingRect()));
                // The details box, over the plot, inside its width too.
                const QRectF details = chart()->DetailsRect();
                ASSERT_FALSE(details.isEmpty());
                EXPECT_GE(details.left(), PlotRect().left() - 1);
                EXPECT_LE(details.right(), PlotRect().right() + 1);
                EXPECT_EQ(Letters(SimpleItemIn(details)), Letters(chart()->DetailsText()));
            }
        }
}

TEST_F(GraphTexts, ALongAxisTitleTakesASecondLineBeforeItIsShortened)
{
    enum Shown { OneLine, TwoLines, Shortened };
    struct Case {
        const Names &names;
        int width;
        Shown shown;
    } cases[] = {
        {kNames[0], 880, OneLine},   {kNames[1], 880, TwoLines},  {kNames[2], 880, TwoLines},
        {kNames[3], 880, TwoLines},  {kNames[1], 1200, OneLine},  {kNames[3], 640, Shortened},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.names.what) + " " + std::to_string(c.width));
        Name(c.names);
        d->SeriesVar = d->txtNone;
        tw::windows(*d).graph->MakeGraph(d->XVar, d->SeriesVar, false);
        // Without header and footer, so a small chart has the height for the plot.
        if (chart()->HeaderShown())
            plot()->ActiveBar1->click(QStringLiteral("Header show"));
        if (chart()->FooterShown())
            plot()->ActiveBar1->click(QStringLiteral("Footer show"));
        ASSERT_FALSE(chart()->HeaderShown() || chart()->FooterShown());
        Size(c.width, 600);
        const QString title = chart()->XTitle();
        QGraphicsTextItem *item = TitleItem(title);
        ASSERT_TRUE(item) << title.toStdString();
        const QString shown = item->toPlainText();
        const QStringList lines = LinesOf(shown);
        const QFontMetricsF fm(item->font());
        const double wide = fm.horizontalAdvance(title), room = PlotRect().width();
        // The case is what the font makes it: a title on one line, wider
        // than its axis, or wider than two.
        EXPECT_EQ(c.shown == OneLine, wide < room - 20) << wide << " on " << room;
        if (c.shown == Shortened)
            EXPECT_GT(wide, 2 * room);
        EXPECT_EQ(lines.size(), c.shown == OneLine ? 1 : 2) << shown.toStdString();
        if (c.shown == Shortened) {
            // The first line whole, the second the rest's beginning with "...".
            ASSERT_EQ(lines.size(), 2);
            EXPECT_TRUE(lines[1].endsWith(QStringLiteral("..."))) << shown.toStdString();
            EXPECT_TRUE(Letters(title).startsWith(Letters(lines.join(QString())).remove(QStringLiteral("..."))));
            EXPECT_GT(fm.horizontalAdvance(lines[0]), room / 2);
        } else {
            EXPECT_EQ(Letters(lines.join(QString())).toStdString(), Letters(title).toStdString());
            EXPECT_FALSE(shown.contains(QStringLiteral("...")));
        }
        for (const QString &line : lines)
            EXPECT_LE(fm.horizontalAdvance(line), room) << line.toStdString();
        const QRectF r = item->sceneBoundingRect();
        EXPECT_GT(r.top(), PlotRect().bottom());
        EXPECT_LE(r.bottom(), chart()->height());
    }
}

TEST_F(GraphTexts, NamesWithMarkupLettersStayLetters)
{
    d->study().SetLevelName(d->study().var.NumLevels, "R&D <b>units</b> & co");
    tw::windows(*d).graph->MakeGraph(d->XVar, d->SeriesVar, false);
    Size(1200, 800);
    const QString title = chart()->XTitle();
    ASSERT_TRUE(title.contains(QStringLiteral("r&d <b>units</b> & co")));
    QGraphicsTextItem *item = TitleItem(title);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->toPlainText(), title);
}

} // namespace
