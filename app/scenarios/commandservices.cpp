// Saving the project and the scenario actions, as far as the main window's
// commands need them before the scenario store is complete.
#include "mainwindow/design.h"

#include "ui/ui.h"

#include <QSaveFile>
#include <QTextStream>

using namespace tw;

namespace {

// The store, every row and column, one line per row.
bool writeStore(const FlexGrid &store, const QString &path, QString &error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        error = f.errorString();
        return false;
    }
    QTextStream out(&f);
    for (int r = 0; r < store.Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < store.Cols(); ++c)
            cells << store.TextMatrix(r, c);
        out << cells.join(QLatin1Char('\t')) << '\n';
    }
    out.flush();
    if (!f.commit()) {
        error = f.errorString();
        return false;
    }
    return true;
}

} // namespace

void Design::FileSave(int index, bool &success)
{
    success = false;
    if (index == 1 || CurrentFile.isEmpty()) {
        SuspendForms(1);
        FileRequest r;
        r.title = QStringLiteral("Save file");
        r.filter = QStringLiteral("(*.Tallwick)");
        const auto chosen = ui().saveFile(r);
        RestoreForms(1);
        if (!chosen || chosen->isEmpty())
            return; // Cancel ends the save without a word
        CurrentFile = *chosen;
        if (!CurrentFile.endsWith(QLatin1String(".Tallwick"), Qt::CaseInsensitive))
            CurrentFile += QStringLiteral(".Tallwick");
    }
    QString error;
    SuspendForms(1);
    if (!writeStore(vsFile, CurrentFile, error)) {
        // A failed save is reported; the work on screen stays as it is.
        MsgBox(QStringLiteral("The file ") + CurrentFile + QStringLiteral(" could not be saved: ") + error,
               MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("File not saved"));
        RestoreForms(1);
        return;
    }
    MsgBox(QStringLiteral("The file ") + CurrentFile + QStringLiteral(" has been saved. "), MsgButtons::OK,
           MsgIcon::Information, QStringLiteral("File saved"));
    RestoreForms(1);
    SetCaption();
    DataChanged = false;
    success = true;
}

// Taking and restoring scenarios come with the scenario store.
void Design::ScenariosAdd() {}
void Design::ScenariosRestore() {}
