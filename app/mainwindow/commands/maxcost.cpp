// The maximum-cost pane: the cost that fills the cost bar, typed and
// applied inside the main window.
#include "mainwindow/design.h"

#include "commands/model/maxcost.h"
#include "grid/model/spin.h"
#include "mainwindow/grid/commandsupport.h"

#include "forms/controls.h"
#include "forms/geometry.h"
#include "ui/ui.h"

#include <QPushButton>
#include <optional>

using namespace tw;
namespace model = tw::commands;

// Builds the pane that sets the cost at which the cost bar is full, and answers its buttons. The
// widgets are kept in the pic, vs and cmdSetMaxCost slots, so this must run before ShowMaxCostPane
// or a click looks them up. Apply and Ok check the entry, store it in the study and refill the bar
// at once from the cost already computed. Cancel, an accepted Ok and the close box hide the
// holder, which keeps the pane for the next showing.
void Design::CreateMaxCostPane()
{
    auto *holder = new QWidget(hiddenPage);
    holder->setObjectName(QStringLiteral("pic"));
    holder->setProperty("Index", 7);
    Move(holder, 0, 0, 4800, 2700);
    pic.slot(7) = holder;
    auto *pane = new InFormPane(holder, QStringLiteral("vs"));
    pane->setProperty("Index", 7);
    pane->setTitle(QStringLiteral("Maximum cost"));
    Move(pane, 0, 0, 4800, 2700);
    vs.slot(7) = pane;
    connect(pane, &InFormPane::closeClicked, this, [this] { vs_Close(7); });

    SSPanel13 = new CaptionPanel(pane->body(), QStringLiteral("SSPanel13"));
    Move(SSPanel13, 0, 0, 4700, 2300);
    SSPanel13->setFlat(true);
    auto *title = new CaptionPanel(SSPanel13, QStringLiteral("SSPanel14"));
    title->setCaption(QStringLiteral("Set the maximum possible cost"));
    title->setBold(true);
    Move(title, 60, 60, 4580, 360);
    auto *about = new CaptionPanel(SSPanel13, QStringLiteral("pnlMaxCostText"));
    about->setProperty("Index", 0);
    about->setFlat(true);
    about->setAlignment(0);
    about->setCaption(
        QStringLiteral("The program will display the current cost as a percentage of the value entered here."));
    Move(about, 60, 480, 4580, 480);
    auto *note = new CaptionPanel(SSPanel13, QStringLiteral("pnlMaxCostText"));
    note->setProperty("Index", 1);
    note->setFlat(true);
    note->setAlignment(0);
    note->setCaption(QStringLiteral("This affects the display only, and has no impact on the computations."));
    Move(note, 60, 1000, 4580, 480);
    txtMaxCost = new WholeBox(SSPanel13, QStringLiteral("txtMaxCost"));
    Move(txtMaxCost, 60, 1620, 1500, 375);
    // The position of a caption is the index that cmdSetMaxCost_Click tests: 0 cancels, 1 applies
    // and leaves the pane open, 2 applies and hides it.
    const char *captions[3] = {"Cancel", "Apply", "Ok"};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(QString::fromLatin1(captions[i]), SSPanel13);
        b->setObjectName(QStringLiteral("cmdSetMaxCost"));
        b->setProperty("Index", i);
        // Steps of 1000 with a width of 940 leave gaps of 60: the buttons start at 1680, 2680 and
        // 3680, and the last ends at 4620, inside the panel's 4700.
        Move(b, 1680 + i * 1000, 1600, 940, 420);
        cmdSetMaxCost.slot(i) = b;
        connect(b, &QPushButton::clicked, this, [this, i] { cmdSetMaxCost_Click(i); });
    }
}

void Design::ShowMaxCostPane()
{
    pic(7)->show();
    pic(7)->raise();
}

void Design::cmdSetMaxCost_Click(int index)
{
    if (index == 1 || index == 2) {
        // The bar divides by the maximum: only a number above 0 is taken,
        // typing that has not been taken into the box yet included.
        std::optional<double> accepted;
        if (txtMaxCost->isModified()) {
            // Text that yields no number leaves accepted empty, so it meets the same message as a
            // number that is refused.
            if (const auto typed = txtMaxCost->TypedValue(txtMaxCost->text()))
                accepted = model::AcceptMaxCost(*typed);
        } else {
            accepted = model::AcceptMaxCost(txtMaxCost->Value());
        }
        if (!accepted) {
            MsgBox(QStringLiteral("Please enter a maximum cost greater than 0."), MsgButtons::OK,
                   MsgIcon::Information, QStringLiteral("Set maximum cost"));
            // Returning here skips the hide below, so a refused Ok keeps the pane open for another
            // try.
            return;
        }
        m_study.SetMaxCost(*accepted);
        // The box is rewritten from the study, so it shows the value that was stored.
        if (txtMaxCost->isModified())
            txtMaxCost->setValue(m_study.screen.MaxCost);
        pnlCostBar->setFloodPercent(static_cast<int>(
            model::RoundHalfEven(model::CostBarPercent(static_cast<double>(m_study.calc.txtCost), m_study.screen.MaxCost))));
    }
    if (index == 0 || index == 2)
        pic(7)->hide();
}

void Design::vs_Close(int index)
{
    if (index == 7)
        pic(7)->hide();
}
