#include "sandbox/confinement.h"

#include "sandbox/figure_program.h"
#include "sandbox/kept_files.h"
#include "sandbox/read_only_view.h"
#include "sandbox/syscall_filter.h"
#include "sandbox/worker_folder.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <linux/capability.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace kernova {
namespace {

namespace fs = std::filesystem;

// The ruleset attributes as the newest kernels take them; the size given
// tells an older kernel which fields it knows.
struct RulesetAttr
{
    std::uint64_t handled_access_fs;
    std::uint64_t handled_access_net;
    std::uint64_t scoped;
};

constexpr std::uint64_t kTruncate = 1ULL << 14;
constexpr std::uint64_t kIoctlDev = 1ULL << 15;
constexpr std::uint64_t kBindTcp = 1ULL << 0;
constexpr std::uint64_t kConnectTcp = 1ULL << 1;
constexpr std::uint64_t kScopeAbstractUnix = 1ULL << 0;
constexpr std::uint64_t kScopeSignal = 1ULL << 1;

constexpr std::uint64_t kRead = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
constexpr std::uint64_t kFileRights =
    LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_READ_FILE | kTruncate | kIoctlDev;

// True when p is root or lies below it.
bool is_beneath(const fs::path &p, const fs::path &root)
{
    auto r = root.begin();
    auto q = p.begin();
    for (; r != root.end() && !r->empty(); ++r, ++q)
        if (q == p.end() || *q != *r)
            return false;
    return true;
}

class Ruleset
{
public:
    Ruleset(int fd, std::uint64_t handled) : fd_(fd), handled_(handled) {}

    // Grants rights beneath path (or on the file path names).
    void allow(const fs::path &path, std::uint64_t rights)
    {
        const int at = open(path.c_str(), O_PATH | O_CLOEXEC);
        if (at < 0)
            return;
        struct stat st{};
        if (fstat(at, &st) == 0 && !S_ISDIR(st.st_mode))
            rights &= kFileRights;
        landlock_path_beneath_attr rule{};
        rule.allowed_access = rights & handled_;
        rule.parent_fd = at;
        if (rule.allowed_access != 0)
            syscall(SYS_landlock_add_rule, fd_, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
        close(at);
    }

    // Grants rights beneath root except beneath the paths in left_out: the
    // entries on the way to one are granted one by one.
    void allow_except(const fs::path &root, std::uint64_t rights, const std::vector<fs::path> &left_out)
    {
        bool leads_to_one = false;
        for (const fs::path &p : left_out) {
            if (p == root)
                return;
            if (is_beneath(p, root))
                leads_to_one = true;
        }
        if (!leads_to_one) {
            allow(root, rights);
            return;
        }
        std::error_code ec;
        for (const fs::directory_entry &e : fs::directory_iterator(root, ec)) {
            if (e.is_symlink(ec))
                continue; // reached through its target, if at all
            allow_except(e.path(), rights, left_out);
        }
    }

    int fd() const { return fd_; }

private:
    int fd_;
    std::uint64_t handled_;
};

fs::path real(const fs::path &p)
{
    std::error_code ec;
    fs::path r = fs::canonical(p, ec);
    return ec ? fs::path() : r;
}

// The folder named "octave" above dir, where Octave keeps every version's
// functions, packages and site files.
fs::path octave_root(const std::string &dir)
{
    fs::path p = real(dir);
    for (fs::path q = p; !q.empty() && q != q.root_path(); q = q.parent_path())
        if (q.filename() == "octave")
            return q;
    return p;
}

std::vector<fs::path> function_folders(const std::vector<std::string> &engine_folders)
{
    std::vector<fs::path> out;
    for (const std::string &d : engine_folders) {
        const fs::path root = octave_root(d);
        if (!root.empty())
            out.push_back(root);
    }
    // The worker's own folder: kernova-m, the worker and the figure
    // program's starter.
    const fs::path own = real(fs::path(own_folder()).parent_path());
    if (!own.empty())
        out.push_back(own);
    return out;
}

// True when a folder above path is a shared one (world-writable and
// sticky, as /tmp is).
bool below_shared_folder(const fs::path &path)
{
    for (fs::path p = path.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
        struct stat s {};
        if (stat(p.c_str(), &s) == 0 && (s.st_mode & S_IWOTH) && (s.st_mode & S_ISVTX))
            return true;
    }
    return false;
}

// read_only: the folders the worker's view keeps read-only (empty when it
// keeps none).
std::string landlock(bool pretend_absent, const std::vector<fs::path> &read_only,
                     const std::vector<std::string> &engine_folders)
{
    if (pretend_absent)
        return "Landlock is switched off (KERNOVA_NO_LANDLOCK)";
    const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1)
        return "the kernel offers no Landlock";
    std::uint64_t fs_rights = (LANDLOCK_ACCESS_FS_MAKE_SYM << 1) - 1;
    if (abi >= 2)
        fs_rights |= LANDLOCK_ACCESS_FS_REFER;
    if (abi >= 3)
        fs_rights |= kTruncate;
    if (abi >= 5)
        fs_rights |= kIoctlDev;
    RulesetAttr attr{fs_rights, 0, 0};
    std::size_t size = offsetof(RulesetAttr, handled_access_net);
    if (abi >= 4) {
        // No TCP at all: the engine has nobody to talk to.
        attr.handled_access_net = kBindTcp | kConnectTcp;
        size = offsetof(RulesetAttr, scoped);
    }
    if (abi >= 6) {
        attr.scoped = kScopeAbstractUnix | kScopeSignal;
        size = sizeof attr;
    }
    const int fd = static_cast<int>(syscall(SYS_landlock_create_ruleset, &attr, size, 0));
    if (fd < 0)
        return std::string("Landlock refused its rules: ") + std::strerror(errno);
    Ruleset rules(fd, fs_rights);

    // Reading: everything but other processes' /proc.
    rules.allow_except("/", kRead, {"/proc"});
    const std::string self = std::to_string(getpid());
    std::error_code ec;
    for (const fs::directory_entry &e : fs::directory_iterator("/proc", ec)) {
        const std::string name = e.path().filename().string();
        const bool process = !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
        if (!process || name == self)
            rules.allow(e.path(), kRead);
    }
    // Running: the figure program only, and the loader that maps it (the
    // kernel asks for the right to run the loader too; the system call
    // filter lets only the held descriptors be run); none can be written.
    std::vector<fs::path> programs = {real("/lib64/ld-linux-x86-64.so.2")};
    for (const std::string &held : held_figure_files())
        programs.push_back(held);
    for (const fs::path &program : programs)
        if (!program.empty())
            rules.allow(program, LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_READ_FILE);
    // Writing: everywhere but the function folders, those programs and /proc.
    const std::uint64_t write = fs_rights & ~(kRead | LANDLOCK_ACCESS_FS_EXECUTE);
    std::vector<fs::path> kept = function_folders(engine_folders);
    for (const fs::path &program : programs)
        if (!program.empty())
            kept.push_back(program);
    // Landlock only grants: keeping a folder unwritable leaves every folder
    // above it without the right to make entries of its own. Below a shared
    // folder such as /tmp that would refuse everyone's files there, so such a
    // folder is left to the engine's own check.
    std::erase_if(kept, below_shared_folder);
    // What the view keeps read-only needs no rules of its own: kept here, it
    // would cost a rule for each entry of every folder on the way to it
    // (some 2000 with /usr/lib among them).
    std::erase_if(kept, [&](const fs::path &p) {
        return std::any_of(read_only.begin(), read_only.end(), [&](const fs::path &f) { return is_beneath(p, f); });
    });
    kept.emplace_back("/proc");
    kept.emplace_back("/sys");
    rules.allow_except("/", write, kept);

    const long done = syscall(SYS_landlock_restrict_self, fd, 0);
    const int saved = errno;
    close(fd);
    if (done != 0)
        return std::string("Landlock did not take hold: ") + std::strerror(saved);
    return {};
}

// What the host or a fresh worker runs or loads: the library's folder (the
// worker, the figure program, kernova-m, the last as the private copy own),
// Octave's folders, the system's programs, libraries and their settings,
// every file the host and the worker have mapped, and /sys. Gives the
// folders it keeps by their real names, or none when the view could not be
// made (why in failure).
std::vector<fs::path> read_only_view(const FolderCopy &own, const std::vector<std::string> &engine_folders,
                                     std::string &failure)
{
    std::vector<std::string> folders = {"/usr", "/etc", "/sys"};
    for (const fs::path &f : function_folders(engine_folders))
        folders.push_back(f.string());
    std::vector<std::string> files = mapped_files(getpid());
    for (const std::string &f : mapped_files(getppid()))
        files.push_back(f);
    failure = make_read_only_view(folders, files, own);
    std::vector<fs::path> kept;
    if (failure.empty())
        for (const std::string &f : folders)
            if (const fs::path p = real(f); !p.empty())
                kept.push_back(p);
    return kept;
}

// The capabilities the caller's own programs have: this process's as it
// started, before any namespace of its own (none for an ordinary user).
struct Powers
{
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3]{};
    bool known = false;
};

Powers callers_powers()
{
    Powers p;
    __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
    p.known = syscall(SYS_capget, &head, p.sets) == 0;
    return p;
}

bool permitted(const Powers &p, unsigned cap)
{
    return cap / 32 < _LINUX_CAPABILITY_U32S_3 && (p.sets[cap / 32].permitted >> (cap % 32) & 1u) != 0;
}

// Gives up every capability the caller lacks: those its user namespace gave
// it would let the worker write the caller's own read-only files and
// folders, which the caller's programs cannot. The bounding set goes first,
// while the worker may still narrow it (as far as the kernel lets it), then
// the ambient set, then its own three sets. Empty on success, else why not.
std::string keep_only(Powers p)
{
    if (!p.known)
        return "the engine does not start: its caller's capabilities cannot be read";
    for (unsigned cap = 0; prctl(PR_CAPBSET_READ, cap, 0, 0, 0) >= 0; ++cap)
        if (!permitted(p, cap))
            prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
    prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
    for (__user_cap_data_struct &set : p.sets) {
        set.inheritable &= set.permitted;
        set.effective &= set.permitted;
    }
    __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
    if (syscall(SYS_capset, &head, p.sets) != 0)
        return std::string("the engine does not start: it cannot give up the capabilities its caller lacks: ") +
               std::strerror(errno);
    return {};
}

void limit(int resource, rlim_t value)
{
    rlimit r{};
    if (getrlimit(resource, &r) != 0)
        return;
    if (r.rlim_max != RLIM_INFINITY && value > r.rlim_max)
        value = r.rlim_max;
    r.rlim_cur = r.rlim_max = value;
    setrlimit(resource, &r);
}

} // namespace

std::string own_folder()
{
    const std::string lib = worker_folder();
    return lib.empty() ? std::string() : (fs::path(lib) / "kernova-m").string();
}

Confinement confine(const std::vector<std::string> &engine_folders, bool forks)
{
    Confinement c;
    limit(RLIMIT_CORE, 0);
    limit(RLIMIT_NOFILE, 1024);
    long long mib = 4096;
    if (const char *m = std::getenv("KERNOVA_MEMORY_LIMIT_MB"); m && *m)
        mib = std::atoll(m);
    if (mib > 0)
        limit(RLIMIT_AS, static_cast<rlim_t>(mib) << 20);
    prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    const Powers callers = callers_powers();
    // What the file functions never write, known before the view covers
    // kernova-m with its copy and while the host's /proc can be opened.
    watch_maps(getppid());
    for (const fs::path &f : function_folders(engine_folders))
        keep_tree(f.string());
    // Read before anything is confined, each file from one descriptor.
    const FolderCopy own = copy_folder(own_folder(), c.refused);
    // Without it the engine draws no figures; it runs all the same.
    hold_figure_program((fs::path(worker_folder()) / "kernova-gnuplot").string());
    keep_open_file(kGnuplotFd);
    std::string view;
    const std::vector<fs::path> read_only = read_only_view(own, engine_folders, view);
    // The private copy as well, now in its place.
    keep_tree(own_folder());
    const char *off = std::getenv("KERNOVA_NO_LANDLOCK");
    c.note = landlock(off && *off, read_only, engine_folders);
    c.landlock = c.note.empty();
    // Once the view is made: making it took the namespace's powers.
    if (std::string why = keep_only(callers); !why.empty() && c.refused.empty())
        c.refused = why;
    const int programs[] = {kStarterFd, kGnuplotFd};
    c.filtered = filter_system_calls(programs, 2, forks);
    if (!c.filtered && c.note.empty())
        c.note = "seccomp did not take hold";
    if (!view.empty() && c.note.empty())
        c.note = view;
    return c;
}

std::vector<sock_filter> worker_filter()
{
    const int programs[] = {kStarterFd, kGnuplotFd};
    return filter_program(programs, 2);
}

bool lead_own_session(bool start_session, const std::vector<sock_filter> &program)
{
    if (start_session && setsid() < 0)
        return false;
    if (!program.empty())
        return install_filter_program(program);
    const int programs[] = {kStarterFd, kGnuplotFd};
    return filter_system_calls(programs, 2);
}

} // namespace kernova
