// While a file is written: a file-size limit must come back as an error of
// the write, not end the program, and the unsaved work with it, by its
// signal.
#pragma once

#include <csignal>

namespace tw {

class IgnoreFileSizeSignal {
public:
    IgnoreFileSizeSignal()
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGXFSZ, &ignore, &m_old);
    }
    ~IgnoreFileSizeSignal() { sigaction(SIGXFSZ, &m_old, nullptr); }
    IgnoreFileSizeSignal(const IgnoreFileSizeSignal &) = delete;
    IgnoreFileSizeSignal &operator=(const IgnoreFileSizeSignal &) = delete;

private:
    struct sigaction m_old {};
};

} // namespace tw
