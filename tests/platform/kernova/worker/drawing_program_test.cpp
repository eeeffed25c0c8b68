// A library installed without its drawing program: every drawing fails with
// a message naming the program and the folder it was looked for in, and the
// engine answers its other calls. The figures' colour maps by name.
#include "temp_folder.h"
#include "test_support.h"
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

// Every colour map colormap takes by name answers a map of 64 rows of three,
// as octave-cli 7.3 answers colormap (name) with a figure open.
TEST(KernovaColourMaps, EveryColourMapByNameAnswersAMap)
{
    const Ran r = in_child({}, [] {
        Call fig = call(figure_v, 1, {});
        ASSERT_EQ(fig.status, 0) << fig.message;
        for (const char *name : {"viridis", "turbo", "jet", "cubehelix", "hsv", "rainbow", "hot", "cool", "spring",
                                 "summer", "autumn", "winter", "gray", "bone", "copper", "pink", "ocean", "flag",
                                 "lines", "prism", "white", "colorcube"}) {
            SCOPED_TRACE(name);
            Call map = call(colormap_v, 1, {text(name)});
            ASSERT_EQ(map.status, 0) << map.message;
            EXPECT_EQ(knGetM(&map.out[0]), 64);
            EXPECT_EQ(knGetN(&map.out[0]), 3);
        }
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}
