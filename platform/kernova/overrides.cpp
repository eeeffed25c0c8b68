/*
 * Puts the engine's own functions in front of Octave's under the same names and keeps the
 * displaced ones callable. replace_function saves the function found for a name, then installs the
 * new one through close_function; call_original runs what was saved, and raises an error for a
 * name never replaced.
 */
#include "overrides.h"

#include <algorithm>
#include <cctype>
#include <map>

#include <octave/interpreter.h>
#include <octave/ov-builtin.h>
#include <octave/pt-eval.h>
#include <octave/symtab.h>

namespace kernova {
namespace {

std::map<std::string, octave_value> &originals()
{
    // Never deleted, so no octave_value is destroyed among the statics at exit.
    static auto *m = new std::map<std::string, octave_value>;
    return *m;
}

} // namespace

void close_function(octave::interpreter &in, const std::string &name, Replacement f)
{
    auto *fn = new octave_builtin(f, name, "kernova");
    // Unlocked, the function would be dropped by a plain clear, and the displaced one would answer
    // again.
    fn->lock();
    // A command-line function is found before autoloads, m-files on the path
    // and built-in functions alike.
    in.get_symbol_table().install_cmdline_function(name, octave_value(fn));
}

void replace_function(octave::interpreter &in, const std::string &name, Replacement f)
{
    octave::symbol_table &symtab = in.get_symbol_table();
    // Saved once per name: where no built-in exists, a second lookup would find the first
    // replacement, and call_original would run that.
    if (!originals().count(name)) {
        octave_value was = symtab.find_built_in_function(name);
        if (was.is_undefined())
            was = symtab.find_function(name);
        originals()[name] = was;
    }
    close_function(in, name, f);
}

octave_value_list call_original(octave::interpreter &in, const std::string &name, const octave_value_list &args,
                                int nargout)
{
    const auto it = originals().find(name);
    if (it == originals().end() || it->second.is_undefined())
        error("%s: not available in this engine", name.c_str());
    return in.feval(it->second, args, nargout);
}

std::string called_name(octave::interpreter &in)
{
    const octave_function *f = in.get_evaluator().current_function();
    return f ? f->name() : std::string("this function");
}

void refuse(const std::string &who, const std::string &why)
{
    error_with_id("Kernova:refused", "%s: refused: %s", who.c_str(), why.c_str());
}

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

} // namespace kernova
