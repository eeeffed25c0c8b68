#include "safety.h"

#include "engine.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <set>
#include <system_error>
#include <vector>

#include <octave/builtin-defun-decls.h>
#include <octave/graphics.h>
#include <octave/interpreter.h>
#include <octave/ov-builtin.h>
#include <octave/symtab.h>

namespace kernova {
namespace {

namespace fs = std::filesystem;

// ---- file functions without a shell -----------------------------------------

// Copies a file or a folder with all it holds; existing files are replaced.
void copy_tree(const fs::path &from, const fs::path &to, std::error_code &ec)
{
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
}

// Where one source lands: inside the target when that is a folder (as cp
// and mv do), else at the target itself.
fs::path destination(const fs::path &source, const fs::path &target, bool target_is_folder)
{
    if (!target_is_folder)
        return target;
    fs::path name = source.filename();
    if (name.empty())
        name = source.parent_path().filename();
    return target / name;
}

// [status, msg] = __kn_copyfile__(sources, target) and the same for moving:
// sources a list of existing names (the m-file expands the patterns), target
// one name. Nothing goes through a shell, so no name is ever a command.
octave_value_list copy_or_move(const octave_value_list &args, bool move)
{
    const char *who = move ? "movefile" : "copyfile";
    if (args.length() != 2 || !args(0).iscellstr() || !args(1).is_string() || args(1).rows() > 1)
        error("%s: give a list of source names and one target name", who);
    const Array<std::string> sources = args(0).cellstr_value();
    const fs::path target = args(1).string_value();
    std::error_code ec;
    const bool folder = fs::is_directory(target, ec);
    if (sources.numel() > 1 && !folder)
        return ovl(false, std::string(who) + ": the target must be an existing folder when several names are given");
    for (octave_idx_type k = 0; k < sources.numel(); ++k) {
        const fs::path from = sources(k);
        const fs::path to = destination(from, target, folder);
        ec.clear();
        if (!fs::exists(fs::symlink_status(from, ec)))
            return ovl(false, std::string(who) + ": no such file or folder: " + from.string());
        if (move) {
            fs::rename(from, to, ec);
            if (ec == std::errc::cross_device_link) {
                ec.clear();
                copy_tree(from, to, ec);
                if (!ec)
                    fs::remove_all(from, ec);
            }
        } else {
            copy_tree(from, to, ec);
        }
        if (ec)
            return ovl(false, std::string(who) + ": " + from.string() + ": " + ec.message());
    }
    return ovl(true, std::string());
}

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

// ---- figure functions -------------------------------------------------------

// The library members that draw or change figures.
const std::set<std::string, std::less<>> &figure_functions()
{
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

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

bool names_callback(const std::string &property)
{
    auto ends = [&](std::string_view tail) {
        return property.size() >= tail.size() && property.compare(property.size() - tail.size(), tail.size(), tail) == 0;
    };
    return ends("fcn") || ends("callback");
}

// The property names of every kind of graphics object, as Octave knows them.
const std::vector<std::set<std::string>> &property_names()
{
    static const auto *kinds = [] {
        const std::set<std::string> base = octave::base_properties::core_property_names();
        const std::vector<std::set<std::string>> own = {
            octave::root_figure::properties::core_property_names(),
            octave::figure::properties::core_property_names(),
            octave::axes::properties::core_property_names(),
            octave::line::properties::core_property_names(),
            octave::text::properties::core_property_names(),
            octave::image::properties::core_property_names(),
            octave::light::properties::core_property_names(),
            octave::patch::properties::core_property_names(),
            octave::scatter::properties::core_property_names(),
            octave::surface::properties::core_property_names(),
            octave::hggroup::properties::core_property_names(),
            octave::uimenu::properties::core_property_names(),
            octave::uicontextmenu::properties::core_property_names(),
            octave::uicontrol::properties::core_property_names(),
            octave::uibuttongroup::properties::core_property_names(),
            octave::uipanel::properties::core_property_names(),
            octave::uitable::properties::core_property_names(),
            octave::uitoolbar::properties::core_property_names(),
            octave::uipushtool::properties::core_property_names(),
            octave::uitoggletool::properties::core_property_names(),
        };
        auto *all = new std::vector<std::set<std::string>>;
        for (const auto &names : own) {
            std::set<std::string> kind;
            for (const auto &n : base)
                kind.insert(lower(n));
            for (const auto &n : names)
                kind.insert(lower(n));
            all->push_back(std::move(kind));
        }
        return all;
    }();
    return *kinds;
}

// True when Octave would take text as the name of a callback property of
// some kind of object: the exact name, a default of one ("default" + kind +
// name), or an abbreviation that only that property of the kind begins with.
bool is_callback_property(const std::string &text)
{
    const std::string name = lower(text);
    if (name.empty())
        return false;
    if (names_callback(name))
        return true;
    for (const auto &kind : property_names()) {
        if (kind.count(name))
            continue; // an exact name wins, and it is no callback
        std::vector<std::string> matches;
        for (auto it = kind.lower_bound(name); it != kind.end() && it->compare(0, name.size(), name) == 0; ++it)
            matches.push_back(*it);
        if (matches.size() == 1 && names_callback(matches[0]))
            return true;
    }
    return false;
}

// Text that gnuplot would run or read past the end of the quoted string
// Octave writes it into: a back quote (gnuplot runs what stands between two
// in a shell, quoted or not), a double quote, a line break or other control
// character, a closing backslash, or several rows (Octave joins them with
// line breaks) unless ROWS_APART.
bool breaks_out_of_gnuplot_text(const octave_value &v, bool rows_apart)
{
    if (v.rows() > 1 && !rows_apart)
        return true;
    const string_vector rows = v.string_vector_value();
    for (octave_idx_type r = 0; r < rows.numel(); ++r) {
        const std::string &s = rows(r);
        for (unsigned char c : s)
            if (c == '"' || c == '`' || c < 32 || c == 127)
                return true;
        if (!s.empty() && s.back() == '\\')
            return true;
    }
    return false;
}

} // namespace

void make_safe(octave::interpreter &in)
{
    install(in, "__kn_copyfile__", kn_copyfile);
    install(in, "__kn_movefile__", kn_movefile);
    const fs::path quiet = fs::path(library_folder()) / "kernova-gnuplot";
    std::error_code ec;
    if (!library_folder().empty() && fs::is_regular_file(quiet, ec)) {
        try {
            in.feval("gnuplot_binary", ovl(quiet.string()), 0);
        } catch (const octave::execution_exception &) {
            // gnuplot as found on the path; only its warnings may show.
            octave_interrupt_state = 0;
        }
    }
}

std::string refuse_unsafe_arguments(std::string_view function, const octave_value_list &args)
{
    if (!figure_functions().count(function))
        return {};
    const std::string who(function);
    // The rows of a legend are labels of their own, never joined.
    const bool rows_apart = function == "legend";
    for (octave_idx_type k = 0; k < args.length(); ++k) {
        const octave_value &a = args(k);
        if (!a.is_string())
            continue;
        if (breaks_out_of_gnuplot_text(a, rows_apart))
            return who + ": text for a figure may not hold double or back quotes, line breaks or other control "
                         "characters, several rows or a closing backslash";
        if (a.rows() == 1 && k + 1 < args.length() && args(k + 1).is_string() &&
            is_callback_property(a.string_value()))
            return who + ": callback properties given as text are refused: the figures are off screen and the text "
                         "would run as code";
    }
    return {};
}

void keep_figures_off_screen(octave::interpreter &in, std::string_view function)
{
    if (!figure_functions().count(function))
        return;
    try {
        const octave_value_list shown = in.feval("findall", ovl(0.0, "type", "figure", "visible", "on"), 1);
        if (shown.length() > 0 && !shown(0).isempty())
            in.feval("set", ovl(shown(0), "visible", "off"), 0);
    } catch (const octave::execution_exception &) {
        octave_interrupt_state = 0;
    }
}

QuietErrorStream::QuietErrorStream() : saved_(std::cerr.rdbuf(&silent_buffer())) {}

QuietErrorStream::~QuietErrorStream()
{
    std::cerr.rdbuf(saved_);
}

} // namespace kernova
