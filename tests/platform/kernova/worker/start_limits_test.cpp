// The engine starts under the host's own limits as octave-cli starts under
// them, or fails with the reason; the host is never ended by them.
#include "octave_cli.h"
#include "test_support.h"
#include "worker/worker_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>

using namespace kntest;

namespace {

struct Limit
{
    rlim_t kib;
    bool starts; // else it may fail, with the reason
};

} // namespace

// Under a file-size limit set as `ulimit -f` sets it, and nothing else set
// first, knInitM starts the engine wherever octave-cli starts, and a matrix
// three times the limit crosses both ways; under a limit too small even for
// the engine's channel it fails and says why. SIGXFSZ ends no host.
TEST(KernovaStartLimits, AHostUnderASmallFileSizeLimitStartsTheEngineOrIsToldWhy)
{
    const TempFolder folder("kernova-limits");
    const Limit limits[] = {{8192, true}, {4096, true}, {1024, true}, {128, true}, {8, false}};
    for (const Limit &l : limits) {
        const std::string shown = "ulimit -f " + std::to_string(l.kib);
        SCOPED_TRACE(shown);
        const std::string log = folder / ("octave-" + std::to_string(l.kib) + ".log");
        ASSERT_TRUE(octave_cli_ran(folder.path(), "disp (1 + 2);", log, shown + " &&"));
        const Ran r = in_child({}, [&] {
            const rlimit limit{l.kib * 1024, l.kib * 1024};
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
            const std::int32_t started = knInitM();
            const int n = static_cast<int>(l.kib * 1024 * 3 / sizeof(double));
            kn_handle big = knCreateDoubleMatrix(n, 1, 0);
            for (int k = 1; k <= n; ++k)
                knSetR1(&big, k, k);
            Call sum = call(plus_v, 1, {big, scalar(1)});
            if (!l.starts && started != 0) {
                EXPECT_NE(sum.message.find("file-size limit"), std::string::npos) << sum.message;
                return;
            }
            ASSERT_EQ(started, 0);
            ASSERT_EQ(sum.status, 0) << sum.message;
            ASSERT_EQ(knGetNumberOfElements(&sum.out[0]), n);
            const double *got = knGetPr(&sum.out[0]);
            int wrong = 0;
            for (int k = 0; k < n; ++k)
                wrong += got[k] != k + 2.0;
            EXPECT_EQ(wrong, 0);
        });
        EXPECT_NE(r.exit_code, 128 + SIGXFSZ) << "the limit ended the host";
        EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    }
}
