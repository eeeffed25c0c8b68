// Runs a step on a thread of its own with a stack of a given size, as a
// client's worker thread may have, so that a walk that recurses without a
// bound meets the end of that stack in the test.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace tw::testsupport {

// False when the thread could not be made with that stack.
inline bool OnStackOf(std::size_t bytes, const std::function<void()> &step)
{
    pthread_attr_t attr;
    if (::pthread_attr_init(&attr) != 0)
        return false;
    const bool sized = ::pthread_attr_setstacksize(&attr, bytes) == 0;
    pthread_t thread;
    const auto run = [](void *p) -> void * {
        (*static_cast<const std::function<void()> *>(p))();
        return nullptr;
    };
    const bool started =
        sized && ::pthread_create(&thread, &attr, run, const_cast<std::function<void()> *>(&step)) == 0;
    ::pthread_attr_destroy(&attr);
    return started && ::pthread_join(thread, nullptr) == 0;
}

} // namespace tw::testsupport
