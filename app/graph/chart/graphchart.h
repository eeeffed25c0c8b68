// The power chart: Qt Charts draws the power lines (axis 0 to 1) and the cost
// lines (a second axis at the right); the header, the footer, the legend's
// title, the point marker and the details box are scene items of our own.
// It is loaded once from the finished table of a sweep.
#pragma once

#include "graph/model/chartstyle.h"

#include <QChartView>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QLineSeries;
class QValueAxis;
class QGraphicsSimpleTextItem;
class QGraphicsRectItem;

namespace tw::powergraph {

// Where the legend stands: RightCenter is its home at the bottom of the chart
// (beside the footer at the right, or alone in a row at the centre); the
// others lay it over the plot area, at its centre or in a lower corner.
enum class LegendPlace { RightCenter, Center, RightBottom, LeftBottom };

// One point of a line; no y leaves a gap.
struct ChartPoint {
    double x = 0;
    std::optional<double> y;
};
using ChartLine = std::vector<ChartPoint>;

class GraphChart : public QChartView {
    Q_OBJECT
public:
    explicit GraphChart(QWidget *parent = nullptr);

    // The batch flag: while held the chart keeps its layout.
    void setBatch(bool on) { m_batch = on; if (!on) Relayout(); }
    bool batch() const { return m_batch; }
    // Holds the batch flag for a run of changes and puts back the state it
    // found, on every way out.
    class BatchHold {
    public:
        explicit BatchHold(GraphChart *c) : m_chart(c), m_was(c->batch()) { c->setBatch(true); }
        ~BatchHold() { m_chart->setBatch(m_was); }
        BatchHold(const BatchHold &) = delete;
        BatchHold &operator=(const BatchHold &) = delete;

    private:
        GraphChart *m_chart;
        bool m_was;
    };

    // Both groups emptied.
    void ClearGroups();
    void SetPowerLines(const std::vector<ChartLine> &lines);
    void SetCostLines(const std::vector<ChartLine> &lines);
    int PowerSeriesCount() const { return static_cast<int>(m_power.size()); }
    int PointCount(int series) const;
    // The drawn value of a power point (series and point from 1); nothing for a gap.
    std::optional<double> PowerAt(int series, int point) const;
    double XAt(int point) const;

    void SetXAxis(double min, double max, bool reverse);
    double XMin() const;
    double XMax() const;
    bool XReversed() const;
    // The X axis' round ticks: the first tick, the step (0 with no round
    // step) and the label format.
    double XTickAnchor() const;
    double XTickStep() const;
    QString XLabelFormat() const;
    void SetAxisTitles(const QString &x, const QString &power);
    void SetCostAxis(bool shown, const std::optional<QString> &title);
    QString XTitle() const;
    QString PowerTitle() const;
    QString CostTitle() const;
    bool CostAxisShown() const;

    void SetHeader(const QString &text, bool shown);
    void SetFooter(const QString &text, bool shown);
    // The footer's weight, kept through every later change of font sizes.
    void SetFooterBold(bool bold);
    QFont FooterFont() const;
    QString HeaderText() const { return m_headerText; }
    QString FooterText() const { return m_footerText; }
    bool HeaderShown() const { return m_headerShown; }
    bool FooterShown() const { return m_footerShown; }

    // Legend entries for the power lines; the cost lines have none.
    void SetLegend(const QStringList &labels, const QString &title, bool shown);
    void SetLegendReversed(bool reversed);
    void SetLegendPlace(LegendPlace place);
    LegendPlace Place() const { return m_place; }
    bool LegendShown() const { return m_legendShown; }
    bool LegendReversed() const { return m_legendReversed; }
    QStringList LegendLabels() const;
    // The entries as the legend lists them, top or left first.
    QStringList LegendOrder() const;
    QString LegendTitle() const { return m_legendTitle; }

    // Colours, patterns and widths of the parts and lines.
    void ApplyScheme(const ElementColors &colors, const std::vector<LineStyle> &power,
                     const std::vector<LineStyle> &cost);
    LineStyle PowerStyle(int series) const;
    LineStyle CostStyle(int series) const;
    void SetFontFamily(const QString &family);
    void SetFontSizes(const FontSizes &sizes);
    FontSizes Sizes() const { return m_sizes; }
    QFont HeaderFont() const;

    // The two labels: the marker on a point and the details box at a corner.
    void CreateLabels();
    void PositionDetails(const Corner &corner);
    void AttachMarker(int series, int point, const Rgb &colour);
    void SetDetails(const QString &text, bool shown);
    void SetDetailsShown(bool shown);
    QString DetailsText() const;
    QRectF DetailsRect() const;
    QPointF MarkerCentre() const;
    bool MarkerShown() const;
    // A point of the power group in pixels of the chart.
    QPointF PixelOf(double x, double power) const;

    // The layout of header, footer, legend and plot for the chart's size.
    void Relayout();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    // Room around the chart's own texts, in pixels.
    static constexpr int kPad = 8;
    struct Line {
        std::vector<ChartPoint> points;
        std::vector<QLineSeries *> segments;
        LineStyle style;
    };
    void BuildLine(Line &line, const ChartLine &points, QValueAxis *y);
    void ApplyStyle(Line &line);
    void DrawLegend(const QRectF &rect, bool column);
    // Header, legend title, footer and axis titles broken to fit the plot.
    void FitTexts(const QRectF &plot, bool both);
    void FitAxisTitles(const QRectF &plot);
    // The legend box's size: entries in a column or in a row, title on top.
    QSizeF LegendSize(bool column) const;
    // The legend's box over the plot area for the places away from home.
    QRectF LegendOverPlot(const QRectF &plot, const QSizeF &size) const;

    QChart *m_chart = nullptr;
    QValueAxis *m_x = nullptr, *m_y = nullptr, *m_y2 = nullptr;
    std::vector<Line> m_power, m_cost;
    QGraphicsSimpleTextItem *m_header = nullptr, *m_footer = nullptr, *m_legendTitleItem = nullptr;
    QGraphicsSimpleTextItem *m_marker = nullptr, *m_details = nullptr;
    QGraphicsRectItem *m_detailsFrame = nullptr;
    QGraphicsRectItem *m_legendBox = nullptr; // the entries of our own legend
    QStringList m_legendLabels;
    bool m_legendReversed = false;
    QFont m_legendFont;
    QString m_headerText, m_footerText, m_legendTitle;
    // The axis titles as given; the axes show them fitted to their length.
    QString m_xTitle, m_powerTitle, m_costTitle;
    QString m_detailsText;
    bool m_headerShown = false, m_footerShown = false, m_legendShown = false, m_batch = false;
    bool m_footerBold = false;
    LegendPlace m_place = LegendPlace::RightCenter;
    Corner m_corner{0, 0, 18};
    int m_markerSeries = 0, m_markerPoint = 0;
    QColor m_labelText, m_background;
    QColor m_legendInk{0, 0, 65};
    QString m_family = QStringLiteral("Arial");
    FontSizes m_sizes{20, 12, 14, 12, 12};
    void ApplyFonts();
};

} // namespace tw::powergraph
