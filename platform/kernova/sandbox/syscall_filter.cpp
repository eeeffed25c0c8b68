#include "sandbox/syscall_filter.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kernova {
namespace {

// What the engine uses: files and folders (the file functions write where
// the caller names), memory, threads, time, signals to itself, pipes and the
// sockets it was given, and starting the figure program.
constexpr const char *kAllowed[] = {
    // Files, folders and descriptors.
    "read", "write", "readv", "writev", "pread64", "pwrite64", "preadv", "pwritev", "preadv2", "pwritev2", "open",
    "openat", "close", "close_range", "lseek", "stat", "fstat", "lstat", "newfstatat", "statx", "statfs", "fstatfs",
    "access", "faccessat", "faccessat2", "readlink", "readlinkat", "getdents", "getdents64", "getcwd", "chdir",
    "fchdir", "mkdir", "mkdirat", "rmdir", "unlink", "unlinkat", "rename", "renameat", "renameat2", "link", "linkat",
    "chmod", "fchmod", "fchmodat", "fchown", "truncate", "ftruncate", "fallocate", "fsync", "fdatasync", "utimensat", "umask",
    "symlinkat", "flock", "fadvise64", "dup", "dup2", "dup3", "fcntl", "pipe", "pipe2", "poll", "ppoll",
    "select", "pselect6", "epoll_create", "epoll_create1", "epoll_ctl", "epoll_wait", "epoll_pwait", "eventfd2",
    "memfd_create", "sendfile", "copy_file_range",
    // A file's extended attributes read, and set only on a file it holds
    // open (a file replaced keeps its access list and attributes).
    "getxattr", "listxattr", "fgetxattr", "flistxattr", "fsetxattr", "fremovexattr",
    // The sockets it holds: no new one, no address.
    "sendmsg", "recvmsg", "sendto", "recvfrom", "shutdown", "getsockopt", "setsockopt", "getsockname", "getpeername",
    // Memory.
    "brk", "mmap", "munmap", "mremap", "mprotect", "madvise", "msync", "mincore", "membarrier",
    // Threads, processes and time.
    "futex", "set_robust_list", "get_robust_list", "set_tid_address", "rseq", "sched_yield", "sched_getaffinity",
    "sched_setaffinity", "sched_getparam", "sched_getscheduler", "sched_get_priority_max", "sched_get_priority_min",
    "fork", "vfork", "wait4", "waitid", "exit", "exit_group", "getpid", "gettid", "getppid", "getuid", "geteuid",
    "getgid", "getegid", "getgroups", "getresuid", "getresgid", "getpgrp", "getpgid", "getsid", "get_mempolicy", "set_mempolicy", "nanosleep",
    "clock_nanosleep", "clock_gettime", "clock_getres", "gettimeofday", "time", "times", "getrusage", "getrlimit",
    "uname", "sysinfo", "getrandom", "getcpu", "arch_prctl", "prctl", "restart_syscall",
    // Signals.
    "rt_sigaction", "rt_sigprocmask", "rt_sigreturn", "rt_sigpending", "rt_sigtimedwait", "rt_sigsuspend",
    "sigaltstack", "kill", "tgkill", "tkill",
};

constexpr int kRefused = EPERM;

bool add(scmp_filter_ctx ctx, int nr, unsigned count = 0, const scmp_arg_cmp *args = nullptr)
{
    return seccomp_rule_add_array(ctx, SCMP_ACT_ALLOW, nr, count, args) == 0;
}

} // namespace

namespace {

// The filter, not yet installed; nullptr when it cannot be made whole.
scmp_filter_ctx make_filter(const int *programs, int count, bool sessions)
{
    scmp_filter_ctx ctx = seccomp_init(SCMP_ACT_ERRNO(kRefused));
    if (!ctx)
        return nullptr;
    bool ok = seccomp_attr_set(ctx, SCMP_FLTATR_CTL_NNP, 1) == 0 &&
              seccomp_attr_set(ctx, SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_KILL_PROCESS) == 0;
    for (const char *name : kAllowed) {
        const int nr = seccomp_syscall_resolve_name(name);
        if (nr != __NR_SCMP_ERROR)
            ok = add(ctx, nr) && ok;
    }
    // Threads and children, in no namespace of their own. clone3 hides its
    // flags from a filter: it answers ENOSYS, and the C library falls back
    // to clone.
    constexpr scmp_datum_t kNamespaces = CLONE_NEWNS | CLONE_NEWUTS | CLONE_NEWIPC | CLONE_NEWUSER | CLONE_NEWPID |
                                         CLONE_NEWNET | CLONE_NEWCGROUP;
    const scmp_arg_cmp no_namespace = SCMP_A0(SCMP_CMP_MASKED_EQ, kNamespaces, 0);
    ok = add(ctx, SCMP_SYS(clone), 1, &no_namespace) && ok;
    ok = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0) == 0 && ok;
    // seccomp only ever narrows what a process may call: a fresh worker
    // needs it to install the filter again.
    if (sessions)
        ok = add(ctx, SCMP_SYS(setsid)) && add(ctx, SCMP_SYS(seccomp)) && ok;
    // Named pipes and sockets (mkfifo, a copy of a folder holding them), and
    // no device or other file made by mknod: the mode is its second
    // argument, mknodat's third.
    for (const scmp_datum_t kind : {scmp_datum_t{S_IFIFO}, scmp_datum_t{S_IFSOCK}}) {
        const scmp_arg_cmp mknod_kind = SCMP_A1_32(SCMP_CMP_MASKED_EQ, S_IFMT, kind);
        const scmp_arg_cmp mknodat_kind = SCMP_A2_32(SCMP_CMP_MASKED_EQ, S_IFMT, kind);
        ok = add(ctx, SCMP_SYS(mknod), 1, &mknod_kind) && add(ctx, SCMP_SYS(mknodat), 1, &mknodat_kind) && ok;
    }
    // gnuplot gives up privileges it does not have: to its own ids only.
    const scmp_arg_cmp own_user = SCMP_A0_32(SCMP_CMP_EQ, getuid());
    const scmp_arg_cmp own_group = SCMP_A0_32(SCMP_CMP_EQ, getgid());
    ok = add(ctx, SCMP_SYS(setuid), 1, &own_user) && add(ctx, SCMP_SYS(setgid), 1, &own_group) && ok;
    // Device controls, but no typing into a terminal (the host's).
    const scmp_arg_cmp no_typing = SCMP_A1_32(SCMP_CMP_NE, TIOCSTI);
    ok = add(ctx, SCMP_SYS(ioctl), 1, &no_typing) && ok;
    // Limits may be read, never raised.
    const scmp_arg_cmp read_only = SCMP_A2(SCMP_CMP_EQ, 0);
    ok = add(ctx, SCMP_SYS(prlimit64), 1, &read_only) && ok;
    // The figure program, from its descriptor only.
    for (int k = 0; k < count; ++k) {
        const scmp_arg_cmp held[] = {SCMP_A0_32(SCMP_CMP_EQ, static_cast<scmp_datum_t>(programs[k])),
                                     SCMP_A4_32(SCMP_CMP_EQ, AT_EMPTY_PATH)};
        ok = add(ctx, SCMP_SYS(execveat), 2, held) && ok;
    }
    // The other architectures of this machine (32-bit x86 and x32 on x86-64)
    // reach the same calls under other numbers: none is allowed there. Any
    // architecture the filter does not name ends the process.
    if (seccomp_arch_native() == SCMP_ARCH_X86_64) {
        scmp_filter_ctx other = seccomp_init(SCMP_ACT_ERRNO(kRefused));
        const bool merged = other && seccomp_attr_set(other, SCMP_FLTATR_CTL_NNP, 1) == 0 &&
                            seccomp_attr_set(other, SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_KILL_PROCESS) == 0 &&
                            seccomp_arch_add(other, SCMP_ARCH_X86) == 0 && seccomp_arch_add(other, SCMP_ARCH_X32) == 0 &&
                            seccomp_arch_remove(other, SCMP_ARCH_NATIVE) == 0 && seccomp_merge(ctx, other) == 0;
        if (!merged && other)
            seccomp_release(other);
        ok = merged && ok;
    }
    if (!ok) {
        seccomp_release(ctx);
        return nullptr;
    }
    return ctx;
}

} // namespace

bool filter_system_calls(const int *programs, int count, bool sessions)
{
    scmp_filter_ctx ctx = make_filter(programs, count, sessions);
    if (!ctx)
        return false;
    const bool ok = seccomp_load(ctx) == 0;
    seccomp_release(ctx);
    return ok;
}

std::vector<sock_filter> filter_program(const int *programs, int count)
{
    std::vector<sock_filter> program;
    scmp_filter_ctx ctx = make_filter(programs, count, false);
    const int fd = ctx ? static_cast<int>(syscall(SYS_memfd_create, "kernova-filter", MFD_CLOEXEC)) : -1;
    if (fd >= 0 && seccomp_export_bpf(ctx, fd) == 0) {
        const off_t size = lseek(fd, 0, SEEK_END);
        if (size > 0 && size % static_cast<off_t>(sizeof(sock_filter)) == 0) {
            program.resize(static_cast<std::size_t>(size) / sizeof(sock_filter));
            if (pread(fd, program.data(), static_cast<std::size_t>(size), 0) != size)
                program.clear();
        }
    }
    if (fd >= 0)
        close(fd);
    if (ctx)
        seccomp_release(ctx);
    return program;
}

bool install_filter_program(const std::vector<sock_filter> &program)
{
    if (program.empty() || program.size() > USHRT_MAX)
        return false;
    sock_fprog prog{static_cast<unsigned short>(program.size()), const_cast<sock_filter *>(program.data())};
    return prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog, 0, 0) == 0;
}

} // namespace kernova
