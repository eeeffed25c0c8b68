/*
 * Decides which guide frames suit a design and moves the current number over the rest. The table
 * is rebuilt from the design on each step, so a changed blocked level takes effect at the next
 * move. Numbers left false are either unused or out of place for this design.
 */
#include "guide_frames.h"

#include <algorithm>

namespace tw::guide {

std::array<bool, TableSize> FrameApplicability(const GuideDesign &d)
{
    std::array<bool, TableSize> a{};
    auto set = [&](int from, int to, bool v) {
        for (int f = from; f <= to; ++f)
            a[static_cast<size_t>(f)] = v;
    };
    set(0, 2, true);
    set(10, 13, true);
    set(15, 16, true);
    set(20, 27, true);
    set(30, 39, true);
    if (d.dataType == 2)
        a[32] = false;
    set(59, 60, true);
    const int L = d.numLevels, B = lowestBlockedLevel(d);
    if (B >= 2 && B <= 4)
        set(61, 74, true);
    for (int f : {62, 63, 64, 68, 71})
        a[static_cast<size_t>(f)] = false;
    // The tau-squared frames of levels 4, 3 and 2 apply when that level is blocked.
    for (int k = 2; k <= 4; ++k)
        if (B >= 2 && k >= B && k <= L)
            a[static_cast<size_t>(66 - k)] = true;
    a[72] = false;
    set(79, 86, true);
    if (B == 0)
        a[81] = false;
    if (d.dataType == 1)
        a[86] = false;
    set(89, 96, true);
    set(300, 329, true);
    return a;
}

void GetTip(const GuideDesign &d, int &currTip, int &change)
{
    const auto a = FrameApplicability(d);
    auto applies = [&](int f) { return f >= 0 && f < TableSize && a[static_cast<size_t>(f)]; };
    if (currTip == 32 && !applies(32) && change == 0)
        change = 1;
    currTip = std::clamp(currTip + change, 0, LastFrame);
    // With a change of 0 this loop would never leave a frame that does not apply. Back from 30
    // passes 29 and 28 and stops at 27.
    if (change != 0)
        while (currTip >= 0 && currTip <= LastFrame && !applies(currTip))
            currTip += change;
    currTip = std::clamp(currTip, 0, LastFrame);
}

} // namespace tw::guide
