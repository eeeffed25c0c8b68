// A table of figures drawn to gnuplot, each compared with the commands
// gnuplot was given for it when the engine carried its own edited copy of
// Octave's driver (data/figure_streams). The stream is read from the debug
// file drawnow writes beside the drawing; the lines that change with each
// run (the output file's name) are dropped from both sides.
#include "families_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

using namespace kntest;

namespace {

struct Figure
{
    const char *name;
    const char *terminal;
    std::function<void()> draw;
};

// Runs f and fails the figure when the engine refused it.
void run(kn_entry_point f, int nout, std::vector<kn_handle> in, const char *what)
{
    Call c = call(f, nout, std::move(in));
    EXPECT_EQ(c.status, 0) << what << ": " << c.message;
}

// Sets a property of the current axes.
void axes_property(const char *name, kn_handle value)
{
    Call ax = call(gca_v, 1, {});
    ASSERT_EQ(ax.status, 0) << ax.message;
    run(mset_v, 1, {knClone(&ax.out[0]), text(name), value}, name);
}

Rows grid(int m, int n)
{
    Rows r(m, std::vector<double>(n));
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j)
            r[i][j] = (i - 2) * (i - 2) - (j - 1) * (j - 2) + 0.5 * i * j;
    return r;
}

const std::vector<Figure> &figures()
{
    static const std::vector<Figure> all = {
        {"lines_and_markers", "svg",
         [] {
             run(plot_v, 1, {matrix({{1, 2, 3, 4}}), matrix({{2, 1, 3, 2.5}}), text("ro-")}, "plot");
             run(title_v, 1, {text("Lines and markers")}, "title");
             run(xlabel_v, 1, {text("time (s)")}, "xlabel");
             run(ylabel_v, 1, {text("height")}, "ylabel");
         }},
        {"bars_with_tick_labels", "svg",
         [] {
             run(bar_v, 1, {matrix({{3, 1, 2}})}, "bar");
             axes_property("xticklabel", text_rows({"first", "second", "third"}));
         }},
        {"surface_and_colormap", "svg",
         [] {
             run(surf_v, 1, {matrix(grid(5, 4))}, "surf");
             run(colormap_v, 1, {matrix({{0, 0, 0.5}, {0, 0.5, 1}, {1, 1, 0}, {1, 0, 0}})}, "colormap");
             run(zlabel_v, 1, {text("depth")}, "zlabel");
         }},
        {"image", "svg",
         [] {
             run(image_v, 1, {matrix({{1, 2, 3}, {3, 1, 2}})}, "image");
             run(colormap_v, 1, {matrix({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}})}, "colormap");
         }},
        {"text_objects", "svg",
         [] {
             run(plot_v, 1, {matrix({{0, 1}}), matrix({{0, 1}})}, "plot");
             run(text_v, 1, {scalar(0.2), scalar(0.8), text("plain words")}, "text");
             run(text_v, 1,
                 {scalar(0.5), scalar(0.5), text("in a font"), text("FontName"), text("Serif"), text("Color"),
                  matrix({{0, 0.5, 0}})},
                 "text");
             run(text_v, 1, {scalar(0.1), scalar(0.3), text("two\nlines")}, "text");
         }},
        {"legend", "svg",
         [] {
             run(plot_v, 1, {matrix({{0, 1}, {1, 2}, {2, 3}}), matrix({{0, 3}, {1, 2}, {4, 1}})}, "plot");
             run(legend_v, 1, {text_rows({"rising", "falling"})}, "legend");
         }},
        {"several_axes", "svg",
         [] {
             run(subplot_v, 1, {scalar(2), scalar(1), scalar(1)}, "subplot");
             run(plot_v, 1, {matrix({{1, 4, 9}})}, "plot");
             run(title_v, 1, {text("upper")}, "title");
             run(subplot_v, 1, {scalar(2), scalar(1), scalar(2)}, "subplot");
             run(bar_v, 1, {matrix({{2, 3}})}, "bar");
             run(title_v, 1, {text("lower")}, "title");
         }},
        // TeX as users write it: Octave's driver turns it into gnuplot's
        // enhanced text.
        {"tex_texts", "svg",
         [] {
             run(plot_v, 1, {matrix({{1, 2}}), matrix({{1, 4}})}, "plot");
             run(title_v, 1, {text("\\alpha + \\beta = x^2")}, "title");
             run(xlabel_v, 1, {text("x_1 in \\mum")}, "xlabel");
             run(ylabel_v, 1, {text("{\\bf bold} and {\\it slanted}")}, "ylabel");
             run(text_v, 1, {scalar(1.5), scalar(2), text("\\pi r^{2}")}, "text");
             run(legend_v, 1, {text("\\sigma_{n}")}, "legend");
         }},
        // Texts gnuplot would read as its own syntax: each must come out as
        // typed, in every place a text is written.
        {"awkward_texts", "svg",
         [] {
             run(plot_v, 1, {matrix({{1, 2}}), matrix({{2, 1}})}, "plot");
             run(title_v, 1, {text("say \"hi\" `date` back\\slash caf\xc3\xa9")}, "title");
             run(xlabel_v, 1, {text("tab\there")}, "xlabel");
             run(ylabel_v, 1, {text("it's ; set output \"x\"")}, "ylabel");
             run(text_v, 1,
                 {scalar(1.5), scalar(1.5), text("quote \" mark"), text("FontName"), text("Sans\" , \"x")}, "text");
             run(legend_v, 1, {text("key `with` \"quotes\"")}, "legend");
             axes_property("xticklabel", text_rows({"a\"b", "c`d"}));
         }},
        {"dumb_terminal", "dumb",
         [] {
             run(plot_v, 1, {matrix({{3, 1, 2}})}, "plot");
             run(title_v, 1, {text("on a terminal")}, "title");
         }},
    };
    return all;
}

std::string read_all(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream without the lines naming the output file.
std::string steady(const std::string &stream)
{
    std::istringstream in(stream);
    std::string out, line;
    while (std::getline(in, line))
        if (line.rfind("set output ", 0) != 0)
            out += line + "\n";
    return out;
}

// "" when both are the same, else the first line where they part.
std::string first_difference(const std::string &got, const std::string &want)
{
    std::istringstream g(got), w(want);
    std::string a, b;
    for (int line = 1;; ++line) {
        const bool more_got = static_cast<bool>(std::getline(g, a));
        const bool more_want = static_cast<bool>(std::getline(w, b));
        if (!more_got && !more_want)
            return "";
        if (more_got != more_want || a != b)
            return "line " + std::to_string(line) + ": gave [" + (more_got ? a : "(end)") + "], recorded [" +
                   (more_want ? b : "(end)") + "]";
    }
}

std::string expected_stream(const char *name)
{
    return read_all(std::string(KERNOVA_FIGURE_STREAMS) + "/" + name + ".gp");
}

} // namespace

TEST(KernovaFigureTable, EachFigureGivesGnuplotTheCommandsItGaveBefore)
{
    for (const Figure &f : figures()) {
        SCOPED_TRACE(f.name);
        Call fig = call(figure_v, 1, {text("position"), matrix({{10, 10, 400, 300}})});
        ASSERT_EQ(fig.status, 0) << fig.message;
        f.draw();
        const std::string out = in_scratch(std::string(f.name) + ".out");
        const std::string debug = in_scratch(std::string(f.name) + ".gp");
        Call d = call(drawnow_v, 1, {text(f.terminal), text(out), text(debug)});
        ASSERT_EQ(d.status, 0) << d.message;
        EXPECT_TRUE(exists(out));
        const std::string want = expected_stream(f.name);
        ASSERT_FALSE(want.empty()) << "no recorded stream";
        EXPECT_EQ(first_difference(steady(read_all(debug)), steady(want)), "");
        std::filesystem::remove(out);
        std::filesystem::remove(debug);
        run(figure_close_v, 1, {knClone(&fig.out[0])}, "close");
    }
}

namespace {

// The property of h as the library reads it back, as text rows.
std::vector<std::string> read_back(kn_handle h, const char *property)
{
    Call g = call(mget_v, 1, {knClone(&h), text(property)});
    EXPECT_EQ(g.status, 0) << property << ": " << g.message;
    std::vector<std::string> rows;
    if (g.status != 0)
        return rows;
    kn_handle v = g[0];
    const int m = knGetM(&v), n = knGetN(&v);
    for (int i = 1; i <= m; ++i) {
        std::string row;
        for (int j = 1; j <= n; ++j)
            row += static_cast<char>(knGetR2(&v, i, j));
        rows.push_back(row);
    }
    return rows;
}

} // namespace

// The caller's own figure reads back what it set once it is drawn: the
// engine changes its texts only for the time of the drawing.
TEST(KernovaFigureTable, TextsReadBackAsSetAfterDrawing)
{
    const std::string name = "win \"one\" \\ `x`";
    Call fig = call(figure_v, 1, {text("name"), text(name)});
    ASSERT_EQ(fig.status, 0) << fig.message;
    Call line = call(plot_v, 1, {matrix({{1, 2, 3}})});
    ASSERT_EQ(line.status, 0) << line.message;
    Call t = call(title_v, 1, {text("a \"b\" \\alpha")});
    ASSERT_EQ(t.status, 0) << t.message;
    Call two = call(text_v, 1, {scalar(1), scalar(2), text_rows({"upper", "lo"})});
    ASSERT_EQ(two.status, 0) << two.message;
    Call font = call(mset_v, 1, {knClone(&two.out[0]), text("fontname"), text("Serif\x01")});
    ASSERT_EQ(font.status, 0) << font.message;
    Call key = call(mset_v, 1, {knClone(&line.out[0]), text("displayname"), text("key `k`")});
    ASSERT_EQ(key.status, 0) << key.message;
    Call ax = call(gca_v, 1, {});
    ASSERT_EQ(ax.status, 0) << ax.message;
    const std::vector<std::string> auto_labels = read_back(ax[0], "yticklabel");
    Call labels = call(mset_v, 1, {knClone(&ax.out[0]), text("xticklabel"), text_rows({"p\"", "q"})});
    ASSERT_EQ(labels.status, 0) << labels.message;

    Call d = call(drawnow_v, 1, {text("svg"), text(in_scratch("read_back.svg"))});
    ASSERT_EQ(d.status, 0) << d.message;
    std::filesystem::remove(in_scratch("read_back.svg"));

    const struct
    {
        kn_handle object;
        const char *property;
        std::vector<std::string> want;
    } table[] = {
        {fig[0], "name", {name}},
        {t[0], "string", {"a \"b\" \\alpha"}},
        {two[0], "string", {"upper", "lo   "}},
        {two[0], "fontname", {"Serif\x01"}},
        {line[0], "displayname", {"key `k`"}},
        {ax[0], "xticklabelmode", {"manual"}},
        {ax[0], "yticklabelmode", {"auto"}},
        {ax[0], "yticklabel", auto_labels},
    };
    for (const auto &row : table)
        EXPECT_EQ(read_back(row.object, row.property), row.want) << row.property;
    run(figure_close_v, 1, {knClone(&fig.out[0])}, "close");
}

// The output file lands under the name given, whatever bytes it holds, and
// holds what gnuplot drew.
TEST(KernovaFigureTable, OutputLandsUnderTheNameAsTyped)
{
    const std::string names[] = {
        "plain.txt",
        "two\nlines.txt",
        "back\\slash \"double\" 'single' `back`.txt",
        "caf\xc3\xa9 \t tab.txt",
        "set output ; !touch x.txt",
    };
    for (const std::string &n : names) {
        SCOPED_TRACE(n);
        Call fig = call(figure_v, 1, {});
        ASSERT_EQ(fig.status, 0) << fig.message;
        run(plot_v, 1, {matrix({{3, 1, 2}})}, "plot");
        run(title_v, 1, {text("drawn for the file")}, "title");
        const std::string file = in_scratch(n);
        Call d = call(drawnow_v, 1, {text("dumb"), text(file)});
        ASSERT_EQ(d.status, 0) << d.message;
        EXPECT_NE(read_all(file).find("drawn for the file"), std::string::npos);
        std::filesystem::remove(file);
        run(figure_close_v, 1, {knClone(&fig.out[0])}, "close");
    }
    EXPECT_FALSE(exists(in_scratch("x.txt")));
}

// A drawing whose file cannot be written leaves nothing of the engine's
// behind: gnuplot's folder goes with the attempt.
TEST(KernovaFigureTable, AFileThatCannotBeWrittenLeavesNoFolder)
{
    Call fig = call(figure_v, 1, {});
    ASSERT_EQ(fig.status, 0) << fig.message;
    run(plot_v, 1, {matrix({{1, 2, 3}})}, "plot");
    const std::string names[] = {
        in_scratch(std::string(300, 'n') + ".txt"),
        in_scratch("no such folder/out.txt"),
    };
    for (const std::string &n : names) {
        Call d = call(drawnow_v, 1, {text("dumb"), text(n)});
        EXPECT_NE(d.status, 0) << n;
    }
    for (const auto &e : std::filesystem::directory_iterator(scratch()))
        EXPECT_EQ(e.path().filename().string().rfind("kernova-figure", 0), std::string::npos) << e.path();
    run(figure_close_v, 1, {knClone(&fig.out[0])}, "close");
}

namespace {

// The .m files below folder, by their paths inside it.
std::set<std::string> m_files(const std::string &folder)
{
    std::set<std::string> out;
    for (const auto &e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file() && e.path().extension() == ".m")
            out.insert(std::filesystem::relative(e.path(), folder).string());
    return out;
}

} // namespace

// The engine's functions as built are the tree's: a file taken out of the
// tree is gone from the build too, where it would still stand in for
// Octave's own (the driver's files above all).
TEST(KernovaFigureTable, BuiltFunctionsAreTheTreesOnly)
{
    const std::set<std::string> built = m_files(KERNOVA_FUNCTIONS);
    EXPECT_EQ(built, m_files(KERNOVA_MFILES_SOURCE));
    for (const std::string &f : built)
        EXPECT_EQ(f.find("__gnuplot_"), std::string::npos) << f;
}

// A terminal that writes a second file names it after the output: both land
// beside each other under the caller's name, whatever bytes it holds, and
// the first names the second.
TEST(KernovaFigureTable, ASecondFileLandsBesideTheFirst)
{
    for (const std::string stem : {"pair", "my figure", "caf\xc3\xa9 \"quoted\" back\\slash"}) {
        SCOPED_TRACE(stem);
        Call fig = call(figure_v, 1, {});
        ASSERT_EQ(fig.status, 0) << fig.message;
        run(plot_v, 1, {matrix({{1, 3, 2}})}, "plot");
        const std::string tex = in_scratch(stem + ".tex");
        Call d = call(drawnow_v, 1, {text("epslatex"), text(tex)});
        ASSERT_EQ(d.status, 0) << d.message;
        EXPECT_NE(read_all(tex).find("{" + in_scratch(stem) + "}"), std::string::npos);
        EXPECT_EQ(read_all(in_scratch(stem + ".eps")).rfind("%!PS", 0), 0u);
        std::filesystem::remove(tex);
        std::filesystem::remove(in_scratch(stem + ".eps"));
        run(figure_close_v, 1, {knClone(&fig.out[0])}, "close");
    }
}
