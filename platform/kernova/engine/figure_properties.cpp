#include "engine/figure_properties.h"

#include "engine/code_routes.h"
#include "engine/file_routes.h"
#include "engine/overrides.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

#include <octave/graphics.h>
#include <octave/interpreter.h>

namespace kernova {
namespace {

bool ends_with(std::string_view s, std::string_view tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool names_callback(std::string_view property)
{
    return ends_with(property, "fcn") || ends_with(property, "callback");
}

struct Kind
{
    std::string name;
    std::set<std::string> properties;
};

// The property names of every kind of graphics object, as Octave knows them.
const std::vector<Kind> &kinds()
{
    static const auto *all = [] {
        const std::set<std::string> base = octave::base_properties::core_property_names();
        const std::vector<std::pair<const char *, std::set<std::string>>> own = {
            {"root", octave::root_figure::properties::core_property_names()},
            {"figure", octave::figure::properties::core_property_names()},
            {"axes", octave::axes::properties::core_property_names()},
            {"line", octave::line::properties::core_property_names()},
            {"text", octave::text::properties::core_property_names()},
            {"image", octave::image::properties::core_property_names()},
            {"light", octave::light::properties::core_property_names()},
            {"patch", octave::patch::properties::core_property_names()},
            {"scatter", octave::scatter::properties::core_property_names()},
            {"surface", octave::surface::properties::core_property_names()},
            {"hggroup", octave::hggroup::properties::core_property_names()},
            {"uimenu", octave::uimenu::properties::core_property_names()},
            {"uicontextmenu", octave::uicontextmenu::properties::core_property_names()},
            {"uicontrol", octave::uicontrol::properties::core_property_names()},
            {"uibuttongroup", octave::uibuttongroup::properties::core_property_names()},
            {"uipanel", octave::uipanel::properties::core_property_names()},
            {"uitable", octave::uitable::properties::core_property_names()},
            {"uitoolbar", octave::uitoolbar::properties::core_property_names()},
            {"uipushtool", octave::uipushtool::properties::core_property_names()},
            {"uitoggletool", octave::uitoggletool::properties::core_property_names()},
        };
        auto *v = new std::vector<Kind>;
        for (const auto &[name, names] : own) {
            Kind k{name, {}};
            for (const auto &n : base)
                k.properties.insert(lower(n));
            for (const auto &n : names)
                k.properties.insert(lower(n));
            v->push_back(std::move(k));
        }
        return v;
    }();
    return *all;
}

// True when name (lower case) is, or abbreviates, a callback property of kind.
bool callback_of(const Kind &kind, const std::string &name)
{
    if (name.empty())
        return false;
    if (kind.properties.count(name))
        return names_callback(name);
    for (auto it = kind.properties.lower_bound(name);
         it != kind.properties.end() && it->compare(0, name.size(), name) == 0; ++it)
        if (names_callback(*it))
            return true;
    return false;
}

// True when Octave could take text as the name of a callback property: the
// name, an abbreviation of one, or a default of one ("default" + kind + name).
bool is_callback_property(const std::string &text)
{
    const std::string name = lower(text);
    if (names_callback(name))
        return true;
    for (const Kind &k : kinds())
        if (callback_of(k, name))
            return true;
    static constexpr std::string_view kDefault = "default";
    if (name.compare(0, kDefault.size(), kDefault) == 0) {
        const std::string rest = name.substr(kDefault.size());
        for (const Kind &k : kinds())
            if (rest.compare(0, k.name.size(), k.name) == 0 && callback_of(k, rest.substr(k.name.size())))
                return true;
    }
    return false;
}

// A value a callback property may take: none, or a function (alone or first
// in a cell). Functions only ever come from the engine's own code: the entry
// points take no function from a caller and loading gives data only.
bool harmless_callback(const octave_value &v)
{
    if (v.isempty() || v.is_function_handle())
        return true;
    return v.iscell() && v.numel() > 0 && v.cell_value()(0).is_function_handle();
}

void check_property(const std::string &who, const std::string &property, const octave_value &value)
{
    const std::string name = lower(property);
    if (is_callback_property(name)) {
        if (!harmless_callback(value))
            refuse(who, "callback properties ('" + property +
                            "') take no code: the figures are off screen and the engine runs no code it is given");
        return;
    }
    if (name == "__plot_stream__" && !is_figure_stream(value))
        refuse(who, "a figure's plot stream is the figure program's own");
    // Texts are taken as they are: the drawing escapes every one where it
    // becomes part of gnuplot's commands (figure_drawing.h).
}

// Checks the properties of set (target, ...) and of the object makers, in
// the forms Octave takes: name/value pairs, structs, and a cell of names
// with a cell of values (one row per object).
void check_properties(const std::string &who, const octave_value_list &args, int first)
{
    for (int k = first; k < args.length();) {
        const octave_value &a = args(k);
        if (a.isstruct()) {
            const octave_map m = a.map_value();
            for (octave_idx_type f = 0; f < m.nfields(); ++f) {
                const std::string field = m.keys()[f];
                const Cell c = m.contents(field);
                for (octave_idx_type e = 0; e < c.numel(); ++e)
                    check_property(who, field, c(e));
            }
            ++k;
        } else if (a.iscell() && k + 1 < args.length() && args(k + 1).iscell()) {
            const Cell names = a.cell_value();
            const Cell values = args(k + 1).cell_value();
            for (octave_idx_type n = 0; n < names.numel(); ++n) {
                if (!names(n).is_string())
                    continue;
                const std::string property = names(n).string_value();
                const octave_idx_type column = n;
                bool any = false;
                for (octave_idx_type r = 0; values.columns() > column && r < values.rows(); ++r) {
                    check_property(who, property, values(r, column));
                    any = true;
                }
                if (!any && is_callback_property(property))
                    refuse(who, "callback properties ('" + property + "') take no code");
            }
            k += 2;
        } else if (a.is_string()) {
            // Octave takes the first row of a name of several rows.
            if (k + 1 < args.length() && a.rows() > 0)
                check_property(who, a.string_vector_value()(0), args(k + 1));
            k += 2;
        } else {
            ++k;
        }
    }
}

octave_value_list checked_set(octave::interpreter &in, const octave_value_list &args, int nargout)
{
    if (args.length() > 1)
        check_properties("set", args, 1);
    return call_original(in, "set", args, nargout);
}

// The makers take (parent, name, value, ...); figures a number first.
octave_value_list checked_make(octave::interpreter &in, const octave_value_list &args, int nargout)
{
    const std::string name = called_name(in);
    check_properties(name, args, args.length() > 0 && !args(0).is_string() ? 1 : 0);
    return call_original(in, name, args, nargout);
}

// A gnuplot terminal as Octave's printing gives it: words, numbers and
// quoted font names, never a second command, an expression, a shell escape
// or a back quote.
bool breaks_out_of_terminal(const std::string &term)
{
    for (unsigned char c : term)
        if (c == ';' || c == '`' || c == '!' || c == '(' || c == ')' || c == '$' || c == '@' || c == '\\' ||
            c == '\'' || c < 32 || c == 127)
            return true;
    return false;
}

// A file name gnuplot would take as a command to run: one starting with a
// bar (blanks before it too).
bool names_a_pipe(const std::string &file)
{
    const std::size_t first = file.find_first_not_of(" \t");
    return first != std::string::npos && file[first] == '|';
}

// drawnow (term, file [, debug_file]) writes TERM into gnuplot's "set
// terminal" command as it stands; gnuplot never sees the caller's file
// names (figure_drawing.h).
octave_value_list checked_drawnow(octave::interpreter &in, const octave_value_list &args, int nargout)
{
    if (args.length() >= 2) {
        if (!args(0).is_string() || args(0).rows() != 1 || breaks_out_of_terminal(args(0).string_value()))
            refuse("drawnow", "the gnuplot terminal may hold no second command, expression or shell escape");
        for (octave_idx_type k = 1; k < args.length(); ++k) {
            if (!args(k).is_string() || args(k).rows() != 1)
                refuse("drawnow", "give each file for gnuplot as one row of text");
            const std::string file = file_name("drawnow", args(k));
            if (names_a_pipe(file))
                refuse("drawnow", "a file for gnuplot may not start with '|': gnuplot would run the rest as a command");
            refuse_host_streams("drawnow", file, "a file for gnuplot may not be a stream, device, named pipe or process file");
            // A folder that is not there is Octave's to answer ("nonexistent
            // directory"), as it looks for it; the drawing's write judges again.
            const std::size_t slash = file.rfind('/');
            struct stat folder {};
            if (slash != std::string::npos &&
                (stat(file.substr(0, slash + 1).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)))
                continue;
            // Judged before anything is drawn, as every writer's file is.
            const CheckedTarget target("drawnow", file, CheckedTarget::kContents);
        }
    }
    return call_original(in, "drawnow", args, nargout);
}

constexpr const char *kMakers[] = {
    "__go_figure__", "__go_axes__", "__go_line__", "__go_text__", "__go_image__", "__go_light__",
    "__go_patch__", "__go_scatter__", "__go_surface__", "__go_hggroup__", "__go_uimenu__",
    "__go_uicontextmenu__", "__go_uicontrol__", "__go_uibuttongroup__", "__go_uipanel__", "__go_uitable__",
    "__go_uitoolbar__", "__go_uipushtool__", "__go_uitoggletool__",
};

} // namespace

void guard_figure_properties(octave::interpreter &in)
{
    replace_function(in, "set", checked_set);
    replace_function(in, "drawnow", checked_drawnow);
    for (const char *maker : kMakers)
        replace_function(in, maker, checked_make);
}

} // namespace kernova
