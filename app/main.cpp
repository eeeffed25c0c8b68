#include "forms/fonts.h"
#include "mainwindow/design.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tallwick"));
    QCoreApplication::setApplicationName(QStringLiteral("Tallwick"));
    tw::InstallProgramFonts();
    Design design;
    // The first argument is the project file to open, taken as it is.
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 1)
        design.CommandLine = args.at(1);
    design.Form_Load();
    return app.exec();
}
