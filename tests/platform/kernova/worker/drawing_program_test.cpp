// A library installed without its drawing program: every drawing fails with
// a message naming the program and the folder it was looked for in, and the
// engine answers its other calls.
#include "temp_folder.h"
#include "worker/worker_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace kntest;

TEST(KernovaWorker, ADrawingWithoutTheDrawingProgramNamesIt)
{
    const TempFolder folder("kernova-drawing");
    const Ran r = in_child({}, [&] {
        LibraryCopy copy(folder / "lib without it", {"kernova-gnuplot"});
        copy.load();
        ASSERT_EQ(copy.init(), 0);
        const std::string missing = "refused: the drawing program kernova-gnuplot was not found beside the library (" +
                                    std::filesystem::canonical(copy.folder).string() + ")";
        struct Drawing
        {
            const char *entry;
            std::vector<kn_handle> (*inputs)(LibraryCopy &, const std::string &file);
        };
        const Drawing drawings[] = {
            {"drawnow_v", [](LibraryCopy &c, const std::string &file) { return std::vector{c.text("dumb"), c.text(file)}; }},
            {"mprint_v", [](LibraryCopy &c, const std::string &file) { return std::vector{c.text(file), c.text("-dpng")}; }},
        };
        for (const Drawing &d : drawings) {
            const std::string file = folder / (std::string(d.entry) + ".out");
            ASSERT_EQ(copy.run(copy.entry("plot_v"), {copy.scalar(3)}), "");
            const std::string m = copy.run(copy.entry(d.entry), d.inputs(copy, file), nullptr, 0);
            const std::string name(d.entry, std::string(d.entry).size() - 2);
            EXPECT_EQ(m.rfind(name + ": ", 0), 0u) << m;
            EXPECT_NE(m.find(missing), std::string::npos) << m;
        }
        EXPECT_EQ(copy.cauchy_of_one(), 0.5);
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}
