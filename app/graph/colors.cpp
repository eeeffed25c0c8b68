// Colour and line-style tables of the power graph.
#include "mainwindow/design.h"

#include "forms/geometry.h"

void Design::Setcolors()
{
    using tw::RGB;
    SeriesColors = {{{RGB(0, 0, 192), RGB(192, 0, 0), RGB(0, 128, 0), RGB(128, 0, 128), RGB(192, 128, 0)},
                     {RGB(0, 0, 0), RGB(64, 64, 64), RGB(96, 96, 96), RGB(128, 128, 128), RGB(160, 160, 160)},
                     {RGB(43, 67, 106), RGB(128, 0, 0), RGB(0, 96, 96), RGB(96, 64, 0), RGB(64, 0, 96)}}};
    // Both tables share the layout of three sets by five series. The third set has style 1
    // throughout, so there only the colour tells series apart.
    SeriesStyles = {{{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {1, 1, 1, 1, 1}}};
}
