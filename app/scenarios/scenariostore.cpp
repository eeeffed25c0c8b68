// The scenario store on the main window: a block holds the whole screen.
#include "mainwindow/design.h"

#include "scenariowindow.h"

#include "scenarios/model/projectfile.h"
#include "scenarios/model/scenariotexts.h"

using namespace tw;
using namespace tw::scenarios;

FlexGrid scenariowindow::WithScreen(Design &d, FlexGrid store)
{
    scenarios::DeleteScenario(store, WorkingBlockName);
    scenarios::SaveScenario(store, WorkingBlockName, WorkingBlockName, scenarioValuesOf(d.ReadStudy()));
    return store;
}

std::optional<QString> scenariowindow::UnsavableWith(Design &d, FlexGrid store)
{
    return PastLimits(WithScreen(d, std::move(store)));
}

std::optional<QString> scenariowindow::RefusedNames(Design &d, const std::array<QString, 4> &levels,
                                                    const std::array<QString, 2> &groups)
{
    for (const QString &name : levels)
        if (const auto why = UnholdableText(name))
            return Fill(T::NamesRefused, {*why});
    for (const QString &name : groups)
        if (const auto why = UnholdableText(name))
            return Fill(T::NamesRefused, {*why});
    ScenarioValues screen = scenarioValuesOf(d.ReadStudy());
    for (std::size_t k = 1; k <= 4; ++k)
        screen.levels[k].name = levels[k - 1];
    screen.groupNames = groups;
    FlexGrid store = d.vsFile;
    scenarios::DeleteScenario(store, WorkingBlockName);
    scenarios::SaveScenario(store, WorkingBlockName, WorkingBlockName, screen);
    if (const auto why = PastLimits(store))
        return Fill(T::NamesNotSavable, {*why});
    return std::nullopt;
}

QByteArray Design::ProjectText() { return ProjectFileText(scenariowindow::WithScreen(*this, vsFile)); }

void Design::TakeSavedText() { SavedProjectText = ProjectText(); }

bool Design::ProjectChanged() { return DataChanged || ProjectText() != SavedProjectText; }

void Design::SaveScenario(const QString &name, const QString &description)
{
    scenarios::SaveScenario(vsFile, name, description, scenarioValuesOf(ReadStudy()));
}

void Design::DeleteScenario(const QString &name) { scenarios::DeleteScenario(vsFile, name); }

void Design::ReplaceName(const QString &oldName, const QString &newName, const QString &description)
{
    scenarios::ReplaceName(vsFile, oldName, newName, description);
}
