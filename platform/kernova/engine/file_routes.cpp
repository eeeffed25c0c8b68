#include "engine/file_routes.h"

#include "common/owned_fd.h"
#include "engine/code_routes.h"
#include "engine/data_load.h"
#include "engine/named_stream.h"
#include "engine/overrides.h"
#include "engine/whole_write.h"
#include "sandbox/kept_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <octave/c-file-ptr-stream.h>
#include <octave/file-ops.h>
#include <octave/oct-stream.h>
#include <octave/interpreter.h>

namespace kernova {
namespace {

namespace fs = std::filesystem;

// The folders of the function path, fixed at engine start, join what the
// worker keeps (those of Octave and kernova-m are kept already).
void remember_function_folders(octave::interpreter &in)
{
    const string_vector dirs = in.get_load_path().dirs();
    for (octave_idx_type k = 0; k < dirs.numel(); ++k)
        keep_folder(dirs(k));
}

bool names_standard_stream(const octave_value &fid)
{
    if (fid.is_string()) {
        const std::string n = fid.string_value();
        return n == "stdin" || n == "stdout" || n == "stderr";
    }
    if (!fid.isnumeric() || fid.numel() != 1)
        return false;
    const double d = fid.double_value();
    return d == 0 || d == 1 || d == 2;
}

// The original of name on the file handed to it, its failures naming the
// file as the caller named it.
octave_value_list under_callers_file(octave::interpreter &in, const std::string &name, const octave_value_list &args,
                                     int nargout, const std::string &handed, const std::string &shown)
{
    try {
        return call_original(in, name, args, nargout);
    } catch (octave::execution_exception &e) {
        std::string m = e.message();
        if (!handed.empty())
            for (std::size_t at = m.find(handed); at != std::string::npos; at = m.find(handed, at + shown.size()))
                m.replace(at, handed.size(), shown);
        e.set_message(m);
        throw;
    }
}

// Functions whose first argument is a file id.
octave_value_list by_file_id(octave::interpreter &in, const octave_value_list &args, int nargout)
{
    const std::string name = called_name(in);
    if (args.length() > 0 && names_standard_stream(args(0)) && !(name == "textscan" && args(0).is_string()))
        refuse(name, kStreams);
    return call_original(in, name, args, nargout);
}

// A file made for fopen: it goes again unless a stream holds it.
struct MadeFile
{
    int folder = -1;
    std::string entry;
    ScopedFd fd{-1};
    bool kept = false;
    ~MadeFile()
    {
        struct stat mine {};
        if (!kept && fd.fd >= 0 && fstat(fd.fd, &mine) == 0)
            remove_if_still(folder, entry, mine);
    }
};

// fopen (name, mode, ...) to write: Octave's own fopen opens the file the
// judge looked at through that very descriptor (a missing one made first,
// in the folder judged, as fopen would make it), and the stream then takes
// the caller's name. It writes in place, as Octave's streams do, on one
// descriptor of its own.
octave_value_list open_to_write(octave::interpreter &in, const octave_value_list &args, int nargout,
                                const std::string &mode)
{
    const std::string given = args(0).string_value();
    // "r+" reaches only a file there.
    const bool makes = mode.find_first_of("wa") != std::string::npos;
    octave_value_list out;
    try {
        refuse_host_streams("fopen", file_name("fopen", args(0)));
        if (makes)
            refuse_folder_name("fopen", given);
        for (int tries = 0;; ++tries) {
            const CheckedTarget target("fopen", given, CheckedTarget::kContents);
            MadeFile made;
            octave_value_list with = args;
            if (target.found()) {
                struct stat s {};
                if (fstat(target.fd(), &s) != 0)
                    unopened("fopen", given, errno);
                if (reaches_host_streams(s))
                    refuse("fopen", kStreams);
                with(0) = target.name();
            } else if (!makes || target.fd() < 0 || target.names_folder()) {
                // As open(2) without O_CREAT answers (a folder's name to make
                // a file at was refused above).
                return ovl(-1.0, std::strerror(ENOENT));
            } else {
                made.folder = target.folder();
                made.entry = target.entry();
                made.fd.fd = openat(made.folder, made.entry.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
                // Made by another meanwhile: judged again.
                if (made.fd.fd < 0 && errno == EEXIST && tries < 3)
                    continue;
                if (made.fd.fd < 0)
                    return ovl(-1.0, std::strerror(errno));
                with(0) = through_descriptor(made.fd.fd);
            }
            out = call_original(in, "fopen", with, nargout);
            made.kept = out.length() > 0 && out(0).is_real_scalar() && out(0).double_value() >= 0;
            break;
        }
    } catch (const octave::execution_exception &e) {
        // fopen answers a name it cannot judge or open with -1 and the reason.
        if (e.identifier() != kUnjudged)
            throw;
        return ovl(-1.0, e.message());
    }
    if (out.length() > 0) {
        octave_value fid = out(0);
        if (const int why = under_callers_name(in, fid, given, mode))
            return ovl(-1.0, std::strerror(why));
        out(0) = fid;
        forget_figure_stream(out(0));
    }
    return out;
}

// Functions whose first argument is a file name (fopen also takes ids and
// "all" for queries).
octave_value_list by_file_name(octave::interpreter &in, const octave_value_list &args, int nargout)
{
    const std::string name = called_name(in);
    // dlmread and the like also read from a file id.
    if (args.length() > 0 && name != "fopen" && !args(0).is_string() && names_standard_stream(args(0)))
        refuse(name, kStreams);
    const std::string mode = name == "fopen" && args.length() > 1 && args(1).is_string() ? lower(args(1).string_value()) : "";
    if (args.length() > 0 && args(0).is_string() && mode.find_first_of("wa+") != std::string::npos)
        return open_to_write(in, args, nargout, mode);
    const bool writes = name == "__magick_write__" || name == "audiowrite";
    std::unique_ptr<CheckedTarget> target;
    std::unique_ptr<WholeWrite> written;
    octave_value_list given = args;
    if (args.length() > 0 && args(0).is_string()) {
        const std::string file = file_name(name, args(0));
        try {
            refuse_host_streams(name, file);
            // The image library runs what follows a leading bar as a command.
            if (name.compare(0, 9, "__magick_") == 0 && !file.empty() && file[0] == '|')
                refuse(name, "the engine starts no programs");
            if (writes) {
                refuse_folder_name(name, args(0).string_value());
                target = std::make_unique<CheckedTarget>(name, args(0).string_value(), CheckedTarget::kContents);
                // The image and sound writers' bytes go through memory, whole
                // before the file is touched (the image library tells no
                // write that failed), after the old ones (which it reads
                // again to add a picture to them).
                const bool magick = name == "__magick_write__";
                written = std::make_unique<WholeWrite>(name, *target, args(0).string_value(), magick, nullptr,
                                                       WholeWrite::kInMemory);
            }
        } catch (const octave::execution_exception &e) {
            // fopen answers a name it cannot judge or open with -1 and the reason.
            if (name != "fopen" || e.identifier() != kUnjudged)
                throw;
            return ovl(-1.0, e.message());
        }
    }
    if (target) {
        // The sound library tells the format by the name's ending only: a
        // name of the new bytes that ends so; the image writer is told its
        // format (its second argument).
        given(0) = name == "audiowrite" ? written->entry_name() : written->name();
    }
    octave_value_list out = target ? under_callers_file(in, name, given, nargout, given(0).string_value(), args(0).string_value())
                                   : call_original(in, name, given, nargout);
    if (written)
        written->commit_or_fail();
    // fopen ("all") lists the ids open, gnuplot's among them.
    if (name == "fopen" && out.length() > 0 && args.length() > 0 && args(0).is_string() &&
        args(0).string_value() != "all")
        forget_figure_stream(out(0));
    return out;
}

// The reason the bytes written to the stream fid did not all reach its
// file: 0 when they did (or it is no stream of a file). What the stream's
// flush does not say, a close of a second descriptor of it does (a file
// system that writes back at close).
int unwritten_bytes(octave::interpreter &in, int fid)
{
    try {
        octave::stream os = in.get_stream_list().lookup(fid);
        std::ostream *o = os.output_stream();
        auto *buf = o ? dynamic_cast<octave::c_file_ptr_buf *>(o->rdbuf()) : nullptr;
        FILE *f = buf ? buf->stdiofile() : nullptr;
        if (!f)
            return 0;
        errno = 0;
        if (std::fflush(f) != 0 || std::ferror(f))
            return errno ? errno : EIO;
        const int again = fcntl(fileno(f), F_DUPFD_CLOEXEC, 0);
        if (again >= 0 && close(again) != 0)
            return errno;
    } catch (const octave::execution_exception &) {
        // No such stream: fclose answers it.
    }
    return 0;
}

// The ids fclose (args) closes: one, or all that are open but the
// standard streams.
std::vector<int> closed_ids(octave::interpreter &in, const octave_value_list &args)
{
    std::vector<int> fids;
    if (args.length() == 1 && args(0).is_string() && args(0).string_value() == "all") {
        const Matrix open = in.get_stream_list().open_file_numbers().matrix_value();
        // The figure program's streams are Octave's to close, not the caller's.
        for (octave_idx_type k = 0; k < open.numel(); ++k)
            if (!is_figure_stream(octave_value(open(k))))
                fids.push_back(static_cast<int>(open(k)));
    } else if (args.length() == 1 && args(0).is_real_scalar()) {
        fids.push_back(static_cast<int>(args(0).double_value()));
    }
    return fids;
}

// fclose (fid) or fclose ("all"): a stream whose bytes did not all reach
// its file answers -1 with the reason (Octave's own fclose tells nothing of
// a failed close), as fflush does.
octave_value_list closing(octave::interpreter &in, const octave_value_list &args, int nargout)
{
    if (args.length() > 0 && names_standard_stream(args(0)))
        refuse("fclose", kStreams);
    bool whole = true;
    for (const int fid : closed_ids(in, args))
        if (const int why = unwritten_bytes(in, fid)) {
            whole = false;
            const std::string shown = in.get_stream_list().lookup(fid).name();
            warning_with_id("Octave:fclose", "fclose: not all the bytes written to '%s' reached it: %s", shown.c_str(),
                            std::strerror(why));
        }
    octave_value_list out = call_original(in, "fclose", args, nargout);
    if (!whole)
        out = ovl(-1.0);
    return out;
}

// copyfile and movefile expand their patterns (by names cut at a zero byte)
// before the engine's own copy sees them.
octave_value_list whole_names(octave::interpreter &in, const octave_value_list &args, int nargout)
{
    const std::string name = called_name(in);
    for (octave_idx_type k = 0; k < args.length(); ++k) {
        if (args(k).is_string())
            file_name(name, args(k));
        else if (args(k).iscellstr())
        {
            const Array<std::string> names = args(k).cellstr_value();
            for (octave_idx_type n = 0; n < names.numel(); ++n)
                refuse_cut_name(name, names(n));
        }
    }
    return call_original(in, name, args, nargout);
}

// tmpfile and mkstemp give out file ids too.
octave_value_list new_file_id(octave::interpreter &in, const octave_value_list &args, int nargout)
{
    const std::string name = called_name(in);
    const octave_value_list out = call_original(in, name, args, nargout);
    if (out.length() > 0)
        forget_figure_stream(out(0));
    return out;
}

// save: the first argument that is no option is the file.
octave_value_list checked_save(octave::interpreter &in, const octave_value_list &args, int nargout)
{
    for (octave_idx_type k = 0; k < args.length(); ++k) {
        if (!args(k).is_string())
            continue;
        const std::string a = file_name("save", args(k));
        if (!a.empty() && a[0] == '-' && a != "-")
            continue;
        refuse_host_streams("save", a);
        if (a == "-")
            break;
        bool appends = false;
        for (octave_idx_type o = 0; o < args.length(); ++o)
            appends = appends || (args(o).is_string() && args(o).string_value() == "-append");
        // save tells no write that failed: its bytes go through memory.
        refuse_folder_name("save", a);
        const CheckedTarget target("save", a, CheckedTarget::kContents);
        WholeWrite written("save", target, a, appends, nullptr, WholeWrite::kInMemory);
        octave_value_list given = args;
        given(k) = written.name();
        const octave_value_list out = under_callers_file(in, "save", given, nargout, written.name(), a);
        written.commit_or_fail();
        return out;
    }
    return call_original(in, "save", args, nargout);
}

// ---- geometry -----------------------------------------------------------

// Qhull's T options trace to the standard streams or reopen them onto files
// (TI, TO).
octave_value_list checked_qhull(octave::interpreter &in, const octave_value_list &args, int nargout)
{
    const std::string name = called_name(in);
    for (octave_idx_type k = 1; k < args.length(); ++k) {
        if (!args(k).is_string() && !args(k).iscellstr())
            continue;
        const string_vector options = args(k).is_string() ? args(k).string_vector_value()
                                                          : string_vector(args(k).cellstr_value());
        for (octave_idx_type o = 0; o < options.numel(); ++o) {
            const std::string &text = options(o);
            for (std::size_t i = 0; i < text.size(); ++i)
                if (text[i] == 'T' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t'))
                    refuse(name, "qhull's T options (trace, TI and TO files) reach the host's standard streams");
        }
    }
    return call_original(in, name, args, nargout);
}

// mkfifo (name, mode): the pipe made is one the engine may open.
octave_value_list remembered_pipe(octave::interpreter &in, const octave_value_list &args, int nargout)
{
    const octave_value_list made = call_original(in, "mkfifo", args, std::max(nargout, 1));
    struct stat s {};
    if (args.length() > 0 && args(0).is_string() && stat(args(0).string_value().c_str(), &s) == 0 &&
        S_ISFIFO(s.st_mode))
        remember_own_pipe(s);
    return made;
}

// __mkdir__ (parent, name) or (name); rename (from, to); unlink (name);
// rmdir (name) or (name, "s"), which removes all the folder holds.
octave_value_list checked_folder_change(octave::interpreter &in, const octave_value_list &args, int nargout)
{
    const std::string name = called_name(in);
    if (args.length() == 0 || !args(0).is_string() || (args.length() > 1 && !args(1).is_string()))
        return call_original(in, name, args, nargout);
    for (octave_idx_type k = 0; k < args.length(); ++k)
        file_name(name, args(k));
    if (name == "__mkdir__") {
        const std::string made = args.length() == 2
                                     ? (fs::path(args(0).string_value()) / args(1).string_value()).string()
                                     : args(0).string_value();
        const CheckedTarget target(name, made, CheckedTarget::kEntry);
        return call_original(in, name, ovl(target.name()), nargout);
    }
    const CheckedTarget first(name, args(0).string_value(), CheckedTarget::kEntry);
    octave_value_list given = args;
    given(0) = first.name();
    if (name == "rename" && args.length() == 2) {
        const CheckedTarget second(name, args(1).string_value(), CheckedTarget::kEntry);
        given(1) = second.name();
        return call_original(in, name, given, nargout);
    }
    // What the removal of all the folder holds walks, by the name it is given.
    if (name == "rmdir" && args.length() == 2)
        refuse_kept_below(name, first.name());
    return call_original(in, name, given, nargout);
}

// delete (files...) takes patterns, which it expands itself before it
// unlinks each (judged there again): a name through /proc is refused as
// given, whether or not it can be expanded here, and a name that is there
// as given is judged as given. A pattern that matches nothing is Octave's
// to answer.
octave_value_list checked_delete(octave::interpreter &in, const octave_value_list &args, int)
{
    for (octave_idx_type k = 0; k < args.length(); ++k)
        if (args(k).is_string()) {
            const std::string pattern = octave::sys::file_ops::tilde_expand(file_name("delete", args(k)));
            struct stat s {};
            if (!pattern.empty())
                refuse_through_proc("delete", pattern, pattern);
            if (lstat(pattern.c_str(), &s) == 0)
                CheckedTarget("delete", pattern, CheckedTarget::kEntry);
        }
    // It gives nothing back: asked for more, the m-file would refuse.
    return call_original(in, "delete", args, 0);
}

} // namespace

void close_file_streams(octave::interpreter &in)
{
    closing(in, ovl("all"), 0);
}

void guard_file_routes(octave::interpreter &in)
{
    remember_function_folders(in);
    prepare_replacement_record();
    for (const char *name : {"__mkdir__", "rename", "unlink", "rmdir"})
        replace_function(in, name, checked_folder_change);
    for (const char *name : {"fgetl", "fgets", "fskipl", "fread", "fscanf", "textscan", "fseek", "frewind"})
        replace_function(in, name, by_file_id);
    for (const char *name : {"fopen", "dlmread", "fileread", "textread", "csvread", "importdata", "__magick_read__",
                             "__magick_write__", "__magick_finfo__", "__magick_ping__", "audioread", "audiowrite",
                             "audioinfo"})
        replace_function(in, name, by_file_name);
    for (const char *name : {"tmpfile", "mkstemp"})
        replace_function(in, name, new_file_id);
    replace_function(in, "fclose", closing);
    replace_function(in, "save", checked_save);
    for (const char *name : {"copyfile", "movefile"})
        replace_function(in, name, whole_names);
    replace_function(in, "delete", checked_delete);
    replace_function(in, "mkfifo", remembered_pipe);
    replace_function(in, "load", load_data_only);
    for (const char *name : {"__delaunayn__", "__voronoi__", "convhulln"})
        replace_function(in, name, checked_qhull);
}

} // namespace kernova

