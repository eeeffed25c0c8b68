// A started main window for the scenario tests, with the recent list of the
// settings store emptied first.
#pragma once

#include "designfixture.h"

#include "scenarios/model/scenarioblock.h"
#include "scenarios/scenarioforms.h"
#include "composition/windows.h"
#include "scenarios/scenarios.h"

#include <QFile>
#include <QSettings>
#include <string>
#include <QTableWidget>
#include <sys/stat.h>

class ScenarioTest : public DesignTest {
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        QSettings(QStringLiteral("Tallwick"), QStringLiteral("Tallwick")).remove(QStringLiteral("Recent"));
    }
public:
    // The bytes of a file, none where it cannot be read.
    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // What a file is and holds: its bytes, inode, mode and owner.
    struct Kept {
        QByteArray bytes;
        dev_t device = 0;
        ino_t inode = 0;
        mode_t mode = 0;
        uid_t owner = 0;
        gid_t group = 0;
        bool operator==(const Kept &) const = default;
    };
    static Kept keptOf(const QString &path)
    {
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            return {};
        return {fileBytes(path), st.st_dev, st.st_ino, st.st_mode, st.st_uid, st.st_gid};
    }
    // Someone's file of the given bytes at path, and what it is then (no
    // inode where it could not be written).
    static Kept plantFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        f.close();
        return keptOf(path);
    }

protected:
    // A fresh window whose work Save As saves as the file; the title of the
    // message it showed last.
    std::string startSavedAs(const QString &path)
    {
        start();
        script.queueSave(path);
        script.queueAnswer(tw::MsgAnswer::OK);
        d->ActiveBar1->click(QStringLiteral("SaveAs"));
        return script.messages().empty() ? std::string() : script.messages().back().title.toStdString();
    }
    frmScenarios &list() { return *d->FormAs<frmScenarios>(tw::WindowId::frmScenarios); }
    QString listCell(int row, int col) { return list().cell(row, col); }
    // One block as the store holds it, its name cells left out.
    QStringList blockCells(const tw::FlexGrid &store, int start)
    {
        QStringList cells;
        for (int r = start; r < start + tw::scenarios::BlockRows; ++r)
            for (int c = 1; c < store.Cols(); ++c)
                if (!(r == start && c == tw::scenarios::ColDescription))
                    cells << store.TextMatrix(r, c);
        return cells;
    }
    // The screen as a block would hold it now.
    QStringList screenCells()
    {
        const tw::FlexGrid kept = d->vsFile;
        d->vsFile = tw::FlexGrid(1, tw::scenarios::StoreCols);
        tw::windows(*d).scenarios->SaveScenario(QStringLiteral("now"), QString());
        const QStringList cells = blockCells(d->vsFile, 1);
        d->vsFile = kept;
        return cells;
    }
    bool checked(const QString &band, const QString &tool)
    {
        const tw::Tool *t = band.isEmpty() ? d->ActiveBar1->tool(tool) : d->ActiveBar1->tool(band, tool);
        return t && t->Checked();
    }
};
