// Project files: the scenario store written whole as versioned UTF-8 text,
// and read back only after every cell the program will use has been checked.
//
//   line 1   "Tallwick project 1"           the format and its version
//   line 2   rows TAB columns                e.g. "201\t30"
//   then     one line per row, its cells separated by TAB; in a cell a
//            backslash, TAB, line feed and carriage return are written
//            "\\", "\t", "\n" and "\r"; everything else stands as it is.
#pragma once

#include "fileaccess.h"
#include "forms/grid.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace tw::scenarios {

inline constexpr int ProjectFormatVersion = 1;
// Bounds that keep a hostile file from taking the memory: a real project
// holds a few dozen scenarios.
inline constexpr qint64 MaxProjectBytes = 16 * 1024 * 1024;
inline constexpr int MaxProjectBlocks = 2000;

QByteArray ProjectFileText(const FlexGrid &store);

// Why a text typed into a cell could not be written and read back as it
// stands (a NUL character, half of a surrogate pair), or nothing.
std::optional<QString> UnholdableText(const QString &text);

// The store read from the text, or the reason why it was refused.
struct LoadResult {
    std::optional<FlexGrid> store;
    QString refusal;
    FileStamp stamp; // of the bytes read, by ReadProjectFile
};
LoadResult ParseProjectFile(const QByteArray &bytes);
// Reads and checks a file; never more than the size bound is read. What a
// killed save left beside it is removed first.
LoadResult ReadProjectFile(const QString &path);
// Why the store written as a file would be past the bounds above, or nothing.
std::optional<QString> PastLimits(const FlexGrid &store);
// Writes through a temporary file renamed into place; the reason on failure.
// On success the stamp of what was written goes to written, if given.
std::optional<QString> WriteProjectFile(const QString &path, const FlexGrid &store, FileStamp *written = nullptr);

// Checks a store against the block layout: nothing indexes, loops or
// compares with a cell before this has passed. Empty text when sound.
QString CheckStore(const FlexGrid &store);

} // namespace tw::scenarios
