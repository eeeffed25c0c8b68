// The help documents: files of the program's data folder handed to the
// desktop's opener, from the main window's help commands, the guide and
// the variance windows.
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
    const auto couldNotOpen = [text = kCouldNotOpen + QLatin1Char('\n') + QDir::toNativeSeparators(path),
                               title = cmdsupport::appTitle()] {
        MsgBox(text, MsgButtons::OK, MsgIcon::Information, title);
    };
    if (name.isEmpty() || !QFileInfo(path).isFile()) {
        couldNotOpen();
        return;
    }
    // A document the desktop's opener could not open is reported once it says so.
    ui().shellOpen(path, [couldNotOpen](bool opened) {
        if (!opened)
            couldNotOpen();
    });
}
