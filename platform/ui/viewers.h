// Whether the desktop has a program that shows a document, looked up as its
// opener looks it up: the XDG associations of the document's type, so that a
// document nothing can show is refused at once instead of by an opener that
// tells only its standard error.
#pragma once

#include <QString>

namespace tw {

// Whether an installed program, not hidden, is associated with the type of
// the document at the path (or with a type it is a kind of): by a
// mimeapps.list of the user or the system, or by its desktop entry, less the
// associations a mimeapps.list removes.
bool ProgramShows(const QString &path);

} // namespace tw
