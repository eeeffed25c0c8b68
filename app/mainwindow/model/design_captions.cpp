/*
 * Holds the level-dependent menu tools as two tables, one for captions and one for visibility,
 * along with the limits on adding and removing levels. Each table is built on the first call of
 * its accessor and then shared by reference. Level names are not stored in the tables:
 * levelToolCaptions joins them in on each call, so a renamed level needs new captions but no new
 * table. A tool is identified by band and name together, since the same tool name occurs in
 * several bands.
 */
#include "mainwindow/model/design_captions.h"

namespace tw::design {

namespace {

const QString LinkPrefix = QStringLiteral("Link number of ");
const QString UnlinkPrefix = QStringLiteral("Set number of ");
const QString LinkCostPrefix = QStringLiteral("Link cost of ");
const QString UnlinkCostPrefix = QStringLiteral("Set cost of ");
const QString BothGroups = QStringLiteral(" for the two groups");
const QString EachGroup = QStringLiteral(" for each group separately");
const QString IncNumberPrefix = QStringLiteral("Increment number of ");
const QString IncCostPrefix = QStringLiteral("Increment cost of ");
const std::array<int, 3> Steps = {1, 10, 100};

QString lv(int k)
{
    return QString::number(k);
}
QString linkN(int k) { return QStringLiteral("Link N for Level ") + lv(k); }
QString unlinkN(int k) { return QStringLiteral("Unlink N for Level ") + lv(k); }
QString linkCost(int k) { return QStringLiteral("Link cost for Level ") + lv(k); }
QString unlinkCost(int k) { return QStringLiteral("Unlink cost for Level ") + lv(k); }
// The chained arg calls fill %1 and then %2, so incN(3, 10) gives "Increment Level 3 by 10". This
// is a lookup key, not the text the user sees.
QString incN(int k, int step) { return QStringLiteral("Increment Level %1 by %2").arg(k).arg(step); }
QString incCost(int k, int step) { return QStringLiteral("Increment Level %1 cost by %2").arg(k).arg(step); }
QString bySuffix(int step) { return QStringLiteral(" by ") + QString::number(step); }

// Adds the two opposite choices for one level and band; they differ in tool name, prefix and
// suffix.
void addLinkPair(std::vector<LevelToolSpec> &v, const QString &band, int k)
{
    v.push_back({band, linkN(k), k, LinkPrefix, BothGroups});
    v.push_back({band, unlinkN(k), k, UnlinkPrefix, EachGroup});
}
void addCostPair(std::vector<LevelToolSpec> &v, const QString &band, int k)
{
    v.push_back({band, linkCost(k), k, LinkCostPrefix, BothGroups});
    v.push_back({band, unlinkCost(k), k, UnlinkCostPrefix, EachGroup});
}
void addNumberSteps(std::vector<LevelToolSpec> &v, const QString &band, int k)
{
    for (int s : Steps)
        v.push_back({band, incN(k, s), k, IncNumberPrefix, bySuffix(s)});
}
void addCostSteps(std::vector<LevelToolSpec> &v, const QString &band, int k)
{
    for (int s : Steps)
        v.push_back({band, incCost(k, s), k, IncCostPrefix, bySuffix(s)});
}

// The order of the loops is the order of the table, which is why some run from 4 down and others
// from 1 up. Bands ending in a level number hold that level alone, while popUnits, popCosts and
// popCostIncrements take all four. The total is 4 randomize entries, 32 link and unlink entries
// and 60 increments, or 96.
std::vector<LevelToolSpec> buildSpecs()
{
    std::vector<LevelToolSpec> v;
    for (int k = 4; k >= 1; --k)
        v.push_back({BandRandomize, randomizeToolName(k), k, QStringLiteral("Randomize "), QString()});
    for (int k = 4; k >= 1; --k)
        addLinkPair(v, QStringLiteral("popLinkN") + lv(k), k);
    for (int k = 1; k <= 4; ++k)
        addNumberSteps(v, QStringLiteral("popLinkN") + lv(k), k);
    for (int k = 1; k <= 4; ++k)
        addNumberSteps(v, QStringLiteral("popLinkN") + lv(k) + QStringLiteral("B"), k);
    for (int k = 4; k >= 1; --k)
        addLinkPair(v, QStringLiteral("popUnits"), k);
    for (int k = 4; k >= 1; --k)
        addCostPair(v, QStringLiteral("popLinkCost") + lv(k), k);
    for (int k = 4; k >= 1; --k)
        addCostPair(v, QStringLiteral("popCosts"), k);
    for (int k = 1; k <= 4; ++k)
        addCostSteps(v, QStringLiteral("popLinkCost") + lv(k), k);
    for (int k = 1; k <= 4; ++k)
        addCostSteps(v, QStringLiteral("popCostB") + lv(k), k);
    for (int k = 1; k <= 4; ++k)
        addCostSteps(v, QStringLiteral("popCostIncrements"), k);
    return v;
}

// Levels 3 and 4 contribute 14 entries each: four for numbers, four for costs and six for cost
// steps. With the four randomize entries that makes 32. The randomize entries of levels 1 and 2
// pass the level test in any design of two or more levels.
std::vector<LevelToolVisibility> buildVisibility()
{
    std::vector<LevelToolVisibility> v;
    for (int k = 4; k >= 1; --k)
        v.push_back({BandRandomize, randomizeToolName(k), k});
    for (int k = 4; k >= 3; --k) {
        const QString linkBand = QStringLiteral("popLinkN") + lv(k);
        const QString costBand = QStringLiteral("popLinkCost") + lv(k);
        for (const QString &band : {linkBand, QStringLiteral("popUnits")}) {
            v.push_back({band, linkN(k), k});
            v.push_back({band, unlinkN(k), k});
        }
        for (const QString &band : {costBand, QStringLiteral("popCosts")}) {
            v.push_back({band, linkCost(k), k});
            v.push_back({band, unlinkCost(k), k});
        }
        for (const QString &band : {costBand, QStringLiteral("popCostIncrements")})
            for (int s : Steps)
                v.push_back({band, incCost(k, s), k});
    }
    return v;
}

} // namespace

QString randomizeToolName(int level)
{
    return QStringLiteral("Randomize Level ") + QString::number(level);
}

// The function-local static is built once, even with concurrent first calls, and lives until the
// program ends, so callers may keep the reference.
const std::vector<LevelToolSpec> &levelToolSpecs()
{
    static const std::vector<LevelToolSpec> specs = buildSpecs();
    return specs;
}

// For level 2 named "School", the link entry gives "Link number of school for the two groups". A
// level outside 1 to 4 counts as an empty name, leaving prefix and suffix. The conditional yields
// a temporary, which the reference keeps alive to the end of the function.
QString levelToolCaption(const LevelToolSpec &spec, const LevelNameList &names)
{
    const QString &name = spec.level >= 1 && spec.level <= 4 ? names[spec.level - 1] : QString();
    return spec.prefix + name.toLower() + spec.suffix;
}

// The result has one entry per spec in the same order, with band and tool copied along so that it
// can be applied without the spec table.
std::vector<ToolCaption> levelToolCaptions(const LevelNameList &names)
{
    std::vector<ToolCaption> out;
    out.reserve(levelToolSpecs().size());
    for (const LevelToolSpec &s : levelToolSpecs())
        out.push_back({s.band, s.tool, levelToolCaption(s, names)});
    return out;
}

const std::vector<LevelToolVisibility> &levelToolVisibility()
{
    static const std::vector<LevelToolVisibility> v = buildVisibility();
    return v;
}

bool addLevelEnabled(int levels)
{
    return levels < 4;
}

bool removeLevelEnabled(int levels)
{
    return levels > 2;
}

// Only the limit in the direction of the step is tested: 4 with +1 gives 5 and returns 4, 2 with
// -1 gives 1 and returns 2, and 3.5 with +1 also returns 4. A step of 0 returns the value
// unchanged.
double steppedLevels(double levels, int step)
{
    const double v = levels + step;
    if (step > 0 && v > 4)
        return 4;
    if (step < 0 && v < 2)
        return 2;
    return v;
}

} // namespace tw::design
