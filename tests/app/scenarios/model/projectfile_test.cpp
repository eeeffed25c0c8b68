#include "storefixture.h"

#include "scenarios/model/fileaccess.h"
#include "scenarios/model/projectfile.h"

#include <QDir>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <limits>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <gtest/gtest.h>

using namespace tw::scenarios;
using tw::FlexGrid;

namespace {

void expectSameCells(const FlexGrid &a, const FlexGrid &b)
{
    ASSERT_EQ(a.Rows(), b.Rows());
    ASSERT_EQ(a.Cols(), b.Cols());
    for (int r = 0; r < a.Rows(); ++r)
        for (int c = 0; c < a.Cols(); ++c)
            ASSERT_EQ(a.TextMatrix(r, c), b.TextMatrix(r, c)) << r << "," << c;
}

QByteArray goodText() { return ProjectFileText(fixture::sampleStore()); }

// The text with one cell of a block replaced.
QByteArray withCell(int storeRow, int col, const QString &text)
{
    FlexGrid s = fixture::sampleStore();
    s.setTextMatrix(storeRow, col, text);
    return ProjectFileText(s);
}

// A store whose block of those rows was renamed; by default the working
// block, so that no block holds the screen.
QByteArray withCellsRenamed(int from = 201, int to = 300, const QString &name = QStringLiteral("Scenario 0003"))
{
    FlexGrid s = fixture::sampleStore();
    for (int r = from; r <= to; ++r)
        s.setTextMatrix(r, 0, name);
    return ProjectFileText(s);
}

} // namespace

TEST(ProjectFile, EveryCellSurvivesSaveAndLoad)
{
    const QString hostile[] = {
        QStringLiteral("  blanks around  "), QStringLiteral("tab\there"), QStringLiteral("line\nbreak\r\n"),
        QStringLiteral("back\\slash \\t not a tab"), QStringLiteral("\"quoted\" & 'single'"),
        QStringLiteral("Grüße, 学校, ñ, €"), QStringLiteral("<b>markup</b> &amp; {0} %1"),
        QStringLiteral("\\"), QStringLiteral("trailing tab\t"),
    };
    FlexGrid s = fixture::sampleStore(hostile[0], hostile[6]);
    // Descriptions, level and group names carry the rest.
    s.setTextMatrix(1, ColDescription, hostile[1]);
    s.setTextMatrix(101, ColDescription, hostile[2]);
    s.setTextMatrix(2, ColLevelName, hostile[3]);
    s.setTextMatrix(100 + RowGroupNames, 2, hostile[4]);
    s.setTextMatrix(100 + RowGroupNames, 3, hostile[5]);
    s.setTextMatrix(3, ColLevelName, hostile[7]);
    s.setTextMatrix(4, ColLevelName, hostile[8]);
    const LoadResult r = ParseProjectFile(ProjectFileText(s));
    ASSERT_TRUE(r.store) << r.refusal.toStdString();
    expectSameCells(s, *r.store);

    // The same through a file on disk.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("round trip.Tallwick"));
    ASSERT_FALSE(WriteProjectFile(path, s).has_value());
    const LoadResult f = ReadProjectFile(path);
    ASSERT_TRUE(f.store) << f.refusal.toStdString();
    expectSameCells(s, *f.store);
}

TEST(ProjectFile, NumbersAreExactAndReadWithoutTheLocale)
{
    const double values[] = {0.1 + 0.2, 1.0 / 3.0, 1e-300, 123456789.125, -0.0, 5e-324, 1.7976931348623157e308};
    for (double v : values) {
        FlexGrid s = fixture::sampleStore();
        s.setTextMatrix(1, ColNT, NumberText(v));
        const LoadResult r = ParseProjectFile(ProjectFileText(s));
        ASSERT_TRUE(r.store) << r.refusal.toStdString();
        EXPECT_EQ(CellNumber(*r.store, 1, ColNT), v);
        EXPECT_FALSE(NumberText(v).contains(QLatin1Char(',')));
    }
    // A German locale in force changes nothing.
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(NumberText(0.25), "0.25");
    EXPECT_EQ(CellNumber(fixture::sampleStore(), 1, ColNT), 10.5);
    QLocale::setDefault(QLocale::c());
}

TEST(ProjectFile, FirstLinesNameTheFormatAndTheSize)
{
    const QByteArray text = goodText();
    EXPECT_TRUE(text.startsWith("Tallwick project 1\n301\t30\n"));
    EXPECT_TRUE(text.endsWith('\n'));
    EXPECT_EQ(text.count('\n'), 2 + 301);
    // Line ends written by another editor are read as well.
    QByteArray crlf = text;
    crlf.replace("\n", "\r\n");
    EXPECT_TRUE(ParseProjectFile(crlf).store.has_value());
}

TEST(ProjectFile, HostileFilesAreRefusedWithTheirReason)
{
    const QByteArray good = goodText();
    auto replaced = [&good](const char *from, const char *to) {
        QByteArray t = good;
        return t.replace(from, to);
    };
    struct Case {
        const char *what;
        std::function<QByteArray()> text;
        const char *reason; // a part of the refusal
    };
    const Case cases[] = {
        {"empty file", [] { return QByteArray(); }, "the file is empty"},
        {"binary file", [] { return QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0", 10); },
         "not a Tallwick project file"},
        {"binary after the header",
         [&] { return good.left(30) + QByteArray("\xff\xfe\0\x01", 4) + good.mid(30); }, "not a text file"},
        {"other program's file", [] { return QByteArray("<?xml version=\"1.0\"?>\n<grid/>\n"); },
         "not a Tallwick project file"},
        {"newer format", [&] { return replaced("Tallwick project 1\n", "Tallwick project 2\n"); },
         "project format 2"},
        {"29 columns", [&] { return replaced("\n301\t30\n", "\n301\t29\n"); }, "29 columns instead of 30"},
        {"1 + 100k broken", [&] { return replaced("\n301\t30\n", "\n250\t30\n"); },
         "250 rows are not one header row followed by blocks of 100 rows"},
        {"no counts", [&] { return replaced("\n301\t30\n", "\nmany rows\n"); }, "second line"},
        {"rows missing", [&] { return good.left(good.size() - 200); }, "incomplete"},
        {"rows fewer than announced", [&] { return replaced("\n301\t30\n", "\n401\t30\n"); },
         "holds 301 rows, but its second line announces 401"},
        {"too many blocks", [&] { return replaced("\n301\t30\n", "\n900000001\t30\n"); }, "more than the 2000"},
        // A row short of a cell in its middle moves its values: a cell it
        // holds is then wrong.
        {"a row short of a cell",
         [&] {
             QByteArray t = good;
             const qsizetype at = t.indexOf("NumLevels\t");
             return t.remove(t.indexOf('\t', at), 1);
         },
         "row 5, column 2 (NumLevels): the cell is empty"},
        {"a row with a cell too many",
         [&] {
             QByteArray t = good;
             const qsizetype at = t.indexOf("NumLevels\t");
             return t.insert(at, "\t");
         },
         "row 5 has 31 cells, more than 30"},
        {"two scenarios of one name", [] { return withCellsRenamed(101, 200, QStringLiteral("Scenario 0001")); },
         "two scenarios share the name \"Scenario 0001\" (rows 1 and 101)"},
        {"unknown escape", [&] { return withCell(1, ColDescription, QStringLiteral("x")).replace("\tx\t", "\t\\q\t"); },
         "backslash"},
        {"no working block", [] { return withCellsRenamed(); }, "no block \"System ABCDE\""},
        {"two working blocks",
         [] {
             FlexGrid s = fixture::sampleStore();
             for (int r = 1; r <= 100; ++r)
                 s.setTextMatrix(r, 0, WorkingBlockName);
             return ProjectFileText(s);
         },
         "2 blocks \"System ABCDE\""},
        {"block with two names", [] { return withCell(150, 0, QStringLiteral("Intruder")); }, "row 150"},
        {"block without a name",
         [] {
             FlexGrid s = fixture::sampleStore();
             for (int r = 1; r <= 100; ++r)
                 s.setTextMatrix(r, 0, QString());
             return ProjectFileText(s);
         },
         "has no name"},
        {"text where a number belongs", [] { return withCell(1, ColNT, QStringLiteral("ten")); },
         "\"ten\" is not a number"},
        {"number not finite", [] { return withCell(2, ColICC, QStringLiteral("inf")); }, "is not a number"},
        {"NumLevels 7", [] { return withCell(RowNumLevels, 2, QStringLiteral("7")); },
         "row 5, column 2 (NumLevels): 7 lies outside 2 to 4"},
        {"assignment level 9", [] { return withCell(RowRandomizedLevel, 2, QStringLiteral("9")); },
         "9 lies outside 1 to 4"},
        {"assignment above the levels", [] { return withCell(RowRandomizedLevel, 2, QStringLiteral("4")); },
         "assignment level 4 lies above the 3 levels"},
        {"OptimalIterations 10^9", [] { return withCell(RowIterations, 2, QStringLiteral("1000000000")); },
         "not 5, 10, 20 or 30 iterations"},
        {"decimals 9", [] { return withCell(Rowd, 3, QStringLiteral("9")); }, "9 lies outside 0 to 5"},
        {"Font 12", [] { return withCell(RowFont, 2, QStringLiteral("12")); }, "(Font): 12 lies outside 1 to 3"},
        {"Paper 0", [] { return withCell(RowPaper, 2, QStringLiteral("0")); }, "0 lies outside 1 to 2"},
        {"step 7", [] { return withCell(RowLinkN2, 3, QStringLiteral("7")); }, "step of 1, 10 or 100"},
        {"truth 5", [] { return withCell(RowLinkCost3, 2, QStringLiteral("5")); }, "not a truth value"},
        {"whole with a fraction", [] { return withCell(RowDataType, 2, QStringLiteral("1.5")); },
         "not a whole number"},
        {"empty code", [] { return withCell(RowTauSqMetric, 2, QString()); }, "the cell is empty"},
        {"second block checked too", [] { return withCell(100 + RowCountsView, 2, QStringLiteral("4")); },
         "scenario \"Scenario 0002\", row 55"},
        {"a level name past its bound", [] { return withCell(2, ColLevelName, QString(301, u'x')); },
         "row 2, column 1: a name of 301 characters is longer than the 300 a name may hold"},
        {"a group name past its bound", [] { return withCell(RowGroupNames, 2, QString(301, u'x')); },
         "(Cluster Group Names): a name of 301 characters is longer than the 300 a name may hold"},
        {"a scenario name past its bound", [] { return withCellsRenamed(101, 200, QString(301, u'x')); },
         "the block at row 101 has a name of 301 characters, longer than the 300 a name may hold"},
        // The current screen is named as the user knows it.
        {"a cell of the current screen", [] { return withCell(200 + RowFont, 2, QStringLiteral("12")); },
         "the current screen, row 53, column 2 (Font): 12 lies outside 1 to 3"},
        {"the current screen's block with two names", [] { return withCell(250, 0, QStringLiteral("Intruder")); },
         "the block of the current screen changes its name in row 250"},
        {"a scenario's block with two names", [] { return withCell(150, 0, QStringLiteral("Intruder")); },
         "the block of scenario \"Scenario 0002\" changes its name in row 150"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const LoadResult r = ParseProjectFile(c.text());
        EXPECT_FALSE(r.store.has_value());
        EXPECT_TRUE(r.refusal.contains(QString::fromUtf8(c.reason))) << r.refusal.toStdString();
    }
}

// A description longer than its bound, as earlier versions wrote them,
// opens shortened to its first 65,535 characters, and the scenario is named;
// the current screen's description shows nowhere and is shortened unnoted.
TEST(ProjectFile, ALongDescriptionOpensShortenedAndNamed)
{
    const QString face = QString::fromUcs4(U"\U0001F600");
    struct Case {
        const char *what;
        int row;
        QString text;
        QString kept;
        std::vector<std::pair<QString, qsizetype>> noted;
    };
    const Case cases[] = {
        {"at the bound", 1, QString(65535, u'x'), QString(65535, u'x'), {}},
        {"one letter past", 1, QString(65536, u'x'), QString(65535, u'x'), {{QStringLiteral("Scenario 0001"), 65536}}},
        {"three million letters", 101, QString(3000000, u'y'), QString(65535, u'y'),
         {{QStringLiteral("Scenario 0002"), 3000000}}},
        {"faces, two units each", 1, face.repeated(65536), face.repeated(65535),
         {{QStringLiteral("Scenario 0001"), 65536}}},
        {"a face across the cut", 1, QString(65534, u'x') + face + QStringLiteral("yz"), QString(65534, u'x') + face,
         {{QStringLiteral("Scenario 0001"), 65537}}},
        {"the current screen's", 201, QString(70000, u'z'), QString(65535, u'z'), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const LoadResult r = ParseProjectFile(withCell(c.row, ColDescription, c.text));
        ASSERT_TRUE(r.store) << r.refusal.toStdString();
        EXPECT_EQ(r.store->TextMatrix(c.row, ColDescription), c.kept);
        ASSERT_EQ(r.shortened.size(), c.noted.size());
        for (std::size_t i = 0; i < c.noted.size(); ++i) {
            EXPECT_EQ(r.shortened[i].scenario, c.noted[i].first);
            EXPECT_EQ(r.shortened[i].characters, c.noted[i].second);
        }
        // Every other cell is read as the file holds it.
        const LoadResult plain = ParseProjectFile(withCell(c.row, ColDescription, c.kept));
        ASSERT_TRUE(plain.store);
        for (int row = 0; row < plain.store->Rows(); ++row)
            ASSERT_EQ(r.store->RowCells(row), plain.store->RowCells(row)) << "row " << row;
    }
    // A store whose description is past the bound is never written: it would
    // not open as it stands.
    QTemporaryDir dir;
    FlexGrid s = fixture::sampleStore();
    s.setTextMatrix(1, ColDescription, QString(65536, u'x'));
    const auto refused = WriteProjectFile(dir.filePath(QStringLiteral("long.Tallwick")), s);
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(refused->contains(QStringLiteral("a description of 65536 characters is longer than the 65535")))
        << refused->toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("long.Tallwick"))));
}

// The bounds count characters: one outside the first plane, two UTF-16
// units, is one character.
TEST(ProjectFile, NamesAreReadUpToTheirBoundInCharacters)
{
    const QString face = QString::fromUcs4(U"\U0001F600");
    struct Case {
        const char *what;
        int row, col;
        QString text;
        const char *refusal; // nothing: read
    };
    const Case cases[] = {
        {"a level name of 300 letters", 4, ColLevelName, QString(300, u'x'), nullptr},
        {"a level name of 300 faces", 4, ColLevelName, face.repeated(300), nullptr},
        {"a level name of 301 faces", 4, ColLevelName, face.repeated(301), "a name of 301 characters"},
        {"a group name of 300 faces", RowGroupNames, 3, face.repeated(300), nullptr},
        {"a description of 65535 faces", 1, ColDescription, face.repeated(65535), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const LoadResult r = ParseProjectFile(withCell(c.row, c.col, c.text));
        if (c.refusal) {
            EXPECT_FALSE(r.store.has_value());
            EXPECT_TRUE(r.refusal.contains(QString::fromUtf8(c.refusal))) << r.refusal.toStdString();
        } else {
            ASSERT_TRUE(r.store) << r.refusal.toStdString();
            EXPECT_EQ(r.store->TextMatrix(c.row, c.col), c.text);
        }
    }
    // A block's name of 300 faces is read too.
    const LoadResult named = ParseProjectFile(withCellsRenamed(101, 200, face.repeated(300)));
    ASSERT_TRUE(named.store) << named.refusal.toStdString();
    EXPECT_EQ(named.store->TextMatrix(101, ColName), face.repeated(300));
}

TEST(ProjectFile, HugeAndMissingFilesAreRefusedBeforeReading)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.Tallwick"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(goodText());
        ASSERT_TRUE(f.resize(MaxProjectBytes + 1)); // sparse: nothing to write
    }
    const LoadResult huge = ReadProjectFile(path);
    EXPECT_FALSE(huge.store.has_value());
    EXPECT_TRUE(huge.refusal.contains(QStringLiteral("larger"))) << huge.refusal.toStdString();
    const LoadResult missing = ReadProjectFile(dir.filePath(QStringLiteral("none.Tallwick")));
    EXPECT_FALSE(missing.store.has_value());
    EXPECT_TRUE(missing.refusal.contains(QStringLiteral("no such file")));
    EXPECT_FALSE(ReadProjectFile(dir.path()).store.has_value()); // a folder
}

TEST(ProjectFile, AFailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.Tallwick"));
    ASSERT_FALSE(WriteProjectFile(path, fixture::sampleStore()).has_value());
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const auto kept = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // A folder where the file should go cannot be written.
    EXPECT_TRUE(WriteProjectFile(dir.filePath(QStringLiteral("no/such/folder/x.Tallwick")),
                                 fixture::sampleStore())
                    .has_value());
    // Nor a path through the file itself: a file is no folder, for the
    // superuser too.
    EXPECT_TRUE(WriteProjectFile(path + QStringLiteral("/x.Tallwick"), fixture::sampleStore()).has_value());
    EXPECT_EQ(kept(), before);

    // A write that fails half-way over the old file: a file-size limit holds
    // the superuser too. The old file stays whole, no part of the new one is left.
    FlexGrid changed = fixture::sampleStore();
    changed.setTextMatrix(1, ColDescription, QStringLiteral("changed"));
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = static_cast<rlim_t>(before.size() / 2);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto cut = WriteProjectFile(path, changed);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
    EXPECT_TRUE(cut.has_value());
    EXPECT_EQ(kept(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.Tallwick")});

    // A folder that may not be written; the superuser is made somebody else
    // for the attempt.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                      | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    const bool root = ::geteuid() == 0;
    ASSERT_TRUE(!root || ::seteuid(65534) == 0);
    const auto error = WriteProjectFile(path, changed);
    ASSERT_TRUE(!root || ::seteuid(0) == 0);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(error.has_value());
    EXPECT_EQ(kept(), before);
}

TEST(ProjectFile, AStoreThatCouldNotBeOpenedAgainIsNotWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.Tallwick"));
    ASSERT_FALSE(WriteProjectFile(path, fixture::sampleStore()).has_value());
    const auto bytes = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    const QByteArray before = bytes();
    // A value no file may hold, and a name that makes the file too large:
    // saving either would leave a project that no Open takes back.
    FlexGrid infinite = fixture::sampleStore();
    infinite.setTextMatrix(202, ColICC, NumberText(std::numeric_limits<double>::infinity()));
    FlexGrid huge = fixture::sampleStore();
    const QString longName(MaxProjectBytes / BlockRows + 1, QLatin1Char('x'));
    for (int r = 1; r <= BlockRows; ++r)
        huge.setTextMatrix(r, ColName, longName);
    for (const FlexGrid *store : {&infinite, &huge}) {
        const auto error = WriteProjectFile(path, *store);
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(error->contains(QStringLiteral("could not be opened again"))) << error->toStdString();
        EXPECT_EQ(bytes(), before);
    }
    EXPECT_TRUE(ReadProjectFile(path).store.has_value());
}

TEST(ProjectFile, RowsStrippedOfTheirTrailingTabsReadTheirMissingCellsAsEmpty)
{
    const FlexGrid store = fixture::sampleStore();
    QByteArray stripped;
    for (const QByteArray &line : ProjectFileText(store).split('\n')) {
        QByteArray l = line;
        while (l.endsWith('\t'))
            l.chop(1);
        stripped += l + '\n';
    }
    stripped.chop(1); // split gave one empty piece after the last line end
    ASSERT_LT(stripped.size(), ProjectFileText(store).size() - 1000);
    const LoadResult r = ParseProjectFile(stripped);
    ASSERT_TRUE(r.store) << r.refusal.toStdString();
    expectSameCells(store, *r.store);
    // A short row whose cells do not hold what belongs there stays refused.
    QByteArray wrong = stripped;
    wrong.replace("NumLevels\t", "NumLevels\tx");
    const LoadResult refused = ParseProjectFile(wrong);
    EXPECT_FALSE(refused.store.has_value());
    EXPECT_TRUE(refused.refusal.contains(QStringLiteral("(NumLevels): \"x"))) << refused.refusal.toStdString();
}

// The reasons the system gives, in the program's own words, where a test
// can bring them about without harm: a disk that is full (/dev/full), a
// file-size limit, and a folder that may not be entered.
TEST(ProjectFile, FailedReadsAndWritesNameTheirCause)
{
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const auto noSpace = WriteAll(full, goodText());
    ::close(full);
    ASSERT_TRUE(noSpace.has_value());
    EXPECT_EQ(*noSpace, "no space left on the disk");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("limited.Tallwick"));
    // A file-size limit: the write fails with its own reason, the program
    // goes on and nothing of the file is left.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto tooLarge = WriteProjectFile(path, fixture::sampleStore());
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
    ASSERT_TRUE(tooLarge.has_value());
    EXPECT_EQ(*tooLarge, "the file is too large for this system");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // A folder that may not be entered; the superuser is made somebody
    // else for the attempt.
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    ASSERT_FALSE(WriteProjectFile(locked + QStringLiteral("/in.Tallwick"), fixture::sampleStore()).has_value());
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    const bool root = ::geteuid() == 0;
    ASSERT_TRUE(!root || ::seteuid(65534) == 0);
    const LoadResult read = ReadProjectFile(locked + QStringLiteral("/in.Tallwick"));
    const auto written = WriteProjectFile(locked + QStringLiteral("/out.Tallwick"), fixture::sampleStore());
    ASSERT_TRUE(!root || ::seteuid(0) == 0);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(read.store.has_value());
    EXPECT_EQ(read.refusal, "permission denied");
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, "permission denied");
}

// The size counted without writing is the size of the text written, for
// every kind of character a cell may hold, and rows left out or appended
// count, and are written, as if the store were built so.
TEST(ProjectFile, TheCountedSizeIsTheWrittenSize)
{
    struct Case {
        const char *name;
        QString text;
    };
    const Case cases[] = {
        {"empty", QString()},
        {"plain", QStringLiteral("Scenario 0001")},
        {"escapes", QStringLiteral("a\\b\tc\nd\re\\\\")},
        {"two bytes", QStringLiteral("caf\u00e9 \u00fc")},
        {"three bytes", QString(40, QChar(0x20AC))},
        {"pair", QString::fromUtf16(u"x\U0001F600y")},
        {"half pair at the end", QStringLiteral("ab") + QChar(0xD83D)},
        {"half pair alone", QString(QChar(0xDE00)) + QStringLiteral("\t")},
    };
    for (const Case &c : cases) {
        FlexGrid s = fixture::sampleStore();
        s.setTextMatrix(101, ColDescription, c.text);
        s.setTextMatrix(0, 5, c.text);
        EXPECT_EQ(RowsExtent(s).FileBytes(), ProjectFileText(s).size()) << c.name;
    }
    // The store without its working block, then two more blocks.
    const FlexGrid s = fixture::sampleStore();
    FlexGrid built = s;
    DeleteScenario(built, WorkingBlockName);
    const FlexGrid more = fixture::sampleStore(QStringLiteral("Scenario 0007"), QStringLiteral("Scenario 0008"));
    for (int r = 1; r < more.Rows(); ++r) {
        built.setRows(built.Rows() + 1);
        for (int c = 0; c < more.Cols(); ++c)
            built.setTextMatrix(built.Rows() - 1, c, more.TextMatrix(r, c));
    }
    ProjectExtent e = RowsExtent(s, 0, &WorkingBlockName);
    e += RowsExtent(more, 1);
    EXPECT_EQ(e.rows, built.Rows());
    EXPECT_EQ(e.FileBytes(), ProjectFileText(built).size());
    EXPECT_EQ(PastLimits(e), PastLimits(built));
    // Written so without the copy, the same bytes.
    EXPECT_EQ(ProjectFileText(s, &WorkingBlockName, &more), ProjectFileText(built));
}

// Cells that hold the same text as the cell above, or a text of the same
// length, or an escaped one, or nothing between two equal ones, each read
// as the file has it; written again, the file is the same bytes.
TEST(ProjectFile, CellsLikeTheirNeighboursReadAsWritten)
{
    QList<QByteArray> lines = goodText().split('\n');
    // Store rows 1 to 6 (file lines 3 to 8), an empty column of the block.
    const char *column12[] = {"same", "", "same", "x\\ty", "x\\ty", "x\\ny"};
    const char *read12[] = {"same", "", "same", "x\ty", "x\ty", "x\ny"};
    for (int i = 0; i < 6; ++i) {
        QList<QByteArray> cells = lines[3 + i].split('\t');
        ASSERT_EQ(cells.size(), StoreCols);
        cells[12] = column12[i];
        lines[3 + i] = cells.join('\t');
    }
    const QByteArray text = lines.join('\n');
    const LoadResult r = ParseProjectFile(text);
    ASSERT_TRUE(r.store) << r.refusal.toStdString();
    ASSERT_EQ(r.store->Rows(), lines.size() - 3);
    for (int row = 0; row < r.store->Rows(); ++row) {
        const QList<QByteArray> cells = lines[2 + row].split('\t');
        for (int c = 0; c < StoreCols; ++c) {
            const QString expected = row >= 1 && row <= 6 && c == 12 ? QString::fromLatin1(read12[row - 1])
                                                                     : QString::fromUtf8(cells[c]);
            ASSERT_EQ(r.store->TextMatrix(row, c), expected) << row << "," << c;
        }
    }
    // The two first blocks' names are as long as each other.
    EXPECT_EQ(r.store->TextMatrix(100, 0), "Scenario 0001");
    EXPECT_EQ(r.store->TextMatrix(101, 0), "Scenario 0002");
    EXPECT_EQ(ProjectFileText(*r.store), text);
}
