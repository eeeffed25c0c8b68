// The menu tools that belong to one level: their captions, built from a
// fixed prefix, the level's name lower-cased and a fixed suffix, and which of
// them show for a number of levels. Tool names keep the level number, so the
// code addresses tools by names that never change.
#pragma once

#include <QString>
#include <array>
#include <vector>

namespace tw::design {

using LevelNameList = std::array<QString, 4>; // element 0 names level 1

struct LevelToolSpec {
    QString band;
    QString tool;
    int level = 0;
    QString prefix;
    QString suffix;
};

struct ToolCaption {
    QString band;
    QString tool;
    QString caption;
};

// The 96 tools whose captions name a level, in menu order.
const std::vector<LevelToolSpec> &levelToolSpecs();
QString levelToolCaption(const LevelToolSpec &spec, const LevelNameList &names);
std::vector<ToolCaption> levelToolCaptions(const LevelNameList &names);

// The tools shown only while their level exists (levels 3 and 4), per band.
struct LevelToolVisibility {
    QString band;
    QString tool;
    int level = 0; // shown while level <= NumLevels
};
const std::vector<LevelToolVisibility> &levelToolVisibility();

// The "Levels" menu.
inline const QString BandLevels = QStringLiteral("popLevels");
inline const QString ToolAddLevel = QStringLiteral("Add a level");
inline const QString ToolRemoveLevel = QStringLiteral("Remove a level");
bool addLevelEnabled(int levels);
bool removeLevelEnabled(int levels);
// The box value after "Add a level" (+1, at most 4) or "Remove a level" (-1,
// at least 2).
double steppedLevels(double levels, int step);

inline const QString BandRandomize = QStringLiteral("popRandomize");
QString randomizeToolName(int level);

} // namespace tw::design
