// The scenario store on the main window: a block holds the whole screen.
#include "scenarios.h"
#include "scenariowindow.h"

#include "host/gridcontrols.h"
#include "host/host.h"

#include "scenarios/model/projectfile.h"
#include "scenarios/model/scenariotexts.h"

using namespace tw;
using namespace tw::scenarios;

FlexGrid scenariowindow::WithScreen(Host &h, FlexGrid store)
{
    scenarios::DeleteScenario(store, WorkingBlockName);
    scenarios::SaveScenario(store, WorkingBlockName, WorkingBlockName, scenarioValuesOf(h.ReadStudy()));
    return store;
}

std::optional<QString> scenariowindow::UnsavableWith(Host &h, FlexGrid store)
{
    return PastLimits(WithScreen(h, std::move(store)));
}

std::optional<QString> scenariowindow::RefusedNames(Host &h, const std::array<QString, 4> &levels,
                                                    const std::array<QString, 2> &groups)
{
    for (const QString &name : levels)
        if (const auto why = UnholdableText(name))
            return Fill(T::NamesRefused, {*why});
    for (const QString &name : groups)
        if (const auto why = UnholdableText(name))
            return Fill(T::NamesRefused, {*why});
    ScenarioValues screen = scenarioValuesOf(h.ReadStudy());
    for (std::size_t k = 1; k <= 4; ++k)
        screen.levels[k].name = levels[k - 1];
    screen.groupNames = groups;
    FlexGrid store = h.controls().vsFile;
    scenarios::DeleteScenario(store, WorkingBlockName);
    scenarios::SaveScenario(store, WorkingBlockName, WorkingBlockName, screen);
    if (const auto why = PastLimits(store))
        return Fill(T::NamesNotSavable, {*why});
    return std::nullopt;
}

Scenarios::Scenarios(Host &host) : h(host) {}

QByteArray Scenarios::ProjectText() { return ProjectFileText(scenariowindow::WithScreen(h, h.controls().vsFile)); }

void Scenarios::TakeSavedText() { SavedProjectText = ProjectText(); }

bool Scenarios::ProjectChanged() { return h.state().DataChanged || ProjectText() != SavedProjectText; }

void Scenarios::SaveScenario(const QString &name, const QString &description)
{
    scenarios::SaveScenario(h.controls().vsFile, name, description, scenarioValuesOf(h.ReadStudy()));
}

void Scenarios::DeleteScenario(const QString &name) { scenarios::DeleteScenario(h.controls().vsFile, name); }

void Scenarios::ReplaceName(const QString &oldName, const QString &newName, const QString &description)
{
    scenarios::ReplaceName(h.controls().vsFile, oldName, newName, description);
}
