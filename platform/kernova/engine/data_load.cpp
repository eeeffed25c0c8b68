#include "engine/data_load.h"

#include "engine/file_routes.h"
#include "engine/overrides.h"
#include "readers/load_reading.h"
#include "readers/number_table_reader.h"
#include "readers/text_format_reader.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <octave/file-ops.h>
#include <octave/glob-match.h>
#include <octave/interpreter.h>
#include <octave/oct-map.h>
#include <octave/utils.h>

namespace kernova {
namespace {

enum class Format { unknown, text, table };


bool is_plain_file(const std::string &name)
{
    struct stat s {};
    return stat(name.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

// The file Octave's load reads for NAME (tilde expanded): found in the
// current folder or on the function path, with ".mat" tried when the name
// has no extension. Every name tried must pass the stream check first.
std::string file_to_load(const std::string &name, const std::string &given)
{
    refuse_host_streams("load", name);
    const std::string found = octave::find_data_file_in_load_path("load", name, true);
    refuse_host_streams("load", found);
    const std::size_t dot = found.rfind('.');
    const std::size_t slash = found.rfind('/');
    const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    if (is_plain_file(found))
        return found;
    if (!extension)
        return file_to_load(found + ".mat", given);
    error("load: unable to find file %s", given.c_str());
}

// The whole of the plain file NAME, read through one descriptor; what that
// descriptor is, not the name, decides.
std::string read_once(const std::string &name, const std::string &given)
{
    // Nonblocking, so that a named pipe put there meanwhile is refused
    // rather than waited on.
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        error("load: unable to open input file '%s'", given.c_str());
    struct stat s {};
    const bool streams = reaches_host_streams(fd, s);
    if (streams || !S_ISREG(s.st_mode)) {
        close(fd);
        if (!streams)
            error("load: unable to find file %s", given.c_str());
        refuse("load", kStreams);
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            close(fd);
            error("load: unable to read '%s'", given.c_str());
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return bytes;
}

// The format of BYTES when no option names one: the text format by its first
// line, else a table of numbers; the binary and compressed formats Octave
// writes are told apart only to say so.
Format format_of(const std::string &bytes)
{
    if (is_text_format(bytes))
        return Format::text;
    const auto starts = [&](std::string_view p) { return bytes.compare(0, p.size(), p) == 0; };
    if (starts("\x1f\x8b") || starts("Octave-1-") || starts("MATLAB") || starts("\x89HDF") ||
        bytes.find('\0') != std::string::npos)
        refuse("load", kLoadFormats);
    return Format::table;
}

// What load gives or defines of the values read, those whose names match
// the patterns in argv[first..] when there are any: a struct of them when
// asked for an output, else each defined in the caller as Octave's load does.
octave_value_list give(octave::interpreter &in, std::vector<LoadedValue> values, const string_vector &argv, int first,
                       bool list_only, int nargout)
{
    string_vector patterns;
    for (int k = first; k < argv.numel(); ++k)
        patterns.append(argv[k]);
    const glob_match wanted(patterns);
    std::erase_if(values, [&](const LoadedValue &v) { return patterns.numel() > 0 && !wanted.match(v.name); });
    if (list_only) {
        std::string names;
        for (const LoadedValue &v : values)
            names += v.name + "\n";
        return nargout > 0 ? ovl(octave_value(names)) : octave_value_list();
    }
    if (nargout > 0) {
        octave_scalar_map s;
        for (const LoadedValue &v : values)
            s.assign(v.name, v.value);
        return ovl(s);
    }
    for (const LoadedValue &v : values)
        in.install_variable(v.name, v.value, v.global);
    return octave_value_list();
}

} // namespace

octave_value_list load_data_only(octave::interpreter &in, const octave_value_list &args, int nargout)
{
    for (octave_idx_type k = 0; k < args.length(); ++k)
        if (!args(k).is_string() || args(k).rows() != 1)
            refuse("load", "give the file and the names as texts");
    // Options and the file as Octave's load takes them: the first argument
    // is the file unless it looks like an option, and the first word that is
    // no option is.
    const string_vector argv = args.make_argv("load");
    const int argc = static_cast<int>(argv.numel());
    int i = 1;
    std::string given;
    if (argc > 1 && !argv[1].empty() && argv[1][0] != '-')
        given = argv[i++];
    Format chosen = Format::unknown;
    bool list_only = false;
    for (; i < argc; ++i) {
        const std::string &a = argv[i];
        if (a == "-text" || a == "-t")
            chosen = Format::text;
        else if (a == "-ascii" || a == "-a")
            chosen = Format::table;
        else if (a == "-list" || a == "-l")
            list_only = true;
        else if (a == "-verbose" || a == "-v" || a == "-force" || a == "-f" || a == "-import" || a == "-i")
            continue;
        else if (a == "-binary" || a == "-b" || a == "-hdf5" || a == "-h" || a == "-v7.3" || a == "-V7.3" ||
                 a == "-7.3" || a == "-v7" || a == "-V7" || a == "-7" || a == "-mat7-binary" || a == "-mat" ||
                 a == "-m" || a == "-v6" || a == "-V6" || a == "-6" || a == "-mat-binary" || a == "-v4" ||
                 a == "-V4" || a == "-4" || a == "-mat4-binary")
            refuse("load", kLoadFormats);
        else
            break;
    }
    if (given.empty()) {
        if (i == argc)
            error("Invalid call to load");
        given = argv[i];
    } else {
        --i;
    }
    ++i; // the names of the values to load follow the file
    refuse_cut_name("load", given);
    if (given == "-")
        refuse("load", kStreams);

    const std::string bytes = read_once(file_to_load(octave::sys::file_ops::tilde_expand(given), given), given);
    if (chosen == Format::unknown)
        chosen = format_of(bytes);
    try {
        if (chosen == Format::text)
            return give(in, read_text_format(bytes), argv, i, list_only, nargout);
        // A table is one value, given itself when asked for.
        const Matrix table = read_number_table(bytes);
        if (nargout > 0 && !list_only)
            return ovl(table);
        return give(in, {LoadedValue{table_name(given), octave_value(table)}}, argv, i, list_only, nargout);
    } catch (const LoadRefusal &r) {
        refuse("load", r.what());
    }
}

} // namespace kernova
