// The chart's texts fitted to the room the plot leaves them: lines broken
// to a width by the font's own metrics, and axis titles on a second line
// before the chart shortens them.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace tw::powergraph {

// A text's carriage returns as the line breaks the chart's items show.
inline QString ChartLines(QString text) { return text.replace(QLatin1Char('\r'), QLatin1Char('\n')); }

// The text's lines (broken at "\n") each broken further to fit `width`:
// at blanks where it can, between letters where one word is wider than the
// line or the script has no blanks. A width of 0 or less breaks nothing.
QStringList FitLines(const QString &text, const QFont &font, double width);

// An axis title for an axis `length` pixels long, as the chart's markup:
// the title on one line when it fits, else its first line and the rest on
// a second (the chart shortens a second line that is still too long).
QString AxisTitleMarkup(const QString &title, const QFont &font, double length);

} // namespace tw::powergraph
