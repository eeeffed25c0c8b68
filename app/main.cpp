#include "composition/composition.h"
#include "forms/fonts.h"
#include "mainwindow/design.h"
#include "scenarios/model/fileaccess.h"
#include "study/study.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tallwick"));
    QCoreApplication::setApplicationName(QStringLiteral("Tallwick"));
    tw::InstallProgramFonts();
    // The program is composed here: the study, the main window over it, then
    // its satellites, which see it only through their ports, and their
    // connections.
    tw::Study study;
    Design design(study);
    tw::ComposeWindows(study, design);
    // The first argument is the project file to open, taken as it is: its
    // bytes, which QApplication has left after taking its own options.
    if (argc > 1)
        design.CommandLine = tw::scenarios::PathFromNative(QByteArray(argv[1]));
    design.Form_Load();
    return app.exec();
}
