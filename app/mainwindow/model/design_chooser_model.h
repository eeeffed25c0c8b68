// The rows of the design chooser: two headings, eight standard designs and
// an empty row, and what a click on a design row presets.
#pragma once

#include <QString>
#include <array>
#include <optional>

namespace tw::design {

enum class ChooserRowKind { Heading, Design, Empty };

struct ChooserRow {
    ChooserRowKind kind = ChooserRowKind::Empty;
    QString caption;
    int levels = 0;
    int assignmentLevel = 0;
    int outcome = 0; // 1 continuous, 2 binary
};

inline constexpr int ChooserRowCount = 11;
const std::array<ChooserRow, ChooserRowCount> &chooserRows();
// The design of a row, none for headings, the empty row and other indices.
std::optional<ChooserRow> chooserDesign(int row);

inline const QString ChooserCaption = QStringLiteral("Select design using standard design terminology");
inline constexpr int ChooserWidth = 13845;
inline constexpr int ChooserRowLeft = 480;
inline constexpr int ChooserRowWidth = 13095;
inline constexpr int ChooserRowHeight = 495;
inline constexpr int ChooserFirstTop = 360;
int chooserRowTop(int row);
int chooserHeight(); // top of the last row plus 1200

// The design name that SetDataType gets for an outcome code; empty for others.
QString chooserOutcomeName(int outcome);

} // namespace tw::design
