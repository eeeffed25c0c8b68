// The scenario store on the main window: a block holds the whole screen.
#include "mainwindow/design.h"

#include "scenariowindow.h"

#include "scenarios/model/projectfile.h"

using namespace tw;
using namespace tw::scenarios;

std::optional<QString> scenariowindow::UnsavableWith(Design &d, FlexGrid store)
{
    scenarios::DeleteScenario(store, WorkingBlockName);
    scenarios::SaveScenario(store, WorkingBlockName, WorkingBlockName, scenarioValuesOf(d.ReadStudy()));
    return PastLimits(store);
}

void Design::SaveScenario(const QString &name, const QString &description)
{
    scenarios::SaveScenario(vsFile, name, description, scenarioValuesOf(ReadStudy()));
}

void Design::DeleteScenario(const QString &name) { scenarios::DeleteScenario(vsFile, name); }

void Design::ReplaceName(const QString &oldName, const QString &newName, const QString &description)
{
    scenarios::ReplaceName(vsFile, oldName, newName, description);
}
