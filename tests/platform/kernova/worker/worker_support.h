// Helpers for the worker tests: a case in a child process of its own, and a
// private copy of the library's folder loaded beside the build's.
#pragma once

#include "kernova.h"
#include "temp_folder.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sstream>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <type_traits>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kntest {

inline std::string bytes_of(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool write_text(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// The refusals the engine gives for what it keeps: by the file, by the
// folder it lies in, and for a name through /proc.
inline bool engines_refusal(const std::string &m)
{
    return m.find(": refused: ") != std::string::npos &&
           (m.find("the files the host and the engine run or load are not changed") != std::string::npos ||
            m.find("the folders of the engine's functions take no files") != std::string::npos ||
            m.find("are not the engine's") != std::string::npos || m.find("process file") != std::string::npos);
}

// A library of the host's own (a copy of the mapped probe at path), loaded
// into this process: a cut one ends it on SIGBUS at answer().
struct Probe
{
    int (*answer)() = nullptr;
    explicit Probe(const std::string &path)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::filesystem::copy_file(KERNOVA_MAPPED_PROBE, path);
        void *lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(lib, nullptr) << dlerror();
        if (lib)
            answer = reinterpret_cast<int (*)()>(dlsym(lib, "kernova_probe_answer"));
        EXPECT_NE(answer, nullptr);
    }
    bool whole() const { return answer && answer() == 41; }
};

// Makes unshare fail with EPERM for this process and all it starts, as a
// container runtime's filter does: the worker then runs without a
// namespace, and so without its read-only view.
inline bool refuse_namespaces()
{
    sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_unshare, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog prog{static_cast<unsigned short>(std::size(code)), code};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) == 0 &&
           unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 && errno == EPERM;
}

struct Ran
{
    int exit_code = -1;
    std::string stderr_text;
};

// Runs body in a child with the given settings; its failures end the child
// with status 1, and what it wrote to standard error comes back.
inline Ran in_child(const std::vector<std::pair<const char *, const char *>> &settings,
                    const std::function<void()> &body)
{
    const TempFolder folder("kernova-worker");
    const std::string err = folder / "stderr";
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(e, 2);
        close(e);
        for (const auto &[k, v] : settings)
            setenv(k, v, 1);
        body();
        std::fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    Ran r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(err);
    std::stringstream s;
    s << in.rdbuf();
    r.stderr_text = s.str();
    return r;
}

// A mount namespace of the process's own, inside a user namespace in which
// it keeps its ids; empty when made, else why not.
inline std::string own_mount_namespace()
{
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return std::string("unshare: ") + std::strerror(errno);
    if (!write_text("/proc/self/setgroups", "deny") ||
        !write_text("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
        !write_text("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
        return "the user namespace took no ids";
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("mount: ") + std::strerror(errno);
    return {};
}

// The engine's spawner among this process's children, once it has taken
// its name (it is forked as the first worker starts); -1 when none runs.
inline pid_t spawner()
{
    for (int k = 0; k < 500; ++k) {
        for (pid_t p : children()) {
            std::ifstream comm("/proc/" + std::to_string(p) + "/comm");
            std::string name;
            if (std::getline(comm, name) && name == "kernova-spawner")
                return p;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

// The worker that answers calls, not its spawner.
inline pid_t worker()
{
    const pid_t s = spawner();
    for (pid_t p : children())
        if (p != s)
            return p;
    return -1;
}

// A copy of the library's folder (the library, its worker and figure
// program, kernova-m) in a folder of the test's own, loaded beside the
// build's: the files a link is made to are the copy's, never the build's.
// The files named in left_out are not copied.
struct LibraryCopy
{
    std::string folder;
    void *lib = nullptr;
    decltype(&knInitM) init = nullptr;
    decltype(&knCreateDoubleMatrix) create = nullptr;
    decltype(&knSetR1) set = nullptr;
    decltype(&knGetR1) get = nullptr;
    decltype(&knSetString) set_string = nullptr;
    decltype(&knDestroyMatrix) destroy = nullptr;
    kn_entry_point cauchy = nullptr, fopen = nullptr, fprintf = nullptr, fclose = nullptr;

    explicit LibraryCopy(const std::string &at, const std::vector<std::string> &left_out = {}) : folder(at)
    {
        namespace fs = std::filesystem;
        const fs::path from = fs::path(KERNOVA_FUNCTIONS).parent_path();
        fs::create_directories(folder);
        for (const std::string name : {"libkernova.so", "kernova-worker", "kernova-gnuplot"})
            if (std::find(left_out.begin(), left_out.end(), name) == left_out.end())
                fs::copy_file(from / name, folder + "/" + name);
        fs::copy(from / "kernova-m", folder + "/kernova-m", fs::copy_options::recursive);
    }
    // Loads the copy: from now on its worker runs what lies beside it.
    void load()
    {
        lib = dlopen((folder + "/libkernova.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib, nullptr) << dlerror();
        const auto take = [&](auto &f, const char *name) { f = reinterpret_cast<std::decay_t<decltype(f)>>(dlsym(lib, name)); };
        take(init, "knInitM");
        take(create, "knCreateDoubleMatrix");
        take(set, "knSetR1");
        take(get, "knGetR1");
        take(set_string, "knSetString");
        take(destroy, "knDestroyMatrix");
        take(cauchy, "cauchy_v");
        take(fopen, "fopen_v");
        take(fprintf, "fprintf_v");
        take(fclose, "fclose_v");
        ASSERT_TRUE(init && create && set && get && set_string && destroy && cauchy && fopen && fprintf && fclose);
    }
    // Any entry point of the copy, by its name (plot_v).
    kn_entry_point entry(const char *name) const
    {
        return reinterpret_cast<kn_entry_point>(dlsym(lib, name));
    }
    kn_handle scalar(double x)
    {
        kn_handle h = create(1, 1, 0);
        set(&h, 1, x);
        return h;
    }
    kn_handle filled(int rows, int columns, double x)
    {
        kn_handle h = create(rows, columns, 0);
        for (int k = 1; k <= rows * columns; ++k)
            set(&h, k, x);
        return h;
    }
    kn_handle text(const std::string &s)
    {
        kn_handle h = create(1, static_cast<int>(s.size()), 0);
        for (std::size_t k = 0; k < s.size(); ++k)
            set(&h, static_cast<int>(k + 1), static_cast<unsigned char>(s[k]));
        set_string(&h, 1);
        return h;
    }
    // Calls f on the inputs (destroyed after it) for nout outputs; the
    // message, and the first element of the first output in first.
    std::string run(kn_entry_point f, std::vector<kn_handle> in, double *first = nullptr, int nout = 1)
    {
        char message[kKernovaMessageSize] = {};
        kn_handle out = 0;
        const int status = f(message, nout, &out, static_cast<int>(in.size()), in.data());
        if (status == 0 && first)
            *first = get(&out, 1);
        destroy(&out);
        for (kn_handle &h : in)
            destroy(&h);
        return status == 0 ? std::string() : std::string(message);
    }
    // Ends the worker that answers calls; the call made here is answered by
    // a fresh one, forked from the spawner.
    void replace_worker()
    {
        const pid_t w = worker();
        ASSERT_GT(w, 0);
        kill(w, SIGKILL);
        run(cauchy, {scalar(1)});
    }
    // cauchy (1) as the engine answers it: 0.5 as shipped.
    double cauchy_of_one()
    {
        double x = -1;
        const std::string m = run(cauchy, {scalar(1)}, &x);
        EXPECT_EQ(m, "");
        return x;
    }
};

// Who a file test runs as: root, and an ordinary user with a second group,
// by numeric ids no account here has (as setpriv gives them), so that the
// kernel judges the files as it judges that user's.
struct Caller
{
    const char *name;
    uid_t uid;
    gid_t gid;
    gid_t second; // a group the caller belongs to besides its own
    bool root() const { return uid == 0; }
};

inline const std::vector<Caller> &callers()
{
    static const std::vector<Caller> c = [] {
        if (geteuid() == 0)
            return std::vector<Caller>{{"root", 0, 0, 0}, {"an ordinary user", 4201, 4201, 4202}};
        // Anybody else is the ordinary user: itself, with a group it has
        // besides its own where it has one.
        gid_t groups[NGROUPS_MAX];
        const int n = getgroups(NGROUPS_MAX, groups);
        gid_t second = getegid();
        for (int k = 0; k < n; ++k)
            if (groups[k] != getegid()) {
                second = groups[k];
                break;
            }
        return std::vector<Caller>{{"this user", geteuid(), getegid(), second}};
    }();
    return c;
}

// True for the ids this process has already.
inline bool is_self(const Caller &c)
{
    return c.uid == geteuid() && c.gid == getegid();
}

// Becomes caller in this process (a test's child): its groups, then its
// ids, and with them every capability gone. False where that fails.
inline bool become(const Caller &c)
{
    if (is_self(c))
        return true;
    const gid_t groups[2] = {c.gid, c.second};
    return setgroups(2, groups) == 0 && setresgid(c.gid, c.gid, c.gid) == 0 && setresuid(c.uid, c.uid, c.uid) == 0 &&
           geteuid() == c.uid;
}

// What goes ahead of octave-cli so that it runs as caller (octave_cli_ran's
// settings), its home the folder given.
inline std::string run_as(const Caller &c, const std::string &home)
{
    const std::string h = "HOME='" + home + "' ";
    if (is_self(c))
        return h;
    const std::string u = std::to_string(c.uid), g = std::to_string(c.gid), s = std::to_string(c.second);
    return h + "setpriv --reuid=" + u + " --regid=" + g + " --groups=" + g + "," + s + " ";
}

// Gives path, and all below it (links themselves, never followed), to caller.
inline void hand_to(const std::filesystem::path &path, const Caller &c)
{
    namespace fs = std::filesystem;
    // What this process made is its own already.
    if (is_self(c))
        return;
    ASSERT_EQ(lchown(path.c_str(), c.uid, c.gid), 0) << path;
    if (fs::is_directory(fs::symlink_status(path)))
        for (const auto &e : fs::recursive_directory_iterator(path))
            ASSERT_EQ(lchown(e.path().c_str(), c.uid, c.gid), 0) << e.path();
}

// A test's folder that caller may use: open to everyone to pass through,
// with the library's copy in it (lib/, readable by all) and a folder of
// the caller's own for its files (files/, 0755).
struct CallerFolder
{
    TempFolder top{"kernova-caller"};
    std::string lib, files;
    explicit CallerFolder(const Caller &c) : lib(top / "lib"), files(top / "files")
    {
        chmod(top.path().c_str(), 0755);
        std::filesystem::create_directory(files);
        hand_to(files, c);
    }
    // A case may leave append-only or immutable files, and read-only
    // folders an ordinary user cannot empty: none of them stops the removal.
    ~CallerFolder()
    {
        if (getpid() == made_by) {
            const std::string quoted = "'" + files + "'";
            [[maybe_unused]] const int ended =
                std::system(("chattr -R -a -i " + quoted + " 2>/dev/null; chmod -R u+w " + quoted + " 2>/dev/null").c_str());
        }
    }
    CallerFolder(const CallerFolder &) = delete;
    CallerFolder &operator=(const CallerFolder &) = delete;

private:
    pid_t made_by = getpid();
};

struct Opened
{
    double fid = 0;
    std::string message; // fopen's second answer, or the call's failure
};

// [fid, msg] = fopen (name, mode).
inline Opened fopen_answer(LibraryCopy &c, const std::string &name, const char *mode)
{
    const auto numel = reinterpret_cast<decltype(&knGetNumberOfElements)>(dlsym(c.lib, "knGetNumberOfElements"));
    kn_handle in[2] = {c.text(name), c.text(mode)};
    kn_handle out[2] = {0, 0};
    char failure[kKernovaMessageSize] = {};
    Opened o;
    if (c.fopen(failure, 2, out, 2, in) != 0) {
        o.message = failure;
    } else {
        o.fid = c.get(&out[0], 1);
        for (int k = 1; k <= numel(&out[1]); ++k)
            o.message += static_cast<char>(c.get(&out[1], k));
    }
    for (kn_handle &h : out)
        c.destroy(&h);
    for (kn_handle &h : in)
        c.destroy(&h);
    return o;
}

} // namespace kntest
