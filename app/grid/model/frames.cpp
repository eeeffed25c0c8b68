/*
 * Computes the four bars of a highlight frame and resolves its colour code.
 */
#include "grid/model/frames.h"

#include <cstdlib>

namespace tw::commands {

std::array<EdgeRect, 4> FrameEdges(int x1, int y1, int x2, int y2, int m, int t)
{
    // The span plus a margin on both sides: 100 to 500 with m 20 gives 440.
    const int w = std::abs(x2 - x1) + 2 * m;
    const int h = std::abs(y2 - y1) + 2 * m;
    return {{
        {x1 - m, y1 - m, w, t},
        {x1 - m, y1 - m, t, h},
        {x1 - m, y2 + m, w, t},
        {x2 + m, y1 - m, t, h + t},
    }};
}

int FrameColour(int colour, int panelColour)
{
    return colour == kPanelColourCode ? panelColour : colour;
}

} // namespace tw::commands
