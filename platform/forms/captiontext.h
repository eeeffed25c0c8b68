// How a caption panel lays out its text: carriage returns break lines, the
// blanks at the ends of a line keep their width, and lines follow each other
// at the font's own height (ascent plus descent, no extra leading), the way
// the fixed text areas were measured.
#pragma once

#include <QFont>
#include <QString>
#include <Qt>
#include <QRectF>
#include <QSizeF>
#include <vector>

class QPainter;

namespace tw {

// The caption as drawn: "\r\n" and "\r" become line breaks, the blanks at
// both ends of each line become no-break spaces.
QString captionDisplayText(const QString &caption);

// Height in pixels of the text laid out into lines of the given width;
// flags are Qt alignment flags with optional Qt::TextWordWrap.
double captionTextHeight(const QString &caption, const QFont &font, double width, int flags);

// Where the letters of a one-line caption fall inside rect: the blanks at
// its ends take their width but are no letters.
QRectF captionLetters(const QString &caption, const QFont &font, const QRectF &rect, int flags);

// Draws the text into rect, moved up by scrollY pixels. Text taller than the
// rect starts at its top whatever the vertical alignment, so a scroll bar
// reaches all of it.
void drawCaptionText(QPainter &p, const QRectF &rect, const QString &caption, const QFont &font, int flags,
                     int scrollY = 0);

// A line of a caption too long for its rect, as drawn: its text and the
// band it is drawn in (aligned inside the band by the caption's flags).
struct CutLine {
    QString text;
    QRectF band;
};

// The lines a text too long for rect shows: the lines that fit whole, the
// last of them (and any line wider than rect) shortened with an ellipsis.
// What gives way is the text before the number a line ends in: "(80)" or a
// cost at its end stays whole.
std::vector<CutLine> cutCaptionLines(const QString &caption, const QFont &font, const QRectF &rect, int flags);

// A line shortened to width with an ellipsis, keeping the number it ends in.
QString elideKeepingNumber(const QString &line, const QFont &font, double width);

// The part of a caption that an area of this size can show, the one place a
// long text is cut before anything lays it out: no character is narrower than
// a pixel, so the lines that could fill the area at the smallest font's
// height hold no more than their pixels in characters. A caption past that
// keeps its start, an ellipsis, and as much of its end as one line could
// show (the number it ends in); any other caption is itself.
QString captionWithin(const QString &caption, const QFont &smallest, const QSizeF &area);

// The text broken into lines no wider than width (between words, or inside
// a word longer than a line), joined by line feeds: every character kept,
// in order. For a tooltip, which Qt never breaks inside a word.
QString wrappedLines(const QString &text, const QFont &font, double width);
// The first `most` of those lines, the last of them shortened with an
// ellipsis when more follow: for a tooltip no taller than its screen.
QString boundedLines(const QString &text, const QFont &font, double width, int most);

// Draws the lines of cutCaptionLines.
void drawCutCaptionText(QPainter &p, const QRectF &rect, const QString &caption, const QFont &font, int flags);

} // namespace tw
