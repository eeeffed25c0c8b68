// One QApplication for a GUI test executable, created before the first test.
#include "forms/fonts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <gtest/gtest.h>

namespace {
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Settings stay out of the user's files and apart from the other test
        // programs that ctest runs at the same time.
        const char *tmp = std::getenv("TMPDIR");
        std::string dirTemplate = std::string(tmp && *tmp ? tmp : "/tmp") + "/tallwick-test-XXXXXX";
        if (const char *dir = ::mkdtemp(dirTemplate.data())) {
            configDir = QString::fromLocal8Bit(dir);
            ::setenv("XDG_CONFIG_HOME", dir, 1);
            // Qt's runtime folder too, which it would make in TMPDIR and leave.
            const std::string runtime = std::string(dir) + "/runtime";
            if (::mkdir(runtime.c_str(), 0700) == 0)
                ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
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
