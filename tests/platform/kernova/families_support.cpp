#include "families_support.h"

#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace kntest {
namespace {

// Never destroyed: the environment's tear-down takes it away, and a child
// forked from a test leaves it be.
TempFolder &scratch_folder()
{
    static TempFolder *folder = new TempFolder("kernova-families");
    return *folder;
}

// The engine starts once for the whole program, in the scratch folder so
// that anything a call writes by a relative name lands there.
class FamiliesEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_EQ(chdir(scratch().c_str()), 0);
        // The engine's own temporary files go there too, where a test can
        // see that none is left.
        ASSERT_EQ(setenv("TMPDIR", scratch().c_str(), 1), 0);
        ASSERT_EQ(knInitM(), 0);
    }
    void TearDown() override { scratch_folder().remove(); }
};

const auto *const g_environment = ::testing::AddGlobalTestEnvironment(new FamiliesEnvironment);

void flush_all()
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::cout.flush();
    std::cerr.flush();
}

} // namespace

const std::string &scratch()
{
    static const std::string *dir = new std::string(scratch_folder().path().string());
    return *dir;
}

HostOutput::HostOutput()
{
    flush_all();
    file_ = open((folder_.path() / "output").c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    saved_out_ = dup(1);
    saved_err_ = dup(2);
    dup2(file_, 1);
    dup2(file_, 2);
}

std::string HostOutput::finish()
{
    if (file_ < 0)
        return {};
    flush_all();
    dup2(saved_out_, 1);
    dup2(saved_err_, 2);
    close(saved_out_);
    close(saved_err_);
    std::string text;
    char buffer[4096];
    lseek(file_, 0, SEEK_SET);
    for (ssize_t n; (n = read(file_, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(file_);
    folder_.remove();
    file_ = -1;
    return text;
}

HostOutput::~HostOutput()
{
    finish();
}

} // namespace kntest
