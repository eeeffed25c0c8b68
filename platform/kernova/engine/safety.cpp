/*
 * Sets up the engine's function table and lookup path at start, and gives the checks made around a
 * call. make_safe runs first: it installs the copy and move built-ins, points Octave at the
 * gnuplot starter, fixes the path, then hands over to the guards of the other engine sources.
 * After that, refuse_code_values judges a call's arguments, and is_figure_function tells which
 * names may need keep_figures_off_screen afterwards. QuietErrorStream silences std::cerr for as
 * long as it lives. An Octave error while setting the starter or hiding figures is swallowed here
 * and not passed on.
 */
#include "engine/safety.h"

#include "engine/engine.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <system_error>
#include <vector>

#include <octave/builtin-defun-decls.h>
#include <octave/graphics.h>
#include <octave/interpreter.h>
#include <octave/ov-builtin.h>
#include <octave/load-path.h>
#include <octave/pathsearch.h>
#include <octave/symtab.h>

#include "engine/code_routes.h"
#include "engine/figure_drawing.h"
#include "engine/file_copy.h"
#include "engine/figure_properties.h"
#include "engine/file_routes.h"
#include "engine/overrides.h"
#include "sandbox/worker_folder.h"

namespace kernova {
namespace {

namespace fs = std::filesystem;

octave_value_list kn_copyfile(const octave_value_list &args, int)
{
    return copy_or_move(args, false);
}

octave_value_list kn_movefile(const octave_value_list &args, int)
{
    return copy_or_move(args, true);
}

void install(octave::interpreter &in, const char *name, octave_builtin::fcn f)
{
    in.get_symbol_table().install_built_in_function(name, octave_value(new octave_builtin(f, name, "kernova")));
}

// The library members that draw or change figures.
const std::set<std::string, std::less<>> &figure_functions()
{
    // Allocated once and never freed, so the set stays usable during exit. std::less<> lets count
    // take a string_view without building a string.
    static const auto *names = new std::set<std::string, std::less<>>{
        "area", "bar", "barh", "compass", "errorbar", "feather", "fill", "loglog", "pie", "plot", "plotyy", "polar",
        "quiver", "rgbplot", "rose", "scatter", "semilogx", "semilogy", "spy", "stairs", "stem", "capture", "clf",
        "clg", "colordef", "drawnow", "figure", "figure_close", "findfigs", "gcbf", "gcbo", "gcf", "getframe",
        "ginput", "gtext", "hold", "ishold", "newplot", "popupstr", "refresh", "rotate3d", "shg", "truesize",
        "vbrefresh", "whitebg", "zoom", "mprint", "axes", "axesposition", "axis", "box", "caxis", "cla", "colorbar",
        "datetick", "gca", "grid", "legend", "subplot", "text", "title", "vbaxes", "view", "xlabel", "ylabel",
        "zlabel", "bar3", "bar3h", "clabel", "contour", "contour3", "contourf", "getimage", "image", "imagesc",
        "imshow", "mesh", "meshc", "pcolor", "pie3", "plot3", "ribbon", "scatter3", "shading", "subimage", "surf",
        "surface", "surfc", "surfl", "autumn", "bone", "brighten", "colormap", "contrast", "cool", "copper",
        "deleteobj", "findall", "findobj", "flag", "gco", "gray", "grey", "hot", "hsv", "ishandle", "jet", "lines",
        "mget", "mset", "patch", "pink", "prism", "spring", "summer", "white", "winter", "mline"};
    return *names;
}

bool runs_when_called(const octave_value &v)
{
    return v.is_function_handle() || v.is_inline_function() || v.isobject() || v.is_classdef_object() ||
           v.is_classdef_meta() || v.isjava() || v.is_function();
}

// True when v holds, at any depth, something that runs when called. The
// walk keeps its own list of values to see, so that no nesting Octave can
// hold is too deep for it.
bool carries_code(const octave_value &v)
{
    // For {1, {@sin}} the outer cell is taken off, 1 is skipped and the inner cell is queued; that
    // one queues @sin, which ends the walk with true.
    std::vector<octave_value> pending{v};
    while (!pending.empty()) {
        // Moved out before the pop, since the pushes below may reallocate the list.
        const octave_value m = std::move(pending.back());
        pending.pop_back();
        if (runs_when_called(m))
            return true;
        any_member(m, [&pending](const octave_value &e) {
            if (e.iscell() || e.isstruct() || runs_when_called(e))
                pending.push_back(e);
            // False keeps any_member going through all the elements; a queued function is found
            // when its own turn comes.
            return false;
        });
    }
    return false;
}

// The engine's function lookup: the engine's folders first, then those
// Octave installed, never the current folder, which a caller can write and
// change. The path is built once: each change of it reads every folder.
void fix_function_path(octave::interpreter &in, const std::string &first)
{
    octave::load_path &lp = in.get_load_path();
    // A copy taken before clear() empties the path, to be appended again below.
    const string_vector dirs = lp.dirs();
    // PKG_ADD files ran once at start; none runs again, ours or a caller's.
    lp.set_add_hook([](const std::string &) {});
    lp.clear();
    // Empty pieces are dropped: with ':' as separator, "/a::/b" gives /a and /b, in that order.
    std::istringstream own(first);
    for (std::string dir; std::getline(own, dir, octave::directory_path::path_sep_char());)
        if (!dir.empty())
            lp.append(dir, false);
    for (octave_idx_type k = 0; k < dirs.numel(); ++k)
        if (dirs(k) != ".")
            lp.append(dirs(k), false);
}

} // namespace

void make_safe(octave::interpreter &in, const std::string &own_folders)
{
    install(in, "__kn_copyfile__", kn_copyfile);
    install(in, "__kn_movefile__", kn_movefile);
    const fs::path quiet = fs::path(worker_folder()) / "kernova-gnuplot";
    std::error_code ec;
    std::string gnuplot;
    // With an empty worker folder the name would be relative and looked up in the current folder,
    // so that case is ruled out first.
    if (!worker_folder().empty() && fs::is_regular_file(quiet, ec)) {
        try {
            in.feval("gnuplot_binary", ovl(quiet.string()), 0);
            // Set only once feval has succeeded, so close_code_routes gets an empty name when the
            // starter could not be set.
            gnuplot = quiet.string();
        } catch (const octave::execution_exception &) {
            // Without its starter the engine draws no figures.
            octave_interrupt_state = 0;
        }
    }
    // Before the guards, so that an original they look up is found on the fixed path.
    fix_function_path(in, own_folders);
    close_code_routes(in, gnuplot);
    guard_figure_properties(in);
    guard_figure_drawing(in);
    guard_file_routes(in);
}

std::string refuse_code_values(std::string_view function, const octave_value_list &args)
{
    // Stops at the first offending argument and counts from 1: args(2) is reported as input 3.
    for (octave_idx_type k = 0; k < args.length(); ++k)
        if (carries_code(args(k)))
            return std::string(function) + ": refused: input " + std::to_string(k + 1) +
                   " holds a function or an object; the engine takes data only";
    return {};
}

bool is_figure_function(std::string_view function)
{
    return figure_functions().count(function) > 0;
}

void keep_figures_off_screen(octave::interpreter &in)
{
    try {
        // Handle 0 is the root of all figures; findall also finds those with hidden handles.
        const octave_value_list shown = in.feval("findall", ovl(0.0, "type", "figure", "visible", "on"), 1);
        if (shown.length() > 0 && !shown(0).isempty())
            in.feval("set", ovl(shown(0), "visible", "off"), 0);
    } catch (const octave::execution_exception &) {
        octave_interrupt_state = 0;
    }
}

// rdbuf returns the buffer it replaces, so nested objects must end in reverse order for the first
// one to come back.
QuietErrorStream::QuietErrorStream() : saved_(std::cerr.rdbuf(&silent_buffer())) {}

QuietErrorStream::~QuietErrorStream()
{
    // Runs during unwinding too, so an error thrown meanwhile does not leave std::cerr silent.
    std::cerr.rdbuf(saved_);
}

} // namespace kernova
