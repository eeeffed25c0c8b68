#pragma once

#include <array>

// Geometry of a highlight frame: four edges round the span from a first
// control's top-left corner to a last control's bottom-right corner, in twips.

namespace tw::commands {

struct EdgeRect {
    int left, top, width, height;
    bool operator==(const EdgeRect &) const = default;
};

// Edges 1 top, 2 left, 3 bottom, 4 right (elements 0 to 3). The top and left
// edges lie inside the margin line, the bottom and right ones outside it; the
// right edge is one thickness longer so that it closes the corner.
std::array<EdgeRect, 4> FrameEdges(int x1, int y1, int x2, int y2, int margin, int thickness);

// The colour code 125 stands for the panel colour (RGB(125,0,0) cannot be had).
inline constexpr int kPanelColourCode = 125;
int FrameColour(int colour, int panelColour);

} // namespace tw::commands
