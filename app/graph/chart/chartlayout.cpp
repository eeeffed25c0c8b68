// The chart's layout: header, footer, legend and axis titles fitted to the
// plot, and the plot to what they leave.
#include "graphchart.h"
#include "charttext.h"

#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace tw::powergraph {

namespace {

// Left edge of a text `width` wide centred on `centre` and kept inside the
// plot's width where it fits there.
double InsidePlot(double centre, double width, const QRectF &plot)
{
    return std::max(plot.left(), std::min(centre - width / 2, plot.right() - width));
}

// Keeps the lines of a text item that fit `height`, the last one kept
// ending in an ellipsis inside `width`; gives the item's height.
double ShortenTo(QGraphicsSimpleTextItem *item, double height, double width)
{
    QStringList lines = item->text().split(QLatin1Char('\n'));
    const double line = item->boundingRect().height() / double(lines.size());
    const qsizetype n = std::max<qsizetype>(1, qsizetype(height / line));
    if (n < lines.size()) {
        lines = lines.mid(0, n);
        const QFontMetricsF fm(item->font());
        const QString ellipsis(QChar(0x2026));
        QString &last = lines.last();
        while (!last.isEmpty() && fm.horizontalAdvance(last + ellipsis) > width)
            last.chop(1);
        last += ellipsis;
        item->setText(lines.join(QLatin1Char('\n')));
    }
    return item->boundingRect().height();
}

} // namespace

void GraphChart::FitTexts(const QRectF &plot, bool both)
{
    const double aw = plot.width();
    m_header->setText(FitLines(ChartLines(m_headerText), m_header->font(), aw).join(QLatin1Char('\n')));
    // The legend's title takes the room its entries take, or more: beside
    // the footer the share of the plot's width that makes the bottom band
    // lowest, alone the plot's width.
    const QFontMetricsF fm(m_legendFont);
    const double gap = fm.height() * 0.6;
    double entries = 0;
    for (const QString &label : m_legendLabels)
        entries = std::max(entries, fm.height() * 2 + gap + fm.horizontalAdvance(label) + 2 * gap);
    const auto fitBottom = [&](double share) {
        const double titleRoom = std::min(std::max(entries, aw * share), aw - 4 * kPad - 2 * gap);
        m_legendTitleItem->setText(FitLines(m_legendTitle, m_legendTitleItem->font(), titleRoom).join(QLatin1Char('\n')));
        const double footerRoom = both ? aw - LegendSize(true).width() - 2 * kPad : aw;
        m_footer->setText(
            FitLines(ChartLines(m_footerText), m_footer->font(), std::max(1.0, footerRoom)).join(QLatin1Char('\n')));
        return std::max(m_footer->boundingRect().height(), LegendSize(true).height());
    };
    double best = 1;
    if (both) {
        double lowest = 0;
        for (double share : {0.2, 0.25, 0.3, 0.35, 0.4, 0.5})
            if (const double band = fitBottom(share); share == 0.2 || band < lowest)
                lowest = band, best = share;
    }
    fitBottom(best);
    FitAxisTitles(plot);
}

void GraphChart::Relayout()
{
    if (m_batch)
        return;
    const QRectF all = m_chart->rect().isEmpty() ? QRectF(QPointF(0, 0), QSizeF(size())) : m_chart->rect();
    // At home the legend shares the bottom with the footer (a column beside
    // it) or stands alone there in a row; elsewhere it lies over the plot and
    // the footer has the bottom to itself.
    const bool home = m_legendShown && m_place == LegendPlace::RightCenter;
    const bool both = home && m_footerShown;
    const int right = kPad + (m_y2->isVisible() ? 4 * kPad : 0);
    // The plot's width is what the axes at its sides leave; the texts are
    // fitted to it, then to the plot they leave in turn: a few passes settle it.
    m_chart->setMargins(QMargins(kPad, kPad, right, kPad));
    m_chart->layout()->invalidate();
    m_chart->layout()->activate();
    QRectF plot = m_chart->plotArea();
    if (plot.width() <= 0 || plot.height() <= 0)
        plot = all.adjusted(kPad, kPad, -kPad, -kPad);
    // The plot keeps a quarter of the chart's height at least, beside what
    // its axes take; header and footer show the lines the rest has room
    // for, and the tooltip holds them all.
    const double room = all.height() - all.height() / 4 - std::max(0.0, all.height() - 2 * kPad - plot.height());
    QSizeF legendSize, footerSize;
    double band = 0, bottom = 0; // the bottom band's texts and its margin
    bool cut = false;
    for (int pass = 0;; ++pass) {
        FitTexts(plot, both);
        double top = m_headerShown ? m_header->boundingRect().height() + 2 * kPad : kPad;
        legendSize = m_legendShown ? LegendSize(both || !home) : QSizeF();
        const auto bandOf = [&] {
            footerSize = m_footerShown ? m_footer->boundingRect().size() : QSizeF();
            return both ? std::max(footerSize.height(), legendSize.height())
                        : home ? legendSize.height() : m_footerShown ? footerSize.height() : 0;
        };
        band = bandOf();
        cut = top + band + 2 * kPad > room;
        if (cut) {
            if (m_headerShown)
                top = ShortenTo(m_header, std::min(top, std::max(room / 2, room - band - 2 * kPad)) - 2 * kPad,
                                plot.width()) +
                      2 * kPad;
            const double allowed = room - top - 2 * kPad;
            if (m_footerShown)
                ShortenTo(m_footer, allowed, m_footer->boundingRect().width());
            if (home && !m_legendTitle.isEmpty() && legendSize.height() > allowed) {
                const QRectF title = m_legendTitleItem->boundingRect();
                ShortenTo(m_legendTitleItem, title.height() - (legendSize.height() - allowed), title.width());
                legendSize = LegendSize(both);
            }
            band = bandOf();
        }
        bottom = band + 2 * kPad;
        // Still moving after four layouts: the texts follow the last one.
        if (pass == 4)
            break;
        m_chart->setMargins(QMargins(kPad, int(top), right, int(bottom)));
        m_chart->layout()->invalidate();
        m_chart->layout()->activate();
        const QRectF now = m_chart->plotArea();
        const bool settled = std::abs(now.width() - plot.width()) < 0.5 && std::abs(now.height() - plot.height()) < 0.5;
        plot = now;
        if (settled)
            break;
    }
    setToolTip(cut ? QStringList{m_headerShown ? m_headerText : QString(), m_footerShown ? m_footerText : QString(),
                                 m_legendShown ? m_legendTitle : QString()}
                         .join(QStringLiteral("\n\n"))
                         .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                         .trimmed()
                   : QString());

    const double centre = all.center().x();
    m_header->setPos(InsidePlot(centre, m_header->boundingRect().width(), plot), kPad);
    const int e = int(plot.left()), aw = int(plot.width());
    const double base = all.bottom() - kPad;
    if (both) {
        const BottomPlaces p = LegendAndFooter(e, aw, int(footerSize.width()), int(legendSize.width()));
        m_footer->setPos(p.footerLeft, base - footerSize.height());
        DrawLegend(QRectF(p.legendLeft, base - legendSize.height(), legendSize.width(), legendSize.height()), true);
    } else {
        if (m_footerShown)
            m_footer->setPos(InsidePlot(centre, footerSize.width(), plot), base - footerSize.height());
        if (home)
            DrawLegend(QRectF(centre - legendSize.width() / 2, base - legendSize.height(), legendSize.width(),
                              legendSize.height()),
                       false);
        else if (m_legendShown)
            DrawLegend(LegendOverPlot(plot, legendSize), true);
    }
    if (m_markerSeries)
        AttachMarker(m_markerSeries, m_markerPoint, PowerStyle(m_markerSeries).colour);
    PositionDetails(m_corner);
}

QRectF GraphChart::LegendOverPlot(const QRectF &plot, const QSizeF &size) const
{
    const double inset = 2 * kPad;
    const double bottom = plot.bottom() - inset - size.height();
    switch (m_place) {
    case LegendPlace::RightBottom: return QRectF(QPointF(plot.right() - inset - size.width(), bottom), size);
    case LegendPlace::LeftBottom: return QRectF(QPointF(plot.left() + inset, bottom), size);
    default: return QRectF(plot.center() - QPointF(size.width() / 2, size.height() / 2), size);
    }
}

} // namespace tw::powergraph
