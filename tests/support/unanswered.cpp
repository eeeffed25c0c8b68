// Every test program with windows: a modal window that nobody answered (an
// offscreen default, a script run dry, a scripted answer left over) fails the
// test that runs, instead of only printing a line nobody reads.
#include "ui/ui.h"

#include <gtest/gtest.h>

namespace {
const bool g_installed = [] {
    tw::setUnansweredHandler([](const QString &what) { ADD_FAILURE() << "Unanswered: " << what.toStdString(); });
    return true;
}();
} // namespace
