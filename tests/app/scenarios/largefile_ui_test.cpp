// A project of the most blocks a file may hold, opened on the real window:
// the file is written here line by line from the template's working block,
// so every value the window shows is known without the program.
#include "scenariofixture.h"

#include "scenarios/model/projectfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <vector>

using namespace tw;
using namespace tw::scenarios;

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A whole number with its thousands grouped, as the list's cost column in
// the test's English locale shows it.
QString grouped(qint64 n)
{
    QString digits = QString::number(n);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return digits;
}

// What the test wrote for scenario i and what the list should show of it.
struct Written {
    QByteArray name, description, power1000, cost, nt;
    QString shownDescription, shownPower, shownCost;
};

Written scenario(int i)
{
    Written w;
    // Names of different lengths and of the same length side by side.
    w.name = "Plan " + QByteArray::number(i);
    w.description = i % 100 == 0 ? "tab\\there \\\\ " + QByteArray::number(i) : "Described " + QByteArray::number(i);
    w.shownDescription = i % 100 == 0 ? QStringLiteral("tab\there \\ %1").arg(i) : QStringLiteral("Described %1").arg(i);
    // Every tenth design invalid: no power.
    if (i % 10 != 3) {
        w.power1000 = QByteArray::number(i % 1000);
        w.shownPower = QStringLiteral("0.%1").arg(i % 1000, 3, 10, QLatin1Char('0'));
    }
    w.cost = QByteArray::number(qint64(i) * 1000 + 7);
    w.shownCost = grouped(qint64(i) * 1000 + 7);
    w.nt = QByteArray::number(10 + i % 50);
    return w;
}

} // namespace

TEST_F(ScenarioTest, AFileOfTheMostBlocksOpensWithEveryScenario)
{
    const QList<QByteArray> tmpl = bytesOf(QStringLiteral(TALLWICK_TEMPLATE)).split('\n');
    ASSERT_GE(tmpl.size(), 3 + BlockRows);
    ASSERT_EQ(tmpl[1], "101\t30");
    const int scenarios = MaxProjectBlocks - 1;
    QByteArray file = "Tallwick project 1\n" + QByteArray::number(1 + BlockRows * MaxProjectBlocks) + "\t30\n";
    file += tmpl[2] + '\n';
    // One block: the template's working block under another name, with the
    // cells the list shows and one count of its own.
    const auto block = [&](const Written &w, bool working) {
        for (int row = 0; row < BlockRows; ++row) {
            QList<QByteArray> cells = tmpl[3 + row].split('\t');
            if (!working) {
                cells[0] = w.name;
                if (row == 0) {
                    cells[ColDescription] = w.description;
                    cells[ColPower] = w.power1000;
                    cells[ColCost] = w.cost;
                }
            }
            if (row == 0)
                cells[ColNT] = w.nt;
            file += cells.join('\t') + '\n';
        }
    };
    for (int i = 1; i <= scenarios; ++i)
        block(scenario(i), false);
    const qsizetype scenarioBytes = file.size();
    Written screen;
    screen.nt = "37";
    block(screen, true);
    ASSERT_LE(file.size(), MaxProjectBytes);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("largest.Tallwick"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(file), file.size());
    }
    start();
    script.queueOpen(path);
    d->ActiveBar1->click(QStringLiteral("Open"));
    ASSERT_EQ(d->CurrentFile, path);
    EXPECT_EQ(d->txtNT(1)->Value(), 37); // the working block is on the screen

    // The list: every scenario in the file's order with its texts.
    ASSERT_EQ(list().listRows(), scenarios);
    for (int i = 1; i <= scenarios; ++i) {
        const Written w = scenario(i);
        ASSERT_EQ(listCell(i, 1), QString::fromLatin1(w.name)) << i;
        ASSERT_EQ(listCell(i, 2), w.shownDescription) << i;
        ASSERT_EQ(listCell(i, 3), w.shownPower) << i;
        ASSERT_EQ(listCell(i, 4), w.shownCost) << i;
    }

    // The store: every block's cells as written, the working block gone.
    ASSERT_EQ(d->vsFile.Rows(), 1 + BlockRows * scenarios);
    std::vector<QStringList> tmplCells;
    for (int row = 0; row < BlockRows; ++row)
        tmplCells.push_back(QString::fromUtf8(tmpl[3 + row]).split(QLatin1Char('\t')));
    for (int i = 1; i <= scenarios; ++i) {
        const Written w = scenario(i);
        const int start = 1 + BlockRows * (i - 1);
        for (int row = 0; row < BlockRows; ++row) {
            for (int c = 0; c < StoreCols; ++c) {
                QString expected = tmplCells[static_cast<std::size_t>(row)][c];
                if (c == 0)
                    expected = QString::fromLatin1(w.name);
                else if (row == 0 && c == ColDescription)
                    expected = w.shownDescription;
                else if (row == 0 && c == ColPower)
                    expected = QString::fromLatin1(w.power1000);
                else if (row == 0 && c == ColCost)
                    expected = QString::fromLatin1(w.cost);
                else if (row == 0 && c == ColNT)
                    expected = QString::fromLatin1(w.nt);
                ASSERT_EQ(d->vsFile.TextMatrix(start + row, c), expected) << i << ": " << row << "," << c;
            }
        }
    }

    // Saved again, the scenarios are the bytes the file had; the screen
    // follows as the working block.
    const QString again = dir.filePath(QStringLiteral("again.Tallwick"));
    script.queueSave(again);
    script.queueAnswer(MsgAnswer::OK);
    d->ActiveBar1->click(QStringLiteral("SaveAs"));
    EXPECT_EQ(script.messages().back().title, "File saved");
    const QByteArray saved = bytesOf(again);
    EXPECT_EQ(saved.left(scenarioBytes), file.left(scenarioBytes));
    const LoadResult reread = ReadProjectFile(again);
    ASSERT_TRUE(reread.store) << reread.refusal.toStdString();
    EXPECT_EQ(reread.store->TextMatrix(reread.store->Rows() - BlockRows, ColName), WorkingBlockName);
    EXPECT_EQ(reread.store->TextMatrix(reread.store->Rows() - BlockRows, ColNT), "37");
    EXPECT_TRUE(script.allConsumed());
}
