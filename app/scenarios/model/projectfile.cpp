/*
 * Turns the scenario store into the text of a project file and back, and decides whether a store
 * is fit to be kept. The text is a magic line, a line of counts, then one line of TAB-separated
 * cells for each row. Reading goes from raw bytes to a grid, shortens long descriptions and ends
 * in CheckStore, which holds the grid against one table of cell rules. Writing builds the text and
 * runs it through that same reader before the file on the disk is touched. The extent functions
 * compute the size of the text without building it, so limits can be tested ahead of an edit.
 */
#include "projectfile.h"

#include "fileaccess.h"
#include "scenarioblock.h"
#include "scenariotexts.h"

#include "forms/format.h"

#include <QHash>
#include <algorithm>
#include <QList>
#include <QStringDecoder>
#include <cmath>
#include <limits>
#include <vector>

namespace tw::scenarios {

namespace {

// The version number follows the blank directly. As the reader trims the first line, a line with
// no version loses that blank and no longer matches.
const QByteArray kMagic = QByteArrayLiteral("Tallwick project ");

// The cell as the file holds it; the runs between characters that need an
// escape go in whole.
QString escapeCell(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    const QChar *data = text.constData();
    const qsizetype size = text.size();
    // run is the start of the text not yet copied. For a, TAB, b the loop appends "a" and the two
    // characters of the escape, sets run to 2, and the final append brings "b".
    qsizetype run = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = data[i].unicode();
        const char *escape = u == '\\' ? "\\\\" : u == '\t' ? "\\t" : u == '\n' ? "\\n" : u == '\r' ? "\\r" : nullptr;
        if (!escape)
            continue;
        out.append(data + run, i - run);
        out += QLatin1String(escape, 2);
        run = i + 1;
    }
    out.append(data + run, size - run);
    return out;
}

// Appends the cell escaped and in UTF-8. A cell of plain ASCII, as nearly
// every cell is, goes in as it stands, without a text of its own.
void appendCell(QByteArray &out, const QString &text)
{
    const auto *data = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = data[i];
        if (u >= 0x80 || u == '\\' || u == '\t' || u == '\n' || u == '\r') {
            out += escapeCell(text).toUtf8();
            return;
        }
    }
    // Each unit left here is below 0x80 and needs no escape, so one unit is one byte and the new
    // size is exact.
    const qsizetype at = out.size();
    out.resize(at + size);
    char *to = out.data() + at;
    for (qsizetype i = 0; i < size; ++i)
        to[i] = static_cast<char>(data[i]);
}

// False for a backslash that starts no known escape.
bool unescapeCell(QStringView text, QString &out)
{
    out.clear();
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        // A backslash that ends the cell has nothing to escape and is refused.
        if (++i >= text.size())
            return false;
        // The character after a backslash is consumed with it, so two backslashes and a t read as
        // a backslash and a t, never as a backslash and a TAB.
        switch (text[i].unicode()) {
        case '\\': out += QLatin1Char('\\'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        default: return false;
        }
    }
    return true;
}

// A whole number of the text alone, no blanks or signs beyond a minus.
std::optional<qint64> strictWhole(QStringView s)
{
    // Twelve characters are enough for "-2147483648", which has eleven, and too few to overflow 64
    // bits.
    if (s.isEmpty() || s.size() > 12)
        return std::nullopt;
    bool ok = false;
    const qint64 v = s.toLongLong(&ok);
    // The conversion itself would let blanks around the number and a leading plus through, so " 5"
    // and "+5" are turned away here.
    if (!ok || s.trimmed().size() != s.size() || s.startsWith(QLatin1Char('+')))
        return std::nullopt;
    return v;
}

// What one checked cell may hold.
enum class Kind { Real, Whole, Truth, Steps, Iterations, Name, Description };
// The row counts from 1 within a block, so a rule for row 1 means the block's first store row.
// Only Kind::Whole uses min and max; the other kinds carry their own test in checkCell.
struct Rule {
    int row, col; // block row, column
    Kind kind;
    double min = 0, max = 0; // for whole numbers
    bool emptyOk = false;
};

// A double holds both ends of the 32-bit range exactly, so the comparison in checkCell is exact at
// the edges.
constexpr double kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr double kIntMax = std::numeric_limits<std::int32_t>::max();

// The table of what a block must hold: the first four rows by named column, then single settings
// by row in columns 2 to 4. A cell without an entry here is not checked by the table, so a new
// setting needs its own rule.
std::vector<Rule> blockRules()
{
    std::vector<Rule> r;
    r.push_back({1, ColDescription, Kind::Description, 0, 0, true});
    // All four level rows are checked whatever the number of levels, so a block of two levels must
    // still hold numbers in rows 3 and 4.
    for (int k = 1; k <= 4; ++k) {
        r.push_back({k, ColLevelName, Kind::Name, 0, 0, true});
        r.push_back({k, ColBlocked, Kind::Whole, 0, 1});
        for (int c : {ColNT, ColNC, ColNB, ColICC, ColMRange, ColTauSq, ColDRange, ColOmega, ColQ, ColRsq, ColCostT,
                      ColCostC, ColCostB})
            r.push_back({k, c, Kind::Real});
        r.push_back({k, ColModel, Kind::Whole, 0, 1});
    }
    r.push_back({1, ColPower, Kind::Real, 0, 0, true});
    r.push_back({1, ColCost, Kind::Whole, kIntMin, kIntMax, true});
    r.push_back({RowNumLevels, 2, Kind::Whole, 2, 4});
    r.push_back({RowDataType, 2, Kind::Whole, 1, 2});
    r.push_back({RowBinaryType, 2, Kind::Whole, 0, 4});
    // The row constants from Rowd to RowRD are taken as one unbroken run; a constant put between
    // them gets both rules too. The loop over the link rows works the same way.
    for (int row = Rowd; row <= RowRD; ++row) {
        r.push_back({row, 2, Kind::Real});
        r.push_back({row, 3, Kind::Whole, 0, 5});
    }
    r.push_back({RowAlpha, 2, Kind::Real});
    r.push_back({RowTails, 2, Kind::Whole, 1, 2});
    r.push_back({RowPowermode, 2, Kind::Whole, 1, 2});
    r.push_back({RowCostmode, 2, Kind::Whole, 1, 2});
    for (int row : {RowICC, RowMRange, RowTauSq, RowDRange, RowOmega, RowRsq})
        r.push_back({row, 2, Kind::Whole, 0, 5});
    r.push_back({RowMRange, 3, Kind::Steps});
    for (int row = RowLinkN4; row <= RowLinkCost1; ++row) {
        r.push_back({row, 2, Kind::Truth});
        r.push_back({row, 3, Kind::Steps});
    }
    r.push_back({RowReqPower, 2, Kind::Whole, 0, 100, true});
    r.push_back({RowPowerOption, 2, Kind::Whole, 1, 2});
    r.push_back({RowMaxCost, 2, Kind::Real});
    r.push_back({RowGroupNames, 2, Kind::Name, 0, 0, true});
    r.push_back({RowGroupNames, 3, Kind::Name, 0, 0, true});
    r.push_back({RowIccMetric, 2, Kind::Whole, 1, 2});
    r.push_back({RowTauSqMetric, 2, Kind::Whole, 1, 3});
    for (int row : {RowMean, RowSD}) {
        r.push_back({row, 2, Kind::Real});
        r.push_back({row, 3, Kind::Whole, 0, 5});
        r.push_back({row, 4, Kind::Steps});
    }
    r.push_back({RowScenarioNumber, 2, Kind::Whole, 0, kIntMax});
    r.push_back({RowDType, 2, Kind::Whole, 0, 2});
    r.push_back({RowCurrency, 3, Kind::Whole, 1, 2});
    // The assignment level is checked against the block's own levels below.
    r.push_back({RowRandomizedLevel, 2, Kind::Whole, 1, 4});
    r.push_back({RowDelta, 2, Kind::Real});
    r.push_back({RowFont, 2, Kind::Whole, 1, 3});
    r.push_back({RowPaper, 2, Kind::Whole, 1, 2});
    r.push_back({RowCountsView, 2, Kind::Whole, 1, 3});
    r.push_back({RowCountsDetail, 2, Kind::Whole, 1, 3});
    r.push_back({RowIterations, 2, Kind::Iterations});
    r.push_back({RowLowCounts, 2, Kind::Truth});
    r.push_back({RowShowspans, 2, Kind::Whole, 1, 2});
    r.push_back({RowShowCosts, 2, Kind::Whole, 1, 2});
    return r;
}

// Built on the first call and shared afterwards, since CheckStore walks the table again for each
// block.
const std::vector<Rule> &rules()
{
    static const std::vector<Rule> r = blockRules();
    return r;
}

// Why a name or a description is longer than it may be, or nothing.
std::optional<QString> tooLong(const QString &text, bool description)
{
    const int most = description ? MaxDescriptionCharacters : MaxNameCharacters;
    // A character takes at least one UTF-16 unit, so a text within the bound in units is within it
    // in characters and needs no counting.
    if (text.size() <= most)
        return std::nullopt;
    const qsizetype n = characterCount(text);
    if (n <= most)
        return std::nullopt;
    return Fill(description ? T::LongDescription : T::LongName, {QString::number(n), QString::number(most)});
}

// Empty text when the cell fits its rule, else what is wrong with it.
QString checkCell(const QString &text, const Rule &rule)
{
    // Empty cells are settled first, so the kinds below can take it that there is text to judge.
    if (text.isEmpty())
        return rule.emptyOk ? QString() : Text(T::CellEmpty);
    if (rule.kind == Kind::Name || rule.kind == Kind::Description)
        return tooLong(text, rule.kind == Kind::Description).value_or(QString());
    if (rule.kind == Kind::Real) {
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (!ok || text.trimmed().size() != text.size())
            return Fill(T::CellNotNumber, {text});
        // The conversion accepts words such as "inf" and "nan" as numbers; a cell must hold a
        // finite one.
        return std::isfinite(v) ? QString() : Fill(T::CellNotNumber, {text});
    }
    const auto w = strictWhole(text);
    if (!w)
        return Fill(T::CellNotWhole, {text});
    switch (rule.kind) {
    case Kind::Truth:
        // Both -1 and 1 are taken as true.
        return *w == 0 || *w == -1 || *w == 1 ? QString() : Fill(T::CellNotTruth, {text});
    case Kind::Steps:
        return *w == 1 || *w == 10 || *w == 100 ? QString() : Fill(T::CellNotStep, {text});
    case Kind::Iterations:
        return *w == 5 || *w == 10 || *w == 20 || *w == 30 ? QString() : Fill(T::CellNotIterations, {text});
    default:
        break;
    }
    // Only Kind::Whole gets this far. With a rule of 1 to 4, a cell of 5 is refused with both
    // bounds quoted.
    if (double(*w) < rule.min || double(*w) > rule.max)
        return Fill(T::CellOutOfRange,
                    {text, QString::number(qint64(rule.min)), QString::number(qint64(rule.max))});
    return {};
}

// The bounds of a project file, checked where a file is read and before an
// edit that would carry the store past them.
std::optional<QString> pastLimits(qint64 bytes, qint64 blocks)
{
    // A caller that knows only one of the figures passes 0 for the other, which passes its test.
    // ParseProjectFile does so twice: the bytes before decoding, the blocks once the counts are
    // read.
    if (bytes > MaxProjectBytes)
        return Text(T::TooLarge);
    if (blocks > MaxProjectBlocks)
        return Fill(T::TooManyBlocks, {QString::number(blocks), QString::number(MaxProjectBlocks)});
    return std::nullopt;
}

// The bytes of one cell in the file: escaped and in UTF-8.
qint64 cellBytes(const QString &text)
{
    // This must agree with what appendCell writes, because ProjectExtent::FileBytes rests on it.
    // For é, TAB, b the count is 2 + 2 + 1 = 5: two bytes of UTF-8, two for the escape, one for
    // the letter.
    qint64 n = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80)
            n += u == '\\' || u == '\t' || u == '\n' || u == '\r' ? 2 : 1;
        else if (u < 0x800)
            n += 2;
        else if (QChar::isHighSurrogate(u) && i + 1 < size && QChar::isLowSurrogate(text[i + 1].unicode())) {
            // A surrogate pair is one character of four bytes, so its second half is skipped.
            n += 4;
            ++i;
        } else if (QChar::isSurrogate(u))
            return escapeCell(text).toUtf8().size(); // a half pair: as the conversion writes it
        else
            n += 3;
    }
    return n;
}

// The row and column are named as the rules count them, within the block, and not as rows of the
// store; start serves only to find the block's name.
QString cellPlace(const FlexGrid &store, int start, int row, int col)
{
    const QString key = RowKey(row);
    const QString where = Fill(T::CellPlace, {BlockLabel(store.TextMatrix(start, ColName)), QString::number(row),
                                              QString::number(col)});
    return key.isEmpty() ? where : where + QStringLiteral(" (") + key + QStringLiteral(")");
}

// A description past its bound keeps its first characters; the working
// block's shows nowhere, and is shortened unnoted.
void shortenDescriptions(FlexGrid &store, std::vector<ShortenedDescription> &noted)
{
    // Row 0 is the header and blocks follow without gaps, so stepping by BlockRows lands on each
    // block's first row, the one that holds the description.
    for (int start = 1; start < store.Rows(); start += BlockRows) {
        const QString &text = store.TextMatrix(start, ColDescription);
        if (text.size() <= MaxDescriptionCharacters)
            continue;
        const qsizetype n = characterCount(text);
        if (n <= MaxDescriptionCharacters)
            continue;
        // The cut falls after the last whole character that fits.
        qsizetype end = 0;
        // A pair moves end by two units and counts once, a lone surrogate moves it by one, so the
        // cut never splits a pair.
        for (int kept = 0; kept < MaxDescriptionCharacters; ++kept)
            end += text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate() ? 2 : 1;
        const QString name = store.TextMatrix(start, ColName);
        store.setTextMatrix(start, ColDescription, text.left(end));
        if (name != WorkingBlockName)
            noted.push_back({name, n});
    }
}

} // namespace

// Makes two passes, because the row count stands ahead of the rows: the first counts and measures,
// the second writes. Blocks named leftOut are dropped and the rows of appended follow those of the
// store, so an edit can be written without changing the store. The count line gives the store's
// columns while appended rows are written at their own width, so both grids need the same number
// of columns.
QByteArray ProjectFileText(const FlexGrid &store, const QString *leftOut, const FlexGrid *appended)
{
    // The header row stays even if its name cell equals leftOut. As all rows of a block bear its
    // name, comparing row by row drops the block whole.
    const auto kept = [&](int r) { return !leftOut || r == 0 || store.TextMatrix(r, ColName) != *leftOut; };
    // The rows written, and their characters to size the text once: the
    // text of thousands of blocks is megabytes.
    int rows = 0;
    // An estimate in characters, with some room for the two leading lines. Escapes and non-ASCII
    // text take more bytes, and the array then grows by itself.
    qsizetype length = 64;
    const auto measure = [&rows, &length](const FlexGrid &g, int r) {
        ++rows;
        length += g.Cols();
        for (const QString &cell : g.RowCells(r))
            length += cell.size();
    };
    for (int r = 0; r < store.Rows(); ++r)
        if (kept(r))
            measure(store, r);
    // The appended grid has a header of its own, which is skipped so that the file holds just one.
    if (appended)
        for (int r = 1; r < appended->Rows(); ++r)
            measure(*appended, r);
    QByteArray out;
    out.reserve(length);
    out += kMagic + QByteArray::number(ProjectFormatVersion) + '\n';
    out += QByteArray::number(rows) + '\t' + QByteArray::number(store.Cols()) + '\n';
    const auto write = [&out](const FlexGrid &g, int r) {
        const std::vector<QString> &cells = g.RowCells(r);
        // A row may hold fewer cells than the grid has columns. The missing ones are written as
        // empty: a row holding a and b in four columns becomes a, TAB, b, TAB, TAB.
        const int held = static_cast<int>(std::min<std::size_t>(cells.size(), static_cast<std::size_t>(g.Cols())));
        for (int c = 0; c < g.Cols(); ++c) {
            if (c > 0)
                out += '\t';
            if (c < held)
                appendCell(out, cells[static_cast<std::size_t>(c)]);
        }
        out += '\n';
    };
    for (int r = 0; r < store.Rows(); ++r)
        if (kept(r))
            write(store, r);
    if (appended)
        for (int r = 1; r < appended->Rows(); ++r)
            write(*appended, r);
    return out;
}

// Length is judged before content, so a text that fails both tests is told of its length.
std::optional<QString> RefusedNameText(const QString &text, bool description)
{
    if (auto why = tooLong(text, description))
        return why;
    return UnholdableText(text);
}

std::optional<QString> UnholdableText(const QString &text)
{
    // The reader refuses a NUL; UTF-8 has no form for a lone surrogate.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        bool bad = c.unicode() == 0;
        // A high surrogate is good only with its low half right after it. The pair is then stepped
        // over together, so a low surrogate met on its own is always a stray.
        if (c.isHighSurrogate()) {
            if (i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            else
                bad = true;
        } else if (c.isLowSurrogate()) {
            bad = true;
        }
        // The message names the unit by its code in four hexadecimal digits, as it may have no
        // visible form: a NUL reads "0000", a lone U+D83D reads "D83D".
        if (bad)
            return Fill(T::CharNotHoldable, {QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper()});
    }
    return std::nullopt;
}

QString BlockLabel(const QString &name)
{
    return name == WorkingBlockName ? Text(T::CurrentScreen) : Fill(T::ScenarioLabel, {name});
}

// Returns an empty text when the store holds together, else the first problem found. The shape is
// checked first, since the walk over the blocks relies on whole blocks after one header row.
QString CheckStore(const FlexGrid &store)
{
    if (store.Cols() != StoreCols)
        return Fill(T::WrongColumns, {QString::number(store.Cols())});
    if (store.Rows() < 1 + BlockRows || (store.Rows() - 1) % BlockRows != 0)
        return Fill(T::WrongRows, {QString::number(store.Rows())});
    int working = 0;
    // A name is the key of its block: the list, Delete and Restore find a
    // block by it, so a name borne twice would make them meet the wrong one.
    QHash<QString, int> firstRow;
    for (int start = 1; start < store.Rows(); start += BlockRows) {
        const QString name = store.TextMatrix(start, ColName);
        if (name.isEmpty())
            return Fill(T::BlockWithoutName, {QString::number(start)});
        // Measured before any message quotes it.
        if (tooLong(name, false))
            return Fill(T::BlockLongName, {QString::number(start), QString::number(characterCount(name)),
                                           QString::number(MaxNameCharacters)});
        // The working block is left out of the name table, so that a second one is reported by the
        // count at the end and not as a shared scenario name.
        if (name != WorkingBlockName) {
            if (const auto it = firstRow.constFind(name); it != firstRow.constEnd())
                return Fill(T::SharedName, {name, QString::number(*it), QString::number(start)});
            firstRow.insert(name, start);
        }
        // ProjectFileText leaves a block out by the name in each row, so a row with another name
        // would stay behind when its block goes.
        for (int r = start + 1; r < start + BlockRows; ++r)
            if (store.TextMatrix(r, ColName) != name)
                return Fill(T::BlockTwoNames, {BlockLabel(name), QString::number(r)});
        if (name == WorkingBlockName)
            ++working;
        for (const Rule &rule : rules()) {
            // Rule rows and start both count from 1, hence the - 1: row 1 of the block at store
            // row 1 is store row 1.
            const QString problem = checkCell(store.TextMatrix(start + rule.row - 1, rule.col), rule);
            if (!problem.isEmpty())
                return cellPlace(store, start, rule.row, rule.col) + QStringLiteral(": ") + problem;
        }
        // Both cells have just passed their rules as whole numbers, so they can be read as such.
        // An assignment level of 3 fits its own rule of 1 to 4, yet is refused in a block of two
        // levels.
        const int levels = CellWhole(store, start + RowNumLevels - 1, 2);
        const int assigned = CellWhole(store, start + RowRandomizedLevel - 1, 2);
        if (assigned > levels)
            return cellPlace(store, start, RowRandomizedLevel, 2) + QStringLiteral(": ")
                   + Fill(T::AssignmentAboveLevels, {QString::number(assigned), QString::number(levels)});
    }
    if (working == 0)
        return Text(T::NoWorkingBlock);
    if (working > 1)
        return Fill(T::SeveralWorkingBlocks, {QString::number(working)});
    return {};
}

// The checks run from cheap to costly, and each one relies on those before it. The store is put
// into the result only at the very end, so a refusal never comes with a store.
LoadResult ParseProjectFile(const QByteArray &bytes)
{
    LoadResult result;
    auto refuse = [&result](QString why) {
        result.refusal = std::move(why);
        return result;
    };
    if (bytes.isEmpty())
        return refuse(Text(T::EmptyFile));
    if (const auto why = pastLimits(bytes.size(), 0))
        return refuse(*why);
    const qsizetype firstEnd = bytes.indexOf('\n');
    const QByteArray first = bytes.left(firstEnd < 0 ? bytes.size() : firstEnd).trimmed();
    if (!first.startsWith(kMagic))
        return refuse(Text(T::NotAProject));
    bool versionOk = false;
    const int version = first.mid(kMagic.size()).toInt(&versionOk);
    if (!versionOk)
        return refuse(Text(T::NotAProject));
    // The version is judged on the raw first line, before the rest is decoded, so a file in
    // another format is told so whatever its later bytes hold.
    if (version != ProjectFormatVersion)
        return refuse(Fill(T::UnknownVersion, {QString::number(version)}));

    // Stateless makes a sequence cut off at the end of the bytes an error instead of a remainder
    // kept for a next call. The decoding happens as its result becomes a QString, so hasError is
    // asked after that.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.contains(QChar(0)))
        return refuse(Text(T::NotText));
    QList<QStringView> lines = QStringView(text).split(QLatin1Char('\n'));
    // The text ends with a line feed: its last piece is empty.
    if (lines.size() < 3 || !lines.back().isEmpty())
        return refuse(Text(T::Truncated));
    lines.removeLast();
    // A carriage return inside a cell is written as an escape, so a bare one at the end of a line
    // belongs to the line ending.
    for (QStringView &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);

    const QList<QStringView> counts = lines[1].split(QLatin1Char('\t'));
    const auto rows = counts.size() == 2 ? strictWhole(counts[0]) : std::nullopt;
    const auto cols = counts.size() == 2 ? strictWhole(counts[1]) : std::nullopt;
    if (!rows || !cols)
        return refuse(Text(T::NoCounts));
    if (*cols != StoreCols)
        return refuse(Fill(T::WrongColumns, {QString::number(*cols)}));
    // This also catches negative counts, which strictWhole lets through.
    if (*rows < 1 + BlockRows || (*rows - 1) % BlockRows != 0)
        return refuse(Fill(T::WrongRows, {QString::number(*rows)}));
    if (const auto why = pastLimits(0, (*rows - 1) / BlockRows))
        return refuse(*why);
    // The stated count sizes the grid below, so it must first be within the block limit and match
    // the lines that are really there.
    if (lines.size() - 2 != *rows)
        return refuse(Fill(T::RowCountDiffers, {QString::number(lines.size() - 2), QString::number(*rows)}));

    FlexGrid store(static_cast<int>(*rows), StoreCols);
    // A cell that holds the text of the cell above shares it: the name of a
    // block stands in all of its rows.
    std::vector<QString> above(StoreCols);
    std::vector<QStringView> pieces;
    pieces.reserve(StoreCols);
    for (int r = 0; r < *rows; ++r) {
        const QStringView line = lines[r + 2];
        // An editor that strips trailing tabs leaves a short row: its missing
        // cells were empty.
        const qsizetype count = line.count(QLatin1Char('\t')) + 1;
        // Checked before the line is split, so that no piece can have an index past the end of
        // above.
        if (count > StoreCols)
            return refuse(Fill(T::RowCellCount, {QString::number(r), QString::number(count)}));
        pieces.clear();
        for (qsizetype from = 0;;) {
            const qsizetype tab = line.indexOf(QLatin1Char('\t'), from);
            pieces.push_back(line.sliced(from, (tab < 0 ? line.size() : tab) - from));
            if (tab < 0)
                break;
            from = tab + 1;
        }
        // Trailing empty cells are not stored; ProjectFileText writes them again from the column
        // count.
        std::size_t held = pieces.size();
        while (held > 0 && pieces[held - 1].isEmpty())
            --held;
        std::vector<QString> cells(held);
        for (std::size_t c = 0; c < held; ++c) {
            const QStringView piece = pieces[c];
            if (piece.isEmpty())
                continue;
            // Empty pieces are skipped without clearing this, so it holds the last text seen in
            // the column and sharing carries on across a gap.
            QString &last = above[c];
            if (piece.contains(QLatin1Char('\\'))) {
                QString text;
                if (!unescapeCell(piece, text))
                    return refuse(Fill(T::BadEscape, {QString::number(r), QString::number(c)}));
                // Assigning only on a difference keeps the old string, whose data the copies in
                // earlier rows share.
                if (text != last)
                    last = std::move(text);
            } else if (piece != last) {
                last = piece.toString();
            }
            cells[c] = last;
        }
        store.setRowCells(r, std::move(cells));
    }
    // This has to come before CheckStore, whose rule for descriptions would refuse the whole file
    // for one that is too long.
    shortenDescriptions(store, result.shortened);
    const QString problem = CheckStore(store);
    if (!problem.isEmpty())
        return refuse(problem);
    result.store = std::move(store);
    return result;
}

// Leftovers of killed saves are cleared before the file is read. The stamp is taken from the very
// bytes that were parsed, not from a second read, and is set even when parsing refuses them, so it
// tells what the file held at that moment.
LoadResult ReadProjectFile(const QString &path)
{
    RemoveSaveLeftovers(path);
    // One byte past the bound is read: a file larger than it is refused.
    ReadResult read = ReadWholeFile(path, MaxProjectBytes);
    if (!read.bytes) {
        LoadResult result;
        result.refusal = read.refusal;
        return result;
    }
    LoadResult result = ParseProjectFile(*read.bytes);
    result.stamp = StampOf(*read.bytes, read.identity);
    return result;
}

// Joins the extents of parts that go into one file. The leading lines are left to FileBytes, as
// their length does not add up: two parts of 9 rows have one-digit counts, while their total of 18
// has two digits.
ProjectExtent &ProjectExtent::operator+=(const ProjectExtent &other)
{
    rows += other.rows;
    lineBytes += other.lineBytes;
    cols = std::max(cols, other.cols);
    return *this;
}

qint64 ProjectExtent::FileBytes() const
{
    // The terms follow the order in which ProjectFileText writes the two lines, so a change to one
    // needs the same change in the other. For 101 rows and 20 columns the second line takes 3 + 1
    // + 2 + 1 = 7 bytes.
    const qint64 header = kMagic.size() + QByteArray::number(ProjectFormatVersion).size() + 1
                          + QByteArray::number(rows).size() + 1 + QByteArray::number(cols).size() + 1;
    return header + lineBytes;
}

// Measures the rows from first on, under the same rule for leftOut as ProjectFileText. A caller
// that adds a grid to another starts it at row 1, so that the header is not counted twice.
ProjectExtent RowsExtent(const FlexGrid &store, int first, const QString *leftOut)
{
    ProjectExtent e;
    e.cols = store.Cols();
    for (int r = first; r < store.Rows(); ++r) {
        if (leftOut && r > 0 && store.TextMatrix(r, ColName) == *leftOut)
            continue;
        ++e.rows;
        // The cells, a TAB between each two, and the line feed.
        e.lineBytes += std::max(store.Cols() - 1, 0) + 1;
        const std::vector<QString> &cells = store.RowCells(r);
        const std::size_t held = std::min<std::size_t>(cells.size(), static_cast<std::size_t>(store.Cols()));
        for (std::size_t c = 0; c < held; ++c)
            e.lineBytes += cellBytes(cells[c]);
    }
    return e;
}

std::optional<QString> PastLimits(const FlexGrid &store) { return PastLimits(RowsExtent(store)); }

std::optional<QString> PastLimits(const ProjectExtent &extent)
{
    // The extent must include the header row, which is taken off here before the rows are turned
    // into blocks.
    return pastLimits(extent.FileBytes(), (extent.rows - 1) / BlockRows);
}

// The text is parsed back before it is saved, and the guard is passed on untouched, so a conflict
// or a missing link target comes back in the result of SaveWholeFile.
SaveResult WriteProjectFile(const QString &path, const FlexGrid &store, const SaveGuard &guard)
{
    const QByteArray bytes = ProjectFileText(store);
    // A file that Open would refuse or change is not written: the one on
    // the disk, if any, stays readable.
    const LoadResult check = ParseProjectFile(bytes);
    if (!check.store || !check.shortened.empty()) {
        SaveResult refused;
        // A store in the result means that the shortened list caused the refusal, so it has a
        // first entry; only that one is quoted.
        const QString why = check.store ? Fill(T::LongDescription, {QString::number(check.shortened.front().characters),
                                                                    QString::number(MaxDescriptionCharacters)})
                                        : check.refusal;
        refused.refusal = Fill(T::WouldNotOpen, {why});
        return refused;
    }
    return SaveWholeFile(path, bytes, guard);
}

// With an empty guard nothing is compared with the file on the disk, and a link whose file is
// missing counts as a failure.
std::optional<QString> WriteProjectFile(const QString &path, const FlexGrid &store)
{
    return WriteProjectFile(path, store, SaveGuard{}).failure();
}

} // namespace tw::scenarios
