// The routes from data to a process, to evaluation, to the terminal and to
// the function path, closed at engine start by replacing the Octave functions
// that open them.
#include "engine/code_routes.h"

#include "engine/overrides.h"
#include "sandbox/figure_program.h"
#include "sandbox/worker_folder.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <regex>
#include <set>
#include <string>
#include <string_view>

#include <octave/interpreter.h>
#include <octave/oct-stream.h>
// Its deprecated names refer to a class this build of Octave leaves out.
#pragma push_macro("OCTAVE_PROVIDE_DEPRECATED_SYMBOLS")
#undef OCTAVE_PROVIDE_DEPRECATED_SYMBOLS
#include <octave/oct-stdstrm.h>
#pragma pop_macro("OCTAVE_PROVIDE_DEPRECATED_SYMBOLS")
#include <octave/quit.h>

namespace kernova {
namespace {

constexpr const char *kProcess = "the engine starts no programs";
constexpr const char *kEvaluation = "the engine never runs text as code";
constexpr const char *kTerminal = "the engine never reads the host's standard input or waits for a person";
constexpr const char *kPath = "the engine's function path and environment are fixed at start";
constexpr const char *kHook = "the engine runs no hooks or callbacks given to it";

struct Closed
{
    const char *name;
    const char *why;
};

// Every Octave function of these kinds, built-in or m-file; names this
// Octave lacks are harmless here.
constexpr Closed kClosed[] = {
    // Processes, pipes and other programs.
    {"popen", kProcess}, {"pipe", kProcess}, {"fork", kProcess}, {"exec", kProcess}, {"dup2", kProcess},
    {"kill", kProcess}, {"fcntl", kProcess}, {"unix", kProcess}, {"dos", kProcess},
    {"shell_cmd", kProcess}, {"perl", kProcess}, {"python", kProcess}, {"mkoctfile", kProcess}, {"mex", kProcess},
    {"web", kProcess}, {"open", kProcess}, {"edit", kProcess}, {"doc", kProcess}, {"ls", kProcess},
    {"unpack", kProcess}, {"untar", kProcess}, {"unzip", kProcess}, {"gunzip", kProcess}, {"bunzip2", kProcess},
    {"zip", kProcess}, {"tar", kProcess}, {"gzip", kProcess}, {"bzip2", kProcess}, {"javaObject", kProcess},
    {"javaMethod", kProcess}, {"javaArray", kProcess}, {"javaaddpath", kProcess}, {"javaclasspath", kProcess},
    {"javarmpath", kProcess}, {"java_get", kProcess}, {"java_set", kProcess}, {"__java_init__", kProcess},
    {"__java_get__", kProcess}, {"__java_set__", kProcess}, {"java2mat", kProcess}, {"javamem", kProcess},
    {"link", kProcess}, {"symlink", kProcess},
    // Text or files run as code.
    {"eval", kEvaluation}, {"evalc", kEvaluation}, {"assignin", kEvaluation},
    {"builtin", kEvaluation}, {"str2func", kEvaluation}, {"inline", kEvaluation}, {"fcnchk", kEvaluation},
    {"vectorize", kEvaluation}, {"run", kEvaluation}, {"source", kEvaluation}, {"run_history", kEvaluation},
    {"autoload", kEvaluation}, {"test", kEvaluation}, {"demo", kEvaluation}, {"example", kEvaluation},
    {"publish", kEvaluation}, {"__run_test_suite__", kEvaluation},
    // The terminal and the host's standard input.
    {"input", kTerminal}, {"keyboard", kTerminal}, {"kbhit", kTerminal}, {"yes_or_no", kTerminal},
    {"scanf", kTerminal}, {"menu", kTerminal}, {"waitfor", kTerminal}, {"uiwait", kTerminal},
    {"dbstop", kTerminal}, {"dbcont", kTerminal}, {"dbstep", kTerminal}, {"dbnext", kTerminal},
    {"diary", kTerminal}, {"history", kTerminal}, {"edit_history", kTerminal},
    {"readline_read_init_file", kTerminal}, {"readline_re_read_init_file", kTerminal},
    // The function path and the environment programs are found by.
    {"addpath", kPath}, {"rmpath", kPath}, {"restoredefaultpath", kPath}, {"savepath", kPath}, {"pkg", kPath},
    {"munlock", kPath},
    // Code kept to run later.
    {"atexit", kHook}, {"add_input_event_hook", kHook},
};

// Settings that may be read but not changed.
struct Fixed
{
    const char *name;
    const char *why;
};

constexpr Fixed kFixed[] = {
    {"path", kPath},
    {"EXEC_PATH", kPath},
    {"gnuplot_binary", kPath},
    {"missing_function_hook", kHook},
    {"missing_component_hook", kHook},
    {"debug_on_error", kTerminal},
    {"debug_on_warning", kTerminal},
    {"debug_on_interrupt", kTerminal},
    {"more", kTerminal},
    {"page_screen_output", kTerminal},
    {"PAGER", kProcess},
    {"PAGER_FLAGS", kProcess},
    {"EDITOR", kProcess},
    {"info_program", kProcess},
    {"makeinfo_program", kProcess},
};

const char *why_closed(std::string_view name)
{
    for (const Closed &c : kClosed)
        if (name == c.name)
            return c.why;
    for (const Fixed &f : kFixed)
        if (name == f.name)
            return f.why;
    return kEvaluation;
}

octave_value_list closed(octave::interpreter &in, const octave_value_list &, int)
{
    const std::string name = called_name(in);
    refuse(name, why_closed(name));
}

octave_value_list fixed(octave::interpreter &in, const octave_value_list &args, int nargout)
{
    const std::string name = called_name(in);
    if (args.length() > 0)
        refuse(name, why_closed(name));
    return call_original(in, name, args, nargout);
}

// The one program the engine starts: gnuplot, through its own starter.
std::string &figure_program()
{
    static auto *p = new std::string;
    return *p;
}

bool is_text(const octave_value_list &args, int k, const std::string &expected)
{
    return args.length() > k && args(k).is_string() && args(k).rows() == 1 && args(k).string_value() == expected;
}

// The file ids and the process id of every gnuplot started.
std::set<double> &figure_streams()
{
    static auto *s = new std::set<double>;
    return *s;
}

// system: only the version query the figure program makes of gnuplot, run
// without a shell (the worker may start none).
octave_value_list system_for_figures(octave::interpreter &, const octave_value_list &args, int)
{
    if (figure_program().empty() || !is_text(args, 0, "\"" + figure_program() + "\" --version"))
        refuse("system", kProcess);
    const ProgramOutput answer = figure_program_output({"--version"});
    return ovl(static_cast<double>(answer.status), answer.output);
}

// popen2: only gnuplot, started by the figure program from the file the
// worker holds, as Octave's popen2 gives it: the stream to its input, the
// stream from its output (not blocking), its process id.
octave_value_list popen2_for_figures(octave::interpreter &in, const octave_value_list &args, int)
{
    // The worker holds the starter from its start or never: without it the
    // first drawing names what is missing rather than a generic refusal.
    if (figure_program().empty() && fcntl(kStarterFd, F_GETFD) == -1) {
        const std::string folder = worker_folder();
        refuse("popen2", "the drawing program kernova-gnuplot was not found beside the library" +
                             (folder.empty() ? std::string() : " (" + folder + ")"));
    }
    if (figure_program().empty() || !is_text(args, 0, figure_program()))
        refuse("popen2", kProcess);
    std::vector<std::string> given;
    for (octave_idx_type k = 1; k < args.length(); ++k) {
        if (!args(k).is_string() && !args(k).iscellstr())
            refuse("popen2", kProcess);
        const string_vector v = args(k).string_vector_value();
        for (octave_idx_type j = 0; j < v.numel(); ++j)
            given.push_back(v(j));
    }
    const StartedProgram p = start_figure_program(given);
    if (p.pid < 0)
        error("popen2: the figure program could not be started");
    fcntl(p.from, F_SETFL, fcntl(p.from, F_GETFL) | O_NONBLOCK);
    FILE *to = fdopen(p.to, "w");
    FILE *from = fdopen(p.from, "r");
    octave::stream os = octave::stdiostream::create(figure_program() + "-out", to, std::ios::out);
    octave::stream is = octave::stdiostream::create(figure_program() + "-in", from, std::ios::in);
    octave::stream_list &streams = in.get_stream_list();
    const octave_value_list made = ovl(streams.insert(os), streams.insert(is), static_cast<double>(p.pid));
    for (octave_idx_type k = 0; k < 3; ++k)
        figure_streams().insert(made(k).double_value());
    return made;
}

// setenv, putenv and unsetenv: the time zone only, which datevec sets
// while it reads a date; the rest of the environment decides which
// programs and libraries gnuplot's start finds.
octave_value_list time_zone_only(octave::interpreter &in, const octave_value_list &args, int nargout)
{
    const std::string name = called_name(in);
    if (!is_text(args, 0, "TZ"))
        refuse(name, kPath);
    return call_original(in, name, args, nargout);
}

// evalin: only what Octave's own m-code asks of its caller: the argument
// counts (narginchk, nargoutchk) and whether a name is a variable (which).
bool asks_caller(const octave_value_list &args)
{
    static const std::regex variable(R"re(exist \("[A-Za-z_][A-Za-z0-9_]*", "var"\))re");
    if (args.length() < 2 || args.length() > 3 || !is_text(args, 0, "caller") || !args(1).is_string() ||
        args(1).rows() != 1)
        return false;
    // A third text would run if the first failed.
    if (args.length() == 3 && !(args(2).is_string() && args(2).isempty()))
        return false;
    const std::string code = args(1).string_value();
    return code == "nargin;" || code == "nargout;" || std::regex_match(code, variable);
}

octave_value_list asked_of_caller(octave::interpreter &in, const octave_value_list &args, int nargout)
{
    if (!asks_caller(args))
        refuse("evalin", kEvaluation);
    return call_original(in, "evalin", args, nargout);
}

// pause: a timed pause only; without one it waits for a key.
octave_value_list timed_pause(octave::interpreter &in, const octave_value_list &args, int nargout)
{
    if (args.length() != 1 || !args(0).isnumeric() || args(0).numel() != 1 || !(args(0).double_value() >= 0) ||
        args(0).double_value() > 60)
        refuse("pause", kTerminal);
    return call_original(in, "pause", args, nargout);
}

// quit and exit end the call without Octave's finish script or atexit
// functions; the engine stays running.
octave_value_list leave(octave::interpreter &, const octave_value_list &args, int)
{
    int status = 0;
    if (args.length() > 0 && args(0).isnumeric() && args(0).numel() == 1)
        status = args(0).int_value();
    throw octave::exit_exception(status, true);
}

// addlistener: listeners given as functions only; text would be evaluated.
octave_value_list listener(octave::interpreter &in, const octave_value_list &args, int nargout)
{
    if (args.length() >= 3) {
        const octave_value &f = args(2);
        const bool function = f.is_function_handle() || (f.iscell() && f.numel() > 0 && f.cell_value()(0).is_function_handle());
        if (!function)
            refuse("addlistener", kHook);
    }
    return call_original(in, "addlistener", args, nargout);
}

// The colour maps colormap may be given by name. Octave's colormap calls
// the function of whatever name it is given, so "colormap keyboard" would
// wait for input.
constexpr const char *kColourMaps[] = {
    "viridis", "turbo", "jet",    "cubehelix", "hsv",    "rainbow",   "hot",  "cool",  "spring", "summer", "autumn",
    "winter",  "gray",  "bone",   "copper",    "pink",   "ocean",     "flag", "lines", "prism",  "white",  "colorcube",
};

// colormap: a map given by name is "default" or one of the colour maps, in
// any letter case, as Octave's colormap reads it; a map as numbers, an axes
// and no argument go to Octave's own as they are.
octave_value_list named_colour_maps_only(octave::interpreter &in, const octave_value_list &args, int nargout)
{
    for (octave_idx_type k = 0; k < args.length(); ++k) {
        if (!args(k).is_string())
            continue;
        const std::string name = args(k).rows() == 1 ? lower(args(k).string_value()) : std::string();
        if (name == "default" ||
            std::any_of(std::begin(kColourMaps), std::end(kColourMaps), [&](const char *m) { return name == m; }))
            continue;
        std::string known;
        for (const char *m : kColourMaps)
            known += (known.empty() ? "" : ", ") + std::string(m);
        refuse("colormap", "'" + (args(k).rows() == 1 ? args(k).string_value() : std::string("(text of several rows)")) +
                               "' is not a colour map; give a map or one of " + known);
    }
    return call_original(in, "colormap", args, nargout);
}

// print_usage without Octave's, which runs makeinfo to format the usage.
octave_value_list usage(octave::interpreter &in, const octave_value_list &args, int)
{
    std::string who;
    if (args.length() > 0 && args(0).is_string())
        who = args(0).string_value();
    else if (const octave_function *caller = in.get_evaluator().caller_function())
        who = caller->name();
    error_with_id("Octave:invalid-fun-call", "Invalid call to %s", who.empty() ? "this function" : who.c_str());
}

} // namespace

bool is_figure_stream(const octave_value &v)
{
    if (!v.isnumeric())
        return false;
    const NDArray a = v.array_value();
    for (octave_idx_type k = 0; k < a.numel(); ++k)
        if (!figure_streams().count(a(k)))
            return false;
    return true;
}

void forget_figure_stream(const octave_value &id)
{
    if (id.isnumeric() && id.numel() == 1)
        figure_streams().erase(id.double_value());
}

void close_code_routes(octave::interpreter &in, const std::string &gnuplot)
{
    figure_program() = gnuplot;
    for (const Closed &c : kClosed)
        close_function(in, c.name, closed);
    for (const Fixed &f : kFixed)
        replace_function(in, f.name, fixed);
    replace_function(in, "system", system_for_figures);
    replace_function(in, "popen2", popen2_for_figures);
    replace_function(in, "pause", timed_pause);
    replace_function(in, "evalin", asked_of_caller);
    for (const char *name : {"setenv", "putenv", "unsetenv"})
        replace_function(in, name, time_zone_only);
    close_function(in, "quit", leave);
    close_function(in, "exit", leave);
    replace_function(in, "addlistener", listener);
    replace_function(in, "colormap", named_colour_maps_only);
    close_function(in, "print_usage", usage);
}

} // namespace kernova
