// The graph guide's script: 24 steps, section pages and text steps whose
// texts follow the graph's X input, series, range and display options.
#pragma once

#include "texts/catalogue.h"

#include <string>

namespace tw::graphwin {

inline constexpr int kLastGraphTip = 23;

// What the texts read of the graph window.
struct GuideInputs {
    std::string xCaption, seriesCaption; // captions of the checked X and series tools
    bool manualRange = false;
    bool detailsOn = false;
    bool showCost = false, costInDetails = false;
    int labelCorner = 0;
};

struct GraphTip {
    int step = 0;
    bool section = false; // a section page: one large centred text
    std::string title, text;
    std::string modifyTag, modifyCaption; // an empty tag hides the Modify button
    bool backShown = true;
    bool nextShown = true; // changed only by steps 22 and 23
    bool nextChanged = false;
    bool hideDetailsButton = false;
    bool detailsTurnedOn = false; // steps 12 to 14 switch the details display on
};

// The step moved by `change`, kept within 0 and 23.
int GetTip(int current, int change);
GraphTip BuildGraphTip(int step, const GuideInputs &in, const tw::texts::Catalogue &texts);

} // namespace tw::graphwin
