// The recent-files list in the settings store and the start wizard.
#include "scenarios.h"
#include "scenarioforms.h"
#include "scenariowindow.h"

#include "scenarios/model/listrules.h"
#include "scenarios/model/scenariotexts.h"

#include "forms/geometry.h"
#include "ui/ui.h"

#include <QApplication>
#include <QSettings>
#include <QStyle>
#include <QTableWidget>

using namespace tw;
using namespace tw::scenarios;

namespace {

// The number with a blank in front, so entry 3 is stored under " 3". GetFiles and SaveFiles both
// take their keys from here; another form of key would leave the entries already stored unread.
QString key(int n) { return QStringLiteral(" ") + QString::number(n); }

// Copies column 0 of the grid into the array that MoveToTop works on. RecentFiles must have a slot
// for each index from 0 to 10.
RecentFiles recentOf(const FlexGrid &recent)
{
    RecentFiles files;
    for (int n = 0; n <= 10; ++n)
        files[static_cast<std::size_t>(n)] = recent.TextMatrix(n, 0);
    return files;
}

} // namespace

void Scenarios::GetFiles()
{
    FlexGrid &recent = p.recentFiles();
    QSettings settings(QStringLiteral("Tallwick"), QStringLiteral("Tallwick"));
    settings.beginGroup(QStringLiteral("Recent"));
    for (int n = 0; n <= 10; ++n)
        recent.setTextMatrix(n, 0, settings.value(key(n)).toString());
    settings.endGroup();
    // Tells SetFlex that the grid already holds the stored entries; a second read there would
    // overwrite the order built up since.
    RecentFilesRead = true;
}

void Scenarios::SaveFiles()
{
    const FlexGrid &recent = p.recentFiles();
    QSettings settings(QStringLiteral("Tallwick"), QStringLiteral("Tallwick"));
    settings.beginGroup(QStringLiteral("Recent"));
    // All eleven slots are written, blank ones too, so an entry that has gone from the grid does
    // not live on in the settings.
    for (int n = 0; n <= 10; ++n)
        settings.setValue(key(n), recent.TextMatrix(n, 0));
    settings.endGroup();
}

// Works on a copy of the grid and writes every slot back, since moving one file can shift others.
// Only the grid changes here; SaveFiles is what writes the order to the settings.
void Scenarios::SetFlex()
{
    FlexGrid &recent = p.recentFiles();
    // An open from the command line comes before start-up reads the list:
    // the stored entries are read first, so they stay behind the new file.
    if (!RecentFilesRead)
        GetFiles();
    const RecentFiles files = MoveToTop(recentOf(recent), p.CurrentFile());
    for (int n = 0; n <= 10; ++n)
        recent.setTextMatrix(n, 0, files[static_cast<std::size_t>(n)]);
    SetCaption();
}

void frmStart::LoadFiles()
{
    flex->clear();
    flex->setColumnCount(7);
    flex->setRowCount(100);
    const int widths[3] = {0, 100, 4200};
    for (int c = 0; c < 3; ++c)
        flex->setColumnWidth(c, toPx(widths[c]));
    flex->setColumnHidden(4, true);
    flex->setRowHeight(0, toPx(100));
    for (int r = 1; r < 100; ++r)
        flex->setRowHeight(r, toPx(300));
    const QColor text = fromRGB(RGB(0, 0, 125));
    // Column 2 shows the caption and the hidden column 4 carries the kind, by which cmdOK_Click
    // and chooseListRow tell a usable row from a blank one. The table owns both items once they
    // are set.
    auto put = [&](int row, const QString &caption, const QString &kind, QStyle::StandardPixmap icon) {
        auto *item = new QTableWidgetItem(style()->standardIcon(icon), caption);
        item->setForeground(text);
        flex->setItem(row, 2, item);
        flex->setItem(row, 4, new QTableWidgetItem(kind));
    };
    put(1, QStringLiteral("More files ..."), QStringLiteral("More files"), QStyle::SP_DialogOpenButton);
    int row = 2;
    for (int n = 0; n <= 9; ++n) {
        const QString f = port().recentFiles().TextMatrix(n, 0);
        // The first blank entry ends the list, so files stored after a gap would not be shown.
        if (f.isEmpty())
            break;
        put(row++, f, QStringLiteral("File"), QStyle::SP_FileIcon);
    }
    flex->setVisible(true);
    flex->raise(); // over the logo, which shares its place
    // The row counter has passed 2 only if a file was added: then the first file becomes current,
    // otherwise the "More files" row.
    flex->setCurrentCell(row > 2 ? 2 : 1, 2);
    flex->setFocus();
}

void frmStart::cmdOK_Click(int index)
{
    if (index == 1 || StartOption == 1) {
        port().SynchForms(tw::WindowId::frmStart, 0);
        return;
    }
    const int row = flex->currentRow();
    // Without a current cell currentRow is -1, and blank rows have no kind item. Both leave the
    // kind empty, and the wizard then ends without opening a file.
    const QTableWidgetItem *kind = row >= 0 ? flex->item(row, 4) : nullptr;
    const QString what = kind ? kind->text() : QString();
    QString path;
    if (what == QLatin1String("File")) {
        path = flex->item(row, 2)->text();
    } else if (what == QLatin1String("More files")) {
        FileRequest r;
        r.title = QStringLiteral("Open database");
        r.filter = QStringLiteral("(*.Tallwick)");
        const auto chosen = ui().openFile(r);
        if (!chosen || chosen->isEmpty())
            return; // the wizard stays, for another choice
        const auto resolved = scenariowindow::ChosenFile(port(), *chosen, T::FileNotOpened, T::FileNotOpenedTitle);
        if (!resolved)
            return;
        path = *resolved;
    }
    const BusyPointer busy;
    hide();
    if (!path.isEmpty())
        m_scenarios.OpenFile(path);
    port().SynchForms(tw::WindowId::frmStart, 0);
}
