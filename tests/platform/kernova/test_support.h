// Helpers for the engine tests: the entry points declared from the function
// table, matrices built from rows, results read back.
#pragma once

#include "kernova.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace kntest {

// This process's children, from every thread: the engine's worker once a
// call has started it, and what an ended child left to this one.
inline std::vector<pid_t> children()
{
    std::vector<pid_t> out;
    std::error_code ec;
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream in(task.path() / "children");
        pid_t p;
        while (in >> p)
            out.push_back(p);
    }
    return out;
}

// Waits until process pid has ended, for as long as it takes: its pidfd
// turns readable at its end, whether or not it has been waited for yet.
inline void wait_for_end(pid_t pid)
{
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) {
        // ESRCH: gone and waited for already.
        EXPECT_EQ(errno, ESRCH) << "process " << pid;
        return;
    }
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
    close(fd);
}

// Whether the engine's worker runs under Landlock: the kernel offers it and
// KERNOVA_NO_LANDLOCK does not switch it off. Where it does not, the worker
// runs without it (and the library says so).
inline bool landlock_available()
{
    const char *off = std::getenv("KERNOVA_NO_LANDLOCK");
    if (off && *off)
        return false;
    return syscall(444 /* landlock_create_ruleset */, nullptr, 0, 1u /* VERSION */) >= 1;
}

using Rows = std::vector<std::vector<double>>;

// A real matrix with the given rows.
inline kn_handle matrix(const Rows &rows)
{
    const int m = static_cast<int>(rows.size());
    const int n = m ? static_cast<int>(rows[0].size()) : 0;
    kn_handle h = knCreateDoubleMatrix(m, n, 0);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j)
            knSetR2(&h, i + 1, j + 1, rows[i][j]);
    return h;
}

inline kn_handle scalar(double x)
{
    return matrix({{x}});
}

// A character matrix of one row.
inline kn_handle text(const std::string &s)
{
    kn_handle h = knCreateDoubleMatrix(1, static_cast<int>(s.size()), 0);
    for (std::size_t k = 0; k < s.size(); ++k)
        knSetR1(&h, static_cast<int>(k + 1), static_cast<unsigned char>(s[k]));
    knSetString(&h, 1);
    return h;
}

// A character matrix with the given rows, blanks filling the shorter ones.
inline kn_handle text_rows(const std::vector<std::string> &rows)
{
    std::size_t width = 0;
    for (const std::string &r : rows)
        width = std::max(width, r.size());
    kn_handle h = knCreateDoubleMatrix(static_cast<int>(rows.size()), static_cast<int>(width), 0);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < width; ++j)
            knSetR2(&h, static_cast<int>(i + 1), static_cast<int>(j + 1),
                    j < rows[i].size() ? static_cast<unsigned char>(rows[i][j]) : ' ');
    knSetString(&h, 1);
    return h;
}

inline Rows rows_of(kn_handle h)
{
    Rows r(knGetM(&h), std::vector<double>(knGetN(&h)));
    for (int i = 0; i < knGetM(&h); ++i)
        for (int j = 0; j < knGetN(&h); ++j)
            r[i][j] = knGetR2(&h, i + 1, j + 1);
    return r;
}

inline std::string string_of(kn_handle h)
{
    std::string s;
    for (int k = 1; k <= knGetNumberOfElements(&h); ++k)
        s += static_cast<char>(knGetR1(&h, k));
    return s;
}

// One entry point call and what came back; the matrices it made and those
// registered with keep() are destroyed with it.
struct Call
{
    std::int32_t status = 0;
    std::string message;
    std::vector<kn_handle> out;
    std::vector<kn_handle> owned;

    Call() = default;
    Call(const Call &) = delete;
    Call &operator=(const Call &) = delete;
    Call(Call &&) = default;
    ~Call()
    {
        for (kn_handle h : out)
            knDestroyMatrix(&h);
        for (kn_handle h : owned)
            knDestroyMatrix(&h);
    }
    kn_handle operator[](std::size_t i) const { return out.at(i); }
};

// Calls f with nout outputs; the inputs are owned by the call.
inline Call call(kn_entry_point f, int nout, std::vector<kn_handle> in)
{
    Call c;
    char buffer[kKernovaMessageSize];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    c.out.assign(static_cast<std::size_t>(std::max(nout, 1)), 0);
    c.status = f(buffer, nout, c.out.data(), static_cast<int>(in.size()), in.data());
    EXPECT_GE(c.status, 0);
    EXPECT_LT(c.status, kKernovaMessageSize);
    if (c.status > 0) {
        EXPECT_EQ(buffer[c.status], '\0');
        c.message.assign(buffer, static_cast<std::size_t>(c.status));
    }
    c.owned = std::move(in);
    return c;
}

} // namespace kntest
