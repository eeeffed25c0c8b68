// The graph window "Graph" (window 14) as far as graph construction needs it:
// the chart, the header and footer lines, the preparation before a draw and
// the selection of a point. Its menus, dialogs and outputs come with it later.
#pragma once

#include "mainwindow/satellite.h"

#include "graph/model/tablelayout.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class QTableWidget;
class QImage;

namespace tw::powergraph {
class GraphChart;
} // namespace tw::powergraph

class xPlot : public SatelliteForm {
    Q_OBJECT
public:
    explicit xPlot(Design &design);

    tw::powergraph::GraphChart *CurrChart = nullptr;
    std::array<QString, 3> txtHeader;  // 1 and 2
    std::array<QString, 13> txtFooter; // 1 to 12

    // Before each draw: the X input defaults to the top level's units, the
    // series is dropped when it is the X input.
    void DoInit();
    void DoInit2();
    void SetLButton();
    // The first point, on series 1 in the direction power rises, reaching 0.80.
    void GetInitialPoint();
    void ShowPoint(int series, int point, bool reCenter);
    // The arrow tools: 1 left, 2 right, 3 up, 4 down.
    void FindPoint(int index);
    // The details box shown or hidden by "Display on".
    void DisplayOnOff();
    void dotips(int change);
    // The redraw after a change made here.
    void GoRun();

    // The table window hidden around a file dialog and export, and given back.
    void HoldTable();
    void RestoreTable();
    // The chart as a picture for a slide (1: 14400 by 11520 twips) or a page
    // (2: 8640 by 8640 twips), drawn off screen; the window keeps its size.
    QImage GraphPicture(int sizeCode);
    void SaveGraph(int index);
    void SaveHeader(int index);
    void CopyHeaderFooterToClipboard();
    // 0 "Save table" (proposes the last path), 1 "Save table and open in
    // Excel (TM)" (proposes none; the saved file is opened).
    void SaveTable(int index);
    QString LastHeaderPath, LastTablePath;
    // An export's pattern: the table window held, the save dialog, the
    // contents written whole, a failure reported. The path written, or nothing.
    std::optional<QString> Export(const QString &title, const QString &ext, const QString &proposed,
                                  const std::function<std::optional<QByteArray>()> &contents);

protected:
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
};

// The data table window (window 11) with the grid of the graph's table.
class frmTable : public SatelliteForm {
    Q_OBJECT
public:
    explicit frmTable(Design &design);
    QTableWidget *vsTable = nullptr;
    tw::powergraph::TableLayout Layout; // the rows shown, as last formatted

    void Fill(const tw::powergraph::GraphTable &table, const tw::powergraph::TableLayout &layout);
    void DoResize();
    // The selected point's power and cost cells marked; re-centring brings
    // its column to the middle of the visible ones.
    void LocateTableCell(int series, int point, bool reCenter);
};
