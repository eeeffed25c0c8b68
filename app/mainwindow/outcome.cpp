// Outcome kind, power and cost display modes, and input decimals.
#include "design.h"

using namespace tw;

// Clears the check mark of all six tools, then checks the chosen one and sets the matching type
// fields. "Risk ratio", "Two risks" or an unknown name matches no row below, so every tool found
// stays unchecked and the types keep their values, yet Reset still runs.
void Design::SetDataType(const QString &name)
{
    const char *names[6] = {"Mean difference W", "Mean difference T", "Odds ratio",
                            "Risk ratio",        "Risk difference",   "Two risks"};
    for (const char *n : names)
        if (Tool *t = ActiveBar1->tool(QStringLiteral("popDesign"), QString::fromLatin1(n)))
            t->setChecked(false);
    const QString chosen[4] = {QStringLiteral("Mean difference W"), QStringLiteral("Mean difference T"),
                               QStringLiteral("Odds ratio"), QStringLiteral("Risk difference")};
    // k is the position in chosen, not a stored code: "Risk difference" is k = 3 and sets DataType
    // 2 with BinaryType 3. The mean rows leave BinaryType alone and the binary rows leave DType
    // alone.
    for (int k = 0; k < 4; ++k) {
        if (name != chosen[k])
            continue;
        if (Tool *t = ActiveBar1->tool(QStringLiteral("popDesign"), name))
            t->setChecked(true);
        // The guide's option button of the row follows (guide window).
        switch (k) {
        case 0: DataType = 1; DType = 1; break;
        case 1: DataType = 1; DType = 2; break;
        case 2: DataType = 2; BinaryType = 1; break;
        case 3: DataType = 2; BinaryType = 3; break;
        }
    }
    Reset();
}

// Mode 1 shows the digits panel and mode 2 the graph panel. Any other value is stored in Powermode
// but changes neither tools nor panels.
void Design::DisplayPowerMode(int mode)
{
    Powermode = mode;
    Tool *graph = ActiveBar1->tool(QStringLiteral("Band1"), QStringLiteral("Show power using graph"));
    Tool *digits = ActiveBar1->tool(QStringLiteral("Band1"), QStringLiteral("Show power using digits"));
    if (mode != 1 && mode != 2)
        return;
    if (graph)
        graph->setChecked(mode == 2);
    if (digits)
        digits->setChecked(mode == 1);
    pnlPower->setVisible(mode == 1);
    pnlPowerOuter->setVisible(mode == 2);
}

void Design::DisplayCostMode(int mode)
{
    Costmode = mode;
    Tool *graph = ActiveBar1->tool(QStringLiteral("Band1"), QStringLiteral("Show cost using graph"));
    Tool *digits = ActiveBar1->tool(QStringLiteral("Band1"), QStringLiteral("Show cost using digits"));
    if (mode != 1 && mode != 2)
        return;
    if (graph)
        graph->setChecked(mode == 2);
    if (digits)
        digits->setChecked(mode == 1);
    pnlCost->setVisible(mode == 1);
    pnlCostOuter->setVisible(mode == 2);
    // Puts the digits panel above its sibling widgets, which could otherwise cover it.
    if (mode == 1)
        pnlCost->raise();
}

void Design::SETDECS(NumBox *box, int decimals)
{
    // Rounds from the value held before the box's format changes; the refresh comes last so that
    // it runs with the rounded value in place.
    const double r = roundDecimals(box->Value(), decimals);
    box->setFmtDecDigits(decimals);
    box->setValue(r);
    DoRefresh(-1);
    // The ICC work sheet's within-level column follows an ICC box (variance window).
}
