// The library's side of the engine worker: starts it beside the library,
// sends requests and waits for replies within the call time limit, and
// replaces a worker that crashed, ran out of time or left. Not thread-safe;
// the library's lock guards it.
#pragma once

#include "channel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kernova {

class WorkerLink
{
public:
    // Starts a worker when none runs. Empty on success, else why the engine
    // cannot run (a failed engine start is final, as in one process).
    const std::string &ensure();

    // Which worker runs now; a handle made by an earlier one is lost.
    std::uint64_t generation() const { return generation_; }

    // Sends a request that takes no reply; false when the worker is gone.
    bool post(channel::Op op, const std::vector<char> &body);

    // Sends a request and waits for its reply within the time limit. On
    // failure the worker is gone, the next ensure() starts a fresh one, and
    // the text says what happened.
    bool ask(channel::Op op, const std::vector<char> &body, std::vector<char> &reply, std::string &failure);

    // Ends the worker, waiting for it and its children to go.
    void stop();

    // In a child the host forked: the worker belongs to the parent, so the
    // child lets go of it (without ending it) and starts its own when asked.
    void forget_after_fork();

private:
    std::string start();
    std::string lost(const std::string &what);

    pid_t pid_ = -1;
    int fd_ = -1;
    std::unique_ptr<channel::Channel> channel_;
    std::uint64_t generation_ = 0;
    int time_limit_ms_ = 0;
    bool final_ = false;
    bool told_unconfined_ = false;
    std::string failure_;
};

} // namespace kernova
