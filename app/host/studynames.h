// The study's level and group names as the windows show them. The study
// keeps them as UTF-8; these are the one place they become Qt strings.
#pragma once

#include "study/study.h"

#include <QString>
#include <array>
#include <cstddef>

namespace tw {

// Level 1..4; a level outside them has no name.
inline QString levelNameOf(const Study &s, int level)
{
    if (level < 1 || level > 4)
        return {};
    return QString::fromStdString(s.var.LevelNames[static_cast<std::size_t>(level - 1)]);
}

// Group 0 is the treated group, 1 the control group.
inline QString groupNameOf(const Study &s, int group)
{
    if (group < 0 || group > 1)
        return {};
    return QString::fromStdString(s.var.GroupNames[static_cast<std::size_t>(group)]);
}

inline std::array<QString, 4> levelNamesOf(const Study &s)
{
    return {levelNameOf(s, 1), levelNameOf(s, 2), levelNameOf(s, 3), levelNameOf(s, 4)};
}

inline std::array<QString, 2> groupNamesOf(const Study &s) { return {groupNameOf(s, 0), groupNameOf(s, 1)}; }

} // namespace tw
