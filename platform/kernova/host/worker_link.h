// The library's side of the engine worker: starts it beside the library,
// sends requests and waits for replies within the call time limit, checks
// nothing but the frame (the library checks what a reply says), and
// replaces a worker that crashed, ran out of time, left or sent what no
// request asked for. The first worker forks a spawner once its engine has
// started; each later worker is forked from it, in the state of a fresh
// start, so that a lost worker is replaced in milliseconds. Not
// thread-safe; the library's lock guards it.
#pragma once

#include "host/wall.h"

#include "channel/channel.h"
#include "common/owned_fd.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kernova {

class WorkerLink
{
public:
    // Starts a worker when none runs, or a fresh one when the last has gone
    // since the last call. Empty on success, else why the engine cannot run
    // (a failed engine start is final, as in one process). A fresh worker
    // after the first is had within the call's time limit: one that has not
    // started by then goes on starting for the next call.
    const std::string &ensure();

    // True while a worker that has started runs (or was last seen running).
    bool running() const { return now_.pid > 0 && !starting_; }

    // Which worker runs now; a handle made by an earlier one is lost.
    std::uint64_t generation() const { return generation_; }

    // Starts the time limit of a call whose arguments go ahead of it: the
    // next ask (and every post before it) ends within it.
    void begin_call();
    // Ends it, whether or not the call was asked.
    void end_call() { call_begun_ = false; }

    // Sends a request that takes no reply; false when the worker is gone.
    bool post(channel::Op op, std::initializer_list<channel::Span> body);

    // Sends a request and waits for its reply, both within the time limit;
    // a reply body larger than most is malformed. On failure the worker is
    // gone (but for an argument larger than the channel carries, which is
    // refused before anything is sent), the next ensure() starts a fresh
    // one, and the text says what happened.
    bool ask(channel::Op op, std::initializer_list<channel::Span> body, channel::Buffer &reply, std::uint64_t most,
             std::string &failure);

    // The same, but only the reply's header is taken: size is its body's
    // length, read then with take() in pieces straight to where they
    // belong, under the same time limit. A failed take has ended the worker.
    bool ask_header(channel::Op op, std::initializer_list<channel::Span> body, std::uint64_t &size,
                    std::uint64_t most, std::string &failure);
    bool take(void *to, std::size_t size, std::string &failure);

    // Why the worker was lost as a request that takes no reply was sent.
    const std::string &last_loss() const { return last_loss_; }

    // The reply the library just took does not answer its request: the
    // worker is ended as in a crash; returns the text for the call.
    std::string malformed();

    // Ends the worker, waiting for it and its children to go.
    void stop();

    // In a child the host forked: the worker belongs to the parent, so the
    // child lets go of it (without ending it), drops its copies of the
    // channel, rings and region, and starts its own worker when asked.
    void forget_after_fork();

private:
    // One worker process and the library's end of its channel.
    struct Process
    {
        pid_t pid = -1;
        OwnedFd fd;
        std::unique_ptr<channel::Channel> channel;
    };

    std::string start(bool forked, channel::Deadline by);
    // Waits until by for the worker under way to start.
    std::string finish_start(channel::Deadline by);
    // Starts a worker without waiting for it, forked from the spawner when
    // forked is true; false when it cannot run (why in failure).
    bool launch(Process &p, bool forked, std::string &failure, channel::Deadline by);
    // A fresh worker from the spawner, asked for until by at most; false
    // when it has none to give.
    bool fork_worker(Process &p, channel::Deadline by);
    void end_spawner();
    // Waits until by for a launched worker to say it has started: empty
    // when it has, else why not; final when its engine cannot start at all,
    // late when by came first (the worker goes on starting).
    std::string take_ready(Process &p, bool &final, bool &late, channel::Deadline by);
    // Ends p and waits for it; what became of it, when it ended by itself.
    std::string end(Process &p);
    std::string lost(const std::string &what);
    std::string past_time_limit() const;
    // Answers the worker's question within a call: the host's standard
    // streams now.
    channel::Received tell_streams();
    // What a failed send or receive of a call means, the worker ended.
    std::string failed(channel::Received r);

    Process now_;
    // now_ has not yet said it has started; forked from the spawner.
    bool starting_ = false;
    bool forked_start_ = false;
    // A worker has started once: later starts count against a call's limit.
    bool started_once_ = false;
    // The spawner: its id, once it has said it, and the socket to it.
    pid_t spawner_ = -1;
    OwnedFd spawner_fd_;
    std::uint64_t generation_ = 0;
    int time_limit_ms_ = 0;
    // The time limit of the call under way; begun by begin_call() when
    // call_begun_, else by the next ask.
    channel::Deadline deadline_;
    bool call_begun_ = false;
    bool final_ = false;
    bool told_unconfined_ = false;
    std::string failure_;
    std::string last_loss_;
};

// Starts program (a descriptor of it) as a worker in a session of its own,
// with peer, rings and (unless -1) the spawner's socket on the descriptors
// the worker looks for, its standard streams on /dev/null, and nothing else
// open; its argument tells it the host's own standard streams. The process
// id, or -1 with errno set.
pid_t spawn_worker(int program, int peer, int rings, int spawner = -1);

// The worker's program as the library opened it when it loaded:
// kernova-worker beside the library; -1 when it was not there or the
// number no longer names it.
int worker_program();

// Runs another program as the worker from the next start on. For tests of
// the channel, which link the library's parts; the library does not export it.
void use_worker_program(int program);

} // namespace kernova
