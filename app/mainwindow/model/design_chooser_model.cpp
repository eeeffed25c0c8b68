/*
 * Supplies the design chooser with its fixed list of rows, their vertical positions and the preset
 * behind each design row. The row index ties these together: it selects the entry in the table and
 * also sets its place on the form. A clicked index goes through chooserDesign, which filters out
 * rows that carry no design.
 */
#include "mainwindow/model/design_chooser_model.h"

namespace tw::design {

namespace {
const QString Person = QStringLiteral("Person-randomized trials > Multi-site (or blocked) trials");
const QString Cluster2 = QStringLiteral(
    "Cluster-randomized trials with person-level outcomes > Cluster-randomized trials > Treatment at level 2");
const QString Cluster3 = QStringLiteral(
    "Cluster-randomized trials with person-level outcomes > Cluster-randomized trials > Treatment at level 3");
const QString Site2 = QStringLiteral("Cluster-randomized trials with person-level outcomes > Multi-site (or blocked) "
                                     "cluster-randomized trials > Treatment at level 2");
const QString Site3 = QStringLiteral("Cluster-randomized trials with person-level outcomes > Multi-site (or blocked) "
                                     "cluster-randomized trials > Treatment at level 3");
} // namespace

// The same caption can stand under both headings, as in rows 2 and 8, so a design is told apart by
// its outcome code and not by its text. Adding a row means raising ChooserRowCount as well.
const std::array<ChooserRow, ChooserRowCount> &chooserRows()
{
    using K = ChooserRowKind;
    static const std::array<ChooserRow, ChooserRowCount> rows = {{
        {K::Heading, QStringLiteral("Continuous outcomes"), 0, 0, 0},
        {K::Design, Person, 2, 1, 1},
        {K::Design, Cluster2, 2, 2, 1},
        {K::Design, Cluster3, 3, 3, 1},
        {K::Design, Site2, 3, 2, 1},
        {K::Design, Site3, 4, 3, 1},
        {K::Empty, QString(), 0, 0, 0},
        {K::Heading, QStringLiteral("Binary outcomes"), 0, 0, 0},
        {K::Design, Cluster2, 2, 2, 2},
        {K::Design, Cluster3, 3, 3, 2},
        {K::Design, Site2, 3, 2, 2},
    }};
    return rows;
}

// The range test must come before the cast, which would turn a negative row into a huge index.
std::optional<ChooserRow> chooserDesign(int row)
{
    if (row < 0 || row >= ChooserRowCount)
        return std::nullopt;
    const ChooserRow &r = chooserRows()[static_cast<std::size_t>(row)];
    if (r.kind != ChooserRowKind::Design)
        return std::nullopt;
    return r;
}

int chooserRowTop(int row)
{
    return ChooserFirstTop + ChooserRowHeight * row;
}

// With 11 rows the last top is 360 + 495 * 10 = 5310, so the height is 6510.
int chooserHeight()
{
    return chooserRowTop(ChooserRowCount - 1) + 1200;
}

QString chooserOutcomeName(int outcome)
{
    if (outcome == 1)
        return QStringLiteral("Mean difference T");
    if (outcome == 2)
        return QStringLiteral("Odds ratio");
    return QString();
}

} // namespace tw::design
