/*
 * Answers questions about a design that the guide texts share: the role of a level, its names and
 * the code of its effect size. roleOf compares a level with randomizedAt, and lowestBlockedLevel
 * applies the same boundary. The functions only read the design, so they may be called in any
 * order.
 */
#include "guide_design.h"

namespace tw::guide {

Role roleOf(const GuideDesign &d, int level)
{
    if (level < 1 || level > d.numLevels)
        return Role::None;
    if (level > d.randomizedAt)
        return Role::Blocked;
    return level == d.randomizedAt ? Role::Randomized : Role::Nested;
}

int lowestBlockedLevel(const GuideDesign &d)
{
    return d.randomizedAt >= 1 && d.randomizedAt < d.numLevels ? d.randomizedAt + 1 : 0;
}

std::string u8(const QString &s) { return s.toStdString(); }

static QString nameAt(const GuideDesign &d, int level)
{
    // Levels count from 1 but the array from 0. Levels outside 1 to 4 give an empty name, so
    // callers may ask for the level above the top.
    return level >= 1 && level <= 4 ? d.levelNames[static_cast<size_t>(level - 1)] : QString();
}

std::string levelName(const GuideDesign &d, int level) { return u8(nameAt(d, level)); }
std::string lowerLevel(const GuideDesign &d, int level) { return u8(nameAt(d, level).toLower()); }
std::string groupName(const GuideDesign &d, int group) { return u8(d.groupNames[group == 0 ? 0 : 1]); }
std::string lowerGroup(const GuideDesign &d, int group) { return u8(d.groupNames[group == 0 ? 0 : 1].toLower()); }

std::string effectSizeKind(const GuideDesign &d)
{
    if (d.dataType == 1)
        return d.dType == 1 ? "dw" : d.dType == 2 ? "dt" : "";
    if (d.dataType == 2)
        return d.binaryType == 1 ? "or" : d.binaryType == 3 ? "rd" : "";
    return "";
}

} // namespace tw::guide
