// The graph window "Graph" (window 14) as far as graph construction needs it:
// the chart, the header and footer lines, the preparation before a draw and
// the selection of a point. Its menus, dialogs and outputs come with it later.
#pragma once

#include "mainwindow/satellite.h"

#include <QString>
#include <array>

class QTableWidget;

namespace tw::powergraph {
class GraphChart;
struct TableLayout;
class GraphTable;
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
    void dotips(int change);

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

    void Fill(const tw::powergraph::GraphTable &table, const tw::powergraph::TableLayout &layout);
    void DoResize();
};
