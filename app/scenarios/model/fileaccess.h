// Reading and writing whole files on the system calls, so that every refusal
// names its real cause ("it is a folder", "no space left on the disk") and
// nothing that is not a regular file is ever waited on or written over.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tw::scenarios {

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
