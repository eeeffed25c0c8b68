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
#include <vector>

namespace tw::scenarios {

inline constexpr int ProjectFormatVersion = 1;
// Bounds that keep a hostile file from taking the memory: a real project
// holds a few dozen scenarios.
inline constexpr qint64 MaxProjectBytes = 16 * 1024 * 1024;
inline constexpr int MaxProjectBlocks = 2000;
// Bounds of what a person names, in characters: generous for real names, and
// short enough that every caption, menu and message that shows one stays
// quick. A file past them is refused, and so are such names in the dialogs.
inline constexpr int MaxNameCharacters = 300;         // level, group and scenario names
// Earlier versions wrote descriptions of any length: a longer one is
// shortened as the file is read, never the reason to refuse it.
inline constexpr int MaxDescriptionCharacters = 65535; // a scenario's description

// With `leftOut`, the rows below the header of that name are not written;
// with `appended`, its rows below its header are written after the store's:
// the store as it would be then, without a copy of it.
QByteArray ProjectFileText(const FlexGrid &store, const QString *leftOut = nullptr, const FlexGrid *appended = nullptr);

// Why a text typed into a cell could not be written and read back as it
// stands (a NUL character, half of a surrogate pair), or nothing.
std::optional<QString> UnholdableText(const QString &text);
// Why a text typed as a name (or, with description, a scenario's
// description) cannot be taken: longer than its bound, or not holdable.
std::optional<QString> RefusedNameText(const QString &text, bool description = false);

// The store read from the text, or the reason why it was refused.
// A description the reading shortened to its bound.
struct ShortenedDescription {
    QString scenario;
    qsizetype characters = 0; // as the file held it
};
struct LoadResult {
    std::optional<FlexGrid> store;
    QString refusal;
    FileStamp stamp; // of the bytes read, by ReadProjectFile
    std::vector<ShortenedDescription> shortened; // of the scenarios, in the order of the file
};
LoadResult ParseProjectFile(const QByteArray &bytes);
// Reads and checks a file; never more than the size bound is read. What a
// killed save left beside it is removed first.
LoadResult ReadProjectFile(const QString &path);
// How much of a file rows of a store take, counted without writing them:
// the bounds are asked before every Add, when the store may hold thousands
// of blocks.
struct ProjectExtent {
    qint64 rows = 0;      // the rows of the store the file holds, its header row included
    qint64 lineBytes = 0; // the bytes of their lines
    int cols = 0;
    ProjectExtent &operator+=(const ProjectExtent &other);
    // The bytes of ProjectFileText of a store of these rows.
    qint64 FileBytes() const;
};
// The rows of the store from `first` on as ProjectFileText writes them,
// but for the rows below the header named `leftOut`, if given.
ProjectExtent RowsExtent(const FlexGrid &store, int first = 0, const QString *leftOut = nullptr);
// Why the store written as a file would be past the bounds above, or nothing.
std::optional<QString> PastLimits(const FlexGrid &store);
std::optional<QString> PastLimits(const ProjectExtent &extent);
// Writes through a temporary file renamed into place, as SaveWholeFile does
// under the guard; a store that Open would refuse or change is refused.
SaveResult WriteProjectFile(const QString &path, const FlexGrid &store, const SaveGuard &guard);
// The same without a guard; the reason on failure.
std::optional<QString> WriteProjectFile(const QString &path, const FlexGrid &store);

// How a message names the block of that name: a scenario, or the current
// screen for the working block.
QString BlockLabel(const QString &name);

// Checks a store against the block layout: nothing indexes, loops or
// compares with a cell before this has passed. Empty text when sound.
QString CheckStore(const FlexGrid &store);

} // namespace tw::scenarios
