#pragma once

#include "engine/wall.h"

namespace octave {
class interpreter;
}

namespace kernova {

// Replaces set and the functions that make graphics objects (__go_line__
// and the others) by ones that check every property given, in every form
// (name/value lists, structs, cells of names and values, defaults,
// abbreviated names), before Octave sets it: a callback property takes no
// value but an empty one or a function made by the engine's own code (no
// caller can hand a function in), and a figure's plot stream only takes a
// gnuplot the figure program started. Texts are taken as given: the drawing
// escapes them for gnuplot (figure_drawing.h). drawnow, which writes a
// terminal into gnuplot's commands as it stands, takes no terminal with a
// second command and no file gnuplot would run as a command.
void guard_figure_properties(octave::interpreter &in);

} // namespace kernova
