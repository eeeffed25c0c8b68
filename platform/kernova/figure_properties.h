#pragma once

namespace octave {
class interpreter;
}

namespace kernova {

// Replaces set and the functions that make graphics objects (__go_line__
// and the others) by ones that check every property given, in every form
// (name/value lists, structs, cells of names and values, defaults,
// abbreviated names), before Octave sets it: a callback property takes no
// value but an empty one or a function made by the engine's own code (no
// caller can hand a function in), and no text reaches gnuplot that could
// leave the quoted string Octave writes it into. drawnow, which writes a
// terminal and file names into gnuplot's commands, is checked the same way.
void guard_figure_properties(octave::interpreter &in);

} // namespace kernova
