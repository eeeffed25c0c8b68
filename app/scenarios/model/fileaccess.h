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

// Writes all bytes to the descriptor; the reason when the system refuses.
std::optional<QString> WriteAll(int fd, const QByteArray &bytes);

// Writes through a temporary file renamed into place; the reason on failure.
// A target that exists and is not a regular file is refused untouched.
std::optional<QString> SaveWholeFile(const QString &path, const QByteArray &bytes);

} // namespace tw::scenarios
