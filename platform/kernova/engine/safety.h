// What the engine never does, and where each rule is enforced. Every rule
// is set up once, at engine start (make_safe), except the door below. All of
// it runs inside the engine's worker process, which the kernel confines as
// well (sandbox/confinement.h) and whose standard streams are not the host's: these
// checks are the second line, and the only one where Landlock is missing.
//
// - It starts no program but gnuplot: Octave's functions that start
//   processes, open pipes or reach Java are replaced by refusing ones
//   (code_routes.cpp); the figure program keeps a private path, popen2 of
//   the engine's gnuplot starter and system of its version query only. The
//   starter (sandbox/gnuplot_quiet.cpp) runs gnuplot without its start-up files.
// - It never runs text as code: eval, evalin, evalc, assignin, builtin,
//   str2func, inline, run, source, autoload and the like are replaced
//   (code_routes.cpp); evalin keeps the few fixed questions Octave's own
//   m-code asks of its caller (nargin, nargout, whether a name is a
//   variable), and print_usage no longer formats through makeinfo. What
//   Octave's own m-code would turn into a function
//   (feval, cellfun, optimset, ... on a name) can then only reach a
//   function of Octave or of the engine, never run text.
// - It never runs a callback it was given: set and the object makers
//   (__go_line__, ...) are replaced by ones that check every property in
//   every form before Octave sets it (figure_properties.cpp); callback
//   properties take no text, and functions come only from the engine's
//   own code because of the door below.
// - No text becomes a gnuplot command: Octave's gnuplot driver, as
//   installed, draws with every text of the figure marked, and what it
//   writes reaches gnuplot with each marked text escaped for its
//   double-quoted strings (figure_drawing.cpp, gnuplot_marks.cpp), so that
//   texts of several lines, quotes, back quotes and backslashes are shown
//   as typed. gnuplot writes to a file the engine named; the caller's file
//   is opened by the engine. drawnow takes no terminal with a second
//   command or shell escape and no file starting with a bar
//   (figure_properties.cpp). gnuplot runs in a removed folder, so it loads
//   no terminal script a caller wrote (sandbox/gnuplot_quiet.cpp). A figure's plot
//   stream takes only the ids of a gnuplot the figure program started, no
//   longer once fopen, tmpfile or mkstemp gives the same id out.
// - Its function lookup never reaches a folder a caller can write or
//   change to: the current folder is taken off the path and the path is
//   fixed (make_safe, code_routes.cpp); the environment too, but for the
//   time zone datevec sets. No startup, finish or PKG_ADD file runs: Octave
//   starts in an empty folder of the engine's (engine.cpp), and quit and
//   exit leave without Octave's finish script.
// - Loading gives data only: one reader of the engine's own reads a loaded
//   file, Octave's text format as save writes it or a plain table of
//   numbers, and builds its values itself (readers/text_format_reader.cpp,
//   readers/number_table_reader.cpp); Octave's readers never see the file. A type
//   that is no data, a line not as save writes it, a count beyond the bytes
//   left and binary or compressed formats are refused before anything is
//   made. The file is opened once and read through that descriptor
//   (data_load.cpp): no spelling of the name and no change to the file
//   meanwhile gives the reader another.
// - helpwin looks help up by name on the fixed path only, never in a file
//   (which it would read, and parse a class file's property defaults).
// - It never reads, reopens or closes the host's descriptors 0, 1 and 2: the
//   functions taking file ids or names refuse them, whatever name reaches
//   them (/dev/stdin, /proc/self/fd/0, "-"), and qhull's T options are
//   refused (file_routes.cpp). What Octave prints goes nowhere (engine.cpp).
// - The door (refuse_code_values, each call): an entry point takes data
//   only, never a function handle or object a caller got back from an
//   earlier call, at any depth of cells and structs.
// - Its figures stay off screen (keep_figures_off_screen).
#pragma once

#include "engine/wall.h"

#include <streambuf>
#include <string>
#include <string_view>

#include <octave/oct.h>

namespace octave {
class interpreter;
}

namespace kernova {

// Installs the engine's own built-in functions (__kn_copyfile__,
// __kn_movefile__) that its m-files build on, has gnuplot started through
// kernova-gnuplot, and closes every route above. Once, at engine start;
// own_folders (a path list) go first on the path, without their PKG_ADD.
void make_safe(octave::interpreter &in, const std::string &own_folders);

// Empty when the arguments are data only; else why not. Cheap: a type test
// per argument, deeper only for cells and structs, at any depth.
std::string refuse_code_values(std::string_view function, const octave_value_list &args);

// True for the library functions that draw or change figures.
bool is_figure_function(std::string_view function);

// After a figure function: any figure it showed is hidden again. The engine
// has no screen, and a shown figure would draw through gnuplot's terminal.
void keep_figures_off_screen(octave::interpreter &in);

// While alive, what Octave writes to std::cerr is swallowed: it reports
// errors inside figure callbacks there, and the host owns the terminal.
class QuietErrorStream
{
public:
    QuietErrorStream();
    ~QuietErrorStream();
    QuietErrorStream(const QuietErrorStream &) = delete;
    QuietErrorStream &operator=(const QuietErrorStream &) = delete;

private:
    std::streambuf *saved_;
};

} // namespace kernova
