#include "engine/named_stream.h"

#include <cerrno>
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

int under_callers_name(octave::interpreter &in, octave_value &fid, const std::string &name, const std::string &mode)
{
    if (!fid.isnumeric() || fid.numel() != 1 || fid.double_value() < 0)
        return 0;
    octave::stream_list &streams = in.get_stream_list();
    octave::stream old = streams.lookup(fid);
    const int was = old.file_number();
    // No stream is left open under a name of the descriptor's.
    const auto fail = [&](int why) {
        streams.remove(fid, "fopen");
        fid = octave_value(-1.0);
        return why;
    };
    if (was < 0)
        return fail(EBADF);
    const int m = old.mode();
    const bool reads = m & std::ios::in, appends = m & std::ios::app;
    const int fd = fcntl(was, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return fail(errno);
    // Octave answers fopen (fid) for "a+" by its "at the end" mode.
    const std::ios::openmode kept =
        appends && reads ? (static_cast<std::ios::openmode>(m) & ~std::ios::app) | std::ios::ate
                         : static_cast<std::ios::openmode>(m);
    const std::string expanded = octave::sys::file_ops::tilde_expand(name);
    octave::stream made;
    if (mode.find('z') != std::string::npos) {
        gzFile gz = gzdopen(fd, appends ? "ab" : "wb");
        if (!gz) {
            const int why = errno ? errno : ENOMEM;
            close(fd);
            return fail(why);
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
            const int why = errno;
            close(fd);
            return fail(why);
        }
        made = octave::stdiostream::create(expanded, f, kept, old.float_format(), old.encoding());
    }
    streams.remove(fid, "fopen");
    fid = octave_value(streams.insert(made));
    return 0;
}

} // namespace kernova
