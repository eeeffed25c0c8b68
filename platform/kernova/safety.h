// What keeps text that arrives as data from running as code: the checks on
// the arguments of the figure functions, the file functions that copy and
// move without a shell, and the rule that the engine's figures stay off
// screen.
#pragma once

#include <streambuf>
#include <string>
#include <string_view>

#include <octave/oct.h>

namespace octave {
class interpreter;
}

namespace kernova {

// Installs the engine's own built-in functions (__kn_copyfile__,
// __kn_movefile__) that its m-files build on, and has gnuplot started
// through kernova-gnuplot, which keeps its warnings off the host's terminal.
void make_safe(octave::interpreter &in);

// Empty when the arguments may go to the library function; else why not.
// Only the figure functions are checked: their text ends up in gnuplot's
// command stream or in callbacks that Octave would evaluate.
std::string refuse_unsafe_arguments(std::string_view function, const octave_value_list &args);

// After a figure function: any figure it showed is hidden again. The engine
// has no screen, and a shown figure would draw through gnuplot's terminal.
void keep_figures_off_screen(octave::interpreter &in, std::string_view function);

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
