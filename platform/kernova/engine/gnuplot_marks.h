// Texts handed to Octave's gnuplot driver in a marked form, and the driver's
// commands with each marked text written for gnuplot's double-quoted
// strings. The marks are control bytes the driver passes through as they
// are: a start, an end, and an escape before any of the caller's own bytes
// that would read as a mark.
#pragma once

#include "engine/wall.h"

#include <string>
#include <string_view>

namespace kernova {

// text between a start and an end mark; an empty text stays empty, so
// that the driver's tests for emptiness read it as before. With
// hide_quotes, a double quote is escaped too: the driver escapes those of
// the window's name itself, which would escape them twice.
std::string marked(std::string_view text, bool hide_quotes = false);

// A piece of a marked text without its start and end marks, for a text
// the driver joins from pieces (the rows of a text of several lines): the
// first piece follows start_mark(), end_mark() follows the last.
std::string marked_piece(std::string_view text, bool hide_quotes = false);
std::string_view start_mark();
std::string_view end_mark();

// True when text holds a byte that unmarked() writes otherwise, or that
// reads as a mark; for any other text, unmarked(marked(text)) is text.
bool needs_marks(std::string_view text);

// commands with the marks taken out and every byte between them shown as
// typed inside a double-quoted string: a backslash, a double quote and a
// line break or tab become \\, \", \n and \t, a back quote and the other
// control characters an octal escape. The rest passes as it is.
std::string unmarked(std::string_view commands);

} // namespace kernova
