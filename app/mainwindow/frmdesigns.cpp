/*
 * Offers standard designs as a column of option buttons and passes the chosen one to the main
 * window. The constructor makes the first button as a pattern and the two heading panels;
 * Form_Load then stacks the other rows below it, fills in the captions from chooserRows and lays
 * the headings over their rows. A click looks the row up in the chooser model and calls
 * ResetForDesign, while the window itself stays open.
 */
#include "frmdesigns.h"

#include "host/alwaysontop.h"
#include "design.h"
#include "mainwindow/model/design_chooser_model.h"

#include "forms/geometry.h"

#include <QFrame>

using namespace tw;
using namespace tw::design;

namespace {
QFont chooserFont()
{
    QFont f(QStringLiteral("Calibri"));
    f.setPointSizeF(12);
    return f;
}
} // namespace

frmDesigns::frmDesigns(Design &design) : QDialog(&design), m_design(design)
{
    setObjectName(QStringLiteral("frmDesigns"));
    setWindowTitle(ChooserCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose); // closing unloads it with its rows
    setModal(false);

    // Row 0 is the pattern from which Form_Load takes position, size and font, so it must exist
    // before that call.
    auto *templ = new OptionButton(this, QStringLiteral("optA"));
    templ->setProperty("Index", 0);
    templ->setFont(chooserFont());
    Move(templ, ChooserRowLeft, ChooserFirstTop, ChooserRowWidth, ChooserRowHeight);
    optA.slot(0) = templ;
    for (int k : {0, 7}) {
        auto *p = new CaptionPanel(this, QStringLiteral("pnl"));
        p->setProperty("Index", k);
        p->setFlat(true);
        p->setAlignment(0);
        auto *line = new QFrame(p);
        line->setObjectName(QStringLiteral("Line1"));
        line->setFrameShape(QFrame::NoFrame);
        line->setAutoFillBackground(true);
        // The underline is a frameless widget 2 pixels high, filled with the text colour, which is
        // why the window colour of its palette is replaced.
        QPalette pal = line->palette();
        pal.setColor(QPalette::Window, palette().color(QPalette::WindowText));
        line->setPalette(pal);
        line->setGeometry(0, toPx(360), toPx(4200), 2);
        pnl.slot(k) = p;
        Line1.slot(k) = line;
    }
    Form_Load();
}

void frmDesigns::Form_Load()
{
    SetAlwaysOnTop(this, -1);
    for (int row = 1; row < ChooserRowCount; ++row) {
        auto *o = new OptionButton(this, QStringLiteral("optA"));
        o->setProperty("Index", row);
        o->setFont(optA(0)->font());
        // Each row starts where the one before it ends, so the rows have to be made in rising
        // order.
        Move(o, Left(optA(row - 1)), Top(optA(row - 1)) + Height(optA(row - 1)), Width(optA(0)), Height(optA(0)));
        o->show();
        optA.slot(row) = o;
    }
    for (int row = 0; row < ChooserRowCount; ++row) {
        optA(row)->setText(chooserRows()[static_cast<std::size_t>(row)].caption);
        // The longest captions are wider than the window allows at 12 points.
        fitButtonFont(optA(row));
        // The row number is captured by value, so each button keeps its own.
        connect(optA(row), &QRadioButton::clicked, this, [this, row] { optA_Click(row); });
    }
    setFixedSize(toPx(ChooserWidth), toPx(Top(optA(ChooserRowCount - 1)) + 1200));
    // Done after the captions are set and fitted, so that the headings take over the final text
    // and font.
    for (int k : {0, 7}) {
        Move(pnl(k), Left(optA(k)), Top(optA(k)), Width(optA(k)), Height(optA(k)) + 100);
        pnl(k)->setCaption(optA(k)->text());
        pnl(k)->setFont(optA(k)->font());
    }
    // Rows 0 and 7 are replaced by their heading panels. Row 6 is hidden without a replacement but
    // keeps its place, which leaves a blank line above the second heading.
    for (int k : {0, 6, 7})
        optA(k)->hide();
}

// A row for which the model has no design does nothing.
void frmDesigns::optA_Click(int index)
{
    const auto d = chooserDesign(index);
    if (!d)
        return;
    m_design.ResetForDesign(d->levels, d->assignmentLevel, d->outcome);
}
