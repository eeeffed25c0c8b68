// The graph as the graph command calls it. Until the sweep and the chart are
// built no graph is made, and GraphBuilt stays as it is.
#include "mainwindow/design.h"

void Design::MakeGraph(tw::NumBox *xInput, tw::NumBox *seriesInput, bool showCost)
{
    (void)xInput;
    (void)seriesInput;
    (void)showCost;
}
