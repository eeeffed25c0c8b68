// load as the engine runs it: the file is opened once, and the engine's own
// readers (readers/text_format_reader.h, readers/number_table_reader.h) build its values from
// the bytes read through that one descriptor. No second open by name can find
// another file, however the name is spelled or changed meanwhile, and no
// reader of Octave's ever reads it.
#pragma once

#include "engine/wall.h"

#include <octave/oct.h>

namespace octave {
class interpreter;
}

namespace kernova {

// load (file, options, names...), as Octave's load takes them: the file found
// as Octave finds it ("~" and "~user" expanded, the function path searched
// for a relative name, ".mat" tried), Octave's text format or a plain table
// of numbers. Binary and compressed formats, files that are no plain files
// and values that are no data are refused.
octave_value_list load_data_only(octave::interpreter &in, const octave_value_list &args, int nargout);

} // namespace kernova
