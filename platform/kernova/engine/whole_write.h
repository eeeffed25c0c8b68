// The new bytes of a file the judge handed over (engine/file_judge.h),
// written so that a call stopped or failed meanwhile leaves the old file as
// it was.
#pragma once

#include "engine/file_judge.h"

#include <string>

#include <sys/stat.h>

namespace kernova {

// The new bytes of a file judged (kContents, creates false), written beside
// it in its folder and put in its place only once whole, so that a call
// stopped or failed meanwhile leaves the old file as it was. The new file
// keeps the old one's mode and owner; a missing file is made at commit()
// with the umask. What cannot be replaced so (a device, a folder that takes
// no new entry, another's file under a sticky folder) is written in place.
class WholeWrite
{
public:
    // keep: the old bytes first (an append, "r+"); source: a file the new
    // one may not be (a copy's). in_memory: for a writer that does not tell
    // its failed writes, the bytes go to memory first (fd() and name() are
    // that) and reach the new file at commit() by writes that are checked.
    // fresh: the mode a missing file is made with, less the umask.
    WholeWrite(const std::string &who, const CheckedTarget &judged, const std::string &shown, bool keep = false,
               const struct stat *source = nullptr, bool in_memory = false, mode_t fresh = 0666);
    ~WholeWrite();
    WholeWrite(const WholeWrite &) = delete;
    WholeWrite &operator=(const WholeWrite &) = delete;

    // The new file, open for reading and writing: by descriptor, by a name
    // below /proc/self/fd, and by a name below its folder's descriptor that
    // ends as the caller's entry does (for a library that tells the format
    // by the ending).
    int fd() const { return memory_ >= 0 ? memory_ : fd_; }
    std::string name() const;
    std::string entry_name() const;
    // The new file in place of the judged one: 0, or the reason it is not
    // (the old file then stays as it was, and the new one goes). failed:
    // the writer's own reason its bytes did not all arrive.
    int commit(int failed = 0);
    // commit(), failing the call with the reason.
    void commit_or_fail(int failed = 0);
    // The caller's name of the file.
    const std::string &shown() const { return shown_; }

private:
    void begin(const CheckedTarget &judged, bool keep, const struct stat *source, bool in_memory, mode_t fresh);
    void drop();
    void close_all();
    int write_in_place();

    std::string who_, shown_;
    int folder_ = -1;
    int fd_ = -1;
    std::string entry_, beside_;
    struct stat old_ {};
    bool found_ = false, in_place_ = false, done_ = false;
    int slot_ = -1;
    int memory_ = -1;
    int old_fd_ = -1; // the file judged
};

// The bytes of from, from its start, onto the end of to: 0, or the reason
// they did not all arrive.
int copy_whole(int from, int to);

// The record of those files, shared with every later worker: made at the
// engine's start, before the spawner forks.
void prepare_replacement_record();

} // namespace kernova
