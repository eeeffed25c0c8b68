#include "data_load.h"

#include "file_routes.h"
#include "load_check.h"
#include "overrides.h"

#include <cerrno>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <octave/file-ops.h>
#include <octave/interpreter.h>
#include <octave/load-save.h>
#include <octave/ls-mat-ascii.h>
#include <octave/ls-oct-text.h>
#include <octave/utils.h>

namespace kernova {
namespace {

using format = octave::load_save_system::format_type;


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
    if (reaches_host_streams(name))
        refuse("load", kStreams);
    const std::string found = octave::find_data_file_in_load_path("load", name, true);
    if (reaches_host_streams(found))
        refuse("load", kStreams);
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
    struct statfs f {};
    const bool plain = fstat(fd, &s) == 0 && S_ISREG(s.st_mode);
    if (!plain || reaches_host_streams(s) || fstatfs(fd, &f) != 0 || f.f_type == PROC_SUPER_MAGIC) {
        close(fd);
        if (!plain && !reaches_host_streams(s))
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

// Octave's choice among the formats the engine reads: its text format when a
// name and a type keyword are found, else a table of numbers.
format format_of(std::istream &in, const std::string &given)
{
    const bool text = !extract_keyword(in, "name").empty() && !extract_keyword(in, "type").empty();
    in.clear();
    in.seekg(0);
    if (text)
        return octave::load_save_system::TEXT;
    const bool table = looks_like_mat_ascii_file(in, given);
    in.clear();
    in.seekg(0);
    if (table)
        return octave::load_save_system::MAT_ASCII;
    error("load: unable to determine file format of '%s'", given.c_str());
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
    format chosen = octave::load_save_system::UNKNOWN;
    bool list_only = false, verbose = false;
    for (; i < argc; ++i) {
        const std::string &a = argv[i];
        if (a == "-text" || a == "-t")
            chosen = octave::load_save_system::TEXT;
        else if (a == "-ascii" || a == "-a")
            chosen = octave::load_save_system::MAT_ASCII;
        else if (a == "-list" || a == "-l")
            list_only = true;
        else if (a == "-verbose" || a == "-v")
            verbose = true;
        else if (a == "-force" || a == "-f" || a == "-import" || a == "-i")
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
    if (given == "-")
        refuse("load", kStreams);

    const std::string bytes = read_once(file_to_load(octave::sys::file_ops::tilde_expand(given), given), given);
    if (const std::string why = why_not_data(bytes); !why.empty())
        refuse("load", why);
    std::istringstream stream(bytes);
    if (chosen == octave::load_save_system::UNKNOWN)
        chosen = format_of(stream, given);
    const octave::load_save_format fmt(chosen);
    return ovl(in.get_load_save_system().load_vars(stream, given, fmt, octave::mach_info::flt_fmt_unknown, list_only,
                                                   false, verbose, argv, i, argc, nargout));
}

} // namespace kernova
