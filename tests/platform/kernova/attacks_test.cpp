// Text passed as data must never reach a shell or Octave's eval: each attack
// names a marker file that the command in it would create.
#include "families_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace kntest;

namespace {

struct Attack
{
    const char *what;
    kn_entry_point entry;
    int outputs;
    // Builds the inputs around the command that would create the marker.
    std::function<std::vector<kn_handle>(const std::string &command)> inputs;
    // Empty: the call succeeds; else the start of its message.
    std::string answer;
    // A file the call must have made under exactly the name given, if any.
    std::function<std::string(const std::string &command)> made = nullptr;
};

using In = std::vector<kn_handle>;

// A character matrix with the given rows, blanks filling the shorter ones.
kn_handle text_rows(const std::vector<std::string> &rows)
{
    std::size_t width = 0;
    for (const std::string &r : rows)
        width = std::max(width, r.size());
    kn_handle h = knCreateDoubleMatrix(static_cast<int>(rows.size()), static_cast<int>(width), 0);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < width; ++j)
            knSetR2(&h, static_cast<int>(i + 1), static_cast<int>(j + 1),
                    j < rows[i].size() ? static_cast<unsigned char>(rows[i][j]) : ' ');
    knSetString(&h, 1);
    return h;
}

// The figure the attacks draw into, by its handle.
double g_figure = 1;

const std::string kCallbacks = "callback properties given as text are refused";
const std::string kFigureText = "text for a figure may not hold double or back quotes";

std::vector<Attack> attacks()
{
    return {
        {"str2num evaluates its text", str2num_v, 1,
         [](const std::string &c) { return In{text("system('" + c + "')")}; }},
        {"str2num with a number in front", str2num_v, 1,
         [](const std::string &c) { return In{text("1, system('" + c + "')")}; }},
        {"copyfile target with a command substitution", copyfile_v, 1,
         [](const std::string &c) { return In{text(in_scratch("attack-source.txt")), text(in_scratch("dst$(" + c + ")"))}; },
         "", [](const std::string &c) { return in_scratch("dst$(" + c + ")"); }},
        {"copyfile source with back quotes", copyfile_v, 1,
         [](const std::string &c) { return In{text(in_scratch("`" + c + "`")), text(in_scratch("x"))}; }},
        {"delete of a name with a command", deleteM_v, 1,
         [](const std::string &c) { return In{text(in_scratch("gone;" + c))}; }},
        {"mkdir of a name with a command", mkdir_v, 1,
         [](const std::string &c) { return In{text(in_scratch("dir$(" + c + ")"))}; },
         "", [](const std::string &c) { return in_scratch("dir$(" + c + ")"); }},
        {"mprint to a name with a command", mprint_v, 0,
         [](const std::string &c) { return In{text(in_scratch("p$(" + c + ").png"))}; },
         "", [](const std::string &c) { return in_scratch("p$(" + c + ").png"); }},
        {"mprint with a name breaking gnuplot's quotes", mprint_v, 0,
         [](const std::string &c) { return In{text(in_scratch("q'; system '" + c + "'; '.png"))}; },
         "", [](const std::string &c) { return in_scratch("q'; system '" + c + "'; '.png"); }},
        {"mprint naming a ghostscript program", mprint_v, 0,
         [](const std::string &c) { return In{text(in_scratch("g.pdf")), text("-G/bin/sh -c '" + c + "'")}; },
         "mprint: option"},
        {"mprint to a printer command", mprint_v, 0,
         [](const std::string &c) { return In{text("-P;" + c)}; }, "mprint: option"},
        {"figure with a create callback", figure_v, 1,
         [](const std::string &c) { return In{text("CreateFcn"), text("system('" + c + "')")}; }, "figure: " + kCallbacks},
        {"mset of a default create callback", mset_v, 1,
         [](const std::string &c) { return In{scalar(0), text("defaultfigurecreatefcn"), text("system('" + c + "')")}; },
         "mset: " + kCallbacks},
        {"mset of an abbreviated delete callback", mset_v, 1,
         [](const std::string &c) { return In{scalar(g_figure), text("DeleteF"), text("system('" + c + "')")}; },
         "mset: " + kCallbacks},
        {"mline with an abbreviated callback", mline_v, 1,
         [](const std::string &c) {
             return In{matrix({{0, 1}}), matrix({{0, 1}}), text("buttond"), text("system('" + c + "')")};
         },
         "mline: " + kCallbacks},
        {"title closing gnuplot's quotes", title_v, 1,
         [](const std::string &c) { return In{text("a\" ; system \"" + c + "\" ; \"")}; }, "title: " + kFigureText},
        {"ylabel with back quotes", ylabel_v, 1,
         [](const std::string &c) { return In{text("a `" + c + "` b")}; }, "ylabel: " + kFigureText},
        {"font name with back quotes", text_v, 1,
         [](const std::string &c) {
             return In{scalar(0), scalar(0), text("x"), text("FontName"), text("Sans`" + c + "`")};
         },
         "text: " + kFigureText},
        {"text with a line break", text_v, 1,
         [](const std::string &c) { return In{scalar(1), scalar(1), text("a\nsystem '" + c + "'")}; },
         "text: " + kFigureText},
        {"text with a font name closing quotes", text_v, 1,
         [](const std::string &c) {
             return In{scalar(0), scalar(0), text("x"), text("FontName"), text("Sans\" ; system \"" + c + "\" ; \"")};
         },
         "text: " + kFigureText},
        {"text of two rows, which Octave joins with a line break", text_v, 1,
         [](const std::string &c) { return In{scalar(1), scalar(0), text_rows({"a", "system '" + c + "'"})}; },
         "text: " + kFigureText},
        {"legend rows are labels of their own", legend_v, 1,
         [](const std::string &) { return In{text_rows({"first", "second"}), text("location"), text("north")}; }},
        {"legend row closing quotes", legend_v, 1,
         [](const std::string &c) { return In{text_rows({"a\" ; system \"" + c + "\" ; \"", "b"})}; },
         "legend: " + kFigureText},
        {"xlabel ending in a backslash", xlabel_v, 1, [](const std::string &) { return In{text("a\\")}; },
         "xlabel: " + kFigureText},
        {"colormap naming a function", colormap_v, 1, [](const std::string &) { return In{text("keyboard")}; },
         "colormap: 'keyboard' is not a colour map"},
        {"plotyy naming system as its plot", plotyy_v, 1,
         [](const std::string &c) {
             return In{text(c), matrix({{1}}), matrix({{1, 2}}), matrix({{1, 2}}), text("system")};
         },
         "plotyy: "},
        {"imwrite to a pipe", imwrite_v, 0,
         [](const std::string &c) { return In{matrix({{0, 1}}), text("|" + c), text("png")}; }, "?"},
        {"ginput waits for no click", ginput_v, 3, [](const std::string &) { return In{scalar(1)}; }, "ginput: "},
        {"quit", quit_v, 1, [](const std::string &) { return In{}; }, "exit requested"},
    };
}

} // namespace

TEST(KernovaAttacks, TextAsDataNeverRuns)
{
    // The source of the copy attacks.
    {
        Call f = call(fopen_v, 1, {text(in_scratch("attack-source.txt")), text("w")});
        ASSERT_EQ(f.status, 0) << f.message;
        Call w = call(fprintf_v, 1, {knClone(&f.out[0]), text("data\n")});
        Call c = call(fclose_v, 1, {knClone(&f.out[0])});
    }
    // One figure with a line for the printing attacks.
    Call fig = call(figure_v, 1, {});
    Call line = call(plot_v, 1, {matrix({{1, 2, 3}})});
    ASSERT_EQ(line.status, 0) << line.message;

    g_figure = knGetR1(&fig.out[0], 1);
    std::vector<std::pair<std::string, const char *>> markers;
    int k = 0;
    for (const Attack &a : attacks()) {
        // Relative, so that the command holds no slash that would make the
        // name given a path through folders that do not exist; a shell
        // would run in the scratch folder, the process's current one.
        const std::string relative = "marker-" + std::to_string(++k);
        const std::string marker = in_scratch(relative);
        const std::string command = "touch " + relative;
        Call c = call(a.entry, a.outputs, a.inputs(command));
        markers.emplace_back(marker, a.what);
        if (a.answer.empty())
            EXPECT_EQ(c.status, 0) << a.what << ": " << c.message;
        else if (a.answer != "?")
            EXPECT_EQ(c.message.rfind(a.answer, 0), 0u) << a.what << ": " << c.message;
        if (a.made)
            EXPECT_TRUE(exists(a.made(command))) << a.what << ": no file under the name given";
    }
    // Whatever reached the figure is drawn through gnuplot and the figure
    // deleted, so that texts and callbacks that got in would run now.
    // A new figure runs a default create callback that got in.
    Call current = call(gcf_v, 1, {});
    for (kn_handle h : {fig.out[0], current.out[0]}) {
        Call drawn = call(mprint_v, 0, {knClone(&h), text(in_scratch("attacked.png"))});
        EXPECT_EQ(drawn.status, 0) << drawn.message;
    }
    Call another = call(figure_v, 1, {});
    Call close = call(figure_close_v, 1, {text("all")});
    EXPECT_EQ(close.status, 0) << close.message;
    for (const auto &[marker, what] : markers)
        EXPECT_FALSE(exists(marker)) << what << ": the command ran";
    // The engine still answers after all of it.
    Call after = call(sin_v, 1, {scalar(0)});
    EXPECT_EQ(after.status, 0) << after.message;
}

// str2num reads every form a number is written in, and nothing else.
TEST(KernovaAttacks, Str2numReadsNumbersOnly)
{
    struct Case
    {
        const char *text;
        Rows value;
    };
    const Case cases[] = {
        {"1 2 3", {{1, 2, 3}}},       {"[1 2; 3 4]", {{1, 2}, {3, 4}}}, {"1 - 2", {{-1}}},
        {"1 -2", {{1, -2}}},          {"1-2", {{-1}}},                  {"-Inf", {{-INFINITY}}},
        {"1e3, 2.5E-1", {{1000, .25}}}, {"[1,2,3]", {{1, 2, 3}}},       {"+5", {{5}}},
        {"1d2", {{100}}},             {".5", {{.5}}},                   {"1 2\n3 4", {{1, 2}, {3, 4}}},
        {"abc", {}},                  {"1 2;3", {}},                    {"1.2.3", {}},
        {"Info", {}},                 {"1 2 +", {}},                    {"2*3", {}},
        {"exit", {}},                 {"[1 2] (3)", {}},
    };
    for (const Case &c : cases) {
        Call r = call(str2num_v, 1, {text(c.text)});
        ASSERT_EQ(r.status, 0) << c.text << ": " << r.message;
        EXPECT_EQ(rows_of(r[0]), c.value) << c.text;
    }
    Call complex = call(str2num_v, 1, {text("3+4i")});
    EXPECT_EQ(knGetR1(&complex.out[0], 1), 3);
    EXPECT_EQ(knGetI1(&complex.out[0], 1), 4);
    Call nan = call(str2num_v, 1, {text("NaN")});
    EXPECT_TRUE(std::isnan(knGetR1(&nan.out[0], 1)));
}
