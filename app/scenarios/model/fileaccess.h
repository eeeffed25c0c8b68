// Reading and writing whole files on the system calls, so that every refusal
// names its real cause ("it is a folder", "no space left on the disk") and
// nothing that is not a regular file is ever waited on or written over.
#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>

namespace tw::scenarios {

// Paths as the system holds them: bytes. A byte that is no part of valid
// UTF-8 stands in the text as a lone surrogate U+DC80 to U+DCFF, so that a
// name the system gave is given back byte for byte (a Latin-1 name stays
// itself and never becomes the name with U+FFFD in its place).
QString PathFromNative(const QByteArray &bytes);
// The bytes of a path, or nothing for a text that names no file: a NUL, or a
// surrogate that stands for no byte.
std::optional<QByteArray> NativePath(const QString &path);

// A path a file dialog chose. The dialog reads names as UTF-8 and shows a
// byte that is none as U+FFFD, so each part of the path that holds U+FFFD
// is looked up in its folder: the one entry that reads so is the file
// chosen. A part that several entries read as is refused with its reason;
// a part that none reads as is a new name, kept as typed.
struct ChosenPath {
    QString path;
    std::optional<QString> refusal;
};
ChosenPath ResolveChosenPath(const QString &chosen);

// The program's own words for a system error number.
QString ReasonOfError(int error);

// Which file a path is, whatever its name: a save replaces it by another
// one, an editor that writes in place keeps it.
struct FileIdentity {
    quint64 device = 0, inode = 0;
    bool known() const { return inode != 0; }
    bool operator==(const FileIdentity &) const = default;
};

struct ReadResult {
    std::optional<QByteArray> bytes;
    QString refusal;
    FileIdentity identity; // of the file read
};
// The bytes of a regular file, read without ever blocking on a pipe or a
// device; a file past the limit is refused by its size before any read, and
// a file of the kernel (/proc, /sys) is never read. At most limit + 1 bytes
// of a file that grows meanwhile are kept.
ReadResult ReadWholeFile(const QString &path, qint64 limit);

// Writes all bytes to the descriptor and flushes them to the disk; the
// reason when the system refuses.
std::optional<QString> WriteAll(int fd, const QByteArray &bytes);

// What a file held when it was last read or written here.
struct FileStamp {
    qint64 size = -1; // -1: there was no file
    QByteArray digest; // SHA-256 of the bytes
    FileIdentity identity;
    bool operator==(const FileStamp &) const = default;
};
FileStamp StampOf(const QByteArray &bytes, FileIdentity identity = {});

// What a save may find and do. With `expected`, the file must still be the
// one stamped (the same file holding the same bytes; a link whose file is
// gone counts as changed, a plain path whose file is gone does not): the
// check and the rename into place are made under one lock that every save
// of the file takes, so of two saves made at once the second finds the
// first one's file. The lock is never waited for long: one that another
// program holds refuses the save, naming it; where no lock can be had at
// its name (no regular file there), a lock on the file itself still keeps
// the saves apart, and a file made where none was found never replaces one
// that another save made meanwhile (it is found changed). With
// `makeLinkTarget`, a symbolic link whose file does
// not exist gets that file; without, nothing is written and the file the
// link names is handed back. A link itself is never replaced.
struct SaveGuard {
    const FileStamp *expected = nullptr;
    bool makeLinkTarget = false;
};
struct SaveResult {
    std::optional<QString> refusal;
    std::optional<FileStamp> changed; // what was found instead of `expected`
    std::optional<QString> missingLinkTarget;
    FileStamp written; // when saved
    bool saved() const { return !refusal && !changed && !missingLinkTarget; }
    // Why nothing was saved, for a save without a guard.
    std::optional<QString> failure() const;
};
// Writes through a temporary file renamed into place. The temporary file has
// no name until it is complete; where the file system cannot make one so, it
// is named beside the file (see IsSaveLeftover). A target that exists and is
// not a regular file is refused untouched, and so is one that the user may
// not write (its mode says so, for the superuser too); one that exists keeps
// its owner, group, permissions, access list and other attributes, a new one
// gets those the umask gives. Where the file made beside cannot be given them
// (another user's file, a group the saver is not in), the file itself is
// written, and a copy of its old bytes, base + ".tw~old", is kept beside it
// until the new ones are whole.
SaveResult SaveWholeFile(const QString &path, const QByteArray &bytes, const SaveGuard &guard);
// The same without a guard; the reason on failure (a link whose file is
// missing is refused).
std::optional<QString> SaveWholeFile(const QString &path, const QByteArray &bytes);

// When the path is itself a symbolic link: the file a save through it
// writes, as SaveWholeFile finds it, whether it exists or not. Nothing for
// any other path.
std::optional<QString> SymlinkTarget(const QString &path);

// Whether a name in a folder is a temporary file that a save of the file
// named base left behind when it was killed: base + ".tw~" + six letters or
// digits, or the lock of its saves, base + ".tw~lock". For a name too long
// to take these marks within the system's 255 bytes, its start and a hash
// of it stand for base.
bool IsSaveLeftover(const QByteArray &entry, const QByteArray &base);
// Removes such leftovers beside the file, ours and held by no running save.
void RemoveSaveLeftovers(const QString &path);

// The system calls a test replaces with failing ones: the flush to the disk,
// the opening of an unnamed file in a folder, and a read.
extern int (*FlushToDisk)(int fd);
extern int (*OpenUnnamedFile)(int folder, unsigned mode);
extern long (*ReadSome)(int fd, void *buffer, unsigned long size);
// The moments of a save a test holds to make saves meet: a lock just
// opened (the lock file or the file's own) is held by another save, and this
// one is about to try again for a while (the time the test holds it here not counted); the file was checked
// against the stamp and is about to be replaced.
enum class SaveStep { LockBusy, Checked };
extern void (*SaveStepReached)(SaveStep step);
// The clock that a save's one budget for the locks it finds held is read
// on; a test makes its time pass at the test's pace.
extern std::chrono::steady_clock::time_point (*SaveClockNow)();

} // namespace tw::scenarios
