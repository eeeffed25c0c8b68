// One QApplication for a GUI test executable, created before the first test.
#include "forms/fonts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Settings stay out of the user's files and apart from the other test
        // programs that ctest runs at the same time.
        char dirTemplate[] = "/tmp/tallwick-test-XXXXXX";
        if (const char *dir = ::mkdtemp(dirTemplate)) {
            configDir = QString::fromLocal8Bit(dir);
            ::setenv("XDG_CONFIG_HOME", dir, 1);
        } else {
            QStandardPaths::setTestModeEnabled(true);
        }
        static int argc = 1;
        static char name[] = "tallwick-test";
        static char *argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("Tallwick"));
        QCoreApplication::setApplicationName(QStringLiteral("Tallwick"));
        // The fonts as the program's start-up sets them.
        tw::InstallProgramFonts();
    }
    void TearDown() override
    {
        delete app;
        app = nullptr;
        if (!configDir.isEmpty())
            QDir(configDir).removeRecursively();
    }
    QApplication *app = nullptr;
    QString configDir;
};
const auto *const g_env = ::testing::AddGlobalTestEnvironment(new QtEnvironment);
} // namespace
