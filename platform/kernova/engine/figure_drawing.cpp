#include "engine/figure_drawing.h"

#include "engine/drawing_folder.h"
#include "engine/file_routes.h"
#include "engine/gnuplot_marks.h"
#include "engine/overrides.h"
#include "engine/whole_write.h"
#include "engine/worker_view.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <unistd.h>

#include <octave/file-ops.h>
#include <octave/interpreter.h>
#include <octave/oct-map.h>

namespace fs = std::filesystem;

namespace kernova {
namespace {

// Above zero while Octave's driver draws.
int &drawing()
{
    static int depth = 0;
    return depth;
}

// True when some text of v (a character array, or a cell of them) holds a
// byte that marking changes. A value without one reaches gnuplot as it is,
// marked or not, and is left alone: setting it takes Octave's layout of
// each text again, twice (tick labels above all).
bool needs_marking(const octave_value &v)
{
    if (v.is_string()) {
        const charNDArray chars = v.char_array_value();
        return needs_marks(std::string_view(chars.data(), static_cast<std::size_t>(chars.numel())));
    }
    if (v.iscell()) {
        const Cell cells = v.cell_value();
        for (octave_idx_type k = 0; k < cells.numel(); ++k)
            if (needs_marking(cells(k)))
                return true;
    }
    return false;
}

// Rows the driver joins with line breaks, marked as one text.
Cell marked_rows(const Cell &rows)
{
    Cell out = rows;
    const octave_idx_type n = rows.numel();
    for (octave_idx_type k = 0; k < n; ++k) {
        std::string row = marked_piece(rows(k).string_value());
        if (k == 0)
            row.insert(0, start_mark());
        if (k == n - 1)
            row += end_mark();
        out(k) = octave_value(row);
    }
    return out;
}

// A text (one row, several rows or a cell of rows) marked as the driver
// reads it; undefined when there is nothing to mark: an empty text stays
// empty for the driver's tests, numbers are no text.
octave_value marked_text(octave::interpreter &in, const octave_value &v, bool hide_quotes = false)
{
    if (!needs_marking(v))
        return octave_value();
    if (v.is_string() && v.numel() > 0) {
        if (v.rows() == 1)
            return octave_value(marked(v.string_value(), hide_quotes));
        // Rows as the driver reads them (cellstr drops trailing blanks),
        // padded again by char.
        const Cell rows = in.feval("cellstr", ovl(v), 1)(0).cell_value();
        return in.feval("char", ovl(octave_value(marked_rows(rows))), 1)(0);
    }
    if (v.iscellstr() && v.numel() > 0)
        return octave_value(marked_rows(v.cell_value()));
    return octave_value();
}

// Tick labels are written one by one: each is a text of its own.
octave_value marked_labels(octave::interpreter &in, const octave_value &v)
{
    if (!needs_marking(v))
        return octave_value();
    if (v.is_string() && v.numel() > 0)
        return marked_labels(in, in.feval("cellstr", ovl(v), 1)(0));
    if (!v.iscellstr())
        return octave_value();
    Cell labels = v.cell_value();
    for (octave_idx_type k = 0; k < labels.numel(); ++k)
        labels(k) = octave_value(marked(labels(k).string_value()));
    return octave_value(labels);
}

// A font name the driver compares with "*" and tests for emptiness.
octave_value marked_font(const octave_value &v)
{
    if (!v.is_string() || v.rows() != 1 || v.isempty() || v.string_value() == "*" || !needs_marking(v))
        return octave_value();
    return octave_value(marked(v.string_value()));
}

struct Kept
{
    octave_value handle;
    std::string property;
    octave_value value;
};

// The texts of a figure and its children swapped for their marked forms;
// put back by restore, in the reverse order, so that listeners that copy
// one property into another (display names into a legend) end where they
// began.
class MarkedTexts
{
public:
    MarkedTexts(octave::interpreter &in, const octave_value &figure) : in_(in)
    {
        const octave_value all = in.feval("findall", ovl(figure), 1)(0);
        const NDArray handles = all.array_value();
        // Every value is read before any is changed.
        std::vector<octave_map> properties;
        for (octave_idx_type k = 0; k < handles.numel(); ++k)
            properties.push_back(in.feval("get", ovl(handles(k)), 1)(0).map_value());
        try {
            for (octave_idx_type k = 0; k < handles.numel(); ++k)
                mark_object(handles(k), properties[k]);
        } catch (...) {
            restore();
            throw;
        }
    }

    void restore()
    {
        for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
            try {
                in_.feval("set", ovl(it->handle, it->property, it->value), 0);
            } catch (const octave::execution_exception &) {
                // An object the drawing deleted.
            }
        }
        kept_.clear();
    }

    MarkedTexts(const MarkedTexts &) = delete;
    MarkedTexts &operator=(const MarkedTexts &) = delete;

private:
    void mark_object(double h, const octave_map &p)
    {
        auto field = [&](const char *name) {
            return p.isfield(name) ? p.contents(name)(0) : octave_value();
        };
        const std::string type = field("type").string_value();
        if (type == "figure")
            // The driver escapes the quotes of the window's name itself.
            swap(h, "name", field("name"), marked_text(in_, field("name"), true));
        if (type == "text")
            swap(h, "string", field("string"), marked_text(in_, field("string")));
        swap(h, "displayname", field("displayname"), marked_text(in_, field("displayname")));
        swap(h, "fontname", field("fontname"), marked_font(field("fontname")));
        if (type == "axes")
            for (const char *axis : {"x", "y", "z"}) {
                const std::string labels = std::string(axis) + "ticklabel";
                // Setting the labels fixes them: their mode goes back after.
                const octave_value mode = field((labels + "mode").c_str());
                const octave_value marks = marked_labels(in_, field(labels.c_str()));
                if (marks.is_defined()) {
                    kept_.push_back({h, labels + "mode", mode});
                    swap(h, labels, field(labels.c_str()), marks);
                }
            }
    }

    void swap(double h, const std::string &property, const octave_value &was, const octave_value &marks)
    {
        if (marks.is_undefined())
            return;
        kept_.push_back({h, property, was});
        in_.feval("set", ovl(h, property, marks), 0);
    }

    octave::interpreter &in_;
    std::vector<Kept> kept_;
};

// The name gnuplot is given in the engine's folder: a stem of the engine's
// own, so that no byte of the caller's reaches gnuplot, with the caller's
// extension when that is letters and digits (terminals tell by it, and one
// that writes a second file names it after the first's stem).
const std::string kStem = "figure";

std::string engine_name(const std::string &caller)
{
    const std::string ext = fs::path(caller).extension().string();
    for (std::size_t i = 1; i < ext.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(ext[i])))
            return kStem;
    return ext.size() > 1 ? kStem + ext : kStem;
}

// Writes bytes into the file judged for who, which keeps its old ones until
// all the new are there.
void write_whole(const std::string &who, const CheckedTarget &judged, const std::string &shown, const std::string &bytes)
{
    WholeWrite to(who, judged, shown, false, nullptr, WholeWrite::kInMemory);
    const char *p = bytes.data();
    std::size_t left = bytes.size();
    int why = 0;
    while (left > 0 && !why) {
        const ssize_t n = write(to.fd(), p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            why = n < 0 ? errno : EIO;
        else {
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    to.commit_or_fail(why);
}

// The caller's output file, judged by the engine before the drawing and
// written only once gnuplot has drawn, and the file gnuplot is told to write
// instead, in a folder of the engine's own. A drawing that fails leaves the
// caller's files as they were.
class PrivateOutput
{
public:
    explicit PrivateOutput(const std::string &caller)
        : caller_(caller), target_("drawnow", caller, CheckedTarget::kContents),
          beside_("drawnow", callers_folder(caller), CheckedTarget::kContents)
    {
        const std::string pattern = drawing_folder() + "/drawingXXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data()))
            error("drawnow: no folder for gnuplot's output: %s", std::strerror(errno));
        folder_ = buffer.data();
        name_ = (fs::path(folder_) / engine_name(caller)).string();
        // The caller's stem: what a second file is named after.
        const fs::path given(caller);
        stem_ = name_ == (fs::path(folder_) / kStem).string() ? given.filename().string() : given.stem().string();
    }

    ~PrivateOutput()
    {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    const std::string &name() const { return name_; }

    // What gnuplot wrote, into the caller's file. A second file a terminal
    // wrote beside it, named after the engine's stem, goes beside the
    // caller's under the caller's stem.
    void deliver()
    {
        std::error_code ec;
        if (!fs::exists(name_, ec))
            return;
        std::string drawn = read_all(name_);
        const fs::path folder = callers_folder(caller_);
        bool second = false;
        for (const auto &entry : fs::directory_iterator(folder_, ec)) {
            const std::string n = entry.path().filename().string();
            if (!entry.is_regular_file(ec) || entry.path() == name_ || n.compare(0, kStem.size(), kStem) != 0)
                continue;
            const std::string beside = stem_ + n.substr(kStem.size());
            const CheckedTarget second_file("drawnow", Below{beside_.fd()}, beside, CheckedTarget::kContents);
            write_whole("drawnow", second_file, beside, read_all(entry.path()));
            second = true;
        }
        // The first file names the second by the path gnuplot wrote it to:
        // the caller's folder and stem stand for the engine's.
        if (second)
            drawn = replaced(drawn, (fs::path(folder_) / kStem).string(), (folder / stem_).string());
        write_whole("drawnow", target_, caller_, drawn);
    }

    PrivateOutput(const PrivateOutput &) = delete;
    PrivateOutput &operator=(const PrivateOutput &) = delete;

private:
    // text with every from made to, in one pass.
    static std::string replaced(const std::string &text, const std::string &from, const std::string &to)
    {
        std::string out;
        out.reserve(text.size());
        std::size_t done = 0;
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, done)) {
            out.append(text, done, at - done);
            out += to;
            done = at + from.size();
        }
        out.append(text, done, std::string::npos);
        return out;
    }

    static std::string read_all(const fs::path &from)
    {
        std::ifstream in(from, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The caller's folder, where a second file goes ("~" expanded, as the
    // judge expands the caller's name).
    static fs::path callers_folder(const std::string &caller)
    {
        std::error_code ec;
        return fs::absolute(fs::path(octave::sys::file_ops::tilde_expand(caller)), ec).parent_path();
    }

    std::string caller_;
    CheckedTarget target_; // the caller's file, or the folder it goes in
    CheckedTarget beside_; // the caller's folder, for a second file
    std::string folder_;
    std::string name_;
    std::string stem_;
};

// __gnuplot_drawnow__ (h [, term, file [, debug_file]]) as Octave's, around it.
octave_value_list drawn(octave::interpreter &in, const octave_value_list &args, int nargout)
{
    octave_value_list given = args;
    std::unique_ptr<PrivateOutput> output;
    if (args.length() >= 3 && args(2).is_string() && args(2).rows() == 1 && !args(2).isempty()) {
        output = std::make_unique<PrivateOutput>(args(2).string_value());
        given(2) = octave_value(output->name());
    }
    octave_value_list out;
    {
        MarkedTexts texts(in, args.length() > 0 ? args(0) : octave_value(Matrix()));
        ++drawing();
        try {
            out = call_original(in, "__gnuplot_drawnow__", given, nargout);
        } catch (...) {
            --drawing();
            texts.restore();
            throw;
        }
        --drawing();
        texts.restore();
    }
    if (output)
        output->deliver();
    return out;
}

// fprintf (fid, template, ...) and fputs (fid, text): while the driver
// draws, each marked text goes out escaped for gnuplot.
octave_value_list unmarking_write(octave::interpreter &in, const octave_value_list &args, int nargout)
{
    const std::string name = called_name(in);
    if (drawing() == 0 || args.length() < 2 || args(0).is_string() || !args(1).is_string() || args(1).rows() > 1)
        return call_original(in, name, args, nargout);
    std::string text;
    if (name == "fputs") {
        if (args.length() != 2)
            return call_original(in, name, args, nargout);
        text = args(1).string_value();
    } else {
        text = in.feval("sprintf", args.slice(1, args.length() - 1), 1)(0).string_value();
    }
    return call_original(in, "fputs", ovl(args(0), unmarked(text)), nargout);
}

// __kn_drawing_folder__ (): the call's folder, for the pictures the
// engine's functions make on the way.
octave_value_list folder_for_drawing(octave::interpreter &, const octave_value_list &, int)
{
    return ovl(drawing_folder());
}

// __kn_write_whole__ (name, bytes): mprint's picture into the caller's
// file, as every one-call writer writes it (a stream writes in place).
octave_value_list whole_picture(octave::interpreter &, const octave_value_list &args, int)
{
    if (args.length() != 2 || !args(0).is_string())
        error("mprint: __kn_write_whole__ takes a file name and the picture's bytes");
    const std::string name = file_name("mprint", args(0));
    refuse_host_streams("mprint", name);
    refuse_folder_name("mprint", name);
    const CheckedTarget target("mprint", name, CheckedTarget::kContents);
    const uint8NDArray b = args(1).uint8_array_value();
    write_whole("mprint", target, name,
                std::string(reinterpret_cast<const char *>(b.data()), static_cast<std::size_t>(b.numel())));
    return ovl();
}

} // namespace

void guard_figure_drawing(octave::interpreter &in)
{
    // What a worker stopped at its time limit left.
    remove_abandoned_drawing_folders();
    close_function(in, "__kn_drawing_folder__", folder_for_drawing);
    close_function(in, "__kn_write_whole__", whole_picture);
    replace_function(in, "__gnuplot_drawnow__", drawn);
    replace_function(in, "fprintf", unmarking_write);
    replace_function(in, "fputs", unmarking_write);
}

} // namespace kernova
