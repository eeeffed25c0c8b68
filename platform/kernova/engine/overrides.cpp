#include "engine/overrides.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sys/statvfs.h>

#include <octave/fcn-info.h>
#include <octave/interpreter.h>
#include <octave/load-path.h>
#include <octave/ov-builtin.h>
#include <octave/pt-eval.h>
#include <octave/symtab.h>

namespace kernova {
namespace {

// A function Octave had under a replaced name. One from a file that nothing
// can change (on a read-only mount: the worker's view) is read when first
// called: parsing every one at start took a tenth of it.
struct Original
{
    octave_value function;
    // Not read yet: found on first call through Octave's own entry for the
    // name, so that one already read (with its persistent values, such as
    // gnuplot_binary's program) is the one called.
    bool pending = false;
    bool autoload = false;
};

std::map<std::string, Original> &originals()
{
    static auto *m = new std::map<std::string, Original>;
    return *m;
}

bool read_only(const std::string &file)
{
    struct statvfs v{};
    return statvfs(file.c_str(), &v) == 0 && (v.f_flag & ST_RDONLY);
}

} // namespace

void close_function(octave::interpreter &in, const std::string &name, Replacement f)
{
    auto *fn = new octave_builtin(f, name, "kernova");
    fn->lock();
    // A command-line function is found before autoloads, m-files on the path
    // and built-in functions alike.
    in.get_symbol_table().install_cmdline_function(name, octave_value(fn));
}

void replace_function(octave::interpreter &in, const std::string &name, Replacement f)
{
    octave::symbol_table &symtab = in.get_symbol_table();
    if (!originals().count(name)) {
        // Found as Octave finds it then: built-in functions first, an
        // autoload before a file on the path.
        Original was;
        was.function = symtab.find_built_in_function(name);
        if (was.function.is_undefined()) {
            std::string file = in.get_evaluator().lookup_autoload(name);
            was.autoload = !file.empty();
            if (!was.autoload)
                file = in.get_load_path().find_fcn(name);
            was.pending = read_only(file);
            if (!was.pending)
                was.function = symtab.find_function(name);
        }
        originals()[name] = was;
    }
    close_function(in, name, f);
}

octave_value_list call_original(octave::interpreter &in, const std::string &name, const octave_value_list &args,
                                int nargout)
{
    const auto it = originals().find(name);
    if (it == originals().end())
        error("%s: not available in this engine", name.c_str());
    Original &was = it->second;
    if (was.pending) {
        // Found as any function is, on the path fixed at start; the file
        // found then lay on a read-only mount.
        was.pending = false;
        if (octave::fcn_info *f = in.get_symbol_table().get_fcn_info(name))
            was.function = was.autoload ? f->find_autoload() : f->find_user_function();
    }
    if (was.function.is_undefined())
        error("%s: not available in this engine", name.c_str());
    return in.feval(was.function, args, nargout);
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
