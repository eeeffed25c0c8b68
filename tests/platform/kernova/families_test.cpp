// Every member of the graphics, file, string, image, sound and time families
// called once, headless: each answers (no undefined function, no hang), and
// nothing reaches the host's standard output or error.
#include "families_support.h"

#include <gtest/gtest.h>

#include <cmath>

#include <functional>
#include <map>
#include <set>

using namespace kntest;

namespace {

// Values kept from earlier steps for later ones, by name.
struct Kept
{
    // Holds handles owned by this object alone: keep() puts copies in and operator() gives copies
    // out. Pass a Kept by reference, because a copied Kept would hold the same handles and both
    // destructors would destroy them.
    std::map<std::string, kn_handle> values;
    ~Kept()
    {
        // The binding is a reference, so knDestroyMatrix gets the address of the stored handle
        // itself.
        for (auto &[name, h] : values)
            knDestroyMatrix(&h);
    }
    // A copy of the value, for a call to own.
    kn_handle operator()(const std::string &name)
    {
        // at() throws std::out_of_range for a name that was not kept, where operator[] would
        // quietly add an entry. A step that asks for "contour" therefore needs the contour step to
        // have run and succeeded before it.
        kn_handle &h = values.at(name);
        return knClone(&h);
    }
    // Stores a copy of h under name; the caller still owns h and must release it. Do not pass the
    // stored handle itself, since the old value is destroyed before h is cloned.
    void keep(const std::string &name, kn_handle h)
    {
        // A second keep() under the same name replaces the first. The sweep does this with
        // "mline", so without this line the earlier copy would leak.
        if (values.count(name))
            knDestroyMatrix(&values[name]);
        values[name] = knClone(&h);
    }
};

// One row of the sweep: which entry point to call, how many outputs to ask for, how to build its
// arguments, and what answer counts as right. Trailing fields left out of a row are empty strings,
// which means "must succeed" and "keep nothing".
struct Step
{
    // Used in failure messages and to count the distinct members, so two rows with the same name
    // count once.
    const char *name;
    kn_entry_point entry;
    // The number of outputs asked for. With 0 no output is checked for a valid handle, yet the
    // result list is still expected to have one entry.
    int outputs;
    // Run just before the call rather than when the table is built, so it can use values that
    // earlier steps have kept, and so that the handles it makes are fresh ones for the call to
    // own.
    std::function<std::vector<kn_handle>(Kept &)> inputs;
    // Empty: the call must succeed; else the start of the message it gives.
    std::string refusal;
    // Output 1 is kept under this name.
    std::string keep;
};

using In = std::vector<kn_handle>;
// The argument builder for members called without arguments. It takes a Kept it does not use
// because its signature has to fit Step::inputs.
In none(Kept &)
{
    return {};
}

// Sample matrices for the surface, contour and picture steps. The rows of the first add up to 15
// (8+1+6) and those of the second to 34 (16+2+3+13); the sweep checks none of the drawn values, so
// other uneven data would serve.
const Rows kMagic3 = {{8, 1, 6}, {3, 5, 7}, {4, 9, 2}};
const Rows kMagic4 = {{16, 2, 3, 13}, {5, 11, 10, 8}, {9, 7, 6, 12}, {4, 14, 15, 1}};

// Builds the sweep's table. The order of the rows is part of the test, because the calls share one
// engine: contour comes before clabel, fopen before the other calls on "fid" and fclose after
// them, mkdir before rmdir, a picture's write before its read, and vbsave before vbload. A row
// moved or taken out can make a later one fail.
std::vector<Step> steps()
{
    // Shared by the file steps. fprintf repeats "%d %d\n" over 1 2 3 4, giving the lines "1 2" and
    // "3 4", and fwrite adds "7 8". After frewind, fgetl and fgets take the first two lines, so
    // ftell stands at byte 8 until fseek goes back to the start for fscanf. copyfile runs after
    // fclose, when the text has been written out.
    const std::string file = in_scratch("sweep.txt");
    const std::string copy = in_scratch("sweep-copy.txt");
    const std::string sub = in_scratch("sweep-folder");
    const std::string picture = in_scratch("sweep.png");
    const std::string saved = in_scratch("sweep.txt.mat");
    // The common end of two expected refusals: ginput and gtext wait for a click in a figure
    // window, so in a headless run they must answer with this message instead of hanging.
    const std::string off_screen = "the engine's figures are off screen";
    // This and the next two helpers make argument builders for one matrix, one text or one number.
    // The inner lambda captures the plain data by value: the parameter is gone once the helper
    // returns, and a captured handle would be shared by copies of the std::function, while plain
    // data yields a new handle at each run.
    auto row = [](Rows r) { return [r](Kept &) { return In{matrix(r)}; }; };
    auto txt = [](std::string s) { return [s](Kept &) { return In{text(s)}; }; };
    auto num = [](double x) { return [x](Kept &) { return In{scalar(x)}; }; };
    return {
        // figures first, so that the later members find one
        {"figure", figure_v, 1, none, "", "figure"},
        {"plot", plot_v, 1, row({{1, 2, 3}}), "", "line"},
        {"area", area_v, 1, row({{1, 2, 3}})},
        {"bar", bar_v, 1, row({{1, 2, 3}})},
        {"barh", barh_v, 1, row({{1, 2, 3}})},
        {"compass", compass_v, 1, [](Kept &) { return In{matrix({{1, 2}}), matrix({{1, -1}})}; }},
        {"errorbar", errorbar_v, 1,
         [](Kept &) { return In{matrix({{1, 2, 3}}), matrix({{1, 2, 3}}), matrix({{.1, .1, .1}})}; }},
        {"feather", feather_v, 1, [](Kept &) { return In{matrix({{1, 2}}), matrix({{1, -1}})}; }},
        {"fill", fill_v, 1, [](Kept &) { return In{matrix({{0, 1, 1}}), matrix({{0, 0, 1}}), text("r")}; }},
        {"loglog", loglog_v, 1, row({{1, 10, 100}})},
        {"pie", pie_v, 1, row({{1, 2, 3}})},
        {"plotyy", plotyy_v, 1,
         [](Kept &) {
             // Two x, y pairs over the same x, one for each vertical axis; the second curve falls
             // from 3 to 1 while the first rises.
             return In{matrix({{1, 2, 3}}), matrix({{1, 2, 3}}), matrix({{1, 2, 3}}), matrix({{3, 2, 1}})};
         }},
        {"polar", polar_v, 1, [](Kept &) { return In{matrix({{0, 1, 2}}), matrix({{1, 2, 3}})}; }},
        {"quiver", quiver_v, 1,
         [](Kept &) { return In{matrix({{1, 2}}), matrix({{1, 2}}), matrix({{1, 1}}), matrix({{1, 0}})}; }},
        {"rgbplot", rgbplot_v, 1, row({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}})},
        {"rose", rose_v, 1, row({{1, 2, 3, 1, 2}})},
        {"scatter", scatter_v, 1, [](Kept &) { return In{matrix({{1, 2, 3}}), matrix({{3, 2, 1}})}; }},
        {"semilogx", semilogx_v, 1, row({{1, 10, 100}})},
        {"semilogy", semilogy_v, 1, row({{1, 10, 100}})},
        {"spy", spy_v, 1, row({{1, 0}, {0, 1}})},
        {"stairs", stairs_v, 1, row({{1, 2, 3}})},
        {"stem", stem_v, 1, row({{1, 2, 3}})},
        // surfaces, contours and pictures
        {"bar3", bar3_v, 1, row(kMagic3)},
        {"bar3h", bar3h_v, 1, row(kMagic3)},
        {"contour", contour_v, 2, row(kMagic4), "", "contour"},
        {"clabel", clabel_v, 1, [](Kept &k) { return In{k("contour")}; }},
        {"contour3", contour3_v, 1, row(kMagic4)},
        {"contourf", contourf_v, 1, row(kMagic4)},
        {"mesh", mesh_v, 1, row(kMagic4)},
        {"meshc", meshc_v, 1, row(kMagic4)},
        {"pcolor", pcolor_v, 1, row(kMagic4)},
        {"pie3", pie3_v, 1, row({{1, 2, 3}})},
        {"plot3", plot3_v, 1, [](Kept &) { return In{matrix({{1, 2}}), matrix({{1, 2}}), matrix({{1, 2}})}; }},
        {"ribbon", ribbon_v, 1, row(kMagic3)},
        {"scatter3", scatter3_v, 1,
         [](Kept &) { return In{matrix({{1, 2}}), matrix({{1, 2}}), matrix({{1, 2}})}; }},
        {"surf", surf_v, 1, row(kMagic4)},
        {"shading", shading_v, 1, txt("flat")},
        {"surface", surface_v, 1, row(kMagic4)},
        {"surfc", surfc_v, 1, row(kMagic4)},
        {"surfl", surfl_v, 1, row(kMagic4)},
        {"image", image_v, 1, row(kMagic3)},
        {"getimage", getimage_v, 4, none},
        {"imagesc", imagesc_v, 1, row(kMagic3)},
        {"imshow", imshow_v, 1, row({{0, .5}, {1, .25}})},
        {"subimage", subimage_v, 1, row({{0, .5}, {1, .25}})},
        {"truesize", truesize_v, 1, row({{50, 60}})},
        // axes and annotation
        {"axes", axes_v, 1, none},
        {"axesposition", axesposition_v, 0, row({{.1, .1, .8, .8}})},
        {"axis", axis_v, 1, row({{0, 1, 0, 1}})},
        {"box", box_v, 1, txt("on")},
        {"caxis", caxis_v, 1, row({{0, 1}})},
        {"colorbar", colorbar_v, 1, none},
        {"cla", cla_v, 1, none},
        {"mline", mline_v, 1, [](Kept &) { return In{matrix({{0, 1}}), matrix({{0, 1}})}; }, "", "mline"},
        {"datetick", datetick_v, 0, txt("x")},
        {"gca", gca_v, 1, none},
        {"grid", grid_v, 1, txt("on")},
        {"legend", legend_v, 1, txt("a line")},
        {"subplot", subplot_v, 1, [](Kept &) { return In{scalar(2), scalar(1), scalar(1)}; }},
        {"text", text_v, 1, [](Kept &) { return In{scalar(.5), scalar(.5), text("a note")}; }},
        {"title", title_v, 1, txt("A title")},
        {"vbaxes", vbaxes_v, 1, none},
        {"view", view_v, 1, num(3)},
        {"xlabel", xlabel_v, 1, txt("x")},
        {"ylabel", ylabel_v, 1, txt("y")},
        {"zlabel", zlabel_v, 1, txt("z")},
        // figure, window and interaction
        {"capture", capture_v, 2, none},
        {"getframe", getframe_v, 1, none},
        {"mprint", mprint_v, 0, txt(picture)},
        {"clf", clf_v, 1, none},
        {"clg", clg_v, 1, none},
        {"colordef", colordef_v, 1, txt("white")},
        {"drawnow", drawnow_v, 1, none},
        {"findfigs", findfigs_v, 0, none},
        {"gcbf", gcbf_v, 1, none},
        {"gcbo", gcbo_v, 2, none},
        {"gcf", gcf_v, 1, none},
        {"ginput", ginput_v, 3, none, "ginput: " + off_screen},
        {"gtext", gtext_v, 1, txt("a note"), "gtext: " + off_screen},
        {"hold", hold_v, 1, txt("on")},
        {"ishold", ishold_v, 1, none},
        {"newplot", newplot_v, 1, none},
        {"popupstr", popupstr_v, 1, [](Kept &k) { return In{k("figure")}; }, "popupstr: H must be a pop-up menu"},
        {"refresh", refresh_v, 1, none},
        {"rotate3d", rotate3d_v, 1, txt("off")},
        {"shg", shg_v, 1, none},
        {"vbrefresh", vbrefresh_v, 0, none},
        {"whitebg", whitebg_v, 1, none},
        {"zoom", zoom_v, 1, txt("off")},
        // graphics objects and colour maps
        {"autumn", autumn_v, 1, num(4)},
        {"bone", bone_v, 1, num(4)},
        {"brighten", brighten_v, 1, num(.5)},
        {"colormap", colormap_v, 1, txt("jet")},
        {"contrast", contrast_v, 1, row(kMagic3)},
        {"cool", cool_v, 1, num(4)},
        {"copper", copper_v, 1, num(4)},
        {"findall", findall_v, 1, num(0)},
        {"findobj", findobj_v, 1, none},
        {"flag", flag_v, 1, num(4)},
        {"gco", gco_v, 1, none},
        {"gray", gray_v, 1, num(4)},
        {"grey", grey_v, 1, num(4)},
        {"hot", hot_v, 1, num(4)},
        {"hsv", hsv_v, 1, num(4)},
        {"ishandle", ishandle_v, 1, [](Kept &k) { return In{k("figure")}; }},
        {"jet", jet_v, 1, num(4)},
        {"lines", lines_v, 1, num(4)},
        {"mget", mget_v, 1, [](Kept &k) { return In{k("figure"), text("type")}; }},
        {"mset", mset_v, 1, [](Kept &k) { return In{k("figure"), text("name"), text("sweep")}; }},
        {"patch", patch_v, 1, [](Kept &) { return In{matrix({{0, 1, 1}}), matrix({{0, 0, 1}}), text("r")}; }},
        {"pink", pink_v, 1, num(4)},
        {"prism", prism_v, 1, num(4)},
        {"spring", spring_v, 1, num(4)},
        {"summer", summer_v, 1, num(4)},
        {"white", white_v, 1, num(4)},
        {"winter", winter_v, 1, num(4)},
        {"mline", mline_v, 1, [](Kept &) { return In{matrix({{0, 1}}), matrix({{1, 0}})}; }, "", "mline"},
        {"deleteobj", deleteobj_v, 1, [](Kept &k) { return In{k("mline")}; }},
        {"figure_close", figure_close_v, 1, [](Kept &k) { return In{k("figure")}; }},
        // files
        {"chdir", chdir_v, 1, txt(scratch())},
        {"pwd", pwd_v, 1, none},
        {"fopen", fopen_v, 1, [file](Kept &) { return In{text(file), text("w+")}; }, "", "fid"},
        {"fprintf", fprintf_v, 1, [](Kept &k) { return In{k("fid"), text("%d %d\n"), matrix({{1, 2, 3, 4}})}; }},
        {"fwrite", fwrite_v, 1, [](Kept &k) { return In{k("fid"), text("7 8\n")}; }},
        {"fflush", fflush_v, 1, [](Kept &k) { return In{k("fid")}; }},
        {"frewind", frewind_v, 1, [](Kept &k) { return In{k("fid")}; }},
        {"fgetl", fgetl_v, 1, [](Kept &k) { return In{k("fid")}; }},
        {"fgets", fgets_v, 1, [](Kept &k) { return In{k("fid")}; }},
        {"ftell", ftell_v, 1, [](Kept &k) { return In{k("fid")}; }},
        {"fseek", fseek_v, 1, [](Kept &k) { return In{k("fid"), scalar(0), text("bof")}; }},
        {"fscanf", fscanf_v, 2, [](Kept &k) { return In{k("fid"), text("%d")}; }},
        {"feof", feof_v, 1, [](Kept &k) { return In{k("fid")}; }},
        {"ferror", ferror_v, 2, [](Kept &k) { return In{k("fid")}; }},
        {"fread", fread_v, 2, [](Kept &k) { return In{k("fid")}; }},
        {"fclose", fclose_v, 1, [](Kept &k) { return In{k("fid")}; }},
        {"copyfile", copyfile_v, 1, [file, copy](Kept &) { return In{text(file), text(copy)}; }},
        {"deleteM", deleteM_v, 1, txt(copy)},
        {"filesep", filesep_v, 1, none},
        {"fullfile", fullfile_v, 1, [](Kept &) { return In{text("a"), text("b")}; }},
        {"mkdir", mkdir_v, 1, txt(sub)},
        {"rmdir", rmdir_v, 1, txt(sub)},
        {"printf", printf_v, 1, [](Kept &) { return In{text("%d\n"), scalar(5)}; }},
        {"sprintf", sprintf_v, 1, [](Kept &) { return In{text("%d"), scalar(5)}; }},
        {"sscanf", sscanf_v, 1, [](Kept &) { return In{text("3 4"), text("%d")}; }},
        {"tempname", tempname_v, 1, none},
        // strings
        {"base2dec", base2dec_v, 1, [](Kept &) { return In{text("11"), scalar(3)}; }},
        {"bin2dec", bin2dec_v, 1, txt("101")},
        {"blanks", blanks_v, 1, num(3)},
        {"deblank", deblank_v, 1, txt("a  ")},
        {"dec2base", dec2base_v, 1, [](Kept &) { return In{scalar(10), scalar(3)}; }},
        {"dec2bin", dec2bin_v, 1, num(5)},
        {"findstr", findstr_v, 1, [](Kept &) { return In{text("abcb"), text("b")}; }},
        {"hex2num", hex2num_v, 1, txt("4005bf0a8b145769")},
        {"int2str", int2str_v, 1, num(2.7)},
        {"isletter", isletter_v, 1, txt("a1")},
        {"islower", islower_v, 1, txt("aB")},
        {"isspace", isspace_v, 1, txt("a b")},
        {"isupper", isupper_v, 1, txt("aB")},
        {"lower", lower_v, 1, txt("AB")},
        {"mat2str", mat2str_v, 1, row({{1, 2}})},
        {"mchar", mchar_v, 1, num(65)},
        {"num2str", num2str_v, 2, num(3.5)},
        {"setstr", setstr_v, 1, num(65)},
        {"str2double", str2double_v, 1, txt("2.5")},
        {"str2mat", str2mat_v, 1, [](Kept &) { return In{text("a"), text("bc")}; }},
        {"str2num", str2num_v, 1, txt("1 2")},
        {"strcat", strcat_v, 1, [](Kept &) { return In{text("a"), text("b")}; }},
        {"strcmp", strcmp_v, 1, [](Kept &) { return In{text("a"), text("a")}; }},
        {"strcmpi", strcmpi_v, 1, [](Kept &) { return In{text("a"), text("A")}; }},
        {"strjust", strjust_v, 1, [](Kept &) { return In{text(" a"), text("left")}; }},
        {"strmatch", strmatch_v, 1, [](Kept &) { return In{text("a"), text("abc")}; }},
        {"strncmp", strncmp_v, 1, [](Kept &) { return In{text("ab"), text("ac"), scalar(1)}; }},
        {"strncmpi", strncmpi_v, 1, [](Kept &) { return In{text("ab"), text("AC"), scalar(1)}; }},
        {"strrep", strrep_v, 1, [](Kept &) { return In{text("abc"), text("b"), text("x")}; }},
        {"strtok", strtok_v, 2, txt("a b")},
        {"strvcat", strvcat_v, 1, [](Kept &) { return In{text("a"), text("bc")}; }},
        {"upper", upper_v, 1, txt("ab")},
        // pictures, sound and workspace
        {"bmpwrite", bmpwrite_v, 0, [](Kept &) { return In{matrix({{1, 2}}), matrix({{0, 0, 0}, {1, 1, 1}}), text("s.bmp")}; }},
        {"bmpread", bmpread_v, 2, txt("s.bmp")},
        {"gifwrite", gifwrite_v, 0, [](Kept &) { return In{matrix({{1, 2}}), matrix({{0, 0, 0}, {1, 1, 1}}), text("s.gif")}; }},
        {"gifread", gifread_v, 2, txt("s.gif")},
        {"pcxwrite", pcxwrite_v, 0, [](Kept &) { return In{matrix({{1, 2}}), matrix({{0, 0, 0}, {1, 1, 1}}), text("s.pcx")}; }},
        {"pcxread", pcxread_v, 2, txt("s.pcx")},
        {"tiffwrite", tiffwrite_v, 0, [](Kept &) { return In{matrix({{1, 2}}), matrix({{0, 0, 0}, {1, 1, 1}}), text("s.tif")}; }},
        {"tiffread", tiffread_v, 2, txt("s.tif")},
        {"imwrite", imwrite_v, 0, [](Kept &) { return In{matrix({{0, 1}}), text("s.png")}; }},
        {"imread", imread_v, 2, txt("s.png")},
        {"im2double", im2double_v, 1, row({{0, 1}})},
        {"wavwrite", wavwrite_v, 1, [](Kept &) { return In{matrix({{0, .5, -.5}}), text("s.wav")}; }},
        {"wavread", wavread_v, 3, txt("s.wav")},
        {"vbsave", vbsave_v, 0, [saved](Kept &) { return In{text(saved), matrix({{1, 2}})}; }},
        {"vbload", vbload_v, 1, txt(saved)},
        {"get_whos_line", get_whos_line_v, 1, row({{1, 2}})},
        // The engine's workspace holds no variables: its calls assign none.
        {"openvar", openvar_v, 0, txt("x"), "openvar: 'x' is not a variable"},
        // time and environment
        {"clc", clc_v, 1, none},
        {"home", home_v, 1, none},
        {"computer", computer_v, 2, none},
        {"datenum", datenum_v, 1, [](Kept &) { return In{scalar(2000), scalar(1), scalar(1)}; }},
        {"datevec", datevec_v, 1, num(730486)},
        {"eomday", eomday_v, 1, [](Kept &) { return In{scalar(2000), scalar(2)}; }},
        {"etime", etime_v, 1, [](Kept &) { return In{matrix({{2000, 1, 1, 0, 0, 0}}), matrix({{2000, 1, 1, 0, 0, 1}})}; }},
        {"helpwin", helpwin_v, 0, txt("sin")},
        {"lasterr", lasterr_v, 1, none},
        {"mclock", mclock_v, 1, none},
        {"now", now_v, 1, none},
        {"weekday", weekday_v, 2, num(730486)},
        {"quit", quit_v, 1, none, "exit requested"},
    };
}

// What one call gave, set aside until the host's streams are back. A failed EXPECT prints to
// standard output, so checking during the capture would send the failure report into the captured
// text.
struct Outcome
{
    std::string name;
    int outputs;
    std::int32_t status;
    std::string message;
    std::string refusal;
    // Owned by hand: an Outcome has no destructor, and the loop that checks the outcomes destroys
    // these handles.
    std::vector<kn_handle> out;
};

} // namespace

// Works in two passes: first all steps are called under one capture and their results stored, then
// the results are checked with the streams restored.
TEST(KernovaFamilies, EveryMemberAnswersHeadlessAndQuietly)
{
    const std::vector<Step> all = steps();
    // Lives outside the capture block and through the whole run of steps, since a value kept by
    // one step may be used many steps later, as "figure" is by figure_close.
    Kept kept;
    std::vector<Outcome> outcomes;
    std::string host;
    {
        // The inner block bounds the capture. Should a step throw, the destructor still puts the
        // streams back, so the test's failure can be seen.
        HostOutput capture;
        for (const Step &s : all) {
            // The inputs are built first, from the values kept so far, and then handed over to the
            // call.
            Call c = call(s.entry, s.outputs, s.inputs(kept));
            // A failed call has no output worth keeping. keep() clones c[0], so the original can
            // still go to the outcome below.
            if (!s.keep.empty() && c.status == 0)
                kept.keep(s.keep, c[0]);
            // The status and message are recorded for failed calls too, so one failing member does
            // not stop the sweep and is reported by name afterwards.
            outcomes.push_back({s.name, s.outputs, c.status, c.message, s.refusal, c.out});
            // The handles now belong to the outcome just stored. With the list emptied, c no
            // longer holds them when it goes out of scope at the end of this turn.
            c.out.clear();
        }
        // Called by hand because the destructor would throw the text away. The destructor's own
        // call to finish() then returns at once, as the file is already closed.
        host = capture.finish();
    }
    // Covers the whole sweep at once, including printf, clc and home, whose usual work is to write
    // to a terminal. It tells that something leaked, with the text, but not which step wrote it.
    EXPECT_EQ(host, "") << "the engine wrote to the host's standard output or error";

    std::set<std::string> names;
    for (Outcome &o : outcomes) {
        // A set, so that mline, which the table calls twice, is counted once.
        names.insert(o.name);
        if (o.refusal.empty()) {
            EXPECT_EQ(o.status, 0) << o.name << ": " << o.message;
            // Runs up to the number asked for, not to the size of the list: a step with 0 outputs
            // has one entry there which need not be a valid handle.
            for (int k = 0; k < o.outputs; ++k)
                EXPECT_TRUE(knIsHandle(&o.out[k])) << o.name << " output " << k + 1;
        } else {
            // rfind with position 0 can match at the very start alone, so this is a "starts with"
            // test. A call that wrongly succeeds with an empty message gives npos and fails here,
            // which is why the status is not looked at separately.
            EXPECT_EQ(o.message.rfind(o.refusal, 0), 0u) << o.name << ": " << o.message;
        }
        // The list has one entry per output asked for and never fewer than one: contour asks for 2
        // and gets 2, mprint asks for 0 and gets 1.
        EXPECT_EQ(o.out.size(), static_cast<std::size_t>(std::max(o.outputs, 1))) << o.name;
        // Comes after the checks above, which still read these handles. Refused steps pass through
        // here as well, so their entries are released too.
        for (kn_handle h : o.out)
            knDestroyMatrix(&h);
    }
    // The table has 207 rows and mline takes two of them, leaving 206 names. Change this number
    // together with the table; it catches a row dropped by accident or a name pasted twice.
    EXPECT_EQ(names.size(), 206u);
}

// The engine's own m-files come ahead of Octave's: Octave's str2num would
// evaluate "2*3" to 6, the engine's reads numbers only.
TEST(KernovaFamilies, OwnFunctionsStandInForOctaves)
{
    // A text that is no number is not an error: the status stays 0 and the answer is an empty 0 by
    // 0 matrix. Evaluating the text would give 1 by 1 instead.
    Call product = call(str2num_v, 1, {text("2*3")});
    ASSERT_EQ(product.status, 0) << product.message;
    EXPECT_EQ(dims_of(product[0]), (std::vector<int>{0, 0}));
    // bmpread exists only among the engine's own functions.
    Call missing = call(bmpread_v, 2, {text(in_scratch("no-such.bmp"))});
    // The file does not exist, so the call has to fail, but for that reason. The word "undefined"
    // in the message would mean that the function itself was not found.
    EXPECT_GT(missing.status, 0);
    EXPECT_EQ(missing.message.find("undefined"), std::string::npos) << missing.message;
    // Octave's bessel only points to besselj and the like; the engine's is
    // J_alpha(x): J_0(1) = 0.7651976866 (Abramowitz and Stegun, table 9.1).
    Call j = call(bessel_v, 1, {scalar(0), scalar(1)});
    ASSERT_EQ(j.status, 0) << j.message;
    // The order comes first in the call and x second. The reference value is rounded to ten
    // decimals, so it may be off by 5e-11, well within the tolerance of 1e-9.
    EXPECT_NEAR(rows_of(j[0]).at(0).at(0), 0.7651976866, 1e-9);
}

// colormap sets and gives the figure's map: one given as numbers as it
// stands, one given by name, in any letter case, as that map's own function
// makes it for the figure's number of colours.
TEST(KernovaFamilies, ColourMapsAsNumbersOrByName)
{
    // Three colours with parts of 0, 0.5 and 1, which a double holds exactly, so the maps can be
    // compared with == and no tolerance.
    const Rows mine{{0, 0, 0.5}, {1, 0.5, 0}, {1, 1, 1}};
    Call set = call(colormap_v, 1, {matrix(mine)});
    ASSERT_EQ(set.status, 0) << set.message;
    EXPECT_EQ(rows_of(set[0]), mine);
    // A call without arguments reads the map. This shows that the map was stored in the figure and
    // not merely echoed by the call that set it.
    Call now = call(colormap_v, 1, {});
    ASSERT_EQ(now.status, 0) << now.message;
    EXPECT_EQ(rows_of(now[0]), mine);

    // Mixed case on purpose. No number of colours is given, so the map has to take it from the
    // three-row map set above.
    Call named = call(colormap_v, 1, {text("HoT")});
    ASSERT_EQ(named.status, 0) << named.message;
    const Rows got = rows_of(named[0]);
    // Asks the map's own function for as many rows as were received, so that the two can be
    // compared row by row.
    Call hot = call(hot_v, 1, {scalar(static_cast<double>(got.size()))});
    ASSERT_EQ(hot.status, 0) << hot.message;
    EXPECT_EQ(got, rows_of(hot[0]));
    // Needed besides the comparison above, which would hold for any length because hot was asked
    // for got.size() rows. This one pins the length to the 3 rows of the earlier map.
    EXPECT_EQ(got.size(), mine.size());
}

// Each string member reaches the Octave function of its meaning: the text
// each gives for a known input.
TEST(KernovaFamilies, StringMembersGiveTheirTexts)
{
    struct Case
    {
        const char *what;
        kn_entry_point entry;
        // Makers of arguments instead of handles, so that a handle comes into being right before
        // the call that takes it over. An empty list means a call without arguments, as for
        // filesep.
        std::vector<std::function<kn_handle()>> in;
        std::string text;
    };
    // t and n wrap a text or a number in a maker. The value is captured by copy because it must
    // outlive the helper's own parameter.
    auto t = [](std::string s) { return [s] { return text(s); }; };
    auto n = [](double x) { return [x] { return scalar(x); }; };
    // Where the result is calculated: 5 is 101 in binary, 10 is 101 in base 3 (9 + 0 + 1), and 2.7
    // is rounded to 3, not cut to 2. The strjust case moves the two trailing blanks to the front
    // and keeps the width of 3.
    const Case cases[] = {
        {"dec2bin", dec2bin_v, {n(5)}, "101"},
        {"dec2base", dec2base_v, {n(10), n(3)}, "101"},
        {"int2str", int2str_v, {n(2.7)}, "3"},
        {"num2str", num2str_v, {n(3.5)}, "3.5"},
        {"mat2str", mat2str_v, {[] { return matrix({{1, 2}}); }}, "[1 2]"},
        {"mchar", mchar_v, {n(65)}, "A"},
        {"setstr", setstr_v, {n(66)}, "B"},
        {"blanks", blanks_v, {n(3)}, "   "},
        {"deblank", deblank_v, {t("ab  ")}, "ab"},
        {"lower", lower_v, {t("AbC")}, "abc"},
        {"upper", upper_v, {t("AbC")}, "ABC"},
        {"strcat", strcat_v, {t("ab"), t("cd")}, "abcd"},
        {"strrep", strrep_v, {t("a-b-c"), t("-"), t("+")}, "a+b+c"},
        {"strjust", strjust_v, {t("a  "), t("right")}, "  a"},
        {"strtok", strtok_v, {t("one two")}, "one"},
        {"sprintf", sprintf_v, {t("%d-%s"), n(7), t("x")}, "7-x"},
        {"fullfile", fullfile_v, {t("a"), t("b")}, "a/b"},
        {"filesep", filesep_v, {}, "/"},
    };
    for (const Case &c : cases) {
        std::vector<kn_handle> in;
        for (const auto &make : c.in)
            in.push_back(make());
        // Two outputs are asked for in all cases, although the sweep asks for just one from
        // members such as upper; the status must still be 0. The first output alone is compared.
        Call r = call(c.entry, 2, std::move(in));
        ASSERT_EQ(r.status, 0) << c.what << ": " << r.message;
        EXPECT_EQ(string_of(r[0]), c.text) << c.what;
    }
    // The second output of strtok is what follows the first word, with the separating blank still
    // in front.
    Call rest = call(strtok_v, 2, {text("one two")});
    EXPECT_EQ(string_of(rest[1]), " two");
    // The rows of a character matrix have equal length, so "a" is padded to the width of "bcd",
    // which makes 2 rows by 3 columns.
    Call rows = call(str2mat_v, 1, {text("a"), text("bcd")});
    EXPECT_EQ(dims_of(rows[0]), (std::vector<int>{2, 3}));
    // 101 in binary is 4 + 0 + 1 = 5. The elements are counted from 1.
    Call number = call(bin2dec_v, 1, {text("101")});
    EXPECT_EQ(knGetR1(&number.out[0], 1), 5);
    // The text holds the bits of an IEEE double: sign 0, exponent 0x3fe = 1022, fraction 0. That
    // is 2 to the power 1022 - 1023, or 0.5.
    Call half = call(hex2num_v, 1, {text("3fe0000000000000")});
    EXPECT_EQ(knGetR1(&half.out[0], 1), 0.5);
    // The numbers read come back as a column, 2 rows by 1, not as a row.
    Call read = call(sscanf_v, 1, {text("3 4"), text("%d")});
    EXPECT_EQ(rows_of(read[0]), (Rows{{3}, {4}}));
}

// Octave's own standard output and error (file ids 1 and 2) are the
// engine's, not the host's.
TEST(KernovaFamilies, WritingToOctavesStandardStreamsStaysInside)
{
    std::string host;
    // Start at -1 so that the checks below cannot pass unless the calls have set them. They are
    // declared outside the block because the checks must wait until the streams are restored.
    std::int32_t out = -1, err = -1;
    {
        HostOutput capture;
        Call o = call(fprintf_v, 1, {scalar(1), text("to standard output\n")});
        Call e = call(fprintf_v, 1, {scalar(2), text("to standard error\n")});
        out = o.status;
        err = e.status;
        // Taken after both calls, so one text holds whatever either of them let through to
        // descriptor 1 or 2.
        host = capture.finish();
    }
    EXPECT_EQ(out, 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(host, "");
}

// str2num reads every form a number is written in, and nothing else.
TEST(KernovaStrings, Str2numReadsNumbersOnly)
{
    struct Case
    {
        const char *text;
        // No rows at all stands for a text that is refused as a whole.
        Rows value;
    };
    // Blanks decide what a minus means: "1 - 2" and "1-2" are one number, -1, while "1 -2" is the
    // two numbers 1 and -2. A semicolon or a line break starts a new row, and rows of unequal
    // length, as in "1 2;3", give nothing. One bad part spoils the whole text: "1 2 +" does not
    // yield 1 2, and "Info" is not read as Inf.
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
        // Exact comparison suits these values, infinity included. NaN is tested apart below
        // because it is not equal to itself.
        EXPECT_EQ(rows_of(r[0]), c.value) << c.text;
    }
    // One element with both parts: knGetR1 reads the real part, 3, and knGetI1 the imaginary part,
    // 4.
    Call complex = call(str2num_v, 1, {text("3+4i")});
    EXPECT_EQ(knGetR1(&complex.out[0], 1), 3);
    EXPECT_EQ(knGetI1(&complex.out[0], 1), 4);
    Call nan = call(str2num_v, 1, {text("NaN")});
    EXPECT_TRUE(std::isnan(knGetR1(&nan.out[0], 1)));
}
