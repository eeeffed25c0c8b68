// The scenario store on the main window: a block holds the whole screen.
#include "scenarios.h"
#include "scenariowindow.h"

#include "scenarios/model/projectfile.h"
#include "scenarios/model/scenariotexts.h"

using namespace tw;
using namespace tw::scenarios;

namespace {

// The working block of these values, alone below a header row.
FlexGrid WorkingBlock(const ScenarioValues &screen)
{
    FlexGrid working(1, StoreCols);
    scenarios::SaveScenario(working, WorkingBlockName, WorkingBlockName, screen);
    return working;
}

// The store as Save would write it with `screen` as its working block, and
// the blocks of `added` after its own, counted without copying the store.
ProjectExtent ExtentWithScreen(const FlexGrid &store, const FlexGrid *added, const ScenarioValues &screen)
{
    ProjectExtent e = RowsExtent(store, 0, &WorkingBlockName);
    if (added)
        e += RowsExtent(*added, 1);
    e += RowsExtent(WorkingBlock(screen), 1);
    return e;
}

} // namespace

std::optional<QString> scenariowindow::UnsavableWith(ScenariosPort &p, const FlexGrid &store, const FlexGrid *added)
{
    return PastLimits(ExtentWithScreen(store, added, scenarioValuesOf(p.ReadStudy())));
}

std::optional<QString> scenariowindow::RefusedNames(ScenariosPort &p, const std::array<QString, 4> &levels,
                                                    const std::array<QString, 2> &groups)
{
    for (const QString &name : levels)
        if (const auto why = RefusedNameText(name))
            return Fill(T::NamesRefused, {*why});
    for (const QString &name : groups)
        if (const auto why = RefusedNameText(name))
            return Fill(T::NamesRefused, {*why});
    ScenarioValues screen = scenarioValuesOf(p.ReadStudy());
    for (std::size_t k = 1; k <= 4; ++k)
        screen.levels[k].name = levels[k - 1];
    screen.groupNames = groups;
    if (const auto why = PastLimits(ExtentWithScreen(p.store(), nullptr, screen)))
        return Fill(T::NamesNotSavable, {*why});
    return std::nullopt;
}

Scenarios::Scenarios(std::unique_ptr<ScenariosPort> port) : m_port(std::move(port)), p(*m_port) {}

QByteArray Scenarios::ProjectText()
{
    // What Save writes: the store with the screen as its working block.
    const FlexGrid working = WorkingBlock(scenarioValuesOf(p.ReadStudy()));
    return ProjectFileText(p.store(), &WorkingBlockName, &working);
}

void Scenarios::TakeSavedText() { SavedProjectText = ProjectText(); }

bool Scenarios::ProjectChanged() { return p.DataChanged() || ProjectText() != SavedProjectText; }

void Scenarios::SaveScenario(const QString &name, const QString &description)
{
    scenarios::SaveScenario(p.store(), name, description, scenarioValuesOf(p.ReadStudy()));
}

void Scenarios::DeleteScenario(const QString &name) { scenarios::DeleteScenario(p.store(), name); }

void Scenarios::ReplaceName(const QString &oldName, const QString &newName, const QString &description)
{
    scenarios::ReplaceName(p.store(), oldName, newName, description);
}
