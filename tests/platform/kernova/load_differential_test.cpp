// vbload against Octave's own load: files of every type written by Octave's
// save ("-text" and "-ascii") and tables written by hand, each read by vbload
// through the library and by octave-cli's load. What vbload gave is saved
// back by the engine and described by octave-cli beside what its own load
// gave: class, size and the bits of every part, nested values included.
#include "families_support.h"
#include "octave_cli.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

using namespace kntest;

namespace {

// A folder of its own under TMPDIR (else /tmp), removed with everything in it.
class Folder
{
public:
    Folder()
    {
        const char *t = std::getenv("TMPDIR");
        std::string name = std::string(t && *t ? t : "/tmp") + "/kernova-loadXXXXXX";
        if (mkdtemp(name.data()))
            path_ = name;
    }
    ~Folder()
    {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    const std::string &path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void write(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string read(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the Octave script file SCRIPT in FOLDER with octave-cli, its output
// and errors in LOG; success when it ran to its end.
::testing::AssertionResult octave(const Folder &folder, const std::string &script, const std::string &log)
{
    return octave_cli_ran(folder.path(), "source ('" + script + "');", folder / log);
}

// A file Octave's save writes: CODE saves into the file named F the
// variables NAMES (blank-separated; none for a table). (An empty sparse
// matrix is not here: Octave's load refuses what its save writes of one.)
struct Saved
{
    const char *label;
    std::string code;
    std::string names;
};

// A file written by hand.
struct Written
{
    const char *label;
    std::string bytes;
    std::string names;
};

std::string text_save(const std::string &make)
{
    return make + " save('-text', F, 'x');";
}

const Saved kSaved[] = {
    {"double matrix with -0, Inf, NaN, NA", text_save("x = [1 -0 pi; Inf -Inf NaN]; x(2,4) = NA;"), "x"},
    {"double scalar -0", text_save("x = -0;"), "x"},
    {"double 0x3", text_save("x = zeros(0,3);"), "x"},
    {"double 3x0x2", text_save("x = zeros(3,0,2);"), "x"},
    {"double 2x3x4", text_save("x = reshape(1:24, 2, 3, 4) / 7;"), "x"},
    {"double 5-D", text_save("x = reshape((1:8) * 1.1, 2, 1, 2, 1, 2);"), "x"},
    {"single matrix", text_save("x = single([1.5 -0 NaN; 1e-40 3.4e38 -Inf]);"), "x"},
    {"single scalar", text_save("x = single(0.1);"), "x"},
    {"single complex, zero imaginary parts", text_save("x = single(complex([1 2], [0 -0]));"), "x"},
    {"single complex scalar", text_save("x = single(complex(1, -0));"), "x"},
    {"int8", text_save("x = int8([-128 0 127]);"), "x"},
    {"int16 3-D", text_save("x = int16(reshape(-3:8, 2, 3, 2)) * 1000;"), "x"},
    {"int32", text_save("x = [intmin('int32'); intmax('int32')];"), "x"},
    {"int64 at its ends", text_save("x = [intmin('int64') intmax('int64') int64(-1)];"), "x"},
    {"uint8 scalar", text_save("x = uint8(200);"), "x"},
    {"uint16", text_save("x = uint16([0 65535]);"), "x"},
    {"uint32", text_save("x = intmax('uint32');"), "x"},
    {"uint64", text_save("x = [intmax('uint64') uint64(0)];"), "x"},
    {"int8 empty", text_save("x = int8(zeros(0, 2));"), "x"},
    {"logical", text_save("x = [true false; false true];"), "x"},
    {"logical scalar", text_save("x = true;"), "x"},
    {"logical 3-D", text_save("x = true(2, 1, 2); x(2) = false;"), "x"},
    {"char UTF-8", text_save("x = 'h\xc3\xa9llo \xe2\x82\xac';"), "x"},
    {"char of two rows", text_save("x = ['ab'; 'cd'];"), "x"},
    {"char double-quoted", text_save("x = \"a\\tb\";"), "x"},
    {"char empty", text_save("x = '';"), "x"},
    {"char 0x3", text_save("x = char(zeros(0, 3));"), "x"},
    {"char 3-D", text_save("x = repmat('ab', [1 1 2]);"), "x"},
    {"complex(1,0)", text_save("x = complex(1, 0);"), "x"},
    {"complex(3,-0)", text_save("x = complex(3, -0);"), "x"},
    {"complex, zero imaginary parts", text_save("x = complex([1 2], [-0 0]);"), "x"},
    {"complex 0x3", text_save("x = complex(zeros(0, 3), zeros(0, 3));"), "x"},
    {"complex", text_save("x = [1+2i, -0-1i; Inf-1i, NaN];"), "x"},
    {"complex 3-D, zero imaginary parts", text_save("x = complex(reshape(1:8, 2, 2, 2), 0);"), "x"},
    {"cell nested", text_save("x = {1, 'a'; {2, {}}, int8(3)};"), "x"},
    {"cell 0x2", text_save("x = cell(0, 2);"), "x"},
    {"cell empty", text_save("x = {};"), "x"},
    {"struct", text_save("x = struct('a', 1, 'b', 'text');"), "x"},
    {"struct, fields no names", text_save("x.('Sample ID') = 5; x.('a-b') = {1}; x.('1st') = 'z'; x.('a.b') = 2;"),
     "x"},
    {"struct array", text_save("x = struct('a', {1, 'two', []});"), "x"},
    {"struct array, fields no names", text_save("x = struct('Sample ID', {1; 2}, 'rate %', {3; 'k'});"), "x"},
    {"struct 0x0", text_save("x = struct('v', {});"), "x"},
    {"struct nested", text_save("x.inner.('deep field') = {complex(1, 0)}; x.list = {struct('q', 1)};"), "x"},
    {"sparse", text_save("x = sparse([1 3], [2 2], [5 -0.5], 3, 4);"), "x"},
    {"sparse complex", text_save("x = sparse([1 2], [1 2], [1+2i 3-1i]);"), "x"},
    {"sparse bool", text_save("x = sparse([true false; false true]);"), "x"},
    {"range", text_save("x = 0:0.25:1;"), "x"},
    {"range down", text_save("x = 5:-1:1;"), "x"},
    {"range empty", text_save("x = 1:0;"), "x"},
    {"diagonal", text_save("x = eye(3) * 2;"), "x"},
    {"diagonal 2x3", text_save("x = diag([1 2], 2, 3);"), "x"},
    {"diagonal complex", text_save("x = diag([1+1i 2]);"), "x"},
    {"diagonal single", text_save("x = single(eye(2));"), "x"},
    {"permutation", text_save("[~, ~, x] = lu(magic(3));"), "x"},
    {"permutation by rows", text_save("x = eye(3)([2 3 1], :);"), "x"},
    {"global", "global g; g = [1 2]; save('-text', F, 'g');", "g"},
    {"two values under another header line",
     "h = save_header_format_string(); save_header_format_string('Data from the rig, %Y');"
     " a = [1 2; 3 4]; b = [5 6]; save('-text', F, 'a', 'b'); save_header_format_string(h);",
     "a b"},
    {"a header line of numbers",
     "h = save_header_format_string(); save_header_format_string('1 2'); a = 3; save('-text', F, 'a');"
     " save_header_format_string(h);",
     "a"},
    {"an empty header line",
     "h = save_header_format_string(); save_header_format_string(''); a = {4}; save('-text', F, 'a');"
     " save_header_format_string(h);",
     "a"},
    {"table", "x = [1.5 -2; 1e-300 Inf]; save('-ascii', F, 'x');", ""},
    {"table, double precision", "x = [pi -2; 1e-300 NaN]; save('-ascii', '-double', F, 'x');", ""},
    {"table with tabs", "x = [1 2 3; 4 5 6]; save('-ascii', '-tabs', F, 'x');", ""},
};

const Written kWritten[] = {
    {"table as printf's %E writes it", "1.500000E+00 INF\n-INF NAN\n", ""},
    {"table of Inf, NaN and NA in any case", "inf -Inf NaN\nnan NA na\nNa -nA iNf\n", ""},
    {"table with Infinity", "1 Infinity\n2 -infinity\n3 INFINITY\n", ""},
    {"complex matrix of -0 imaginary parts", "# name: x\n# type: complex matrix\n# rows: 1\n# columns: 2\n (1,-0) (2,-0)\n\n\n",
     "x"},
    {"sparse complex, zero imaginary parts",
     "# name: x\n# type: sparse complex matrix\n# nnz: 1\n# rows: 2\n# columns: 2\n1 1 (1,0)\n\n\n", "x"},
    {"complex diagonal, zero imaginary parts",
     "# name: x\n# type: complex diagonal matrix\n# rows: 2\n# columns: 2\n(1,0)\n(2,-0)\n\n\n", "x"},
    {"single complex diagonal, zero imaginary parts",
     "# name: x\n# type: float complex diagonal matrix\n# rows: 2\n# columns: 2\n(1,0)\n(2,-0)\n\n\n", "x"},
};

// Octave's description of a value: class and size, then the bits of each
// part; cells and structs element by element. No value is indexed before
// its parts are taken: an indexed complex value narrows to real. Both sides
// describe the value as Octave's save writes it and its load reads it back,
// so a NaN's sign and payload (save writes every NaN but NA as NaN) are left
// to the readers' own tests.
constexpr char kDescribe[] = R"(
function s = describe (v)
  s = sprintf ("%s[%s]", class (v), sprintf ("%d ", size (v)));
  if (iscell (v))
    for k = 1:numel (v)
      s = [s " {" describe(v{k}) "}"];
    endfor
  elseif (isstruct (v))
    f = fieldnames (v);
    s = [s sprintf(" <%s>", f{:})];
    for k = 1:numel (v)
      for j = 1:numel (f)
        s = [s " {" describe(v(k).(f{j})) "}"];
      endfor
    endfor
  elseif (ischar (v) || islogical (v))
    if (issparse (v))
      s = [s sprintf(" sparse %d", nnz (v))];
    endif
    s = [s " " sprintf("%02x", double (full (v))(:))];
  elseif (isinteger (v))
    s = [s " " sprintf("%02x", typecast (v(:), "uint8"))];
  else
    if (issparse (v))
      s = [s sprintf(" sparse %d", nnz (v))];
    endif
    re = full (real (v));
    s = [s " re " reshape(num2hex (re(:))', 1, [])];
    if (iscomplex (v))
      im = full (imag (v));
      s = [s " im " reshape(num2hex (im(:))', 1, [])];
    endif
  endif
endfunction
function say (out, side, label, file, name, again)
  try
    x = load (file);
    if (! isempty (name))
      x = x.(name);
    endif
    if (! isempty (again))
      save ("-text", again, "x");
      x = load (again).x;
    endif
    fprintf (out, "%s %s: %s\n", side, label, describe (x));
  catch e
    fprintf (out, "%s %s: Octave refused: %s\n", side, label, e.message);
  end_try_catch
endfunction
)";

struct Case
{
    std::string label; // with the variable's name when the file has several
    std::string file;
    std::string name; // empty for a table
};

// Octave-quoted.
std::string in_quotes(const std::string &s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("''") : std::string(1, c);
    return q + "'";
}

std::vector<std::string> words(const std::string &s)
{
    std::istringstream in(s);
    std::vector<std::string> w;
    for (std::string x; in >> x;)
        w.push_back(x);
    return w;
}

std::map<std::string, std::string> lines_of(const std::string &text, const std::string &side)
{
    std::map<std::string, std::string> m;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        if (l.compare(0, side.size() + 1, side + " ") != 0)
            continue;
        const std::size_t colon = l.find(": ");
        if (colon != std::string::npos)
            m[l.substr(side.size() + 1, colon - side.size() - 1)] = l.substr(colon + 2);
    }
    return m;
}

} // namespace

TEST(KernovaLoadDifferential, VbloadGivesWhatOctavesOwnLoadGives)
{
    Folder folder;
    ASSERT_FALSE(folder.path().empty());
    std::vector<Case> cases;
    std::string saving;
    int n = 0;
    const auto add = [&](const std::string &label, const std::string &file, const std::string &names) {
        const auto w = words(names);
        if (w.empty())
            cases.push_back({label, file, ""});
        for (const std::string &name : w)
            cases.push_back({w.size() > 1 ? label + " (" + name + ")" : label, file, name});
    };
    for (const Saved &s : kSaved) {
        const std::string file = "saved" + std::to_string(++n) + ".txt";
        saving += "clear -x F; F = " + in_quotes(file) + "; " + s.code + "\n";
        add(s.label, file, s.names);
    }
    for (const Written &w : kWritten) {
        const std::string file = "written" + std::to_string(++n) + ".txt";
        write(folder / file, w.bytes);
        add(w.label, file, w.names);
    }
    write(folder / "save_all.m", "1;\nF = '';\n" + saving);
    ASSERT_TRUE(octave(folder, "save_all.m", "save.log")) << read(folder / "save.log");

    // Each value through vbload, then saved back by the engine as it holds it.
    std::string describing = "1;\n" + std::string(kDescribe) + "out = fopen ('described.txt', 'w');\n";
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case &c = cases[k];
        const std::string back = "back" + std::to_string(k) + ".txt";
        std::vector<kn_handle> in{text(folder / c.file)};
        if (!c.name.empty())
            in.push_back(text(c.name));
        Call loaded = call(vbload_v, 1, std::move(in));
        describing += "say (out, 'octave', " + in_quotes(c.label) + ", " + in_quotes(c.file) + ", " +
                      in_quotes(c.name) + ", 'again" + std::to_string(k) + ".txt');\n";
        if (loaded.status != 0) {
            describing += "fprintf (out, 'vbload %s: vbload refused: %s\\n', " + in_quotes(c.label) + ", " +
                          in_quotes(loaded.message) + ");\n";
            continue;
        }
        Call saved = call(vbsave_v, 0, {text(folder / back), knClone(&loaded.out[0]), text("x")});
        ASSERT_EQ(saved.status, 0) << c.label << ": " << saved.message;
        describing += "say (out, 'vbload', " + in_quotes(c.label) + ", " + in_quotes(back) + ", 'x', '');\n";
    }
    describing += "fclose (out);\n";
    write(folder / "describe_all.m", describing);
    ASSERT_TRUE(octave(folder, "describe_all.m", "describe.log")) << read(folder / "describe.log");

    const std::string described = read(folder / "described.txt");
    const auto want = lines_of(described, "octave");
    const auto got = lines_of(described, "vbload");
    ASSERT_EQ(want.size(), cases.size()) << described;
    for (const Case &c : cases) {
        ASSERT_TRUE(want.count(c.label)) << c.label;
        const std::string &octave_gave = want.at(c.label);
        const std::string &vbload_gave = got.count(c.label) ? got.at(c.label) : "(nothing)";
        EXPECT_EQ(octave_gave.find("Octave refused"), std::string::npos) << c.label << ": " << octave_gave;
        EXPECT_EQ(vbload_gave, octave_gave) << c.label;
    }
}

namespace {

// Single complex values with imaginary zeros of both signs, and a sparse
// one, in every form save writes them.
const Saved kSignedZeros[] = {
    {"single complex scalar -0", text_save("x = complex(single(3), single(-0));"), "x"},
    {"single complex scalar +0", text_save("x = complex(single(-2.5), single(0));"), "x"},
    {"single complex matrix", text_save("x = single(complex([1 2; -3 4], [-0 0; -0 -1.5]));"), "x"},
    {"single complex 2x2x2",
     text_save("x = complex(single([1 2; 3 4]), single([-0 0; -0 1]));"
               " x(:, :, 2) = complex(single([5 6; 7 8]), single([-0 -0; 0 -2]));"),
     "x"},
    {"single complex diagonal", text_save("x = single(diag(complex([1 2 3], [-0 1 -0])));"), "x"},
    {"single complex, every imaginary part -0", text_save("x = complex(single([5 6 7]), single(-0));"), "x"},
    {"sparse complex -0", text_save("x = sparse([1 2 2], [1 1 3], complex([1 2 3], [-0 -0 1]), 2, 3);"), "x"},
};

// The bits of a double as num2hex writes them.
std::string hex_of(double x)
{
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    char s[17];
    std::snprintf(s, sizeof s, "%016" PRIx64, bits);
    return s;
}

} // namespace

// What a client reads of each element, knGetR1 and knGetI1, against the parts
// of what octave-cli's own load gives: the sign of every imaginary zero kept.
// A sparse value is made full before its parts are taken: imag of a sparse
// matrix drops its zeros, and their signs with them; full of a complex
// scalar makes it real.
TEST(KernovaLoadDifferential, ElementsReadAsOctavesOwnLoadGivesThem)
{
    Folder folder;
    ASSERT_FALSE(folder.path().empty());
    std::string script = "1;\nout = fopen ('parts.txt', 'w');\n";
    int n = 0;
    for (const Saved &s : kSignedZeros) {
        const std::string file = "zeros" + std::to_string(++n) + ".txt";
        script += "F = " + in_quotes(file) + "; " + s.code + " x = load (F).x;"
                  " y = x; if (issparse (y)) y = full (y); endif;"
                  " re = double (full (real (y)))(:); im = double (full (imag (y)))(:);"
                  " fprintf (out, 'octave %s: %s %s %s\\n', " + in_quotes(s.label) + ", lower (class (x)),"
                  " lower (reshape (num2hex (re)', 1, [])), lower (reshape (num2hex (im)', 1, [])));\n";
    }
    script += "fclose (out);\n";
    write(folder / "parts.m", script);
    ASSERT_TRUE(octave(folder, "parts.m", "parts.log")) << read(folder / "parts.log");
    const auto want = lines_of(read(folder / "parts.txt"), "octave");
    ASSERT_EQ(want.size(), std::size(kSignedZeros)) << read(folder / "parts.txt");

    n = 0;
    for (const Saved &s : kSignedZeros) {
        SCOPED_TRACE(s.label);
        const std::string file = "zeros" + std::to_string(++n) + ".txt";
        Call loaded = call(vbload_v, 1, {text(folder / file), text("x")});
        ASSERT_EQ(loaded.status, 0) << loaded.message;
        kn_handle h = loaded[0];
        Call line = call(get_whos_line_v, 1, {knClone(&h)});
        const std::string shown = string_of(line[0]);
        std::string re, im;
        for (int k = 1; k <= knGetNumberOfElements(&h); ++k) {
            re += hex_of(knGetR1(&h, k));
            im += hex_of(knGetI1(&h, k));
        }
        EXPECT_EQ(shown.substr(shown.rfind(' ') + 1) + " " + re + " " + im, want.at(s.label));
    }
}
