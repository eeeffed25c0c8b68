// The worker's system call filter, call by call: each call it must refuse,
// stated here by its own number on each architecture the machine runs, is
// tried under the filter as the worker installs it. A filter of the test's
// own sits beneath it and answers kNotRefused for the one call tried, so a
// call the worker's filter lets through never runs: the kernel takes the
// answer of the filter installed last among equal actions. Architectures
// this kernel does not run are tried on the program a fresh worker
// installs, read by a small classic BPF interpreter over seccomp_data built
// here.
#include "sandbox/confinement.h"
#include "sandbox/figure_program.h"
#include "sandbox/syscall_filter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace {

// What the test's own filter answers for a call the worker's let through.
constexpr int kNotRefused = 4000;
constexpr std::uint32_t kX32 = 0x40000000;

enum class Arch { kX86_64, kX32, kI386 };

std::uint32_t audit_arch(Arch a)
{
    return a == Arch::kI386 ? AUDIT_ARCH_I386 : AUDIT_ARCH_X86_64;
}

const char *arch_name(Arch a)
{
    return a == Arch::kX86_64 ? "x86_64" : a == Arch::kX32 ? "x32" : "i386";
}

// A call by its numbers: x86_64, i386 (-1: none there) and x32 (with the
// x32 bit; -1: none there), with arguments that ask for what is refused.
struct Refused
{
    const char *what;
    long x86_64, i386, x32;
    std::uint64_t args[6];
    // The refusal on x86_64; elsewhere every call is refused with EPERM.
    int native_errno = EPERM;
};

constexpr long X(long n)
{
    return static_cast<long>(kX32) + n;
}

constexpr std::uint64_t kAtCwd = static_cast<std::uint32_t>(AT_FDCWD);

constexpr std::uint64_t kAnyNamespace[] = {CLONE_NEWUSER, CLONE_NEWNS,  CLONE_NEWPID,   CLONE_NEWNET,
                                           CLONE_NEWUTS,  CLONE_NEWIPC, CLONE_NEWCGROUP};

std::vector<Refused> refused_calls()
{
    std::vector<Refused> rows = {
        // New sockets, of any family; io_uring makes them without a socket call.
        {"socket AF_INET", 41, 359, X(41), {AF_INET, SOCK_STREAM, 0}},
        {"socket AF_INET6", 41, 359, X(41), {AF_INET6, SOCK_DGRAM, 0}},
        {"socket AF_UNIX", 41, 359, X(41), {AF_UNIX, SOCK_STREAM, 0}},
        {"socket AF_NETLINK", 41, 359, X(41), {AF_NETLINK, SOCK_RAW, 0}},
        {"socket AF_PACKET", 41, 359, X(41), {AF_PACKET, SOCK_RAW, 0}},
        {"socketpair AF_UNIX", 53, 360, X(53), {AF_UNIX, SOCK_STREAM, 0, 0}},
        {"socketcall SYS_SOCKET", -1, 102, -1, {1, 0}},
        {"io_uring_setup", 425, 425, X(425), {4, 0}},
        {"io_uring_enter", 426, 426, X(426), {3, 1, 1, 1}},
        {"io_uring_register", 427, 427, X(427), {3, 0, 0, 0}},
        // Namespaces.
        {"unshare CLONE_NEWUSER", 272, 310, X(272), {CLONE_NEWUSER}},
        {"unshare CLONE_NEWNS", 272, 310, X(272), {CLONE_NEWNS}},
        {"unshare CLONE_NEWNET", 272, 310, X(272), {CLONE_NEWNET}},
        {"setns", 308, 346, X(308), {3, 0}},
        {"clone3", 435, 435, X(435), {0, 88}, ENOSYS},
        // Mounts.
        {"mount", 165, 21, X(165), {0, 0, 0, 0, 0}},
        {"umount2", 166, 52, X(166), {0, 0}},
        {"pivot_root", 155, 217, X(155), {0, 0}},
        {"open_tree", 428, 428, X(428), {0, 0, 0}},
        {"move_mount", 429, 429, X(429), {0, 0, 0, 0, 0}},
        {"fsopen", 430, 430, X(430), {0, 0}},
        {"fsmount", 432, 432, X(432), {0, 0, 0}},
        {"mount_setattr", 442, 442, X(442), {0, 0, 0, 0, 0}},
        // Tracing and other processes' memory.
        {"ptrace", 101, 26, X(521), {16 /* PTRACE_ATTACH */, 1}},
        {"process_vm_readv", 310, 347, X(539), {1, 0, 0, 0, 0, 0}},
        {"process_vm_writev", 311, 348, X(540), {1, 0, 0, 0, 0, 0}},
        {"perf_event_open", 298, 336, X(298), {0, 0, static_cast<std::uint64_t>(-1), static_cast<std::uint64_t>(-1), 0}},
        {"bpf", 321, 357, X(321), {0, 0, 0}},
        // The kernel's own state.
        {"kexec_load", 246, 283, X(528), {0, 0, 0, 0}},
        {"init_module", 175, 128, X(175), {0, 0, 0}},
        {"finit_module", 313, 350, X(313), {0, 0, 0}},
        {"keyctl", 250, 288, X(250), {0, 0}},
        {"personality READ_IMPLIES_EXEC", 135, 136, X(135), {0x0400000}},
        // What the allowed calls' arguments keep out: typing into a
        // terminal, raising a limit, another user, a program by its name or
        // by a descriptor the worker does not hold for it.
        {"ioctl TIOCSTI", 16, 54, X(514), {0, TIOCSTI, 0}},
        {"prlimit64 setting a limit", 302, 340, X(302), {0, RLIMIT_NOFILE, 1, 0}},
        {"setuid to another user", 105, 23, X(105), {getuid() + 1}},
        {"execve", 59, 11, X(520), {0, 0, 0}},
        {"execveat by a name", 322, 358, X(545),
         {static_cast<std::uint64_t>(kernova::kGnuplotFd), 0, 0, 0, 0}},
        {"execveat of another descriptor", 322, 358, X(545), {3, 0, 0, 0, AT_EMPTY_PATH}},
        // Links are made below a folder's descriptor only; mknod makes
        // named pipes and sockets, no device and no file.
        {"symlink", 88, 83, X(88), {0, 0}},
        {"mknod of a character device", 133, 14, X(133), {0, S_IFCHR | 0600, 0x103}},
        {"mknod of a file", 133, 14, X(133), {0, S_IFREG | 0600, 0}},
        {"mknodat of a block device", 259, 297, X(259), {kAtCwd, 0, S_IFBLK | 0600, 0x800}},
        {"mknodat of a character device", 259, 297, X(259), {kAtCwd, 0, S_IFCHR | 0666, 0x103}},
        {"mknodat of a file", 259, 297, X(259), {kAtCwd, 0, S_IFREG | 0600, 0}},
    };
    for (const std::uint64_t flag : kAnyNamespace)
        rows.push_back({"clone with a namespace flag", 56, 120, X(56), {flag | SIGCHLD, 0, 0, 0, 0}});
    return rows;
}

// What the worker's filter lets through on x86_64 only, with the arguments
// that make it so (every other architecture refuses it).
std::vector<Refused> allowed_calls()
{
    return {
        {"symlinkat", 266, 304, X(266), {0, kAtCwd, 0}},
        {"mknodat of a named pipe", 259, 297, X(259), {kAtCwd, 0, S_IFIFO | 0600, 0}},
        {"mknodat of a socket", 259, 297, X(259), {kAtCwd, 0, S_IFSOCK | 0755, 0}},
        {"mknod of a named pipe", 133, 14, X(133), {0, S_IFIFO | 0644, 0}},
    };
}

long number_on(const Refused &r, Arch a)
{
    return a == Arch::kX86_64 ? r.x86_64 : a == Arch::kX32 ? r.x32 : r.i386;
}

int expected_errno(const Refused &r, Arch a)
{
    return a == Arch::kX86_64 ? r.native_errno : EPERM;
}

// The test's own filter: kNotRefused for call nr of arch, all else allowed.
bool install_not_refused_answer(std::uint32_t arch, std::uint32_t nr)
{
    sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, nr, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | kNotRefused),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog prog{static_cast<unsigned short>(std::size(code)), code};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) == 0;
}

// A 32-bit x86 system call of up to five arguments, through int 0x80.
long call_i386(long nr, const std::uint64_t (&a)[6])
{
    long r = nr;
    asm volatile("int $0x80"
                 : "+a"(r)
                 : "b"(a[0]), "c"(a[1]), "d"(a[2]), "S"(a[3]), "D"(a[4])
                 : "memory");
    return r;
}

// True when this kernel takes 32-bit x86 system calls at all.
bool runs_i386()
{
    const pid_t pid = fork();
    if (pid == 0) {
        const std::uint64_t none[6] = {};
        _exit(call_i386(20 /* getpid */, none) == getpid() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// How the worker's filter is installed: by the first worker (with sessions,
// then again without), and by each fresh worker from the program made ahead.
struct Variant
{
    const char *what;
    std::function<bool()> install;
};

const int kPrograms[] = {kernova::kStarterFd, kernova::kGnuplotFd};

const Variant kVariants[] = {
    {"the first worker's, while it may fork the spawner", [] { return kernova::filter_system_calls(kPrograms, 2, true); }},
    {"the first worker's, after it forked the spawner", [] { return kernova::filter_system_calls(kPrograms, 2, false); }},
    {"a fresh worker's, from the program made ahead",
     [] { return kernova::lead_own_session(false, kernova::worker_filter()); }},
};

// What one call gives under the variant's filter: its errno, kNotRefused
// when the filter let it through, or 1000 + a signal that ended the child.
int tried(const Variant &v, const Refused &r, Arch a)
{
    const long nr = number_on(r, a);
    const pid_t pid = fork();
    if (pid == 0) {
        if (!install_not_refused_answer(audit_arch(a), static_cast<std::uint32_t>(nr)))
            _exit(201);
        if (!v.install())
            _exit(202);
        long got;
        if (a == Arch::kI386) {
            got = call_i386(nr, r.args);
            errno = got < 0 && got > -4096 ? static_cast<int>(-got) : 0;
            got = got < 0 ? -1 : got;
        } else {
            got = syscall(nr, r.args[0], r.args[1], r.args[2], r.args[3], r.args[4], r.args[5]);
        }
        _exit(got == -1 ? (errno == kNotRefused ? 250 : errno & 0xff) : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status))
        return 1000 + WTERMSIG(status);
    const int code = WEXITSTATUS(status);
    return code == 250 ? kNotRefused : code;
}

} // namespace

TEST(KernovaSyscallFilter, EveryRefusedCallIsRefusedOnEveryArchitectureThisKernelRuns)
{
    std::vector<Arch> archs = {Arch::kX86_64, Arch::kX32};
    if (runs_i386())
        archs.push_back(Arch::kI386);
    for (const Variant &v : kVariants) {
        SCOPED_TRACE(v.what);
        for (const Refused &r : refused_calls())
            for (const Arch a : archs) {
                if (number_on(r, a) < 0)
                    continue;
                EXPECT_EQ(tried(v, r, a), expected_errno(r, a))
                    << r.what << " on " << arch_name(a) << " (" << kNotRefused << ": let through)";
            }
    }
    for (const Variant &v : kVariants) {
        SCOPED_TRACE(v.what);
        for (const Refused &r : allowed_calls())
            for (const Arch a : archs)
                EXPECT_EQ(tried(v, r, a), a == Arch::kX86_64 ? kNotRefused : EPERM)
                    << r.what << " on " << arch_name(a) << " (" << kNotRefused << ": let through)";
    }
    if (archs.size() < 3)
        std::printf("this kernel takes no 32-bit x86 calls: they are read on the program below\n");
}

namespace {

// The kernel's classic BPF as seccomp runs it, over one seccomp_data.
// Failures are the test's; an instruction it does not know fails it.
std::uint32_t run_filter(const std::vector<sock_filter> &prog, const seccomp_data &d)
{
    const auto *data = reinterpret_cast<const unsigned char *>(&d);
    std::uint32_t A = 0, X = 0, mem[BPF_MEMWORDS] = {};
    for (std::size_t pc = 0; pc < prog.size(); ++pc) {
        const sock_filter &f = prog[pc];
        const std::uint32_t src = BPF_SRC(f.code) == BPF_X ? X : f.k;
        switch (BPF_CLASS(f.code)) {
        case BPF_LD:
            if (BPF_MODE(f.code) == BPF_ABS && BPF_SIZE(f.code) == BPF_W && f.k % 4 == 0 && f.k + 4 <= sizeof d)
                std::memcpy(&A, data + f.k, 4);
            else if (BPF_MODE(f.code) == BPF_IMM)
                A = f.k;
            else if (BPF_MODE(f.code) == BPF_MEM && f.k < BPF_MEMWORDS)
                A = mem[f.k];
            else if (BPF_MODE(f.code) == BPF_LEN)
                A = sizeof d;
            else
                return ADD_FAILURE() << "load " << f.code << " at " << pc, 0;
            break;
        case BPF_LDX:
            if (BPF_MODE(f.code) == BPF_IMM)
                X = f.k;
            else if (BPF_MODE(f.code) == BPF_MEM && f.k < BPF_MEMWORDS)
                X = mem[f.k];
            else if (BPF_MODE(f.code) == BPF_LEN)
                X = sizeof d;
            else
                return ADD_FAILURE() << "load " << f.code << " at " << pc, 0;
            break;
        case BPF_ST:
        case BPF_STX:
            if (f.k >= BPF_MEMWORDS)
                return ADD_FAILURE() << "store at " << pc, 0;
            mem[f.k] = BPF_CLASS(f.code) == BPF_ST ? A : X;
            break;
        case BPF_ALU:
            switch (BPF_OP(f.code)) {
            case BPF_ADD: A += src; break;
            case BPF_SUB: A -= src; break;
            case BPF_MUL: A *= src; break;
            case BPF_DIV: if (src == 0) return 0; A /= src; break;
            case BPF_MOD: if (src == 0) return 0; A %= src; break;
            case BPF_OR: A |= src; break;
            case BPF_AND: A &= src; break;
            case BPF_XOR: A ^= src; break;
            case BPF_LSH: A = src < 32 ? A << src : 0; break;
            case BPF_RSH: A = src < 32 ? A >> src : 0; break;
            case BPF_NEG: A = 0u - A; break;
            default: return ADD_FAILURE() << "alu " << f.code << " at " << pc, 0;
            }
            break;
        case BPF_JMP: {
            bool taken = false;
            switch (BPF_OP(f.code)) {
            case BPF_JA: pc += f.k; continue;
            case BPF_JEQ: taken = A == src; break;
            case BPF_JGT: taken = A > src; break;
            case BPF_JGE: taken = A >= src; break;
            case BPF_JSET: taken = (A & src) != 0; break;
            default: return ADD_FAILURE() << "jump " << f.code << " at " << pc, 0;
            }
            pc += taken ? f.jt : f.jf;
            break;
        }
        case BPF_RET:
            return BPF_RVAL(f.code) == BPF_A ? A : f.k;
        case BPF_MISC:
            if (BPF_MISCOP(f.code) == BPF_TAX)
                X = A;
            else
                A = X;
            break;
        default:
            return ADD_FAILURE() << "instruction " << f.code << " at " << pc, 0;
        }
    }
    ADD_FAILURE() << "the program ran past its end";
    return 0;
}

seccomp_data call_of(std::uint32_t arch, std::uint32_t nr, const std::uint64_t (&args)[6] = {})
{
    seccomp_data d{};
    d.nr = static_cast<int>(nr);
    d.arch = arch;
    for (int k = 0; k < 6; ++k)
        d.args[k] = args[k];
    return d;
}

} // namespace

TEST(KernovaSyscallFilter, TheProgramAFreshWorkerInstallsRefusesTheSameOnEveryArchitecture)
{
    const std::vector<sock_filter> prog = kernova::worker_filter();
    ASSERT_FALSE(prog.empty());
    // What the worker needs passes: the reading is not a refusal of all.
    for (const std::uint32_t nr : {0u /* read */, 1u /* write */, 39u /* getpid */})
        EXPECT_EQ(run_filter(prog, call_of(AUDIT_ARCH_X86_64, nr)), SECCOMP_RET_ALLOW) << nr;
    for (const Refused &r : refused_calls())
        for (const Arch a : {Arch::kX86_64, Arch::kX32, Arch::kI386}) {
            const long nr = number_on(r, a);
            if (nr < 0)
                continue;
            EXPECT_EQ(run_filter(prog, call_of(audit_arch(a), static_cast<std::uint32_t>(nr), r.args)),
                      SECCOMP_RET_ERRNO | static_cast<std::uint32_t>(expected_errno(r, a)))
                << r.what << " on " << arch_name(a);
        }
    for (const Refused &r : allowed_calls())
        for (const Arch a : {Arch::kX86_64, Arch::kX32, Arch::kI386})
            EXPECT_EQ(run_filter(prog, call_of(audit_arch(a), static_cast<std::uint32_t>(number_on(r, a)), r.args)),
                      a == Arch::kX86_64 ? SECCOMP_RET_ALLOW : SECCOMP_RET_ERRNO | EPERM)
                << r.what << " on " << arch_name(a);
    // Any architecture the filter does not name ends the process.
    for (const std::uint32_t arch : {std::uint32_t{AUDIT_ARCH_AARCH64}, std::uint32_t{AUDIT_ARCH_ARM}, std::uint32_t{AUDIT_ARCH_PPC64LE}, std::uint32_t{AUDIT_ARCH_S390X}})
        EXPECT_EQ(run_filter(prog, call_of(arch, 172 /* getpid on arm64 */)), SECCOMP_RET_KILL_PROCESS) << arch;
}
