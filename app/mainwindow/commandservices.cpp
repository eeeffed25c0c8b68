// Services of the main window that the commands call: the neutral values of
// the effect-size menu, and the dialogs opened from the bar.
#include "design.h"
#include "satellite.h"

#include "forms/geometry.h"
#include "ui/ui.h"

#include <QDialog>
#include <QLabel>

using namespace tw;

namespace {

// Holds the neutral values of the effect-size, variance and covariate boxes, and opens dialogs for
// the main window. NeedOk and ClearVals walk the same list, so a box added to neutralValues is
// both tested and reset.
struct Neutral {
    NumBox *box;
    double value;
};

std::vector<Neutral> neutralValues(Design &d)
{
    std::vector<Neutral> v{{d.txtd, 0}, {d.txtRD, 0}, {d.txtOR, 1}, {d.txtPrev, 0.5}};
    // Seven boxes at four levels add 28 entries to the four above, 32 in all; txtMRange(1) rests
    // at 10, the others added here at 0.
    for (int k = 1; k <= 4; ++k)
        for (NumBox *b : {d.txtICC(k), d.txtMRange(k), d.txtTauSq(k), d.txtDRange(k), d.txtOmega(k), d.txtQ(k),
                          d.txtRsq(k)})
            v.push_back({b, b == d.txtMRange(1) ? 10.0 : 0.0});
    return v;
}

} // namespace

bool Design::NeedOk()
{
    // The comparison is exact: a box off its neutral value by any amount, such as txtOR at 1.01,
    // answers true at once.
    for (const Neutral &n : neutralValues(*this))
        if (n.box && n.box->Value() != n.value)
            return true;
    return false;
}

void Design::ClearVals()
{
    // In this order: the span of level 1 last.
    for (const Neutral &n : neutralValues(*this))
        if (n.box && n.box != txtMRange(1))
            n.box->setValue(n.value);
    txtMRange(1)->setValue(10);
}

void Design::EditMean() { SynchForms(24, 4); }

void Design::EditGroupNames() { SynchForms(6, 4); }

void Design::ShowAbout()
{
    QDialog about(this);
    about.setObjectName(QStringLiteral("frmAbout"));
    about.setWindowTitle(QStringLiteral("About Tallwick"));
    Move(&about, 0, 0, 4800, 2400);
    auto *label = new QLabel(QStringLiteral("Tallwick"), &about);
    label->setTextFormat(Qt::PlainText);
    Move(label, 240, 240, 4200, 400);
    ui().runModal(&about, QStringLiteral("frmAbout"));
}

void Design::ShowDesignChooser()
{
    // A chooser made earlier is found by its object name and shown again, so repeated calls do not
    // pile up dialogs.
    auto *chooser = findChild<QDialog *>(QStringLiteral("frmDesigns"), Qt::FindDirectChildrenOnly);
    if (!chooser) {
        chooser = new QDialog(this);
        chooser->setObjectName(QStringLiteral("frmDesigns"));
        chooser->setWindowTitle(QStringLiteral("Standard designs"));
        Move(chooser, 0, 0, 6000, 4000);
    }
    chooser->show();
    chooser->raise();
}
