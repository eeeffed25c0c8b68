// The graph window "Graph" (window 14): the chart, its bar of menus and
// tools, the header and footer lines, the choice of X input and series with
// their dialogs, the selected point and the outputs. Hidden, never unloaded.
#pragma once

#include "graphwindow/model/graphguide.h"
#include "graphwindow/model/graphtools.h"
#include "graph/model/scanlog.h"
#include "host/satelliteform.h"

#include <QRect>
#include <QString>
#include <array>
#include <functional>

class QTableWidget;
class QImage;
class frmTest;

namespace tw {
class CommandBar;
class NumBox;
} // namespace tw

namespace tw::graphwindow {
class GraphPort;
class GraphWindow;
} // namespace tw::graphwindow

namespace tw::powergraph {
class GraphChart;
struct TableLayout;
class GraphTable;
} // namespace tw::powergraph

class xPlot : public SatelliteForm, public tw::powergraph::ScanLogSink {
    Q_OBJECT
public:
    xPlot(QWidget *parent, tw::graphwindow::GraphWindow &graph);

    // The scans' log goes to the hidden window frmTest, made on the first one.
    void ScanLogged(const std::vector<tw::powergraph::ScanLogLine> &lines) override;
    frmTest *ScanLogWindow() const { return m_test; }

    tw::powergraph::GraphChart *CurrChart = nullptr;
    tw::CommandBar *ActiveBar1 = nullptr;
    std::array<QString, 3> txtHeader;  // 1 and 2
    std::array<QString, 13> txtFooter; // 1 to 12

    // Set while the axis menus are rebuilt; the resize does nothing then.
    bool AxisMenusBusy = false;
    bool TableWasVisible = false;
    QString LastTablePath, LastHeaderPath;
    // The series in force before a series tool opened the values dialog,
    // which that dialog's close box brings back.
    tw::NumBox *SeriesBefore = nullptr;
    // The graph guide's step on show and what it draws.
    int GraphTipStep = 0;
    tw::graphwin::GraphTip CurrentTip;

    // Menus per design, before each draw.
    void DoInit();
    // "Up" and "Down" only for two lines or more.
    void DoInit2();
    void SetXButton();
    void SetLButton();
    void SetXVar();
    void SetLVar();
    void GoRun();
    // Hides the table window around a file dialog and gives it back.
    void HoldTable();
    void RestoreTable();
    // The close rules; byCode for the "Close" tool. False when the window stays.
    bool QueryUnload(bool byCode);

    // Every tool of the bar arrives here by its name.
    void ToolClick(const QString &name);
    // The separator above a tool of the X or series band.
    bool SeparatorAbove(const QString &tool) const;

    // Point selection.
    void GetInitialPoint();
    void ShowPoint(int series, int point, bool reCenter);
    void FindPoint(int index);
    void LocateTableCell(int series, int point, bool reCenter);
    void DisplayOnOff();
    // The hit test of a press or a drag on the chart (pixels of the chart).
    void ChartMouse(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, QPoint pos);
    void dotips(int change);
    // The current step drawn into the guide panel, whose buttons come back here.
    void ShowTip();

    // Outputs.
    void SaveTable(int index);
    void SaveGraph(int index);
    void CopyGraphToClipboard(int index);
    void CopyHeaderFooterToClipboard();
    void SaveHeader(int index);
    // The chart drawn off screen at the size of a picture code (1 or 2).
    QImage GraphPicture(int index);

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildBar();
    void RelayoutAxisBand(const QString &band);
    // The tools' checks that graph construction reads, copied to its state.
    void SyncTools();
    bool Checked(const QString &band, const QString &tool) const;
    void Radio(const QString &band, const std::vector<const char *> &group, const QString &clicked);
    bool DialogOpen() const;
    tw::NumBox *ControlOf(const tw::graphwin::ToolTarget &t) const;
    // The caption of the last checked tool of a band.
    QString CheckedCaption(const QString &band) const;
    void LayoutChart();
    // The chart's height: the window's less 1200 twips, never more than the
    // room under the menu bar and the toolbar's rows, which a toolbar
    // wrapped in a narrow window makes smaller.
    int ChartHeight() const;
    // The chart's layout, sizes and labels redone for its present size, and
    // the selected point shown again.
    void FitChart(bool reCenter);
    // The legend's place follows its checked tool; "Legend hide" takes the
    // legend away after the chart routines placed it.
    void ApplyLegendChoice();
    // The toolbar's pictures: the standard ones, and each corner, header and
    // footer tool with its holder's picture for its state.
    void SetPictures();
    void CopyPicture(const QString &holder, const QString &tool);
    void ShowStatePicture(const QString &tool, const QString &holderStem);

    tw::graphwindow::GraphWindow &m_graph;
    QWidget *m_client = nullptr;
    frmTest *m_test = nullptr;
    tw::graphwin::MenuState m_menus;
};

// The data table window (window 11) with the grid of the graph's table.
class frmTable : public SatelliteForm {
    Q_OBJECT
public:
    frmTable(QWidget *parent, tw::graphwindow::GraphPort &port);
    QTableWidget *vsTable = nullptr;

    void Fill(const tw::powergraph::GraphTable &table, const tw::powergraph::TableLayout &layout);
    // Fits the grid to the window's width and the window to the table's
    // visible rows; a fit taller than the screen's available area hides the
    // window, unchecks "Show table" and gives false.
    bool DoResize();
    // The screen's available area, in pixels (a test sets its own).
    std::function<QRect()> AvailableArea;
    // The grid's hidden rows as the export reads them.
    std::vector<bool> HiddenRows() const;

protected:
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void UncheckShowTable();
    tw::graphwindow::GraphPort &m_port;
    bool m_fitting = false;
};
