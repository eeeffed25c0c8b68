// The power graph's controller: the graph window's choices and its last
// build, the colour tables, and the build of the chart and the data table
// from the main window's inputs, which it reaches through its port.
#pragma once

#include "graph/model/chartstyle.h"
#include "graph/model/graphstate.h"
#include "graphport.h"

#include <QString>
#include <array>
#include <memory>

namespace tw {
class NumBox;
} // namespace tw

namespace tw::graphwindow {

class GraphWindow {
public:
    explicit GraphWindow(std::unique_ptr<GraphPort> port) : m_port(std::move(port)) {}
    GraphPort &port() const { return *m_port; }

    void MakeGraph(tw::NumBox *xInput, tw::NumBox *seriesInput, bool showCost);
    bool GraphBuilt = false;

    void Setcolors();
    std::array<std::array<int, 5>, 3> SeriesColors{}; // scheme, series
    std::array<std::array<int, 5>, 3> SeriesStyles{};
    tw::powergraph::ColorTables GraphColors;  // what Setcolors fills
    tw::powergraph::GraphState Graph;         // the graph window's choices and the last build
    // The graph input code of a main-window box (0 for txtNone or any other),
    // and the box of a code.
    int GraphCode(const tw::NumBox *box) const;
    tw::NumBox *GraphInput(int code) const;
    void GraphCompute();
    QString GetTitleX(const tw::NumBox *var) const;
    QString GetTitleL(const tw::NumBox *var) const;
    void GraphAddHeader();
    void GraphAddFooter();
    void GraphAddLabels();
    void GraphPositionLabel();
    void GraphSetFonts();
    void GraphAddLegend();
    void GraphSetPosition();
    void GraphSetSize();
    void GraphDisplayCost();
    void GraphSetColors();
    void GraphFormatTable();

private:
    std::unique_ptr<GraphPort> m_port;
};

} // namespace tw::graphwindow
