// The new bytes of a file the judge handed over (engine/file_judge.h),
// written so that a call stopped or failed meanwhile leaves the old file as
// it was.
#pragma once

#include "engine/file_judge.h"

#include <optional>
#include <string>

#include <sys/stat.h>

namespace kernova {

// The new bytes of a file judged (kContents, creates false). A file there is
// replaced only where the new one can be the old in all but its bytes: one
// name, the same owner and group, mode, access list and extended attributes,
// in a folder that takes a new entry and lets it go, with room for it; else
// it is written in place, as Octave writes it, once the new bytes are whole,
// and only where they fit (else it fails and the old file stays). A missing
// file is made with the umask, never over one that came meanwhile.
class WholeWrite
{
public:
    // How the writer hands over its bytes: all at once through memory (fd()
    // and name() are a memory file, for a writer that does not tell its
    // failed writes), or from a file of its own at commit_copy().
    enum Bytes { kInMemory, kCopied };
    // keep: the old bytes first (an append, "r+"); source: a file the new
    // one may not be (a copy's). fresh: the mode a missing file is made
    // with, less the umask.
    WholeWrite(const std::string &who, const CheckedTarget &judged, const std::string &shown, bool keep = false,
               const struct stat *source = nullptr, Bytes bytes = kInMemory, mode_t fresh = 0666);
    ~WholeWrite();
    WholeWrite(const WholeWrite &) = delete;
    WholeWrite &operator=(const WholeWrite &) = delete;

    // Where the writer puts its bytes, open for reading and writing: by
    // descriptor, by a name below /proc/self/fd, and by a name that ends as
    // the caller's entry does (for a library that tells the format by the
    // ending).
    int fd() const { return memory_ >= 0 ? memory_ : fd_; }
    std::string name() const;
    std::string entry_name() const;
    // The file takes this mode once written, instead of the old one's.
    void give_mode(mode_t mode) { mode_ = mode; }
    // The new file in place of the judged one: 0, or the reason it is not
    // (the old file then stays as it was, and nothing is left beside).
    // failed: the writer's own reason its bytes did not all arrive.
    int commit(int failed = 0);
    // kCopied: the bytes of from, from its start.
    int commit_copy(int from);
    // commit(), failing the call with the reason.
    void commit_or_fail(int failed = 0);
    // The caller's name of the file.
    const std::string &shown() const { return shown_; }

private:
    void begin(const CheckedTarget &judged, bool keep, const struct stat *source);
    int make_beside();
    bool carry_identity();
    int replace_with(int from);
    int put_new();
    int exchange();
    int write_over(int from);
    int given_mode(int fd);
    void remove_beside();
    void drop();
    void close_all();

    std::string who_, shown_;
    Bytes bytes_;
    int folder_ = -1;
    int fd_ = -1;
    std::string entry_, beside_;
    mutable std::string link_; // a name of the memory file that ends as the entry
    struct stat old_ {};
    mode_t fresh_ = 0666;
    std::optional<mode_t> mode_;
    bool found_ = false, in_place_ = false, done_ = false, appends_only_ = false;
    int slot_ = -1;
    int memory_ = -1;
    int old_fd_ = -1; // the file judged
};

// Removes the entry of folder while it is still the file made (device and
// inode), never another that came at its name meanwhile.
void remove_if_still(int folder, const std::string &entry, const struct stat &made);

// The bytes of from, from its start, onto the end of to: 0, or the reason
// they did not all arrive.
int copy_whole(int from, int to);

// The record of those files, shared with every later worker: made at the
// engine's start, before the spawner forks.
void prepare_replacement_record();

} // namespace kernova
