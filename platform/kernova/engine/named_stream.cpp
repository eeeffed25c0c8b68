#include "engine/named_stream.h"

#include <cstdio>
#include <ios>

#include <fcntl.h>
#include <unistd.h>

#include <zlib.h>

#include <octave/oct.h>
#include <octave/file-ops.h>
#include <octave/interpreter.h>
#include <octave/oct-stream.h>
// The compressed streams are declared only where Octave was built with zlib,
// as this one is (liboctinterp links it).
#ifndef HAVE_ZLIB
#define HAVE_ZLIB 1
#endif
#include <octave/oct-stdstrm.h>

namespace kernova {

octave_value under_callers_name(octave::interpreter &in, const octave_value &fid, const std::string &name,
                                const std::string &mode)
{
    if (!fid.isnumeric() || fid.numel() != 1 || fid.double_value() < 0)
        return fid;
    octave::stream_list &streams = in.get_stream_list();
    octave::stream old = streams.lookup(fid);
    const int was = old.file_number();
    if (was < 0)
        return fid;
    const int m = old.mode();
    const bool reads = m & std::ios::in, appends = m & std::ios::app;
    const int fd = fcntl(was, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return fid;
    // Octave answers fopen (fid) for "a+" by its "at the end" mode.
    const std::ios::openmode kept =
        appends && reads ? (static_cast<std::ios::openmode>(m) & ~std::ios::app) | std::ios::ate
                         : static_cast<std::ios::openmode>(m);
    const std::string expanded = octave::sys::file_ops::tilde_expand(name);
    octave::stream made;
    if (mode.find('z') != std::string::npos) {
        gzFile gz = gzdopen(fd, appends ? "ab" : "wb");
        if (!gz) {
            close(fd);
            return fid;
        }
        made = octave::zstdiostream::create(expanded, gz, fd, kept, old.float_format(), old.encoding());
        // Closing the first stream would end a compressed member in the file.
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            dup2(null, was);
            close(null);
        }
    } else {
        FILE *f = fdopen(fd, appends ? (reads ? "a+" : "a") : reads ? "r+" : "w");
        if (!f) {
            close(fd);
            return fid;
        }
        made = octave::stdiostream::create(expanded, f, kept, old.float_format(), old.encoding());
    }
    streams.remove(fid, "fopen");
    return octave_value(streams.insert(made));
}

} // namespace kernova
