// The design chooser's preset and the two windows opened directly by
// commands: the chooser (not modal) and the about window (modal).
#include "design.h"

#include "frmabout.h"
#include "frmdesigns.h"
#include "mainwindow/model/design_chooser_model.h"
#include "mainwindow/model/design_layout_model.h"

#include "ui/ui.h"

using namespace tw;
using namespace tw::design;

bool Design::ResetForDesign(int levels, int assignmentLevel, int outcome)
{
    if (!validAssignmentLevel(assignmentLevel, levels))
        return false;
    DeferredAction::Group refreshOnce(layoutRefresh);
    txtLevels->setValue(levels);
    ApplyNumLevels();
    DoRandomize(assignmentLevel);
    const QString name = chooserOutcomeName(outcome);
    if (!name.isEmpty())
        SetDataType(name);
    return true;
}

void Design::ShowDesignChooser()
{
    if (!designChooser)
        designChooser = new frmDesigns(*this);
    designChooser->show();
}

void Design::ShowAbout()
{
    frmAbout about(this);
    ui().runModal(&about, QStringLiteral("frmAbout"));
}
