// Reading and writing whole files on the system calls, so that every refusal
// names its real cause ("it is a folder", "no space left on the disk") and
// nothing that is not a regular file is ever waited on or written over.
#pragma once

#include <QByteArray>
#include <QString>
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

struct ReadResult {
    std::optional<QByteArray> bytes;
    QString refusal;
};
// The bytes of a regular file, at most limit + 1 of them, read without ever
// blocking on a pipe or a device; a pseudo-file is read for what it holds.
ReadResult ReadWholeFile(const QString &path, qint64 limit);

// Writes all bytes to the descriptor and flushes them to the disk; the
// reason when the system refuses.
std::optional<QString> WriteAll(int fd, const QByteArray &bytes);

// Writes through a temporary file renamed into place; the reason on failure.
// The temporary file has no name until it is complete; where the file system
// cannot make one so, it is named beside the file (see IsSaveLeftover). A
// target that exists and is not a regular file is refused untouched; one
// that exists keeps its permissions, a new one gets those the umask gives.
std::optional<QString> SaveWholeFile(const QString &path, const QByteArray &bytes);

// When the path is itself a symbolic link: the file a save through it
// writes, as SaveWholeFile finds it. Nothing for any other path.
std::optional<QString> SymlinkTarget(const QString &path);

// Whether a name in a folder is a temporary file that a save of the file
// named base left behind when it was killed: base + ".tw~" + six letters or
// digits.
bool IsSaveLeftover(const QByteArray &entry, const QByteArray &base);
// Removes such leftovers beside the file, ours and held by no running save.
void RemoveSaveLeftovers(const QString &path);

// What a file held when it was last read or written here.
struct FileStamp {
    qint64 size = -1;
    QByteArray digest; // SHA-256 of the bytes
    bool operator==(const FileStamp &) const = default;
};
FileStamp StampOf(const QByteArray &bytes);
// Whether another program or instance wrote other bytes into the file since
// the stamp was taken. A file that is gone holds nothing to lose; one that
// can no longer be read counts as changed.
bool ChangedSince(const QString &path, const FileStamp &stamp);

// The system calls a test replaces with failing ones: the flush to the disk,
// and the opening of an unnamed file in a folder.
extern int (*FlushToDisk)(int fd);
extern int (*OpenUnnamedFile)(int folder, unsigned mode);

} // namespace tw::scenarios
