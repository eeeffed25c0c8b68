/*
 * Draws power curves and optional cost curves on one Qt chart, with its own header, footer,
 * legend, point marker and details box as graphics items on that chart. The line setters append,
 * so a new graph starts with ClearGroups; legend names and scheme styles go to the lines present
 * at that moment and therefore come after the data. Changes of text, font or legend end in
 * Relayout, which wraps the texts, draws the legend anew and puts marker and details box back on
 * the plot; while m_batch is set it returns at once. Series and points are numbered from 1, and
 * marker series 0 means no selection.
 */
#include "graphchart.h"
#include "charttext.h"

#include "graph/model/axisticks.h"

#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace tw::powergraph {

namespace {

QColor ToColor(const Rgb &c) { return QColor(c.r, c.g, c.b); }

// Line pattern codes: 1 none, 2 solid, 5 dotted; 3, 6 and 7 the dashes that
// tell the black-and-white lines apart.
Qt::PenStyle PenOf(int pattern)
{
    switch (pattern) {
    case 1: return Qt::NoPen;
    case 3: return Qt::DashLine;
    case 5: return Qt::DotLine;
    case 6: return Qt::DashDotLine;
    case 7: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

// The legend's paper: pale ivory on a light chart, a lighter shade of the
// background on a dark one, so its box stands out over the plot and the
// scheme's own lines and text read on it.
const QColor kLegendPaper(255, 255, 232);
QColor LegendPaper(const QColor &background)
{
    return qGray(background.rgb()) < 128 ? background.lighter(140) : kLegendPaper;
}
constexpr int kLegendBorder = 4;
constexpr int kDetailsOffset = 40;

} // namespace

GraphChart::GraphChart(QWidget *parent) : QChartView(parent)
{
    m_chart = new QChart;
    m_chart->setAnimationOptions(QChart::NoAnimation);
    // Qt's own legend is switched off because DrawLegend draws one with line samples, a title and
    // a reversible order.
    m_chart->legend()->detachFromChart();
    m_chart->legend()->hide();
    // The chart takes the size its window gives it: its minimum would follow
    // the room its texts take, which lines wrapped in a small chart make large,
    // and the view would keep the window from making it smaller again.
    m_chart->setMinimumSize(QSizeF(0, 0));
    setChart(m_chart);
    setRenderHint(QPainter::Antialiasing);
    m_x = new QValueAxis;
    m_y = new QValueAxis;
    m_y2 = new QValueAxis;
    m_chart->addAxis(m_x, Qt::AlignBottom);
    m_chart->addAxis(m_y, Qt::AlignLeft);
    m_chart->addAxis(m_y2, Qt::AlignRight);
    // Power is a proportion, so this range stays fixed; PositionDetails relies on it when it
    // mirrors a corner with 1 - power.
    m_y->setRange(0, 1);
    m_y2->hide();
    m_header = new QGraphicsSimpleTextItem(m_chart);
    m_footer = new QGraphicsSimpleTextItem(m_chart);
    m_header->hide();
    m_footer->hide();
    m_legendBox = new QGraphicsRectItem(m_chart);
    m_legendBox->setPen(QPen(m_legendInk, kLegendBorder));
    m_legendBox->setBrush(kLegendPaper);
    // Stacking order over the plot: legend 10, marker 20, details box 21.
    m_legendBox->setZValue(10);
    m_legendBox->hide();
    // The title and the entries are children of the box, so hiding the box hides the whole legend.
    m_legendTitleItem = new QGraphicsSimpleTextItem(m_legendBox);
    m_legendTitleItem->setBrush(m_legendInk);
    m_legendTitleItem->hide();
}

void GraphChart::ClearGroups()
{
    for (std::vector<Line> *group : {&m_power, &m_cost})
        for (Line &l : *group)
            for (QLineSeries *s : l.segments) {
                // removeSeries hands ownership back to the caller, so the series must be deleted
                // here. The vectors are cleared afterwards because they still hold the dead
                // pointers.
                m_chart->removeSeries(s);
                delete s;
            }
    m_power.clear();
    m_cost.clear();
}

void GraphChart::BuildLine(Line &line, const ChartLine &points, QValueAxis *y)
{
    // The points are kept whole, gaps included, beside the drawn pieces, so point numbers do not
    // shift. Values 0.2, none, 0.5, 0.6 give two series, of one and two points, while point 3 is
    // still 0.5.
    line.points = points;
    QLineSeries *current = nullptr;
    for (const ChartPoint &p : points) {
        if (!p.y) {
            current = nullptr; // a gap: the next valid point starts a new piece
            continue;
        }
        if (!current) {
            current = new QLineSeries;
            line.segments.push_back(current);
        }
        current->append(p.x, *p.y);
    }
    for (QLineSeries *s : line.segments) {
        // An axis can be attached only to a series that is already on the chart, so addSeries
        // comes first.
        m_chart->addSeries(s);
        s->attachAxis(m_x);
        s->attachAxis(y);
    }
}

void GraphChart::SetPowerLines(const std::vector<ChartLine> &lines)
{
    for (const ChartLine &l : lines) {
        // The line is put in the vector before it is filled, so that its record of the series is
        // the one kept. The reference from back() must not outlive this round, since the next
        // emplace_back may move the elements.
        m_power.emplace_back();
        BuildLine(m_power.back(), l, m_y);
    }
}

void GraphChart::SetCostLines(const std::vector<ChartLine> &lines)
{
    for (const ChartLine &l : lines) {
        m_cost.emplace_back();
        BuildLine(m_cost.back(), l, m_y2);
    }
}

int GraphChart::PointCount(int series) const
{
    return series >= 1 && series <= PowerSeriesCount() ? static_cast<int>(m_power[size_t(series - 1)].points.size()) : 0;
}

std::optional<double> GraphChart::PowerAt(int series, int point) const
{
    // An unknown series has a point count of 0, so this test turns it away as well. An empty
    // result therefore means either a number out of range or a gap in the line.
    if (point < 1 || point > PointCount(series))
        return std::nullopt;
    return m_power[size_t(series - 1)].points[size_t(point - 1)].y;
}

double GraphChart::XAt(int point) const
{
    if (m_power.empty() || point < 1 || point > PointCount(1))
        return 0;
    // The x values are read from the first line for any series, so the power lines must share
    // their x values point by point.
    return m_power[0].points[size_t(point - 1)].x;
}

void GraphChart::SetXAxis(double min, double max, bool reverse)
{
    // Fixed ticks while the range changes: the last graph's step over a
    // wider range would lay out a tick for every step.
    m_x->setTickType(QValueAxis::TicksFixed);
    m_x->setRange(min, max);
    m_x->setReverse(reverse);
    const AxisTicks ticks = RoundTicks(min, max);
    if (ticks.step > 0 && !ticks.values.empty()) {
        // Anchor and interval are set before the switch to dynamic ticks, so the axis never lays
        // out the new range with the old step.
        m_x->setTickAnchor(ticks.values.front());
        m_x->setTickInterval(ticks.step);
        // With 2 decimals the format becomes "%.2f".
        m_x->setLabelFormat(QStringLiteral("%.%1f").arg(ticks.decimals));
        m_x->setTickType(QValueAxis::TicksDynamic);
    } else {
        // Without a usable step the axis stays on fixed ticks, and an empty format leaves the
        // labels to Qt.
        m_x->setLabelFormat(QString());
    }
}

double GraphChart::XTickAnchor() const { return m_x->tickAnchor(); }
// A step of 0 tells the caller that the axis is on fixed ticks.
double GraphChart::XTickStep() const { return m_x->tickType() == QValueAxis::TicksDynamic ? m_x->tickInterval() : 0; }
QString GraphChart::XLabelFormat() const { return m_x->labelFormat(); }

double GraphChart::XMin() const { return m_x->min(); }
double GraphChart::XMax() const { return m_x->max(); }
bool GraphChart::XReversed() const { return m_x->isReverse(); }

void GraphChart::SetAxisTitles(const QString &x, const QString &power)
{
    m_xTitle = x;
    m_powerTitle = power;
    // Relayout fits the titles again, but it does nothing during a batch; this call sets them in
    // that case too.
    FitAxisTitles(m_chart->plotArea());
    Relayout();
}

void GraphChart::FitAxisTitles(const QRectF &plot)
{
    // Each title runs along its own axis, so the horizontal one is fitted to the plot's width and
    // the vertical ones to its height. FitTexts calls this in each layout pass, as the plot
    // changes size.
    m_x->setTitleText(AxisTitleMarkup(m_xTitle, m_x->titleFont(), plot.width()));
    m_y->setTitleText(AxisTitleMarkup(m_powerTitle, m_y->titleFont(), plot.height()));
    m_y2->setTitleText(AxisTitleMarkup(m_costTitle, m_y2->titleFont(), plot.height()));
}

void GraphChart::SetCostAxis(bool shown, const std::optional<QString> &title)
{
    // No title means the old one stays; an empty string clears it.
    if (title) {
        m_costTitle = *title;
        m_y2->setTitleText(AxisTitleMarkup(m_costTitle, m_y2->titleFont(), m_chart->plotArea().height()));
    }
    m_y2->setVisible(shown);
    if (shown) {
        double top = 0;
        for (const Line &l : m_cost)
            for (const ChartPoint &p : l.points)
                if (p.y)
                    top = std::max(top, *p.y);
        // Leaves 5 percent above the highest cost before the range is rounded: a top of 200 gives
        // 0 to 210. With no positive cost the range is 0 to 1, as an axis from 0 to 0 could not be
        // drawn.
        m_y2->setRange(0, top > 0 ? top * 1.05 : 1);
        m_y2->applyNiceNumbers();
        // A shown axis measures its labels anew in the fonts it has.
        QFont f = m_y2->labelsFont();
        // Setting an equal font changes nothing, hence the detour through the default font.
        m_y2->setLabelsFont(QFont());
        m_y2->setLabelsFont(f);
    }
}

QString GraphChart::XTitle() const { return m_xTitle; }
QString GraphChart::PowerTitle() const { return m_powerTitle; }
QString GraphChart::CostTitle() const { return m_costTitle; }
bool GraphChart::CostAxisShown() const { return m_y2->isVisible(); }

namespace {

// A text item of the chart's own, with the text and state the chart keeps of it.
void PutText(QGraphicsSimpleTextItem *item, QString &keptText, bool &keptShown, const QString &text, bool shown)
{
    // The text is kept as given because each layout wraps it afresh; reading it back from the item
    // would carry over the line breaks of an earlier width.
    keptText = text;
    keptShown = shown;
    item->setText(ChartLines(text));
    item->setVisible(shown);
}

} // namespace

void GraphChart::SetHeader(const QString &text, bool shown)
{
    PutText(m_header, m_headerText, m_headerShown, text, shown);
    Relayout();
}

void GraphChart::SetFooter(const QString &text, bool shown)
{
    PutText(m_footer, m_footerText, m_footerShown, text, shown);
    Relayout();
}

void GraphChart::SetLegend(const QStringList &labels, const QString &title, bool shown)
{
    m_legendLabels = labels;
    m_legendTitle = title;
    m_legendShown = shown;
    for (size_t i = 0; i < m_power.size(); ++i)
        for (QLineSeries *segment : m_power[i].segments)
            segment->setName(i < size_t(labels.size()) ? labels[int(i)] : QString());
    m_legendTitleItem->setText(title);
    m_legendTitleItem->setVisible(shown && !title.isEmpty());
    m_legendBox->setVisible(shown);
    Relayout();
}

void GraphChart::SetLegendReversed(bool reversed)
{
    m_legendReversed = reversed;
    Relayout();
}

QStringList GraphChart::LegendLabels() const { return m_legendLabels; }

QStringList GraphChart::LegendOrder() const
{
    QStringList out;
    // Labels A, B, C come out as C, B, A when reversed; DrawLegend applies the same order.
    for (int i = 0; i < m_legendLabels.size(); ++i)
        out << m_legendLabels[m_legendReversed ? m_legendLabels.size() - 1 - i : i];
    return out;
}

QSizeF GraphChart::LegendSize(bool column) const
{
    // Must use the same distances as DrawLegend, or the entries leave their box. With a font
    // height of 10 the marker is 20 and the gap 6; labels 30 and 50 wide then need 100 by 44 as a
    // column and 156 by 28 as a row, before any title.
    const QFontMetricsF fm(m_legendFont);
    const double marker = fm.height() * 2, gap = fm.height() * 0.6;
    double widest = 0, row = 0;
    int entries = 0;
    for (const QString &label : m_legendLabels) {
        widest = std::max(widest, fm.horizontalAdvance(label));
        row += marker + gap + fm.horizontalAdvance(label) + gap;
        ++entries;
    }
    QSizeF size = column ? QSizeF(marker + gap + widest + 4 * gap, entries * (fm.height() + gap) + 2 * gap)
                         : QSizeF(row + 2 * gap, fm.height() + 3 * gap);
    if (!m_legendTitle.isEmpty()) {
        // Measured from the item, not from m_legendTitle, so the title must have been wrapped by
        // FitTexts before the size is right.
        const QRectF title = m_legendTitleItem->boundingRect();
        size.rheight() += title.height();
        size.rwidth() = std::max(size.width(), title.width() + 2 * gap);
    }
    return size;
}

void GraphChart::DrawLegend(const QRectF &rect, bool column)
{
    // Entries are rebuilt on each call, so the old ones go first. The title item is spared because
    // m_legendTitleItem goes on pointing to it.
    for (QGraphicsItem *child : m_legendBox->childItems())
        if (child != m_legendTitleItem)
            delete child;
    m_legendBox->setRect(rect);
    const QFontMetricsF fm(m_legendFont);
    const double gap = fm.height() * 0.6, box = fm.height() * 2;
    QPointF at(rect.left() + gap, rect.top() + gap);
    if (!m_legendTitle.isEmpty()) {
        m_legendTitleItem->setPos(at);
        at.ry() += m_legendTitleItem->boundingRect().height();
    }
    for (int k = 0; k < m_legendLabels.size(); ++k) {
        // Reversing changes only the position: with three labels the first row shows index 2, and
        // label and style are both taken from that index, so they stay together.
        const int i = m_legendReversed ? int(m_legendLabels.size()) - 1 - k : k;
        // A short piece of the line itself, so the black-and-white dashes read too.
        const LineStyle style = PowerStyle(i + 1);
        QPen pen(ToColor(style.colour));
        pen.setWidth(style.width);
        pen.setStyle(PenOf(style.pattern));
        const double y = at.y() + fm.height() / 2;
        auto *swatch = new QGraphicsLineItem(at.x(), y, at.x() + box, y, m_legendBox);
        swatch->setPen(pen);
        auto *text = new QGraphicsSimpleTextItem(m_legendLabels[i], m_legendBox);
        text->setFont(m_legendFont);
        text->setBrush(m_legendInk);
        text->setPos(at.x() + box + gap, at.y());
        // A column steps down by one entry, a row steps right by what LegendSize counts for each
        // label.
        if (column)
            at.ry() += fm.height() + gap;
        else
            at.rx() += box + gap + fm.horizontalAdvance(m_legendLabels[i]) + gap;
    }
}

void GraphChart::ApplyStyle(Line &line)
{
    QPen pen(ToColor(line.style.colour));
    pen.setWidth(line.style.width);
    pen.setStyle(PenOf(line.style.pattern));
    for (QLineSeries *s : line.segments) {
        s->setPen(pen);
        // Pattern 1 hides the series itself, besides giving it a pen that draws nothing.
        s->setVisible(line.style.pattern != 1);
        s->setPointsVisible(false);
    }
}

void GraphChart::ApplyScheme(const ElementColors &colors, const std::vector<LineStyle> &power,
                             const std::vector<LineStyle> &cost)
{
    // Legend entries are not recoloured here; they take the new ink and line styles when the next
    // layout draws them.
    m_background = ToColor(colors.background);
    m_labelText = ToColor(colors.labelText);
    m_chart->setBackgroundBrush(m_background);
    m_chart->setPlotAreaBackgroundBrush(m_background);
    m_chart->setPlotAreaBackgroundVisible(true);
    setBackgroundBrush(m_background);
    const QColor area = ToColor(colors.areaForeground), axes = ToColor(colors.axisLines);
    for (QValueAxis *a : {m_x, m_y, m_y2}) {
        QPen line(axes);
        line.setWidth(a == m_y2 ? 1 : 2);
        a->setLinePen(line);
        a->setGridLineColor(axes);
        a->setLabelsColor(area);
        a->setTitleBrush(area);
    }
    // The cost axis would otherwise lay a second grid, with its own spacing, over that of the
    // power axis.
    m_y2->setGridLineVisible(false);
    m_header->setBrush(ToColor(colors.headerText));
    m_legendInk = area;
    m_legendBox->setPen(QPen(area, kLegendBorder));
    m_legendBox->setBrush(LegendPaper(m_background));
    m_legendTitleItem->setBrush(area);
    for (size_t i = 0; i < m_power.size(); ++i) {
        // A power line without a style of its own gets the default one; a cost line in the same
        // case gets the hidden one below.
        m_power[i].style = i < power.size() ? power[i] : LineStyle{};
        ApplyStyle(m_power[i]);
    }
    LineStyle solid;
    // Despite the variable's name, pattern 1 is the code for no line, so cost lines beyond the
    // given styles are not drawn.
    solid.pattern = 1;
    for (size_t i = 0; i < m_cost.size(); ++i) {
        m_cost[i].style = i < cost.size() ? cost[i] : solid;
        ApplyStyle(m_cost[i]);
    }
    if (m_marker)
        m_marker->setBrush(m_labelText);
    if (m_details) {
        m_details->setBrush(m_labelText);
        m_detailsFrame->setBrush(m_background);
        m_detailsFrame->setPen(QPen(m_labelText, 4));
    }
}

LineStyle GraphChart::PowerStyle(int series) const
{
    // A number out of range gives the default style, so DrawLegend can ask for more labels than
    // there are lines.
    return series >= 1 && series <= PowerSeriesCount() ? m_power[size_t(series - 1)].style : LineStyle{};
}

LineStyle GraphChart::CostStyle(int series) const
{
    return series >= 1 && series <= int(m_cost.size()) ? m_cost[size_t(series - 1)].style : LineStyle{};
}

void GraphChart::SetFontFamily(const QString &family)
{
    m_family = family;
    ApplyFonts();
}

void GraphChart::SetFontSizes(const FontSizes &sizes)
{
    m_sizes = sizes;
    ApplyFonts();
}

QFont GraphChart::HeaderFont() const { return m_header->font(); }
QFont GraphChart::FooterFont() const { return m_footer->font(); }

void GraphChart::SetFooterBold(bool bold)
{
    m_footerBold = bold;
    ApplyFonts();
}

void GraphChart::ApplyFonts()
{
    const QString family = m_family;
    const FontSizes sizes = m_sizes;
    const auto font = [&family](double points, const QString &name = {}) {
        QFont f(name.isEmpty() ? family : name);
        f.setPointSizeF(points);
        f.setBold(false);
        return f;
    };
    // Only header and axes follow the chosen family; footer, legend and details stay in Arial.
    m_header->setFont(font(sizes.header));
    QFont footer = font(sizes.footer, QStringLiteral("Arial"));
    footer.setBold(m_footerBold);
    m_footer->setFont(footer);
    for (QValueAxis *a : {m_x, m_y, m_y2}) {
        a->setTitleFont(font(sizes.axes));
        a->setLabelsFont(font(sizes.axes));
    }
    // LegendSize and DrawLegend measure with this font, so it has to be set before the layout at
    // the end.
    m_legendFont = font(sizes.legend, QStringLiteral("Arial"));
    m_legendTitleItem->setFont(font(sizes.legend, QStringLiteral("Arial")));
    if (m_details)
        m_details->setFont(font(sizes.details, QStringLiteral("Arial")));
    // New fonts change the room the texts take, so the wrapping and the plot's margins are worked
    // out again.
    Relayout();
}

void GraphChart::CreateLabels()
{
    // Both labels are made anew on each call, without selection or text. AttachMarker and
    // SetDetails do nothing until this has run once.
    delete m_marker;
    delete m_detailsFrame; // owns the details text
    m_marker = new QGraphicsSimpleTextItem(QStringLiteral("O"), m_chart);
    m_marker->setZValue(20);
    m_marker->hide();
    m_detailsFrame = new QGraphicsRectItem(m_chart);
    m_detailsFrame->setZValue(21);
    m_detailsFrame->setBrush(m_chart->backgroundBrush());
    m_detailsFrame->setPen(QPen(m_labelText, 4));
    m_details = new QGraphicsSimpleTextItem(m_detailsFrame);
    m_detailsText.clear();
    // Cleared before ApplyFonts, whose layout would otherwise attach the new marker to the point
    // selected before.
    m_markerSeries = m_markerPoint = 0;
    ApplyFonts();
}

QPointF GraphChart::PixelOf(double x, double power) const
{
    // Through the plot area directly, so a chart without a series maps too.
    const QRectF a = m_chart->plotArea();
    // On an axis from 0 to 100, x = 25 gives 0.25 of the plot's width, or 0.75 when reversed. The
    // range must not be empty, as it is the divisor.
    double fx = (x - m_x->min()) / (m_x->max() - m_x->min());
    if (m_x->isReverse())
        fx = 1 - fx;
    const double fy = (power - m_y->min()) / (m_y->max() - m_y->min());
    // Pixels grow downwards, so power is measured up from the bottom: 0.8 in a plot 200 high lies
    // 160 above it.
    return {a.left() + fx * a.width(), a.bottom() - fy * a.height()};
}

void GraphChart::PositionDetails(const Corner &corner)
{
    // Kept even while there is no box, so that the layouts to come place it at this corner.
    m_corner = corner;
    if (!m_detailsFrame)
        return;
    const QRectF plot = m_chart->plotArea();
    // The box stays inside the plot's width, its lines broken to fit.
    const double room = plot.width() - kDetailsOffset - 2 * kPad;
    // The floor of 1 matters because FitLines breaks nothing at a width of 0 or less, which would
    // leave long lines whole in a very narrow plot.
    m_details->setText(FitLines(m_detailsText, m_details->font(), std::max(1.0, room)).join(QLatin1Char('\n')));
    const QRectF text = m_details->boundingRect();
    const QRectF box(0, 0, text.width() + 2 * kPad, text.height() + 2 * kPad);
    m_detailsFrame->setRect(box);
    m_details->setPos(kPad, kPad);
    // Anchor codes: east 1, west 2, north 16, south 32; the box lies on that
    // side of its point, 40 pixels away, and inside the plot, so that it is
    // never over the header or the footer (a box taller than the plot keeps
    // to its top).
    const auto placed = [&](const Corner &c) {
        const QPointF p = PixelOf(c.x, c.power);
        const double dx = (c.anchor & 1) ? kDetailsOffset : -kDetailsOffset - box.width();
        const double dy = (c.anchor & 16) ? -kDetailsOffset - box.height() : kDetailsOffset;
        // The inner limit pushes the box back from the right edge: in a plot from 50 to 450, a box
        // 100 wide meant for 470 goes to 350. The outer one wins when the box is wider than the
        // plot, which then keeps to the left edge.
        const double left = std::max(plot.left(), std::min(p.x() + dx, plot.right() - box.width()));
        const double top = std::max(plot.top(), std::min(p.y() + dy, plot.bottom() - box.height()));
        return QRectF(QPointF(left, top), box.size());
    };
    // Over the selected point it moves to the next corner clear of it:
    // across the plot's height, across its width, then the far corner.
    const double otherX = corner.x == m_x->min() ? m_x->max() : m_x->min();
    // The exclusive-or swaps the side along with the corner: 48 exchanges north and south, 3 east
    // and west, 51 both. Anchor 17 (north and east) thus becomes 33, 18 and 34 in turn.
    const Corner tries[] = {corner,
                            {corner.x, 1.0 - corner.power, corner.anchor ^ 48},
                            {otherX, corner.power, corner.anchor ^ 3},
                            {otherX, 1.0 - corner.power, corner.anchor ^ 51}};
    // Marker and frame are both children of the chart, so their parent coordinates can be
    // compared. A hidden marker gives an empty rectangle, and the first corner is then taken.
    const QRectF point =
        m_marker && m_marker->isVisible() ? m_marker->mapRectToParent(m_marker->boundingRect()) : QRectF();
    // The frame's border is drawn half outside the box.
    const double border = m_detailsFrame->pen().widthF() / 2 + 1;
    QRectF best = placed(corner);
    double least = -1;
    for (const Corner &c : tries) {
        const QRectF r = placed(c).adjusted(-border, -border, border, border);
        const QRectF over = r.intersected(point);
        const double area = point.isEmpty() ? 0 : over.width() * over.height();
        // The negative start lets the first corner in; after that only a smaller overlap replaces
        // it, so on a tie the earlier corner stays. If none is clear of the point, the one
        // covering least of it is used.
        if (least < 0 || area < least)
            least = area, best = r.adjusted(border, border, -border, -border);
        if (area <= 0)
            break;
    }
    // The frame's rectangle starts at 0, 0, so its position is the box's top left corner.
    m_detailsFrame->setPos(best.topLeft());
}

void GraphChart::AttachMarker(int series, int point, const Rgb &colour)
{
    if (!m_marker)
        return;
    // Remembered even when the point turns out to be a gap, because Relayout attaches the marker
    // again from these numbers. It does so in the series' own colour, and before the details box
    // is placed, which has to avoid the marker.
    m_markerSeries = series;
    m_markerPoint = point;
    const std::optional<double> y = PowerAt(series, point);
    m_marker->setBrush(ToColor(colour));
    // A gap or a number out of range has no place on the plot, so the marker is hidden.
    if (!y) {
        m_marker->hide();
        return;
    }
    const QRectF r = m_marker->boundingRect();
    const QPointF p = PixelOf(XAt(point), *y);
    // The item is positioned by its top left corner; half its size is taken off to centre the
    // letter on the point.
    m_marker->setPos(p.x() - r.width() / 2, p.y() - r.height() / 2);
    m_marker->show();
}

void GraphChart::SetDetails(const QString &text, bool shown)
{
    if (!m_details)
        return;
    // Kept without the breaks made for the box's width, so that each placement can wrap it anew
    // and DetailsText can return it.
    m_detailsText = ChartLines(text);
    m_detailsFrame->setVisible(shown);
    PositionDetails(m_corner);
}

void GraphChart::SetDetailsShown(bool shown)
{
    if (m_detailsFrame)
        m_detailsFrame->setVisible(shown);
}

QString GraphChart::DetailsText() const { return m_details ? m_detailsText : QString(); }

QRectF GraphChart::DetailsRect() const
{
    return m_detailsFrame && m_detailsFrame->isVisible() ? m_detailsFrame->sceneBoundingRect() : QRectF();
}

QPointF GraphChart::MarkerCentre() const
{
    // Also answers for a hidden marker, with its last position, so MarkerShown has to be asked
    // separately.
    return m_marker ? m_marker->sceneBoundingRect().center() : QPointF();
}

bool GraphChart::MarkerShown() const { return m_marker && m_marker->isVisible(); }

void GraphChart::SetLegendPlace(LegendPlace place)
{
    m_place = place;
    Relayout();
}

void GraphChart::resizeEvent(QResizeEvent *e)
{
    // The base class first gives the chart its new size, which Relayout then reads.
    QChartView::resizeEvent(e);
    Relayout();
}

} // namespace tw::powergraph
