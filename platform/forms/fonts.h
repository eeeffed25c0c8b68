// The program's faces on the installed fonts: each face the windows and
// reports name is drawn in its installed metric twin, and letters the twin
// lacks (Chinese names) come from a fallback family tried after it.
#pragma once

#include <QFont>
#include <QString>

namespace tw {

// The installed face that stands in for a program face ("Calibri" ->
// "Carlito"); a face without a twin comes back as it is.
QString InstalledFace(const QString &face);

// The family tried after a face for letters it lacks.
QString FallbackFamily();

// The font of a window whose design names no face: the forms runtime's
// "MS Sans Serif" 8.25 pt, drawn in its twin, never the desktop's font.
QFont FormFont();

// Registers the twins and the fallback for every program face. Every start
// of the program, each UI test and the report code call it; safe to call
// more than once.
void InstallProgramFonts();

} // namespace tw
