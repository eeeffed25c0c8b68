// Puts the engine's own built-in functions in the place of Octave's, once, at
// engine start: the replacements take precedence over every other function of
// that name (m-files on the path included) for every caller, Octave's own
// m-code too, and are locked so that clearing functions keeps them.
#pragma once

#include "engine/wall.h"

#include <string>

#include <octave/Cell.h>
#include <octave/oct-map.h>
#include <octave/oct.h>

namespace octave {
class interpreter;
}

namespace kernova {

using Replacement = octave_value_list (*)(octave::interpreter &, const octave_value_list &, int);

// Installs f under name; the function Octave had there stays callable
// through call_original.
void replace_function(octave::interpreter &in, const std::string &name, Replacement f);

// Installs f under name for a replacement that never calls the original:
// the original is not looked up, which for an m-file means parsing it.
void close_function(octave::interpreter &in, const std::string &name, Replacement f);

// Runs the function Octave had under name before it was replaced.
octave_value_list call_original(octave::interpreter &in, const std::string &name, const octave_value_list &args,
                                int nargout);

// The name the running replacement was called by.
std::string called_name(octave::interpreter &in);

// Raises the engine's refusal: "NAME: refused: WHY".
[[noreturn]] void refuse(const std::string &who, const std::string &why);

// True when pred holds for an element of a cell or a field value of a struct.
template <class Pred>
bool any_member(const octave_value &v, Pred pred)
{
    if (v.iscell()) {
        const Cell c = v.cell_value();
        for (octave_idx_type k = 0; k < c.numel(); ++k)
            if (pred(c(k)))
                return true;
    } else if (v.isstruct()) {
        const octave_map m = v.map_value();
        for (octave_idx_type f = 0; f < m.nfields(); ++f) {
            const Cell c = m.contents(m.keys()[f]);
            for (octave_idx_type k = 0; k < c.numel(); ++k)
                if (pred(c(k)))
                    return true;
        }
    }
    return false;
}

// Lower-case copy of s.
std::string lower(std::string s);

} // namespace kernova
