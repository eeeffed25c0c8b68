// Figures drawn by Octave's gnuplot driver as Octave installed it, with the
// engine's own code around it so that no text becomes a gnuplot command.
#pragma once

#include "engine/wall.h"

namespace octave {
class interpreter;
}

namespace kernova {

// Replaces __gnuplot_drawnow__ by a call of Octave's own in which, for the
// time of the drawing:
// - every text the driver writes into gnuplot's double-quoted strings (the
//   window's name, texts, titles and labels, legend keys, tick labels, font
//   names) that holds a byte those strings do not take as it is, is
//   swapped for its marked form (gnuplot_marks.h), and the caller's values
//   are put back afterwards, whatever happened; the others reach gnuplot
//   as they are either way and are left alone;
// - fprintf and fputs write each marked text escaped for gnuplot, so that
//   it is shown as typed and never ends the string; the driver's binary
//   data (fwrite) pass untouched;
// - the output file gnuplot is told to open is a name the engine made in a
//   folder of its own, inside the call's (drawing_folder.h); the caller's
//   file is opened by the engine, judged as any file it writes, and given
//   what gnuplot wrote.
void guard_figure_drawing(octave::interpreter &in);

} // namespace kernova
