// The help documents: files of the program's data folder handed to the
// shell, from the main window's help commands, the guide and the variance
// windows.
#include "mainwindow/design.h"

#include "commandsupport.h"

#include "ui/ui.h"

#include <QDir>
#include <QFileInfo>

using namespace tw;

namespace {

const QString kCouldNotOpen = QStringLiteral("Sorry, that file could not be opened             ");

} // namespace

void Design::ShowdPDF(const QString &name) { ShowHelpFile(QStringLiteral("PDF-Files"), name, QStringLiteral(".pdf")); }

void Design::ShowHelpFile(const QString &folder, const QString &name, const QString &extension)
{
    const QString path = QDir(cmdsupport::dataFolder()).filePath(folder + QLatin1Char('/') + name + extension);
    // A document that is missing or that the shell cannot open is reported.
    if (name.isEmpty() || !QFileInfo(path).isFile() || !ui().shellOpen(path))
        MsgBox(kCouldNotOpen + QLatin1Char('\n') + QDir::toNativeSeparators(path), MsgButtons::OK,
               MsgIcon::Information, cmdsupport::appTitle());
}
