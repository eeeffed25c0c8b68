#include "sandbox/kept_files.h"

#include "sandbox/read_only_view.h"

#include "common/folder_names.h"
#include "common/owned_fd.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <link.h>
#include <map>
#include <linux/magic.h>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kernova {
namespace {

using Id = std::pair<dev_t, ino_t>;

Id id_of(const struct stat &s)
{
    return {s.st_dev, s.st_ino};
}

std::set<Id> &files()
{
    static auto *f = new std::set<Id>;
    return *f;
}

std::set<Id> &folders()
{
    static auto *f = new std::set<Id>;
    return *f;
}

// The host's standard streams, as it told them.
std::vector<Id> &host_streams()
{
    static auto *h = new std::vector<Id>;
    return *h;
}

// The host's /proc/PID/maps, opened while it still could be.
int &host_maps()
{
    static int fd = -1;
    return fd;
}

// Shows visit every entry below the folder open at dir (read-only; closed
// here), folders before what they hold, symbolic links not followed; found
// as soon as visit is. Whatever the depth it holds one folder open (two for
// a step): each folder's names are read whole, and the walk goes down by
// the entry's name and back up by "..", each folder reached known by its
// device and inode. An entry gone meanwhile is skipped; any other that
// cannot be looked at leaves the walk unseen.
Looked any_below(int dir, const std::function<bool(int, const std::string &, const struct stat &)> &visit)
{
    struct Level
    {
        Id id;
        std::vector<std::pair<ino_t, std::string>> names;
        std::size_t next = 0;
    };
    OwnedFd at(dir);
    std::vector<Level> path;
    std::set<Id> on_path;
    // Lists the folder at holds, one level further down.
    const auto enter = [&]() -> int {
        struct stat s {};
        if (fstat(at.get(), &s) != 0)
            return errno;
        if (!on_path.insert(id_of(s)).second)
            return ELOOP; // a folder mounted below itself
        path.push_back(Level{id_of(s), {}, 0});
        return folder_names(at.get(), path.back().names);
    };
    if (const int why = enter())
        return {false, why};
    while (!path.empty()) {
        Level &level = path.back();
        if (level.next == level.names.size()) {
            on_path.erase(level.id);
            path.pop_back();
            if (path.empty())
                break;
            const int above = openat(at.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (above < 0)
                return {false, errno};
            at = OwnedFd(above);
            struct stat up {};
            if (fstat(at.get(), &up) != 0)
                return {false, errno};
            if (id_of(up) != path.back().id)
                return {false, EAGAIN}; // moved meanwhile
            continue;
        }
        const std::string name = level.names[level.next++].second;
        struct stat s {};
        if (fstatat(at.get(), name.c_str(), &s, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue;
            return {false, errno};
        }
        if (visit(at.get(), name, s))
            return {true, 0};
        if (!S_ISDIR(s.st_mode))
            continue;
        const int sub = openat(at.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0 && errno == ENOENT)
            continue;
        if (sub < 0)
            return {false, errno};
        at = OwnedFd(sub);
        if (const int why = enter())
            return {false, why};
    }
    return {false, 0};
}

std::string read_all(int fd)
{
    std::string text;
    char buffer[16384];
    for (off_t at = 0;;) {
        const ssize_t n = pread(fd, buffer, sizeof buffer, at);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    return text;
}

// The device and inode a line of a memory map gives, and the name after
// them; false for a line that maps no file, or that is none (the rest of a
// name with a line break in it).
bool parse_map_line(std::string_view line, Id &id, std::string_view &name)
{
    std::size_t at = 0;
    const auto skip_field = [&] {
        const std::size_t from = at;
        while (at < line.size() && line[at] != ' ')
            ++at;
        const bool some = at > from;
        while (at < line.size() && line[at] == ' ')
            ++at;
        return some;
    };
    // The address range, the permissions and the offset.
    if (!skip_field() || !skip_field() || !skip_field())
        return false;
    const auto number = [&](unsigned long &v, int base, char after) {
        const char *begin = line.data() + at, *end = line.data() + line.size();
        const auto [stop, ec] = std::from_chars(begin, end, v, base);
        if (ec != std::errc() || stop == begin || (stop != end && *stop != after))
            return false;
        at = static_cast<std::size_t>(stop - line.data()) + (stop != end ? 1 : 0);
        return true;
    };
    unsigned long major_no = 0, minor_no = 0, inode = 0;
    if (!number(major_no, 16, ':') || !number(minor_no, 16, ' ') || !number(inode, 10, ' ') || inode == 0)
        return false;
    while (at < line.size() && line[at] == ' ')
        ++at;
    id = {makedev(major_no, minor_no), inode};
    name = line.substr(at);
    return true;
}

// This worker's own loaded objects come from the loader: a spawned worker
// cannot open its own /proc under Landlock. Looked at again only when the
// loader has loaded or unloaded something since.
const std::vector<Id> &own_objects()
{
    struct Own
    {
        unsigned long long adds = 0, subs = 0;
        bool seen = false;
        std::vector<Id> ids;
    };
    static auto *own = new Own;
    Own now;
    dl_iterate_phdr(
        [](dl_phdr_info *info, std::size_t size, void *data) -> int {
            auto *n = static_cast<Own *>(data);
            if (size >= offsetof(dl_phdr_info, dlpi_subs) + sizeof info->dlpi_subs) {
                n->adds = info->dlpi_adds;
                n->subs = info->dlpi_subs;
                n->seen = true;
            }
            return 1;
        },
        &now);
    if (own->seen && now.seen && own->adds == now.adds && own->subs == now.subs)
        return own->ids;
    own->ids.clear();
    dl_iterate_phdr(
        [](dl_phdr_info *info, std::size_t, void *data) -> int {
            struct stat m {};
            const char *name = info->dlpi_name;
            if (name && name[0] == '/' && stat(name, &m) == 0)
                static_cast<std::vector<Id> *>(data)->push_back(id_of(m));
            return 0;
        },
        &own->ids);
    own->adds = now.adds;
    own->subs = now.subs;
    own->seen = now.seen;
    return own->ids;
}

// What the host and this worker map at this moment, sorted: by the numbers
// each line of the host's map gives, and by its name too, where a layered
// file system gives the numbers of the file beneath (each name looked at
// once, however many lines map it).
std::vector<Id> mapped_now()
{
    std::vector<Id> ids = own_objects();
    const std::string maps = host_maps() >= 0 ? read_all(host_maps()) : std::string();
    const std::string_view all(maps);
    std::unordered_set<std::string_view> named;
    for (std::size_t from = 0; from < all.size();) {
        const std::size_t to = std::min(all.find('\n', from), all.size());
        const std::string_view line = all.substr(from, to - from);
        from = to + 1;
        Id id{};
        std::string_view name;
        if (!parse_map_line(line, id, name))
            continue;
        ids.push_back(id);
        if (name.empty() || name[0] != '/' || !named.insert(name).second)
            continue;
        struct stat m {};
        if (stat(std::string(name).c_str(), &m) == 0)
            ids.push_back(id_of(m));
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

using Snapshot = std::optional<std::vector<Id>>;

// The look shared by every judgement while a OneLookAtMaps lives.
struct SharedLook
{
    int holders = 0;
    Snapshot mapped;
    // in_kept_folder's answers, by every folder its walks passed.
    std::map<FolderPlace, bool> folders;
    std::set<void (*)()> forgetters;
    int leases = 0;
    // The files a lease showed open in no process, which a later judgement
    // of the same call (a delete's, then its unlink's) takes as shown.
    std::set<Id> unopened;
};

SharedLook &shared_look()
{
    static auto *l = new SharedLook;
    return *l;
}

// kept_file against a snapshot of what is mapped, taken at the first
// regular file asked about.
bool kept_file(const struct stat &s, Snapshot &mapped)
{
    if (files().count(id_of(s)))
        return true;
    if (!S_ISREG(s.st_mode))
        return false;
    if (!mapped)
        mapped = mapped_now();
    return std::binary_search(mapped->begin(), mapped->end(), id_of(s));
}

// File systems whose mapping of a file holds that very file open (a
// stacked one such as overlayfs maps the file beneath instead).
bool maps_as_itself(const struct statfs &v)
{
    switch (static_cast<unsigned long>(v.f_type)) {
    case EXT4_SUPER_MAGIC: // ext2, ext3 and ext4 alike
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
        return true;
    default:
        return false;
    }
}

// True when the regular file s, entry name of the folder open at folder,
// is open in no process, so mapped by none: a write lease is granted only
// on a file no one else has open, and every mapping holds its file open.
// Opened without blocking (another's lease) and let go at once.
bool open_by_none(int folder, const std::string &name, const struct stat &s)
{
    if (!S_ISREG(s.st_mode))
        return false;
    const int fd = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat f {};
    struct statfs v {};
    // Another's open meanwhile breaks the lease with a signal: one that is
    // ignored unless handled, not SIGIO, which would end a process
    // without a handler of its own.
    const bool none = fstat(fd, &f) == 0 && id_of(f) == id_of(s) && S_ISREG(f.st_mode) && fstatfs(fd, &v) == 0 &&
                      maps_as_itself(v) && fcntl(fd, F_SETSIG, SIGURG) == 0 && fcntl(fd, F_SETLEASE, F_WRLCK) == 0;
    if (none)
        fcntl(fd, F_SETLEASE, F_UNLCK);
    close(fd);
    return none;
}

// Within one call, a lease for each of more files than this costs more
// than one look at what is mapped (a pattern's files, a folder's walk).
constexpr int kLeasesBeforeALook = 32;

bool kept_file(int folder, const std::string &name, const struct stat &s, Snapshot &mapped)
{
    if (files().count(id_of(s)))
        return true;
    if (!S_ISREG(s.st_mode))
        return false;
    SharedLook &call = shared_look();
    if (call.holders > 0 && call.unopened.count(id_of(s)))
        return false;
    // Once looked at, what is mapped answers the rest of the call.
    const bool look = mapped || (call.holders > 0 && ++call.leases > kLeasesBeforeALook);
    if (!look && open_by_none(folder, name, s)) {
        if (call.holders > 0)
            call.unopened.insert(id_of(s));
        return false;
    }
    return kept_file(s, mapped);
}

// The snapshot a judgement uses: the shared one within a call, else one of
// its own (local).
Snapshot &snapshot_for(Snapshot &local)
{
    return shared_look().holders > 0 ? shared_look().mapped : local;
}

// Whether the folder open at fd (at place, when the caller looked) is kept or
// lies below a kept one, walked up by ".." to the root, holding one folder
// above it at a time. known answers for a folder already walked (a walk that
// meets one stops there); every folder passed is added to passed, and shares
// the answer (none when one could not be placed).
Looked walks_up_to_kept_folder(int fd, std::optional<FolderPlace> place, const std::map<FolderPlace, bool> &known,
                               std::vector<FolderPlace> &passed)
{
    struct stat s {};
    if (place) {
        s.st_dev = std::get<0>(*place);
        s.st_ino = std::get<1>(*place);
        s.st_mode = S_IFDIR;
    } else if (const int why = status_of(fd, s, place)) {
        return {false, why};
    }
    bool placed = true;
    int at = -1; // the folder above fd reached so far, closed on the way out
    struct Closes
    {
        int &fd;
        ~Closes() { if (fd >= 0) close(fd); }
    } closes{at};
    for (;;) {
        placed = placed && place.has_value();
        if (placed) {
            const auto found = known.find(*place);
            if (found != known.end())
                return {found->second, 0};
            passed.push_back(*place);
        } else {
            passed.clear();
        }
        if (kept_folder(s))
            return {true, 0};
        const int above = openat(at >= 0 ? at : fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (above < 0)
            return {false, errno};
        if (at >= 0)
            close(at);
        at = above;
        struct stat up {};
        if (const int why = status_of(at, up, place))
            return {false, why};
        if (id_of(up) == id_of(s))
            return {false, 0}; // the root
        s = up;
    }
}

} // namespace

int status_of(int fd, struct stat &s, std::optional<FolderPlace> &place)
{
    struct statx x {};
    if (statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_MNT_ID, &x) != 0)
        return errno;
    const unsigned need = STATX_TYPE | STATX_MODE | STATX_INO;
    if ((x.stx_mask & need) != need)
        return ENOTSUP;
    s = {};
    s.st_dev = makedev(x.stx_dev_major, x.stx_dev_minor);
    s.st_ino = x.stx_ino;
    s.st_mode = x.stx_mode;
    s.st_nlink = x.stx_nlink;
    s.st_uid = x.stx_uid;
    s.st_gid = x.stx_gid;
    s.st_rdev = makedev(x.stx_rdev_major, x.stx_rdev_minor);
    s.st_size = static_cast<off_t>(x.stx_size);
    if (S_ISDIR(x.stx_mode) && (x.stx_mask & STATX_MNT_ID))
        place = FolderPlace{s.st_dev, s.st_ino, x.stx_mnt_id};
    else
        place.reset();
    return 0;
}

bool folder_place(int fd, FolderPlace &p)
{
    struct stat s {};
    std::optional<FolderPlace> place;
    if (status_of(fd, s, place) != 0 || !place)
        return false;
    p = *place;
    return true;
}

bool walked_down(const std::optional<FolderPlace> &above, const FolderPlace &below, const struct stat &s)
{
    if (shared_look().holders == 0)
        return false;
    std::map<FolderPlace, bool> &known = shared_look().folders;
    bool kept = kept_folder(s);
    if (above) {
        const auto up = known.find(*above);
        if (up == known.end())
            return false;
        kept = kept || up->second;
    }
    known.emplace(below, kept);
    return true;
}

void keep_tree(const std::string &folder)
{
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    struct stat s {};
    if (fstat(dir, &s) == 0)
        folders().insert(id_of(s));
    // Kept as far as it can be read: the worker's view checks kernova-m whole.
    any_below(dir, [](int, const std::string &, const struct stat &e) {
        if (S_ISREG(e.st_mode))
            files().insert(id_of(e));
        else if (S_ISDIR(e.st_mode))
            folders().insert(id_of(e));
        return false;
    });
}

void keep_folder(const std::string &folder)
{
    struct stat s {};
    if (stat(folder.c_str(), &s) == 0 && S_ISDIR(s.st_mode))
        folders().insert(id_of(s));
}

void keep_open_file(int fd)
{
    struct stat s {};
    if (fd >= 0 && fstat(fd, &s) == 0)
        files().insert(id_of(s));
}

void watch_maps(pid_t host)
{
    if (host_maps() < 0)
        host_maps() = open(("/proc/" + std::to_string(host) + "/maps").c_str(), O_RDONLY | O_CLOEXEC);
    // What this worker maps as it starts (its program, Octave's libraries),
    // and the host now, should its map not open.
    std::vector<std::string> mapped = mapped_files(getpid());
    for (const std::string &f : mapped_files(host))
        mapped.push_back(f);
    for (const std::string &f : mapped) {
        struct stat s {};
        if (stat(f.c_str(), &s) == 0)
            files().insert(id_of(s));
    }
}

OneLookAtMaps::OneLookAtMaps()
{
    ++shared_look().holders;
}

OneLookAtMaps::~OneLookAtMaps()
{
    if (--shared_look().holders == 0) {
        shared_look().mapped.reset();
        shared_look().folders.clear();
        for (void (*forget)() : shared_look().forgetters)
            forget();
        shared_look().forgetters.clear();
        shared_look().leases = 0;
        shared_look().unopened.clear();
    }
}

bool forget_at_end_of_look(void (*forget)())
{
    if (shared_look().holders == 0)
        return false;
    shared_look().forgetters.insert(forget);
    return true;
}

bool kept_file(int folder, const std::string &name, const struct stat &s)
{
    Snapshot local;
    return kept_file(folder, name, s, snapshot_for(local));
}

Looked holds_kept(int dir)
{
    // One look at what is mapped for the whole walk, at least.
    Snapshot local;
    Snapshot &mapped = snapshot_for(local);
    return any_below(dir, [&](int folder, const std::string &name, const struct stat &e) {
        return kept_file(folder, name, e, mapped) || kept_folder(e);
    });
}

bool kept_folder(const struct stat &s)
{
    return S_ISDIR(s.st_mode) && folders().count(id_of(s)) > 0;
}

Looked in_kept_folder(int fd, const std::optional<FolderPlace> &place)
{
    // Within a call each folder is walked up once: the answer is shared by
    // every folder the walk passed (a kept one above is above them all), so
    // the folders of a pattern's files, or of a tree walked down, each cost
    // a step. A walk that could not look is tried again.
    const bool shared = shared_look().holders > 0;
    static const std::map<FolderPlace, bool> none;
    std::vector<FolderPlace> passed;
    const Looked kept = walks_up_to_kept_folder(fd, place, shared ? shared_look().folders : none, passed);
    if (shared && kept.unseen == 0)
        for (const FolderPlace &p : passed)
            shared_look().folders.emplace(p, kept.found);
    return kept;
}

void keep_host_streams(const std::vector<std::pair<dev_t, ino_t>> &streams)
{
    host_streams().assign(streams.begin(), streams.end());
}

namespace {

struct StreamsAsker
{
    void (*ask)() = nullptr;
    bool asked = false; // in the look under way
};

StreamsAsker &streams_asker()
{
    static StreamsAsker a;
    return a;
}

} // namespace

void ask_host_streams_by(void (*ask)())
{
    streams_asker().ask = ask;
}

bool host_stream(const struct stat &s)
{
    // The host may have put other files on its descriptors since the last
    // request: asked once a look, outside one what it told last holds.
    StreamsAsker &a = streams_asker();
    if (a.ask && !a.asked && forget_at_end_of_look([] { streams_asker().asked = false; })) {
        a.asked = true;
        a.ask();
    }
    return std::find(host_streams().begin(), host_streams().end(), id_of(s)) != host_streams().end();
}

} // namespace kernova
