// The spin buttons of the main window: each press steps its box within the
// input's limits, snaps it to the step setting, moves the linked box of the
// other group, and recomputes.
#include "mainwindow/design.h"

#include "grid/model/spinners.h"
#include "commandsupport.h"

#include "forms/controls.h"

using namespace tw;
namespace model = tw::commands;

// Writes the stepped value back only for direction 1 or -1; with another direction the box stays
// as it was.
void Design::Spin(int direction, NumBox *q, double xMin, bool minOk, double xmax, bool maxOk, int mfac)
{
    if (!q)
        return;
    const double v = model::Spin(direction, q->Value(), q->FmtDecDigits(), {xMin, minOk, xmax, maxOk}, mfac);
    if (direction == 1 || direction == -1)
        q->setValue(v);
}

namespace {

// Copies the screen settings into the model's own struct, so the step rules need no window.
// Entries 1 to 4 are the level numbers; entry 0 is not filled here.
model::SpinSettings spinSettings(Design &d)
{
    model::SpinSettings s;
    const ScreenState &screen = d.study().screen;
    for (int k = 1; k <= 4; ++k) {
        s.NStep[k] = static_cast<int>(screen.NStep[k]);
        s.CostStep[k] = static_cast<int>(screen.CostStep[k]);
        s.LinkN[k] = screen.LinkN[k];
        s.LinkCost[k] = screen.LinkCost[k];
    }
    s.SpanStep = static_cast<int>(screen.SpanStep);
    s.MaxSpan = d.study().screen.MaxSpan;
    return s;
}

} // namespace

void Design::SpinCell(const QString &spinner, int level, int direction)
{
    if (EditBusy)
        return;
    // Handed over before the busy scope below is taken, since ModelSpin makes its own busy check
    // and would return at once.
    if (spinner == QLatin1String("spnModel")) {
        ModelSpin(level, direction);
        return;
    }
    const model::SpinnerSpec *spec = model::FindSpinner(cmdsupport::s(spinner));
    if (!spec)
        return;
    // A spinner outside the level rows steps a box that is no array, which the lookup takes as -1.
    const int index = spec->perLevel ? level : -1;
    NumBox *box = cmdsupport::box(*this, spec->box, index);
    if (!box)
        return;
    // Busy until the method returns, so a spin that comes in while the boxes change or the
    // recompute runs ends at the check above.
    EditBusyScope busy(EditBusy);
    if (spec->extra == model::SpinExtra::ShowIccBefore)
        satellites().varianceShowICC(true);
    const model::SpinSettings settings = spinSettings(*this);
    const int mfac = model::StepMultiplier(*spec, level, settings);
    const model::SpinLimits limits = model::LimitsOf(*spec, settings);
    Spin(direction, box, limits.xMin, limits.minOk, limits.xMax, limits.maxOk, mfac);
    // Snapping uses the same multiplier as the step and comes before the link, so the linked box
    // gets the final value.
    if (spec->snap)
        box->setValue(model::SnapToStep(box->Value(), mfac, direction));
    if (model::LinkIsOn(*spec, level, settings))
        if (NumBox *other = cmdsupport::box(*this, spec->linkedBox, index))
            other->setValue(box->Value());
    // Runs once both boxes hold their new values and before the tau-squared displays are brought
    // up to date.
    DoRefresh(-1);
    if (spec->extra == model::SpinExtra::TauSqAfter) {
        satellites().varianceSynchTauSq();
        satellites().varianceShowTauSq(true);
    }
}

void Design::ModelSpin(int level, int direction)
{
    if (EditBusy || !txtModel.loaded(level))
        return;
    EditBusyScope busy(EditBusy);
    txtModel(level)->setValue(model::PressModelSpinner(direction, txtModel(level)->Value()));
    DoRefresh(-1);
}

void Design::WireSpinButtons()
{
    // The level rows' spinners are wired where the rows are made; these are
    // the effect-size panels' own. Calling it again wires only new ones.
    for (const model::SpinnerSpec &spec : model::MainSpinners()) {
        if (spec.perLevel)
            continue;
        const QString name = cmdsupport::q(spec.spinner);
        auto *spn = qobject_cast<SpinButton *>(control(name));
        if (!spn || spn->property("SpinWired").toBool())
            continue;
        // The mark keeps a later call from connecting the button again, which would make one press
        // step the box twice.
        spn->setProperty("SpinWired", true);
        connect(spn, &SpinButton::SpinUp, this, [this, name] { SpinCell(name, -1, 1); });
        connect(spn, &SpinButton::SpinDown, this, [this, name] { SpinCell(name, -1, -1); });
    }
}
