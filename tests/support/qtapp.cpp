// One QApplication for a GUI test executable, created before the first test.
#include <QApplication>
#include <QCoreApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true); // settings stay out of the user's files
        static int argc = 1;
        static char name[] = "tallwick-test";
        static char *argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("Tallwick"));
        QCoreApplication::setApplicationName(QStringLiteral("Tallwick"));
    }
    void TearDown() override
    {
        delete app;
        app = nullptr;
    }
    QApplication *app = nullptr;
};
const auto *const g_env = ::testing::AddGlobalTestEnvironment(new QtEnvironment);
} // namespace
