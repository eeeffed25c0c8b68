// Pictures, sound and saved values written and read back; pictures of
// figures with the size asked for; dates and clocks against the C library.
#include "families_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>

#include <zlib.h>

using namespace kntest;

namespace {

// An indexed picture of 6 rows and 8 columns over a map of 4 colours that
// 8-bit palettes hold exactly (0.2 and 0.6 are 51 and 153 of 255).
const Rows kIndexed = [] {
    // Counting from 1, row 1 of the result runs 1 3 1 3 and row 2 runs 2 4 2 4, so every colour of
    // the map is used and neighbouring rows differ. A reader that swapped rows with columns or
    // shifted the indices by one would not give this picture back.
    Rows r(6, std::vector<double>(8));
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 8; ++j)
            r[i][j] = 1 + (i + 2 * j) % 4;
    return r;
}();
// The tests compare these values with plain equality, which holds only for multiples of 1/255:
// 0.5, say, would come back as 127/255 or 128/255. The four colours also differ from each other,
// so a reordered map shows.
const Rows kMap = {{0.2, 0.2, 0.2}, {1, 0.6, 0.2}, {0.2, 1, 0.6}, {0.6, 0.2, 1}};

// Takes the handle by value, so an expression such as r[0] can be passed straight in, while
// knGetR3 gets the address it needs. Indices count from 1.
double element(kn_handle h, int i, int j, int k)
{
    return knGetR3(&h, i, j, k);
}

// Days from 0000-01-00 to the civil date, as datenum counts them: the days
// since 1970-01-01 (the civil-from-days algorithm) plus 719529, the datenum
// of 1970-01-01.
double datenum_of(int y, int m, int d)
{
    // January and February count as the end of the year before, which puts the leap day last in
    // its year. For 2000-01-01, y becomes 1999.
    y -= m <= 2;
    // The subtraction of 399 turns C++'s division towards zero into a floor for negative years: -1
    // gives era -1, not 0.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // The day within a year that starts on 1 March, which is day 0; 1 January is (153 * 10 + 2) /
    // 5 + 1 - 1 = 306.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    // Day within the 400-year era. For 2000-01-01, yoe is 399, so 145635 + 99 - 3 + 306 = 146037.
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 2000-01-01 the era is 4: 584388 + 146037 - 719468 is 10957 days since 1970, and adding
    // 719529 gives 730486, the whole part of the number the datevec check uses.
    return era * 146097.0 + doe - 719468 + 719529;
}

// A file's bytes, through zlib's own reader where it was written compressed
// (which also checks that it holds one whole compressed stream).
std::string unpacked(const std::string &path, bool compressed)
{
    // Both branches read in binary mode, so the bytes are compared as they lie on disk.
    if (!compressed) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::ifstream raw(path, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string packed((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
    z_stream z{};
    // Adding 16 to the window bits makes zlib accept the gzip wrapping only; a bare zlib stream or
    // plain text fails in inflate.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        return "no inflater";
    // The output room is fixed. Contents that unpack to more than 4096 bytes would be reported as
    // not whole, so a case with longer contents needs a larger buffer here.
    std::string out(4096, '\0');
    // zlib declares next_in without const but does not write through it, so the cast leaves packed
    // unchanged.
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    // Z_FINISH asks for the whole stream in one call, which works because all input and all the
    // output room are given at once.
    const int r = inflate(&z, Z_FINISH);
    // Cut to what was really produced, also after an error, so that the failure text below shows
    // how far the stream could be read.
    out.resize(z.total_out);
    // Input left over counts as a failure too: a second gzip stream, or stray bytes after the
    // first, leaves avail_in above 0.
    const bool whole = r == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    // A failure is returned as text rather than raised, so the caller's comparison with the
    // expected bytes fails and prints the reason.
    return whole ? out : "not one whole compressed stream: " + out;
}

} // namespace

// Each format stores indices and palette without loss, so the picture must come back equal, not
// merely close.
TEST(KernovaPictures, IndexedFormatsRoundTripWithTheirMaps)
{
    struct Format
    {
        const char *ext;
        kn_entry_point write;
        kn_entry_point read;
    };
    // Each writer is paired with the reader of the same format; a new format needs only a row
    // here, as long as its functions take and return the same values in the same order.
    const Format formats[] = {
        {"bmp", bmpwrite_v, bmpread_v},
        {"gif", gifwrite_v, gifread_v},
        {"pcx", pcxwrite_v, pcxread_v},
        {"tif", tiffwrite_v, tiffread_v},
    };
    for (const Format &f : formats) {
        const std::string file = in_scratch(std::string("indexed.") + f.ext);
        // The arguments are picture, map, file name, and no output is asked for.
        Call w = call(f.write, 0, {matrix(kIndexed), matrix(kMap), text(file)});
        ASSERT_EQ(w.status, 0) << f.ext << ": " << w.message;
        // Two outputs are asked for: the indices first, then the map.
        Call r = call(f.read, 2, {text(file)});
        ASSERT_EQ(r.status, 0) << f.ext << ": " << r.message;
        EXPECT_EQ(rows_of(r[0]), kIndexed) << f.ext;
        // A palette may be padded with unused colours; the used ones match.
        Rows map = rows_of(r[1]);
        // Must stop the test when it fails: resize on a shorter map would add empty rows and hide
        // the real length.
        ASSERT_GE(map.size(), kMap.size()) << f.ext;
        map.resize(kMap.size());
        EXPECT_EQ(map, kMap) << f.ext;
    }
}

// Writes one truecolour picture in a lossless and a lossy format and reads both through the same
// entry points; only the tolerance differs.
TEST(KernovaPictures, TruecolourPngExactJpegClose)
{
    // Two flat halves: red on the left, blue on the right, 16 x 16.
    kn_handle rgb = knCreateDoubleMatrix(1, 1, 0);
    // The array comes from the engine's zeros because knCreateDoubleMatrix takes only rows and
    // columns, and the picture needs a third dimension for its colours.
    Call made = call(zeros_v, 1, {scalar(16), scalar(16), scalar(3)});
    ASSERT_EQ(made.status, 0) << made.message;
    rgb = knClone(&made.out[0]);
    // Plane 1 is red and plane 3 blue. Columns 1 to 8 get red, 9 to 16 blue, and the other
    // elements stay 0 from zeros.
    for (int i = 1; i <= 16; ++i)
        for (int j = 1; j <= 16; ++j)
            knSetR3(&rgb, i, j, j <= 8 ? 1 : 3, 1.0);
    for (const char *ext : {"png", "jpg"}) {
        const std::string file = in_scratch(std::string("colour.") + ext);
        // No format is passed, so the extension in the file name is the only thing that tells
        // imwrite which one is meant. A clone is handed over and rgb is kept for the next round.
        Call w = call(imwrite_v, 0, {knClone(&rgb), text(file)});
        ASSERT_EQ(w.status, 0) << ext << ": " << w.message;
        Call r = call(imread_v, 2, {text(file)});
        ASSERT_EQ(r.status, 0) << ext << ": " << r.message;
        ASSERT_EQ(dims_of(r[0]), (std::vector<int>{16, 16, 3})) << ext;
        // Full scale is 255 for 8-bit files, 65535 for 16-bit ones.
        const double full = element(r[0], 1, 1, 1) > 255 ? 65535 : 255;
        // A tolerance of 0 makes EXPECT_NEAR demand equality for PNG. JPEG may be off by 12 steps
        // of 255, about 0.047.
        const double tolerance = std::string(ext) == "png" ? 0 : 12.0 / 255;
        // Samples rows 1, 6, 11 and 16. Columns 8 and 9, where the colours meet and lossy coding
        // may blend them, are left out.
        for (int i = 1; i <= 16; i += 5)
            for (int j : {2, 7, 10, 15}) {
                EXPECT_NEAR(element(r[0], i, j, 1) / full, j <= 8 ? 1 : 0, tolerance) << ext << " " << i << "," << j;
                EXPECT_NEAR(element(r[0], i, j, 3) / full, j <= 8 ? 0 : 1, tolerance) << ext << " " << i << "," << j;
                EXPECT_NEAR(element(r[0], i, j, 2) / full, 0, tolerance) << ext;
            }
    }
    knDestroyMatrix(&rgb);
}

// One figure of known size is captured, framed and printed. The figure must stay open until the
// last print, as each call refers to it by its handle.
TEST(KernovaPictures, FiguresPrintAndCaptureAtTheirSize)
{
    // The position holds left, bottom, width and height, while pictures are sized rows by columns:
    // 320 wide and 240 high must come back as 240 by 320.
    Call fig = call(figure_v, 1, {text("position"), matrix({{50, 50, 320, 240}})});
    ASSERT_EQ(fig.status, 0) << fig.message;
    Call line = call(plot_v, 1, {matrix({{1, 3, 2}})});
    ASSERT_EQ(line.status, 0) << line.message;

    Call captured = call(capture_v, 2, {knClone(&fig.out[0])});
    ASSERT_EQ(captured.status, 0) << captured.message;
    EXPECT_EQ(dims_of(captured[0]), (std::vector<int>{240, 320}));
    // Three columns, one each for red, green and blue.
    EXPECT_EQ(knGetN(&captured.out[1]), 3);
    // The background is white: some colour of the map is (1, 1, 1).
    const Rows map = rows_of(captured[1]);
    // Compares whole rows exactly, so a nearly white entry such as 254/255 would not count.
    EXPECT_NE(std::find(map.begin(), map.end(), std::vector<double>{1, 1, 1}), map.end());

    // Unlike capture, which answers with indices and a map, getframe answers in full colour, hence
    // the third dimension of 3.
    Call frame = call(getframe_v, 1, {knClone(&fig.out[0])});
    ASSERT_EQ(frame.status, 0) << frame.message;
    EXPECT_EQ(dims_of(frame[0]), (std::vector<int>{240, 320, 3}));

    for (const char *ext : {"png", "jpg", "bmp", "tif", "gif"}) {
        const std::string file = in_scratch(std::string("printed.") + ext);
        // The option gives width before height, so the file must have 150 rows and 200 columns
        // whatever the size of the figure, here 320 by 240.
        Call p = call(mprint_v, 0, {knClone(&fig.out[0]), text(file), text("-S200,150")});
        ASSERT_EQ(p.status, 0) << ext << ": " << p.message;
        Call back = call(imread_v, 2, {text(file)});
        ASSERT_EQ(back.status, 0) << ext << ": " << back.message;
        // Only rows and columns are compared, because a picture read as indices has no third
        // dimension while a truecolour one has.
        EXPECT_EQ(dims_of(back[0])[0], 150) << ext;
        EXPECT_EQ(dims_of(back[0])[1], 200) << ext;
    }
    // The PDF is checked only for a successful call and a file on disk; it is not read back as a
    // picture.
    Call pdf = call(mprint_v, 0, {knClone(&fig.out[0]), text(in_scratch("printed.pdf"))});
    EXPECT_EQ(pdf.status, 0) << pdf.message;
    EXPECT_TRUE(exists(in_scratch("printed.pdf")));
    Call none = call(mprint_v, 0, {knClone(&fig.out[0])});
    // rfind with position 0 can match only at the start, so this tests for a prefix and lets the
    // message go on after it.
    EXPECT_EQ(none.message.rfind("mprint: give the name of the picture file", 0), 0u) << none.message;
    Call close = call(figure_close_v, 1, {knClone(&fig.out[0])});
}

TEST(KernovaSound, SixteenBitWavWithinOneStep)
{
    const int n = 400;
    kn_handle y = knCreateDoubleMatrix(n, 1, 0);
    // The amplitude of 0.8 stays inside the -1 to 1 range of wav samples, so no sample is clipped
    // and the error is rounding alone.
    for (int k = 1; k <= n; ++k)
        knSetR1(&y, k, 0.8 * std::sin(k * 0.05));
    const std::string file = in_scratch("tone.wav");
    // The order is samples, rate, bits per sample, file name.
    Call w = call(wavwrite_v, 1, {knClone(&y), scalar(8000), scalar(16), text(file)});
    ASSERT_EQ(w.status, 0) << w.message;
    Call r = call(wavread_v, 3, {text(file)});
    ASSERT_EQ(r.status, 0) << r.message;
    // The loop below reads n samples from the result, so a different length has to end the test
    // first.
    ASSERT_EQ(knGetM(&r.out[0]), n);
    // 16-bit samples have 32768 steps from 0 to full scale; an error of one step is allowed.
    for (int k = 1; k <= n; ++k)
        EXPECT_NEAR(knGetR1(&r.out[0], k), knGetR1(&y, k), 1.0 / 32768) << k;
    EXPECT_EQ(knGetR1(&r.out[1], 1), 8000);
    EXPECT_EQ(knGetR1(&r.out[2], 1), 16);
    // With "size" the reader answers with samples and channels instead of the sound: 400 and 1
    // here.
    Call size = call(wavread_v, 3, {text(file), text("size")});
    EXPECT_EQ(rows_of(size[0]), (Rows{{double(n), 1}}));
    knDestroyMatrix(&y);
}

TEST(KernovaWorkspace, SavedValuesComeBack)
{
    const std::string file = in_scratch("values.txt");
    const Rows value = {{1, 2, 3}, {4, 5, 6.5}};
    // The value is saved under a name chosen by the caller, and the load below asks for that same
    // name.
    Call s = call(vbsave_v, 0, {text(file), matrix(value), text("weights")});
    ASSERT_EQ(s.status, 0) << s.message;
    Call l = call(vbload_v, 1, {text(file), text("weights")});
    ASSERT_EQ(l.status, 0) << l.message;
    EXPECT_EQ(rows_of(l[0]), value);
    // A name that is not in the file must give an error that quotes it, not an empty value.
    Call missing = call(vbload_v, 1, {text(file), text("other")});
    EXPECT_NE(missing.message.find("holds no value called 'other'"), std::string::npos) << missing.message;
    // The line has to show the name, the size and the class, and 48 bytes: 6 elements of 8 bytes
    // each. Each piece is searched for on its own, so the spacing between the columns may change.
    Call line = call(get_whos_line_v, 1, {matrix(value), text("weights")});
    ASSERT_EQ(line.status, 0) << line.message;
    const std::string shown = string_of(line[0]);
    EXPECT_NE(shown.find("weights"), std::string::npos) << shown;
    EXPECT_NE(shown.find("2x3"), std::string::npos) << shown;
    EXPECT_NE(shown.find("48"), std::string::npos) << shown;
    EXPECT_NE(shown.find("double"), std::string::npos) << shown;
}

// Values written as Octave writes them, and ones whose declared size is far
// beyond their file's (sparse, diagonal), load; saved again and loaded back,
// each equals the first.
TEST(KernovaWorkspace, SavedCellsStructsAndLargeDeclaredValuesComeBack)
{
    // One file as text, with the size its value must have once loaded. The contents are checked by
    // comparing the first load with the second, not against a list.
    struct Saved
    {
        const char *what;
        std::string file_text;
        std::vector<int> dims;
    };
    // In full storage the sparse value would need 10,000,000,000 elements, or 80 GB, so it can
    // only pass if it stays sparse through load, save and compare. Its one element is 7 at row 3,
    // column 4.
    const Saved values[] = {
        {"a cell of a matrix and a text",
         "# name: c\n# type: cell\n# rows: 1\n# columns: 2\n# name: <cell-element>\n# type: matrix\n# rows: 2\n"
         "# columns: 2\n 1 2\n 3 4\n\n\n\n# name: <cell-element>\n# type: string\n# elements: 1\n# length: 2\nab\n\n\n\n\n",
         {1, 2}},
        {"a scalar struct",
         "# name: s\n# type: scalar struct\n# ndims: 2\n 1 1\n# length: 2\n# name: w\n# type: matrix\n# rows: 1\n"
         "# columns: 3\n 1 2 3\n\n\n# name: n\n# type: string\n# elements: 1\n# length: 1\nk\n\n\n\n\n",
         {1, 1}},
        {"a struct array",
         "# name: s\n# type: struct\n# ndims: 2\n 1 2\n# length: 1\n# name: a\n# type: cell\n# rows: 1\n# columns: 2\n"
         "# name: <cell-element>\n# type: scalar\n5\n\n\n# name: <cell-element>\n# type: scalar\n6\n\n\n\n\n\n",
         {1, 2}},
        {"an empty sparse matrix of 100000 by 100000",
         "# name: p\n# type: sparse matrix\n# nnz: 1\n# rows: 100000\n# columns: 100000\n3 4 7\n\n\n", {100000, 100000}},
        {"a diagonal matrix of 3 by 100000",
         "# name: d\n# type: diagonal matrix\n# rows: 3\n# columns: 100000\n1\n2\n3\n\n\n", {3, 100000}},
    };
    for (const Saved &v : values) {
        const std::string first = in_scratch("written.txt"), second = in_scratch("saved.txt");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before vbload opens it.
        std::ofstream(first, std::ios::binary) << v.file_text;
        // No value name is given here or in the save below, so this also covers files loaded and
        // saved without naming the value.
        Call l = call(vbload_v, 1, {text(first)});
        ASSERT_EQ(l.status, 0) << v.what << ": " << l.message;
        EXPECT_EQ(dims_of(l[0]), v.dims) << v.what;
        Call s = call(vbsave_v, 0, {text(second), knClone(&l.out[0])});
        ASSERT_EQ(s.status, 0) << v.what << ": " << s.message;
        Call back = call(vbload_v, 1, {text(second)});
        ASSERT_EQ(back.status, 0) << v.what << ": " << back.message;
        // The engine's own isequal is used because cells, structs and the huge sparse matrix
        // cannot be unfolded into plain rows of numbers.
        Call same = call(isequal_v, 1, {knClone(&l.out[0]), knClone(&back.out[0])});
        EXPECT_EQ(knGetR1(&same.out[0], 1), 1) << v.what;
    }
    // An ordinary matrix of many elements.
    Rows value(40, std::vector<double>(30));
    // The values run from -29 to 19.5 in halves, which both binary and short decimal text hold
    // exactly, so equality is fair after the trip through text.
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 30; ++j)
            value[i][j] = i * 0.5 - j;
    const std::string file = in_scratch("many.txt");
    Call s = call(vbsave_v, 0, {text(file), matrix(value)});
    ASSERT_EQ(s.status, 0) << s.message;
    Call l = call(vbload_v, 1, {text(file)});
    ASSERT_EQ(l.status, 0) << l.message;
    EXPECT_EQ(rows_of(l[0]), value);
}

// Files written by hand as Octave 7.3's save ("-text") writes each kind of
// value, loaded through vbload: class, size, elements and the matrix's kind
// as the file says.
TEST(KernovaWorkspace, HandWrittenFilesOfEachKindLoadAsWritten)
{
    // What one file says and what must be found after loading. An empty im means the value must be
    // real, so a complex value with zero imaginary parts still lists its zeros.
    struct Written
    {
        const char *what;
        std::string body; // after "# name: x\n# type: "
        std::string cls;
        std::vector<int> dims;
        // Sparse and diagonal values list their zeros too: element (2,1) = 5 of the 2 by 3 sparse
        // matrix is second in re, and (1,3) = 6 is fifth.
        std::vector<double> re, im; // column order; im empty when real
        bool sparse = false;
    };
    // The integer rows use the ends of their ranges, such as -128 and 127, where a wrong width or
    // sign would show. The range 0 to 1 by 0.25 must unfold to 1 / 0.25 + 1 = 5 elements.
    const Written files[] = {
        {"a matrix", "matrix\n# rows: 2\n# columns: 2\n 1 2\n 3 4.5\n", "double", {2, 2}, {1, 3, 2, 4.5}, {}},
        {"a complex matrix", "complex matrix\n# rows: 1\n# columns: 2\n (1,2) (3,-4)\n", "double", {1, 2}, {1, 3}, {2, -4}},
        {"a matrix of 1 by 2 by 2", "matrix\n# ndims: 3\n 1 2 2\n 1\n 2\n 3\n 4\n", "double", {1, 2, 2}, {1, 2, 3, 4}, {}},
        {"a single matrix", "float matrix\n# rows: 1\n# columns: 2\n 1.5 2\n", "single", {1, 2}, {1.5, 2}, {}},
        {"a single complex scalar", "float complex scalar\n(1,-1)\n", "single", {1, 1}, {1}, {-1}},
        {"an int8 matrix", "int8 matrix\n# ndims: 2\n 1 2\n -128\n 127\n", "int8", {1, 2}, {-128, 127}, {}},
        {"a uint16 scalar", "uint16 scalar\n65535\n", "uint16", {1, 1}, {65535}, {}},
        {"an int32 matrix", "int32 matrix\n# ndims: 2\n 2 1\n -2147483648\n 7\n", "int32", {2, 1}, {-2147483648.0, 7}, {}},
        {"a truth matrix", "bool matrix\n# rows: 1\n# columns: 3\n 1 0 1\n", "logical", {1, 3}, {1, 0, 1}, {}},
        {"a text", "string\n# elements: 1\n# length: 3\na#b\n", "char", {1, 3}, {'a', '#', 'b'}, {}},
        {"a sparse matrix", "sparse matrix\n# nnz: 2\n# rows: 2\n# columns: 3\n2 1 5\n1 3 6\n", "double", {2, 3},
         {0, 5, 0, 0, 6, 0}, {}, true},
        {"a diagonal matrix", "diagonal matrix\n# rows: 2\n# columns: 3\n4\n5\n", "double", {2, 3}, {4, 0, 0, 5, 0, 0}, {}},
        {"a permutation matrix", "permutation matrix\n# size: 2\n# orient: c\n2\n1\n", "double", {2, 2}, {0, 1, 1, 0}, {}},
        {"a range", "double_range\n# base, limit, increment\n0 1 0.25\n", "double", {1, 5}, {0, 0.25, 0.5, 0.75, 1}, {}},
        // Complex with zero imaginary parts stays complex; a -0 keeps its sign.
        {"complex(3,-0)", "complex scalar\n(3,-0)\n", "double", {1, 1}, {3}, {-0.0}},
        {"complex(1,0)", "complex scalar\n(1,0)\n", "double", {1, 1}, {1}, {0.0}},
        {"[1-0i, 2-0i]", "complex matrix\n# rows: 1\n# columns: 2\n (1,-0) (2,-0)\n", "double", {1, 2}, {1, 2},
         {-0.0, -0.0}},
        {"a complex diagonal matrix", "complex diagonal matrix\n# rows: 2\n# columns: 2\n(1,-0)\n(2,0)\n", "double",
         {2, 2}, {1, 0, 0, 2}, {-0.0, 0, 0, 0}},
        {"single complex(3,-0)", "float complex scalar\n(3,-0)\n", "single", {1, 1}, {3}, {-0.0}},
        {"single [1-0i, 2+0i]", "float complex matrix\n# rows: 1\n# columns: 2\n (1,-0) (2,0)\n", "single", {1, 2},
         {1, 2}, {-0.0, 0}},
        {"single complex of 1 by 2 by 2", "float complex matrix\n# ndims: 3\n 1 2 2\n (1,-0)\n (2,0)\n (3,-0)\n (4,1)\n",
         "single", {1, 2, 2}, {1, 2, 3, 4}, {-0.0, 0, -0.0, 1}},
        {"a single complex diagonal matrix", "float complex diagonal matrix\n# rows: 2\n# columns: 2\n(1,-0)\n(2,0)\n",
         "single", {2, 2}, {1, 0, 0, 2}, {-0.0, 0, 0, 0}},
        {"a sparse complex matrix with -0", "sparse complex matrix\n# nnz: 2\n# rows: 2\n# columns: 2\n1 1 (1,-0)\n2 2 (2,1)\n",
         "double", {2, 2}, {1, 0, 0, 2}, {-0.0, 0, 0, 1}, true},
    };
    for (const Written &w : files) {
        SCOPED_TRACE(w.what);
        const std::string file = in_scratch("written.txt");
        // Adds the header every body relies on and closes the value with blank lines.
        std::ofstream(file, std::ios::binary) << "# name: x\n# type: " << w.body << "\n\n";
        Call l = call(vbload_v, 1, {text(file)});
        ASSERT_EQ(l.status, 0) << l.message;
        Call line = call(get_whos_line_v, 1, {knClone(&l.out[0])});
        const std::string shown = string_of(line[0]);
        // The class is the last word of the line, so the text after the last space is taken.
        // Without any space, npos + 1 wraps to 0 and the whole line is compared.
        EXPECT_EQ(shown.substr(shown.rfind(' ') + 1), w.cls) << shown;
        EXPECT_EQ(dims_of(l[0]), w.dims);
        kn_handle h = l[0];
        EXPECT_EQ(knIsSparse(&h) != 0, w.sparse);
        EXPECT_EQ(knIsComplex(&h) != 0, !w.im.empty());
        // Ends the test on a mismatch, because the loop uses the loaded value's element count to
        // index w.re and w.im.
        ASSERT_EQ(knGetNumberOfElements(&h), static_cast<int>(w.re.size()));
        for (int k = 1; k <= knGetNumberOfElements(&h); ++k) {
            EXPECT_EQ(knGetR1(&h, k), w.re[k - 1]) << k;
            if (!w.im.empty()) {
                EXPECT_EQ(knGetI1(&h, k), w.im[k - 1]) << k;
                // 0.0 and -0.0 compare equal, so the check above cannot see a lost sign; signbit
                // can.
                EXPECT_EQ(std::signbit(knGetI1(&h, k)), std::signbit(w.im[k - 1])) << k;
            }
        }
    }
}

// A part set on a loaded single complex value leaves the other part, an
// imaginary -0 too, and its kind as they were.
TEST(KernovaWorkspace, SettingAPartOfASingleComplexValueKeepsTheOther)
{
    const std::string file = in_scratch("single_complex.txt");
    // Both elements start with an imaginary -0. After the two sets the value must be (5,-0) and
    // (2,0.5).
    std::ofstream(file, std::ios::binary)
        << "# name: x\n# type: float complex matrix\n# rows: 1\n# columns: 2\n (1,-0) (2,-0)\n\n\n";
    Call l = call(vbload_v, 1, {text(file)});
    ASSERT_EQ(l.status, 0) << l.message;
    kn_handle h = l[0];
    // Changes only the real part of element 1 and, in the next line, only the imaginary part of
    // element 2, so each element shows whether its untouched part survived.
    knSetR1(&h, 1, 5);
    knSetI1(&h, 2, 0.5);
    EXPECT_TRUE(knIsComplex(&h));
    EXPECT_EQ(knGetR1(&h, 1), 5);
    EXPECT_TRUE(std::signbit(knGetI1(&h, 1)));
    EXPECT_EQ(knGetR1(&h, 2), 2);
    EXPECT_EQ(knGetI1(&h, 2), 0.5);
    // The class is read from the engine after the sets, since a write that turned the value into
    // double would leave these numbers unchanged.
    Call line = call(get_whos_line_v, 1, {knClone(&h)});
    const std::string shown = string_of(line[0]);
    EXPECT_EQ(shown.substr(shown.rfind(' ') + 1), "single") << shown;
    std::remove(file.c_str());
}

// Small files declaring values of 1.6 GB, and a range whose length is past
// the integers, are refused as larger than they hold; the engine goes on.
TEST(KernovaWorkspace, FilesDeclaringMoreThanTheyHoldAreRefused)
{
    // The first two declare 200000000 elements and supply a single one. In the third, the second
    // number is a length, not a limit, and 1e300 fits no integer type.
    const char *const bodies[] = {
        "diagonal matrix\n# rows: 200000000\n# columns: 1\n1\n",
        "sparse matrix\n# nnz: 1\n# rows: 1\n# columns: 200000000\n1 1 1\n",
        "double_range\n# base, length, increment\n1 1e300 0\n",
    };
    for (const char *body : bodies) {
        SCOPED_TRACE(body);
        const std::string file = in_scratch("declared.txt");
        std::ofstream(file, std::ios::binary) << "# name: x\n# type: " << body;
        Call l = call(vbload_v, 1, {text(file)});
        EXPECT_NE(l.status, 0);
        EXPECT_NE(l.message.find("the file declares a value larger than it holds"), std::string::npos) << l.message;
    }
    const std::string file = in_scratch("small.txt");
    std::ofstream(file, std::ios::binary) << "# name: x\n# type: scalar\n7\n";
    // Loading an ordinary scalar afterwards shows that the refusals left the loader usable.
    Call after = call(vbload_v, 1, {text(file)});
    ASSERT_EQ(after.status, 0) << after.message;
    EXPECT_EQ(knGetR1(&after.out[0], 1), 7);
}

TEST(KernovaFiles, CopyAndFoldersWithoutAShell)
{
    const std::string dir = in_scratch("tree");
    Call md = call(mkdir_v, 1, {text(dir)});
    ASSERT_EQ(md.status, 0) << md.message;
    // The file is written and closed before copying; text still held in the stream's buffer would
    // otherwise be missing from the copy.
    Call f = call(fopen_v, 1, {text(dir + "/a.txt"), text("w")});
    Call p = call(fprintf_v, 1, {knClone(&f.out[0]), text("alpha")});
    Call c = call(fclose_v, 1, {knClone(&f.out[0])});
    // A folder copied whole, then a pattern into a folder.
    Call whole = call(copyfile_v, 1, {text(dir), text(in_scratch("tree-copy"))});
    EXPECT_EQ(knGetR1(&whole.out[0], 1), 1) << whole.message;
    EXPECT_TRUE(exists(in_scratch("tree-copy/a.txt")));
    // The target folder already holds a.txt from the copy above, so this also covers copying over
    // an existing file.
    Call pattern = call(copyfile_v, 1, {text(dir + "/*.txt"), text(in_scratch("tree-copy"))});
    EXPECT_EQ(knGetR1(&pattern.out[0], 1), 1) << pattern.message;
    // A pattern that matches nothing is no error of the call: the status stays 0 and the answer 0
    // reports the failure.
    Call nothing = call(copyfile_v, 1, {text(dir + "/*.none"), text(in_scratch("x"))});
    EXPECT_EQ(nothing.status, 0) << nothing.message;
    EXPECT_EQ(knGetR1(&nothing.out[0], 1), 0);
    // The contents are read back as well, since a copy could exist and be empty.
    Call read = call(fopen_v, 1, {text(in_scratch("tree-copy/a.txt")), text("r")});
    Call line = call(fgetl_v, 1, {knClone(&read.out[0])});
    EXPECT_EQ(string_of(line[0]), "alpha");
    Call rc = call(fclose_v, 1, {knClone(&read.out[0])});
}

// A file opened to write answers to its own name, mode and float format, as
// the caller gave them, and keeps the bytes written through it.
TEST(KernovaFiles, OpenedToWriteAnswersWithTheCallersName)
{
    // One way of opening a file, with what fopen must answer about it and what must be on disk
    // after "xy" is written and the file closed.
    struct Case
    {
        const char *file, *mode, *arch;
        const char *before;   // the file's bytes before it is opened; null: none
        const char *answer;   // the mode fopen (fid) answers with
        const char *arch_of;  // the architecture it answers with
        const char *after;    // the file's bytes after "xy" is written
    };
    // The modes differ in what becomes of "old": w drops it, a appends to give "oldxy", and r+
    // overwrites from the start, leaving "xyd". The answered mode always has a b and no z.
    // "native" is expected to answer ieee-le, so these rows hold on little-endian machines.
    const Case cases[] = {
        {"named-w.txt", "w", "native", "old", "wb", "ieee-le", "xy"},
        {"named-w+.txt", "w+", "ieee-be", "old", "w+b", "ieee-be", "xy"},
        {"named-a.txt", "a", "native", "old", "ab", "ieee-le", "oldxy"},
        {"named-a+.txt", "a+", "ieee-le", nullptr, "a+b", "ieee-le", "xy"},
        {"named-wb.bin", "wb", "ieee-be", nullptr, "wb", "ieee-be", "xy"},
        {"named-r+.txt", "r+", "native", "old", "r+b", "ieee-le", "xyd"},
        {"named-wz.gz", "wz", "ieee-be", "old", "wb", "ieee-be", "xy"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        // Relative, as the caller wrote it: the engine's folder is the scratch one.
        const std::string name = std::string("./") + c.file;
        // Prepared through the full path but opened below through the relative one; both reach the
        // same file only while the engine's current folder is the scratch folder.
        if (c.before)
            std::ofstream(in_scratch(c.file), std::ios::binary) << c.before;
        Call f = call(fopen_v, 1, {text(name), text(c.mode), text(c.arch)});
        ASSERT_EQ(f.status, 0) << f.message;
        kn_handle fid = f[0];
        // 0, 1 and 2 belong to the standard streams, and a failed open answers -1, so a real file
        // starts at 3.
        ASSERT_GE(knGetR1(&fid, 1), 3);
        // Given only a file number, fopen opens nothing and answers with the name, mode and float
        // format of that file.
        Call info = call(fopen_v, 3, {knClone(&fid)});
        ASSERT_EQ(info.status, 0) << info.message;
        EXPECT_EQ(string_of(info[0]), name);
        EXPECT_EQ(string_of(info[1]), c.answer);
        EXPECT_EQ(string_of(info[2]), c.arch_of);
        Call all = call(fopen_v, 1, {text("all")});
        ASSERT_EQ(all.status, 0) << all.message;
        bool listed = false;
        for (int k = 1; k <= knGetNumberOfElements(&all.out[0]); ++k)
            listed = listed || knGetR1(&all.out[0], k) == knGetR1(&fid, 1);
        EXPECT_TRUE(listed);
        Call w = call(fwrite_v, 1, {knClone(&fid), text("xy")});
        EXPECT_EQ(w.status, 0) << w.message;
        // Only the modes with + can also read. The seek is needed between writing and reading on
        // one stream, and it moves to the start so that fgetl returns the whole content, which has
        // no line end.
        if (std::string(c.mode).find('+') != std::string::npos) {
            Call back = call(fseek_v, 1, {knClone(&fid), scalar(0), text("bof")});
            Call line = call(fgetl_v, 1, {knClone(&fid)});
            ASSERT_EQ(line.status, 0) << line.message;
            EXPECT_EQ(string_of(line[0]), c.after);
        }
        Call closed = call(fclose_v, 1, {knClone(&fid)});
        ASSERT_EQ(closed.status, 0) << closed.message;
        EXPECT_EQ(knGetR1(&closed.out[0], 1), 0);
        // Checked after fclose, when buffered bytes and the end of the gzip stream have been
        // written. A z in the mode selects the unpacking.
        EXPECT_EQ(unpacked(in_scratch(c.file), std::string(c.mode).find('z') != std::string::npos), c.after);
        std::remove(in_scratch(c.file).c_str());
    }
}

TEST(KernovaTime, AgreesWithTheCLibrary)
{
    // The C library's clock read before and after the engine's: the engine's
    // time lies between the two, its date is the date of one of them (the
    // calls may straddle a midnight, a month's or a year's end).
    struct Reading
    {
        std::tm local{};
        double day = 0; // datenum to the second
    };
    const auto read_clock = [] {
        Reading r;
        const std::time_t t = std::time(nullptr);
        // Local time is used because the engine's now is local time as well; a reading in UTC
        // would differ by the zone's offset.
        localtime_r(&t, &r.local);
        // The time of day becomes a fraction of 86400 seconds, so noon adds 0.5.
        r.day = datenum_of(r.local.tm_year + 1900, r.local.tm_mon + 1, r.local.tm_mday) +
                (r.local.tm_hour * 3600 + r.local.tm_min * 60 + r.local.tm_sec) / 86400.0;
        return r;
    };
    // The order matters: both engine calls must lie between the two readings, or the bounds below
    // prove nothing.
    const Reading before = read_clock();
    Call now = call(now_v, 1, {});
    Call clock = call(mclock_v, 1, {});
    const Reading after = read_clock();
    ASSERT_EQ(now.status, 0) << now.message;
    const double engine_now = knGetR1(&now.out[0], 1);
    // Day numbers of this size are spaced about 1e-10 apart, or 0.01 ms; the slack of one
    // millisecond absorbs such rounding.
    const double second = 1.0 / 86400, slack = 1e-3 / 86400; // the later reading's second runs to its end
    EXPECT_GE(engine_now, before.day - slack);
    EXPECT_LE(engine_now, after.day + second + slack);

    ASSERT_EQ(knGetN(&clock.out[0]), 6);
    // Only year and month are taken from the engine's clock. The pair is compared as a whole, so a
    // December of one year cannot pass with the next year's number.
    const auto month_of = [&clock] {
        return std::pair<double, double>(knGetR1(&clock.out[0], 1), knGetR1(&clock.out[0], 2));
    };
    const auto month_at = [](const Reading &r) {
        return std::pair<double, double>(r.local.tm_year + 1900, r.local.tm_mon + 1);
    };
    EXPECT_TRUE(month_of() == month_at(before) || month_of() == month_at(after))
        << month_of().first << "-" << month_of().second;

    struct Day
    {
        int y, m, d;
    };
    // The dates sit at edges of the calendar: a year's start and end, a leap day, and the day
    // after 28 February in 1900, which had no leap day.
    for (const Day &day : {Day{2000, 1, 1}, Day{1999, 12, 31}, Day{2024, 2, 29}, Day{1900, 3, 1}}) {
        Call dn = call(datenum_v, 1, {scalar(day.y), scalar(day.m), scalar(day.d)});
        EXPECT_EQ(knGetR1(&dn.out[0], 1), datenum_of(day.y, day.m, day.d)) << day.y << "-" << day.m;
        std::tm tm{};
        tm.tm_year = day.y - 1900;
        tm.tm_mon = day.m - 1;
        tm.tm_mday = day.d;
        // Noon keeps the date from moving if the local clock changes that day, and -1 lets the C
        // library work out summer time itself.
        tm.tm_hour = 12;
        tm.tm_isdst = -1;
        // Called for its side effect: mktime fills in tm_wday from the date.
        std::mktime(&tm);
        Call wd = call(weekday_v, 2, {scalar(datenum_of(day.y, day.m, day.d))});
        // The C library counts from Sunday as 0, the engine from Sunday as 1. 2000-01-01 was a
        // Saturday: 6 becomes 7.
        EXPECT_EQ(knGetR1(&wd.out[0], 1), tm.tm_wday + 1) << day.y << "-" << day.m;
        char name[8];
        std::strftime(name, sizeof name, "%a", &tm);
        EXPECT_EQ(string_of(wd[1]), name);
    }
    // 730486 is 2000-01-01 and the half day is noon.
    Call dv = call(datevec_v, 1, {scalar(730486.5)});
    EXPECT_EQ(rows_of(dv[0]), (Rows{{2000, 1, 1, 12, 0, 0}}));
    // 2000 is divisible by 400 and has 29 days in February; 1900 is divisible by 100 only and has
    // 28, like the ordinary year 2023.
    Call feb = call(eomday_v, 1, {matrix({{2000, 1900, 2023}}), matrix({{2, 2, 2}})});
    EXPECT_EQ(rows_of(feb[0]), (Rows{{29, 28, 28}}));
    // The first time minus the second: one minute and half a second, 60.5 and positive.
    Call span = call(etime_v, 1, {matrix({{2000, 1, 1, 0, 1, 0.5}}), matrix({{2000, 1, 1, 0, 0, 0}})});
    EXPECT_DOUBLE_EQ(knGetR1(&span.out[0], 1), 60.5);
    Call help = call(helpwin_v, 0, {text("no_such_topic_here")});
    EXPECT_EQ(help.message, "helpwin: no help for 'no_such_topic_here'");
}

TEST(KernovaFigures, StayOffScreenAndAnswerWithTheirObjects)
{
    Call fig = call(figure_v, 1, {});
    ASSERT_EQ(fig.status, 0) << fig.message;
    // Octave shows a figure that is made current again, and shg shows it.
    Call again = call(figure_v, 1, {knClone(&fig.out[0])});
    Call shown = call(shg_v, 1, {});
    // Turning the figure visible must succeed as a call, yet the property read back below still
    // says "off", so scripts that show figures run without a window.
    Call on = call(mset_v, 1, {knClone(&fig.out[0]), text("visible"), text("on")});
    EXPECT_EQ(on.status, 0) << on.message;
    Call visible = call(mget_v, 1, {knClone(&fig.out[0]), text("visible")});
    EXPECT_EQ(string_of(visible[0]), "off");

    // One patch per column of bars.
    Call bars = call(bar3_v, 1, {matrix({{1, 2, 3}, {4, 5, 6}})});
    ASSERT_EQ(bars.status, 0) << bars.message;
    EXPECT_EQ(knGetNumberOfElements(&bars.out[0]), 3);
    Call kind = call(mget_v, 1, {knClone(&bars.out[0]), text("type")});
    // Removes the bars, so that the picture drawn next is what getimage finds.
    Call cleared = call(clf_v, 1, {});

    // getimage gives the picture it finds with its kind: 1 for indexed.
    const Rows picture = {{1, 2}, {3, 4}, {5, 6}};
    Call shown_picture = call(image_v, 1, {matrix(picture)});
    // The four outputs are the x range, the y range, the picture and its kind. The ranges run from
    // the first to the last pixel centre: 1 to 2 for two columns, 1 to 3 for three rows.
    Call got = call(getimage_v, 4, {});
    ASSERT_EQ(got.status, 0) << got.message;
    EXPECT_EQ(rows_of(got[2]), picture);
    EXPECT_EQ(knGetR1(&got.out[3], 1), 1);
    EXPECT_EQ(rows_of(got[0]), (Rows{{1, 2}}));
    EXPECT_EQ(rows_of(got[1]), (Rows{{1, 3}}));

    // Axis, caxis and view answer with what they leave.
    Call limits = call(axis_v, 1, {matrix({{0, 4, -1, 1}})});
    EXPECT_EQ(rows_of(limits[0]), (Rows{{0, 4, -1, 1}}));
    // The two numbers are azimuth and elevation in degrees, returned in the order given.
    Call angle = call(view_v, 1, {matrix({{30, 45}})});
    EXPECT_EQ(rows_of(angle[0]), (Rows{{30, 45}}));
    Call close = call(figure_close_v, 1, {knClone(&fig.out[0])});
}
