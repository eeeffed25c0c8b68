// The name_v entry points of the library functions, all made from the one
// table in kernova_functions.def and all running call_function.

#include "common/function_call.h"
#include "common/message.h"
#include "engine/drawing_folder.h"
#include "engine/engine.h"
#include "engine/safety.h"
#include "engine/values.h"
#include "kernova.h"

#include <algorithm>
#include <cctype>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include <octave/interpreter.h>
#include <octave/ov-usr-fcn.h>
#include <octave/pt-misc.h>

namespace {

struct Function
{
    int slot;
    const char *name;
    int outputs;
    const char *octave;
    int nargout;
    int take;
};

constexpr Function kFunctions[] = {
#define KN_FUNCTION(slot, name, outputs, octave, nargout, take) {slot, #name, outputs, octave, nargout, take},
#include "kernova_functions.def"
};

using kernova::kFunctionCount;
using kernova::kMaxOutputs;

static_assert(kFunctionCount == 502, "the library has 502 functions");
static_assert(sizeof kFunctions / sizeof kFunctions[0] == kFunctionCount);

constexpr int kUnknown = -2;
constexpr int kUnlimited = -1;

int fail(char *message, std::string_view text) noexcept
{
    try {
        const int n = kernova::write_message(message, text);
        if (n > 0)
            return n;
    } catch (...) {
    }
    return kernova::write_message(message, "engine failure");
}

// The most outputs an Octave function gives: the length of an m-file's
// output list; unlimited for built-in functions (they return what they have)
// and for functions with varargout. Cached per library function.
int max_outputs(int id)
{
    static int *cache = [] {
        int *c = new int[kFunctionCount];
        std::fill(c, c + kFunctionCount, kUnknown);
        return c;
    }();
    if (cache[id] != kUnknown)
        return cache[id];
    int result = kUnlimited;
    try {
        octave_value f = kernova::interpreter().get_symbol_table().find_function(kFunctions[id].octave);
        octave_function *fn = f.is_defined() ? f.function_value(true) : nullptr;
        if (fn && fn->is_user_function()) {
            octave_user_function *user = fn->user_function_value(true);
            octave::tree_parameter_list *list = user->return_list();
            if (!user->takes_var_return())
                result = list ? static_cast<int>(list->length()) : 0;
        }
    } catch (...) {
        result = kUnlimited;
        return result; // not cached: the next call looks again
    }
    cache[id] = result;
    return result;
}

// Whether a library function draws or changes figures, looked up once.
bool draws_figures(int id)
{
    static const bool *cache = [] {
        bool *c = new bool[kFunctionCount];
        for (int k = 0; k < kFunctionCount; ++k)
            c[k] = kernova::is_figure_function(kFunctions[k].name);
        return c;
    }();
    return cache[id];
}

// The built-in function a library function reached, kept so that its
// next call skips Octave's search by name (most of a short call's time).
// Kept only where that search must find it again: every input a double
// array (so no class of an input brings a method of its own), and nothing
// since that could change where functions are found. Any call that goes
// by name (a function file, an input of another class) may change that and
// forgets them all; so does chdir, the one built-in of the library that
// changes the current folder.
class FoundFunctions
{
public:
    octave_function *find(int id, const char *octave, const octave_value_list &args)
    {
        Found &f = found_[id];
        if (f.era == era_ && f.fn)
            return f.fn;
        if (!keepable(octave, args))
            return nullptr;
        f.value = kernova::interpreter().get_symbol_table().find_function(octave, args);
        octave_function *fn = f.value.is_defined() ? f.value.function_value(true) : nullptr;
        f.fn = fn && fn->is_builtin_function() ? fn : nullptr;
        f.era = era_;
        if (!f.fn)
            f.value = octave_value();
        return f.fn;
    }
    void forget() { ++era_; }

private:
    static bool keepable(const char *octave, const octave_value_list &args)
    {
        if (std::strcmp(octave, "chdir") == 0 || std::strcmp(octave, "cd") == 0)
            return false;
        for (int k = 0; k < args.length(); ++k)
            if (!args(k).is_double_type() || args(k).isobject() || args(k).is_classdef_object())
                return false;
        return true;
    }
    struct Found
    {
        octave_value value;
        octave_function *fn = nullptr;
        std::uint64_t era = 0;
    };
    std::array<Found, kFunctionCount> found_{};
    std::uint64_t era_ = 1;
};

FoundFunctions &found_functions()
{
    static auto *f = new FoundFunctions;
    return *f;
}

// A refusal met inside (or a name the judge could not judge) names the
// functions it passed through on the way ("mkdir: __mkdir__: refused: ...");
// the caller called the library function, which it names once instead.
std::string named_for_caller(const std::string &name, const std::string &failure)
{
    std::size_t at = std::string::npos;
    for (const char *said : {": refused: ", ": cannot judge '", ": cannot open '", ": cannot write '"})
        at = std::min(at, failure.find(said));
    // The writers the library's functions write through name themselves.
    for (const std::string inner : {"save: ", "audiowrite: ", "__magick_write__: ", "print: "})
        if (at == std::string::npos && failure.compare(0, inner.size(), inner) == 0)
            return name + ": " + failure.substr(inner.size());
    if (at == std::string::npos)
        return failure;
    // Only names ahead of it, each followed by ": ".
    for (std::size_t k = 0; k < at; ++k) {
        const unsigned char c = static_cast<unsigned char>(failure[k]);
        const bool joint = c == ':' && k + 1 < at && failure[k + 1] == ' ';
        if (joint)
            ++k;
        else if (!std::isalnum(c) && c != '_')
            return failure;
    }
    return name + failure.substr(at);
}

std::int32_t call_function(int id, char *message, std::int32_t nout, kn_handle *outputs, std::int32_t nin,
                           const kn_handle *inputs) noexcept
{
    try {
        const Function &f = kFunctions[id];
        const std::string name = f.name;
        if (const std::string refused = kernova::refused_arguments(nout, outputs, nin, inputs); !refused.empty())
            return fail(message, name + ": " + refused);

        auto lock = kernova::lock_engine();
        // What the call draws goes with it.
        const kernova::DrawingFolderScope drawing_folder;
        const std::string &down = kernova::start_engine();
        if (!down.empty())
            return fail(message, down);
        if (!*f.octave)
            return fail(message, name + ": not available in this engine");

        // Copies share the data of the caller's matrices, which Octave never
        // changes in place.
        octave_value_list args(nin);
        for (int k = 0; k < nin; ++k) {
            const octave_value *v = kernova::table().find(inputs[k]);
            if (!v)
                return fail(message, name + ": input " + std::to_string(k + 1) + " is not a matrix of this engine");
            args(k) = *v;
        }

        if (const std::string refusal = kernova::refuse_code_values(name, args); !refusal.empty())
            return fail(message, refusal);

        int nargout = f.nargout;
        if (nargout == 0) {
            nargout = nout;
            const int cap = max_outputs(id);
            if (cap != kUnlimited)
                nargout = std::min(nargout, cap);
        }
        // One captured address keeps the work inside std::function's own
        // storage, with no allocation per call.
        struct Feval
        {
            int id;
            const char *function;
            const octave_value_list &args;
            int nargout;
            bool figures;
            octave_value_list result;
        } job{id, f.octave, args, nargout, draws_figures(id), {}};
        const std::string failure = kernova::run_guarded(
            [&job] {
                const kernova::QuietErrorStream quiet;
                FoundFunctions &found = found_functions();
                if (octave_function *fn = found.find(job.id, job.function, job.args)) {
                    job.result = kernova::interpreter().feval(fn, job.args, job.nargout);
                } else {
                    found.forget();
                    job.result = kernova::interpreter().feval(job.function, job.args, job.nargout);
                }
                if (job.figures)
                    kernova::keep_figures_off_screen(kernova::interpreter());
            },
            kernova::may_install_signal_handlers(f.octave));
        if (!failure.empty())
            return fail(message, named_for_caller(name, failure));
        const octave_value_list &result = job.result;

        // Output i is Octave's output i (or the chosen one for output 1);
        // whatever Octave did not give is an empty matrix. A lazy value too
        // large to hold in full (colon(1, 1e11)) fails the call as out of
        // memory, and no output is left behind.
        std::array<kn_handle, kMaxOutputs> made{};
        int count = 0;
        bool full = false;
        const std::string unstored = kernova::run_guarded([&] {
            for (int i = 0; i < nout && !full; ++i) {
                const int source = f.take > 0 ? (i == 0 ? f.take - 1 : -1) : i;
                octave_value v;
                if (source >= 0 && source < result.length())
                    v = result(source);
                if (!v.is_defined() || v.is_cs_list())
                    v = octave_value(Matrix());
                const kn_handle h = kernova::table().insert(kernova::stored_form(v));
                if (h == 0)
                    full = true;
                else
                    made[static_cast<std::size_t>(count++)] = h;
            }
        });
        if (full || !unstored.empty()) {
            for (int k = 0; k < count; ++k)
                kernova::table().erase(made[static_cast<std::size_t>(k)]);
            return fail(message, full ? name + ": the engine holds too many matrices" : unstored);
        }
        std::copy_n(made.begin(), nout, outputs);
        if (message)
            message[0] = '\0';
        return 0;
    } catch (...) {
        return fail(message, "engine failure");
    }
}

} // namespace

#define KN_FUNCTION(slot, name, outputs, octave, nargout, take)                                                        \
    KERNOVA_API std::int32_t name##_v(char *message, std::int32_t nout, kn_handle *out, std::int32_t nin,             \
                                      const kn_handle *in)                                                             \
    {                                                                                                                  \
        return call_function(kernova::fn_##name, message, nout, out, nin, in);                                         \
    }
#include "kernova_functions.def"
