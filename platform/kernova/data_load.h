// load as the engine runs it: the file is opened once, what was read from
// that one descriptor is checked (load_check.h), and the engine's own readers
// take exactly those bytes from memory. No second open by name can find
// another file, however the name is spelled or changed meanwhile.
#pragma once

#include <octave/oct.h>

namespace octave {
class interpreter;
}

namespace kernova {

// load (file, options, names...), as Octave's load takes them: the file found
// as Octave finds it ("~" and "~user" expanded, the function path searched
// for a relative name, ".mat" tried), Octave's text format or a plain table
// of numbers read by Octave's readers. Binary and compressed formats, files
// that are no plain files and values that are no data are refused.
octave_value_list load_data_only(octave::interpreter &in, const octave_value_list &args, int nargout);

} // namespace kernova
