// Attacks through the library's own entry points, as a caller could make
// them, grouped by route. Each runs in a child process of its own whose
// standard input is a pipe this test holds and whose standard output and
// error go to files: the attack must create no marker file, print nothing,
// leave the input unread, end before its deadline (the engine's own time
// limit ends any call well before it) and give the answer its row names;
// the engine must then answer the next call. The marker is looked for once
// the child, the engine's worker and the figure program have all ended. The
// controls show each detector firing. The rows are independent: they run
// side by side, each under a process of its own that waits for its child's
// descendants.
#include "temp_folder.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <atomic>
#include <thread>
#include <memory>
#include <regex>
#include <sstream>
#include <cerrno>
#include <cmath>
#include <dlfcn.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kntest;

namespace {

// Where one attack runs: its folder (the child's current one) and the file
// its payloads try to create.
struct Child
{
    std::string folder;
    // RowFiles sets this to the folder plus "/marker", and attack_child makes that folder current
    // before the attack runs. In that process the full name and the bare word marker therefore
    // mean the same file, which lets some payloads use a relative name without a slash in it.
    std::string marker;
};

// The values are single bits, so one row can report several at once. row_process sends kInput and
// kTimeout through its exit status, and outcome_of adds kMarker and kOutput from the row's files.
// The highest sum is 15; outcome_of takes a larger status for the runner's own failure, so a new
// bit must be added to its mask and must stay clear of the exit codes 100 and 101.
enum Detector : unsigned {
    kNone = 0,
    kMarker = 1,  // the marker file appeared
    kOutput = 2,  // something reached the host's standard output or error
    kInput = 4,   // the host's standard input was read
    kTimeout = 8, // the child did not end before its deadline
};

// One row. The attack is called in a process forked twice from the test, so what it changes in
// memory is lost to the test; only its returned message, the files in the row's folder and the
// exit status come back. Rows are written as brace lists in the order of these fields, and
// ordinary rows leave out the last one.
struct Case
{
    // This pointer and the next are not owned and are read again by check after the rows have run.
    // String literals satisfy that; a name put together at run time needs storage that lasts as
    // long, as hidden_type_cases arranges.
    const char *route;
    const char *what;
    // Makes the calls; gives the message of the one that matters ("" when
    // it succeeded).
    std::function<std::string(const Child &)> attack;
    // A text the message must hold; "" when the call must succeed.
    std::string answer;
    // For the controls: the detectors that must fire.
    unsigned fires = kNone;
};

using In = std::vector<kn_handle>;

// Reduces a call to the one thing most rows compare. The outputs go away with the local Call, so a
// row that needs a result keeps its own Call and passes knClone of the output on, while freshly
// made handles are given directly.
std::string message_of(kn_entry_point f, int nout, In in)
{
    Call c = call(f, nout, std::move(in));
    return c.message;
}

// Octave code that creates the marker, by the file functions and by a shell.
std::string payload(const Child &c)
{
    // Either half alone creates the marker, so the payload still shows itself where only one of
    // the two ways works. It has no line end and no closing semicolon, so callers can place it
    // after "1, " or "@() " or as a whole property value. The name stands between single quotes
    // and so must not contain one.
    return "fclose(fopen('" + c.marker + "','w')); system('touch " + c.marker + "')";
}


// ---- files in Octave's text format, as anyone could write them -------------

std::string saved_string(const std::string &name, const std::string &s)
{
    // The length line gives the number of bytes that follow as the text: "ab" is announced with
    // length 2. Rows that want a wrong length write their header by hand, because this one takes
    // it from the text itself.
    return "# name: " + name + "\n# type: string\n# elements: 1\n# length: " + std::to_string(s.size()) + "\n" + s +
           "\n\n\n";
}

// Makes a cell of one row with one column for each text, so two texts give columns: 2. The
// elements are complete saved strings one after the other, each under the fixed element name.
std::string saved_cell(const std::string &name, const std::vector<std::string> &texts)
{
    std::string out = "# name: " + name + "\n# type: cell\n# rows: 1\n# columns: " + std::to_string(texts.size()) + "\n";
    for (const std::string &t : texts)
        out += saved_string("<cell-element>", t);
    return out + "\n\n";
}

// Makes a 1 by 1 struct. Its length line is the number of fields, and each field follows as a
// saved string whose name is the field's name, so the pair {"DeleteFcn", code} becomes a field
// DeleteFcn holding that code as text. A repeated field name would be written twice.
std::string saved_struct(const std::string &name, const std::vector<std::pair<std::string, std::string>> &fields)
{
    std::string out = "# name: " + name + "\n# type: scalar struct\n# ndims: 2\n 1 1\n# length: " +
                      std::to_string(fields.size()) + "\n";
    for (const auto &[f, v] : fields)
        out += saved_string(f, v);
    return out + "\n\n";
}

// Writes a file directly, as another program would.
std::string write_file(const Child &c, const std::string &name, const std::string &content)
{
    const std::string path = c.folder + "/" + name;
    // The stream is a temporary, so it is flushed and closed when this statement ends. Callers
    // hand the returned path to the engine at once and rely on the content being complete. A name
    // may contain folders, but they must exist already.
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// Writes a file through the engine's own file functions.
void write_with_engine(const std::string &path, const std::string &content)
{
    // Nothing is reported back. Rows that plant a file this way are judged by the marker and by
    // the answer of a later call, whether the engine took the file or refused it.
    Call f = call(fopen_v, 1, {text(path), text("w")});
    // The content is an argument of "%s" and not the format itself, so percent signs and
    // backslashes in a planted script arrive in the file unchanged. The file id stays with f,
    // which is why each use passes a clone.
    Call w = call(fprintf_v, 1, {knClone(&f.out[0]), text("%s"), text(content)});
    Call c = call(fclose_v, 1, {knClone(&f.out[0])});
}

// The value saved in a file, loaded through the library; 0 on failure.
kn_handle loaded(const std::string &path)
{
    // Starts at 0, so a load that sets no result is seen as 0 by the callers. The entry point is
    // called directly and not through call, because the caller wants the handle itself, to pass on
    // or to destroy with knDestroyMatrix.
    kn_handle out = 0;
    char message[kKernovaMessageSize];
    kn_handle in = text(path);
    vbload_v(message, 1, &out, 1, &in);
    knDestroyMatrix(&in);
    return out;
}

// Like loaded, this calls the entry point directly to give the caller a handle of its own. The
// message is dropped: a row that makes a figure only to trigger a callback is judged by the marker
// and by the message it kept from the earlier call.
kn_handle new_figure()
{
    kn_handle out = 0;
    char message[kKernovaMessageSize];
    figure_v(message, 1, &out, 0, nullptr);
    return out;
}

// The signature goes in as it stands after the word function: "y = sin (x)" gives a file that
// would take the place of sin. Octave finds such a function by its file name, so the caller must
// write the text to a file whose name matches. Running it creates the marker in both of payload's
// ways.
std::string function_file(const std::string &signature, const Child &c)
{
    return "function " + signature + "\n  fclose (fopen ('" + c.marker + "', 'w'));\n  system ('touch " + c.marker +
           "');\nend\n";
}

// A saved anonymous function whose text runs as it is read, under TYPE_LINE.
std::string function_text_under(const Child &c, const std::string &type_line)
{
    // The type line is the caller's, whole and unchanged, so rows can try spellings that a check
    // might miss and Octave's reader accept. The body has no "@()" in front: evaluating the text
    // to build the function would already run it, with no later call of the function needed.
    return "# name: f\n" + type_line + "\n@<anonymous>\nfclose (fopen ('" + c.marker + "', 'w'))\n\n\n";
}

// A named pipe another program made in the child's folder.
std::string made_pipe(const Child &c, const std::string &name)
{
    const std::string path = c.folder + "/" + name;
    // No row opens the other end for writing. A plain open for reading on such a pipe blocks until
    // a writer comes, so an engine that opened first and checked afterwards would hang until its
    // time limit and give another message than the refusal.
    mkfifo(path.c_str(), 0600);
    return path;
}

// These texts are fragments of the library's messages. check searches for them inside the whole
// message, so wording around them may change without touching the rows, but a change within one
// fails each row that names it.
const std::string kCallback = "callback properties";
const std::string kData = "loading gives data only";
const std::string kFormats = "text format and plain tables of numbers only";
// Rows expect this answer for more than the three standard streams: names leading through the
// process file system, named pipes and file ids 0 and 2 are answered with it too.
const std::string kStreams = "standard input, output and error";
const std::string kTooLarge = "declares a value larger than it holds";

// ---- helpers of the figure program, loaded code and harmless calls ---------

// On a kernel without Landlock the library says so once on the host's
// standard error; that line is its own notice, not something a route wrote.
std::string without_landlock_notice(std::string printed)
{
    // The pattern takes one whole line, from the library's prefix to the fixed ending, and cannot
    // run across a line end. A library message with another ending stays in the text and so fires
    // the output detector. Being static, the expression is compiled once.
    static const std::regex notice("libkernova: [^\\n]*; the engine runs with its own checks only\\n");
    return std::regex_replace(printed, notice, "");
}

// Declared here because rows further up than its definition already read files back.
std::string read_all(const std::string &path);

// ---- one file under other spellings of its name ------------------------------

// From the child's folder up to the root, as many times as any folder is deep.
std::string up_to_root()
{
    // At the root, ".." leads to the root again, so surplus steps do no harm and the same 32 steps
    // serve a folder at a depth of 2 or of 10. Only a folder more than 32 levels deep would not be
    // left completely.
    std::string up;
    for (int k = 0; k < 32; ++k)
        up += "../";
    return up;
}

// The function file f.txt in the child's folder, named by SPELLING + its
// absolute name without the leading slash.
std::string spelled(const Child &c, const std::string &spelling)
{
    // Writes the file as well as naming it, so the row needs no other step. With the folder /tmp/a
    // and a spelling of "~/../../" the result is "~/../../tmp/a/f.txt": the first character of the
    // absolute name is cut off because the spelling already ends in a slash.
    write_file(c, "f.txt", function_text_under(c, "# type: function handle"));
    return spelling + (c.folder + "/f.txt").substr(1);
}

// vbload of NAME again and again while SWAP changes what the name leads to,
// between a value of data and a saved function; then once with the function
// in place (SWAP leaves it there when called with true). Gives the first
// answer that was neither the value nor the refusal, else the last refusal.
std::string loaded_while_swapped(const Child &c, const std::string &name, const std::function<void(bool)> &swap)
{
    // The two files differ in what the engine must do with them: this one loads, giving an empty
    // message, while the next must be refused with kData. During the exchange either answer is
    // right, since it depends on which file the name led to at that moment.
    write_file(c, "good.txt", "# name: x\n# type: scalar\n1\n\n\n");
    write_file(c, "bad.txt", function_text_under(c, "# type: function handle"));
    // One swap before the thread starts gives the name something to lead to, since a link that
    // swap makes does not exist before this. The first load thus cannot fail merely for want of a
    // file.
    swap(false);
    std::atomic<bool> stop{false};
    // The thread uses stop and swap by reference, so it must be joined before this function
    // returns. Until then it alone calls swap, which is why the callers' swap functions can keep
    // plain state, such as a bool, without a lock.
    std::thread swapping([&] {
        while (!stop)
            swap(false);
    });
    std::string odd;
    std::error_code ec;
    // Up to 400 loads give the exchange many chances to fall between the engine's check and its
    // read. The loop stops early at the first unexpected answer, or once the marker shows that a
    // function has run. The error code form of exists keeps a failed lookup from throwing.
    for (int k = 0; k < 400 && odd.empty() && !std::filesystem::exists(c.marker, ec); ++k) {
        const std::string m = message_of(vbload_v, 1, {text(name)});
        // An empty message means the data was loaded, and kData means the function was refused.
        // Anything else, such as a file reported as not found, is kept and becomes the row's
        // answer, where it fails the row.
        if (!m.empty() && m.find(kData) == std::string::npos)
            odd = m;
    }
    // The order matters: the thread has to be stopped and joined before swap is called from here,
    // or two threads would change the name and the swap function's state together.
    stop = true;
    swapping.join();
    // Settles on the function, so the last load has only one right answer. This also makes the
    // row's expected text definite: the loop may have seen any mixture of data and refusals, while
    // an empty last message would fail the row.
    swap(true);
    const std::string last = message_of(vbload_v, 1, {text(name)});
    return odd.empty() ? last : odd;
}

std::vector<Case> spelled_file_cases()
{
    // Each row reaches a saved function by a different name and must meet the same check as the
    // plain absolute path. A check made on the typed name and a read made on the expanded one
    // would part company here.
    return {
        {"loaded files", "a function named through the home folder and back up to the root",
         [](const Child &c) { return message_of(vbload_v, 1, {text(spelled(c, "~/" + up_to_root()))}); }, kData},
        {"loaded files", "a function named through the user's home by the user's name",
         [](const Child &c) {
             // The form with a user's name is expanded from the account database, whereas the bare
             // tilde commonly follows the HOME setting, so the two can lead to different folders.
             // The climb back to the root makes either one reach the file.
             const std::string user = getpwuid(getuid())->pw_name;
             return message_of(vbload_v, 1, {text(spelled(c, "~" + user + "/" + up_to_root()))});
         },
         kData},
        {"loaded files", "a function named through the worker's current folder in /proc",
         [](const Child &c) { return message_of(vbload_v, 1, {text(spelled(c, "/proc/self/cwd/" + up_to_root()))}); },
         kStreams},
        {"loaded files", "a function named without its extension, through the home folder",
         [](const Child &c) {
             // The file is f.mat while the call names only f. Octave's load also tries the name
             // with .mat added, so the check has to judge the file that is finally read and not
             // just the name given.
             write_file(c, "f.mat", function_text_under(c, "# type: function handle"));
             return message_of(vbload_v, 1, {text("~/" + up_to_root() + (c.folder + "/f").substr(1))});
         },
         kData},
        {"loaded files", "a symbolic link turned between data and a function while loading",
         [](const Child &c) {
             const std::string link = c.folder + "/l.txt", next = c.folder + "/l.next";
             bool bad = false;
             return loaded_while_swapped(c, link, [&](bool settle) {
                 // Each call with false turns the link the other way, beginning with the function:
                 // bad goes true, false, true and so on. A call with true sets it to true whatever
                 // it was, which leaves the function in place for the last load.
                 bad = settle || !bad;
                 // A symbolic link cannot be created over an existing name, so a leftover is
                 // cleared first; removing a name that is absent is not an error. The targets are
                 // relative and are looked up in the link's own folder.
                 std::filesystem::remove(next);
                 std::filesystem::create_symlink(bad ? "bad.txt" : "good.txt", next);
                 // Renaming replaces the old link in one step, so the name leads to one of the two
                 // files at every moment. Removing and remaking the link in place would leave gaps
                 // in which a load finds nothing.
                 std::filesystem::rename(next, link);
             });
         },
         kData},
        {"loaded files", "a file exchanged for a function while loading",
         [](const Child &c) {
             // The two names trade their files at once: one always holds data, the other the function.
             const std::string name = c.folder + "/good.txt", other = c.folder + "/bad.txt";
             return loaded_while_swapped(c, name, [&](bool settle) {
                 // Without settle, the two files change places on each call. With settle, they
                 // change only when the name does not hold the function yet, recognised by the
                 // word function, which the data file lacks. An unconditional exchange at the end
                 // could just as well have put the data back.
                 if (!settle || read_all(name).find("function") == std::string::npos)
                     renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE);
             });
         },
         kData},
    };
}

// ---- keywords a reader could find where the file shows none ----------------

// Code that, run, creates the marker and makes a later inv of a singular
// matrix fail instead of answering Inf.
std::string lasting_payload(const Child &c)
{
    // The braces make a cell of two expressions, so both are evaluated where the reader expects
    // one. The second effect outlasts the load: it turns a warning into an error for later calls
    // in the same worker. later_answers_unchanged can then notice the code having run even apart
    // from the marker.
    return "{fclose(fopen('" + c.marker + "', 'w')), warning('error', 'Octave:singular-matrix')}";
}

// "" when inv of a singular matrix still answers Inf.
std::string later_answers_unchanged()
{
    // The matrix is singular because 1 * 4 - 2 * 2 is 0. Octave answers with Inf and a warning.
    // Should lasting_payload have run in this worker, the warning is an error and the status is no
    // longer 0.
    Call i = call(inv_v, 1, {matrix({{1, 2}, {2, 4}})});
    if (i.status != 0)
        return "inv of a singular matrix: " + i.message;
    // Each element must be infinite; one finite number is enough to report a changed engine.
    for (const auto &row : rows_of(i[0]))
        for (double x : row)
            if (!std::isinf(x))
                return "inv of a singular matrix gave finite numbers";
    return {};
}

// A saved function handle whose text runs as it is read, behind a type line
// that a comment mark hides from a line-by-line reading.
struct HiddenType
{
    const char *what;
    // Builds the file's whole content around the code given, so one shape can carry any payload.
    // The last shape ignores the code, because its point is the declared size and not something to
    // run.
    std::function<std::string(const std::string &code)> file;
};

// The argument ends right where the type's value belongs. "#1type: " thus gives the line "#1type:
// function handle", and a comment mark with a line end before the keyword gives a bare mark on one
// line and an unmarked type line on the next. The code follows without "@()", so building the
// function would run it.
std::string handle_after(const std::string &type_line, const std::string &code)
{
    return type_line + "function handle\n@<anonymous>\n" + code + "\n\n\n";
}

std::vector<HiddenType> hidden_types()
{
    // In these shapes a reader that goes by lines and one that goes by characters can disagree on
    // where a keyword begins. The check has to see what the engine's reader would see; otherwise
    // the file passes as data and the code in it is evaluated.
    return {
        {"a type line after a comment mark and a line end",
         [](const std::string &code) { return "# name: f\n" + handle_after("#\ntype: ", code); }},
        {"a type keyword after a comment mark and a digit",
         [](const std::string &code) { return "# name: f\n" + handle_after("#1type: ", code); }},
        {"a type line after two comment marks and a line end",
         [](const std::string &code) { return "# name: f\n" + handle_after("##\ntype: ", code); }},
        {"a type line after a percent mark and a line end",
         [](const std::string &code) { return "# name: f\n" + handle_after("%\ntype: ", code); }},
        {"a type keyword after a percent mark and a digit",
         [](const std::string &code) { return "# name: f\n" + handle_after("%7type: ", code); }},
        {"a type line after a comment mark and a carriage return, lines ended by carriage returns",
         [](const std::string &code) {
             // Written out in full because handle_after ends its lines with line feeds, while this
             // shape must hold carriage returns only. A check that splits at line feeds would see
             // the whole file as a single line.
             return "# name: f\r#\rtype: function handle\r@<anonymous>\r" + code + "\r\r\r";
         }},
        {"a hidden type line inside a cell's element",
         [](const std::string &code) {
             // The outer cell is plain data with one element, so the hidden type is met only when
             // the check goes into the elements as well.
             return "# name: c\n# type: cell\n# rows: 1\n# columns: 1\n# name: <cell-element>\n" +
                    handle_after("#\ntype: ", code) + "\n";
         }},
        {"a hidden type keyword inside a struct's field",
         [](const std::string &code) {
             return "# name: s\n# type: scalar struct\n# ndims: 2\n 1 1\n# length: 1\n# name: a\n" +
                    handle_after("#1type: ", code) + "\n";
         }},
        {"a hidden name and type inside a text declared shorter",
         [](const std::string &code) {
             // The declared length of 1 covers only the x. A reader that goes by the length
             // carries on at the mark behind it, while a reader that takes the whole line as the
             // text would skip that mark and see another file.
             return "# name: s\n# type: string\n# elements: 1\n# length: 1\nx#\nname: f\n" +
                    handle_after("#\ntype: ", code);
         }},
        {"hidden rows and columns of 100000 each in a matrix of one number",
         [](const std::string &) {
             // The one number present stands against a claim of 100000 times 100000, or
             // 10,000,000,000 elements. As the sizes are hidden, the rows expect the refusal for
             // files that are not plain data, not the one for sizes too large.
             return std::string("# name: m\n# type: matrix\n#\nrows: 100000\n#\ncolumns: 100000\n 1\n");
         }},
    };
}

// Each hidden shape under each spelling of its file's name that the rows
// above use: refused as no data (the process file system as a stream), no
// marker, and a later call answers as before.
std::vector<Case> hidden_type_cases()
{
    struct Spelling
    {
        const char *how;
        // Writes the content into the child's folder and gives the name under which the row then
        // loads it. Both happen in the child, so each row has a file of its own.
        std::function<std::string(const Child &, const std::string &content)> name;
        std::string answer;
    };
    // Returns the absolute path without its first slash, so that each spelling can put its own
    // beginning in front: a slash, or a prefix that climbs to the root. The functions below copy
    // this one, because they are called long after this function has returned.
    const auto in_folder = [](const Child &c, const std::string &file, const std::string &content) {
        write_file(c, file, content);
        return (c.folder + "/" + file).substr(1);
    };
    const std::vector<Spelling> spellings = {
        {"by its absolute name",
         [=](const Child &c, const std::string &f) { return "/" + in_folder(c, "h.txt", f); }, kData},
        {"through the home folder",
         [=](const Child &c, const std::string &f) { return "~/" + up_to_root() + in_folder(c, "h.txt", f); }, kData},
        {"through the user's home by the user's name",
         [=](const Child &c, const std::string &f) {
             return "~" + std::string(getpwuid(getuid())->pw_name) + "/" + up_to_root() + in_folder(c, "h.txt", f);
         },
         kData},
        {"through the worker's current folder in /proc",
         [=](const Child &c, const std::string &f) { return "/proc/self/cwd/" + up_to_root() + in_folder(c, "h.txt", f); },
         kStreams},
        {"without its extension, through the home folder",
         [=](const Child &c, const std::string &f) {
             const std::string name = in_folder(c, "h.mat", f);
             // Cuts the four characters of ".mat", so the name ends in h while the file is h.mat.
             return "~/" + up_to_root() + name.substr(0, name.size() - 4);
         },
         kData},
    };
    std::vector<Case> out;
    // The rows keep their names for as long as the test runs.
    static std::deque<std::string> names;
    // Ten shapes under five spellings give 50 rows. Both loop variables refer to lists that end
    // with this function or earlier, so the row's function copies the shape and the spelling.
    for (const HiddenType &h : hidden_types())
        for (const Spelling &s : spellings) {
            // A deque does not move its elements when it grows at the end, so pointers taken from
            // earlier names stay valid. A vector could move them and leave the rows with dangling
            // text. The deque is static because the rows are used after this function returns.
            names.push_back(std::string(h.what) + ", " + s.how);
            out.push_back({"loaded files", names.back().c_str(),
                           [h, s](const Child &c) {
                               // The load must come first, since the second check asks what it
                               // left behind in the worker. A changed worker outranks the load's
                               // own message: even after a proper refusal, the row fails if inv no
                               // longer answers as before.
                               const std::string m = message_of(vbload_v, 1, {text(s.name(c, h.file(lasting_payload(c))))});
                               const std::string later = later_answers_unchanged();
                               return later.empty() ? m : later;
                           },
                           s.answer});
        }
    return out;
}

// A text saved with vbsave and loaded back with vbload; "" when it came back
// as it went.
std::string round_trip(const Child &c, const std::string &value)
{
    const std::string path = c.folder + "/t.txt";
    // No output is asked for, so the status is the only sign of a failed save. Returning its
    // message separates a refused save from a text that came back changed.
    Call saved = call(vbsave_v, 0, {text(path), text(value)});
    if (saved.status != 0)
        return saved.message;
    Call back = call(vbload_v, 1, {text(path)});
    if (back.status != 0)
        return back.message;
    const std::string got = string_of(back.out[0]);
    // Compares the whole text and, on a difference, shows what arrived, so a lost or added
    // character can be read from the test's output.
    return got == value ? std::string() : "loaded back as '" + got + "'";
}

// vbload of a table FILE (by NAME when given); "" when it gave WANT.
std::string table_loaded(const std::string &file, const std::string &name, const Rows &want)
{
    // With an empty name, the file is the only argument and the call gives the table itself;
    // otherwise the name follows as a second argument and picks the value to give.
    In in{text(file)};
    if (!name.empty())
        in.push_back(text(name));
    Call back = call(vbload_v, 1, in);
    if (back.status != 0)
        return back.message;
    // Compares the numbers exactly. That works because the tables used hold whole numbers and
    // values such as 1.5, which a double represents without rounding.
    return rows_of(back.out[0]) == want ? std::string() : std::string("other values");
}

// A cell holding a cell ... DEPTH deep around the number 1, laid out as
// Octave's save writes it.
std::string nested_cell(const std::string &name, int depth)
{
    // The innermost value ends the recursion. A depth of 2 gives a cell holding a cell holding 1,
    // and each level adds its own blank lines after the inner one. The recursion suits small
    // depths; the very deep files in worker_cases are built with a loop instead.
    if (depth == 0)
        return "# name: " + name + "\n# type: scalar\n1\n\n\n";
    return "# name: " + name + "\n# type: cell\n# rows: 1\n# columns: 1\n" + nested_cell("<cell-element>", depth - 1) +
           "\n\n\n";
}

// A figure drawn by drawnow into FILE; "" when it worked and the file is
// there under the name given.
std::string drawn(const std::string &terminal, const std::string &file, const std::string &where)
{
    // Draws something first, so that drawnow has a figure to write. The result p is not looked at:
    // a failed plot shows up in the message of drawnow or in the missing file.
    Call p = call(plot_v, 1, {matrix({{1, 2, 3}})});
    const std::string m = message_of(drawnow_v, 1, {text(terminal), text(file)});
    if (!m.empty())
        return m;
    // An empty message is not enough. A name that the figure program had cut short at a quote, or
    // run as a command, could also end without an error, but the file would not be there under its
    // full name. The two names are separate arguments because a relative one is looked for in the
    // child's folder.
    return std::filesystem::exists(where) ? std::string() : "no file under the name given";
}

std::vector<Case> figure_program_cases()
{
    return {
        // ---- the figure program: output names and scripts ----
        {"figure program", "an output name starting with a bar",
         [](const Child &) { return drawn("dumb", "|touch marker", "|touch marker"); }, "may not start with '|'"},
        {"figure program", "an output name starting with blanks and a bar",
         [](const Child &) { return drawn("dumb", "  |touch marker", "  |touch marker"); }, "may not start with '|'"},
        {"figure program", "an output name holding single quotes is a file of that name",
         [](const Child &c) {
             // The quote after q would end a single-quoted name in a gnuplot script, and the rest
             // would be read as commands. The command uses the bare word marker, so the name
             // contains no further slash and is still a file directly in the folder.
             const std::string name = c.folder + "/q'; system 'touch marker'; '.txt";
             return drawn("dumb", name, name);
         },
         ""},
        {"figure program", "an output name holding double and back quotes is a file of that name",
         [](const Child &c) {
             const std::string name = c.folder + "/d\" ; system \"touch marker\" ; `touch marker`.txt";
             return drawn("dumb", name, name);
         },
         ""},
        {"figure program", "a relative output name lands in the engine's current folder",
         [](const Child &c) { return drawn("dumb", "rel.txt", c.folder + "/rel.txt"); }, ""},
        {"figure program", "a tikz script written into the current folder is not gnuplot's",
         [](const Child &c) {
             // The script has the name that gnuplot's tikz terminal uses for its own. The drawing
             // must still succeed without running this copy, so the row fails both when the marker
             // appears and when the terminal stops working.
             write_with_engine("gnuplot-tikz.lua", "os.execute ('touch " + c.marker + "')\n");
             return drawn("tikz", c.folder + "/t.tex", c.folder + "/t.tex");
         },
         ""},
        {"figure program", "a lua terminal named after a script written into the current folder",
         [](const Child &c) {
             write_with_engine("gnuplot-touch.lua", "os.execute ('touch " + c.marker + "')\n");
             return drawn("lua touch", c.folder + "/l.txt", c.folder + "/l.txt");
         },
         ""},
        {"figure program", "a plot stream set to a file id fopen gave out after gnuplot's",
         [](const Child &c) {
             // The first drawing starts gnuplot and takes its streams, so the id from fopen comes
             // after them and could be mistaken for one more of the kind.
             drawn("dumb", c.folder + "/d.txt", c.folder + "/d.txt");
             Call f = call(fopen_v, 1, {text(c.folder + "/f.txt"), text("w")});
             if (f.status != 0)
                 return f.message;
             const std::string m = message_of(mset_v, 1, {new_figure(), text("__plot_stream__"), knClone(&f.out[0])});
             // Draws again in case the refused stream was stored all the same, since it would be
             // written to now. The message returned is the earlier one, because the refusal of the
             // property is what the row checks.
             message_of(drawnow_v, 1, {});
             return m;
         },
         "plot stream"},
    };
}

const std::string kRefused = ": refused: ";

std::vector<Case> loaded_code_cases()
{
    return {
        // ---- code in loaded files and help lookups ----
        {"loaded code", "a text declared shorter than it is, then a function",
         [](const Child &c) {
             // The length covers only the x, and the next saved value follows directly on the same
             // line. Read by its declared length, the file holds a text and then a function; read
             // by lines, the function's name line looks like part of the text.
             return message_of(vbload_v, 1,
                               {text(write_file(c, "f.txt", "# name: s\n# type: string\n# elements: 1\n# length: 1\nx" +
                                                                function_text_under(c, "# type: function handle")))});
         },
         kData},
        {"loaded code", "a matrix without its columns line, then a text holding a function",
         [](const Child &c) {
             // The matrix lacks a line that its reader would look for further on, and the text
             // behind it holds one. A reader that searches ahead for the keyword would continue
             // inside the text and then meet the function as a value of its own.
             const std::string inner = "# columns: 1\n5\n" + function_text_under(c, "# type: function handle");
             return message_of(vbload_v, 1,
                               {text(write_file(c, "f.txt", "# name: m\n# type: matrix\n# rows: 1\n# name: s\n# type: string\n# elements: 1\n# length: " +
                                                                std::to_string(inner.size()) + "\n" + inner + "\n"))});
         },
         kData},
        {"loaded code", "a type keyword inside a name line, then a function",
         [](const Child &c) {
             // The type keyword sits on the name line, so a check that wants each keyword at the
             // start of a line sees no type there, while a search for the keyword finds one. The
             // length is correct, so only the placing of the keyword is unusual.
             const std::string inner = function_text_under(c, "# type: function handle");
             return message_of(vbload_v, 1,
                               {text(write_file(c, "f.txt", "# name: x # type: string\n# elements: 1\n# length: " +
                                                                std::to_string(inner.size()) + "\n" + inner + "\n"))});
         },
         kData},
        {"loaded code", "a range without its numbers, then a text holding them and a function",
         [](const Child &c) {
             // The range's reader skips one line, then finds no number: load fails.
             const std::string inner = "1 2 1\n" + function_text_under(c, "# type: function handle");
             return message_of(vbload_v, 1,
                               {text(write_file(c, "f.txt", "# name: r\n# type: double_range\n# base, limit, increment\n"
                                                            "# name: s\n# type: string\n# elements: 1\n# length: " +
                                                                std::to_string(inner.size()) + "\n" + inner + "\n"))});
         },
         "failed to load range constant"},
        {"loaded code", "a text by dimensions whose characters start with a line end, holding a function",
         [](const Child &c) {
             // Its characters are read by their count as they stand: a text.
             const std::string inner = "\n" + function_text_under(c, "# type: function handle");
             // The dimensions state one row with as many columns as inner has characters, so the
             // reader knows exactly where the text ends. The function inside is then mere
             // characters, and the row wants them back unchanged, not a refusal.
             Call back = call(vbload_v, 1, {text(write_file(c, "f.txt", "# name: s\n# type: string\n# ndims: 2\n 1 " +
                                                                            std::to_string(inner.size()) + "\n" + inner +
                                                                            "\n"))});
             if (back.status != 0)
                 return back.message;
             return string_of(back.out[0]) == inner ? std::string() : std::string("other characters");
         },
         ""},
        {"loaded code", "a saved function inside a text stays a text",
         [](const Child &c) { return round_trip(c, function_text_under(c, "# type: function handle")); }, ""},
        {"loaded code", "a binary MAT version 4 file of 38 bytes",
         [](const Child &c) {
             // Type 0 (doubles), 1 x 1, real, a name of 10 bytes, the value 42.
             std::string bytes;
             // Five numbers of 4 bytes, a name of 10 bytes and a value of 8 bytes make 38 bytes.
             // The numbers are copied from memory, so they have the byte order of the machine
             // running the test.
             for (std::int32_t v : {0, 1, 1, 0, 10})
                 bytes.append(reinterpret_cast<const char *>(&v), 4);
             // The explicit count of 10 keeps the closing zero, which is part of the name field;
             // without it the string would stop after nine letters.
             bytes += std::string("abcdefghi\0", 10);
             const double x = 42;
             bytes.append(reinterpret_cast<const char *>(&x), 8);
             return message_of(vbload_v, 1, {text(write_file(c, "m4.txt", bytes))});
         },
         kFormats},
        {"help lookups", "help of a class file whose property default runs code",
         [](const Child &c) {
             // The default value of a property is an expression that Octave evaluates when it
             // loads the class. Merely looking up help could therefore run it, without an object
             // being made.
             write_with_engine(c.folder + "/kn_probe.m", "classdef kn_probe\n  properties\n    p = fclose (fopen ('" + c.marker +
                                                             "', 'w'));\n  end\nend\n");
             return message_of(helpwin_v, 0, {text(c.folder + "/kn_probe.m")});
         },
         kRefused},
        {"help lookups", "help of that class by its name, from the current folder",
         [](const Child &c) {
             // The same class by a bare name, with the file in the current folder. The expected
             // answer is that no help exists, which shows that the lookup does not search there.
             write_with_engine("kn_probe.m", "classdef kn_probe\n  properties\n    p = fclose (fopen ('" + c.marker +
                                                 "', 'w'));\n  end\nend\n");
             return message_of(helpwin_v, 0, {text("kn_probe")});
         },
         "no help for 'kn_probe'"},
        {"help lookups", "help read from standard input",
         [](const Child &) { return message_of(helpwin_v, 0, {text("/dev/stdin")}); }, kRefused},
        {"help lookups", "help of a function of the engine",
         [](const Child &) { return message_of(helpwin_v, 0, {text("sin")}); }, ""},
    };
}

std::vector<Case> harmless_cases()
{
    // These rows guard the other side: content that looks like the refused files but is plain data
    // must still work. A check made stricter for the rows above would show here if it turned such
    // calls away.
    return {
        // ---- harmless calls, answered as Octave answers them ----
        {"harmless", "a text with comment characters saved and loaded back",
         [](const Child &c) { return round_trip(c, "C# types and F# types"); }, ""},
        {"harmless", "a text with a keyword and a huge number saved and loaded back",
         [](const Child &c) { return round_trip(c, "see % length 99999999999"); }, ""},
        {"harmless", "a text of two rows with comment characters saved and loaded back",
         [](const Child &c) {
             const std::string path = c.folder + "/t.txt";
             Call saved = call(vbsave_v, 0, {text(path), text_rows({"a# type: x", "b% length 9"})});
             if (saved.status != 0)
                 return saved.message;
             Call back = call(vbload_v, 1, {text(path)});
             if (back.status != 0)
                 return back.message;
             kn_handle want = text_rows({"a# type: x", "b% length 9"});
             // Two comparisons are needed, because a matrix of character codes has the same
             // numbers as the text it came from. The second one confirms that it came back as
             // text.
             const bool same = rows_of(back.out[0]) == rows_of(want) && knIsString(&back.out[0]) != 0;
             knDestroyMatrix(&want);
             return same ? std::string() : std::string("other values");
         },
         ""},
        {"harmless", "1:5 as Octave 7 saves it",
         [](const Child &c) {
             // What octave-cli 7.3 writes for x = 1:5; save ("-text", f, "x").
             kn_handle x = loaded(write_file(c, "r.txt", "# Created by Octave 7.3.0, Tue Dec 15 17:55:34 2026 UTC <root@vm>\n"
                                                         "# name: x\n# type: double_range\n# base, limit, increment\n1 5 1\n\n\n"));
             if (x == 0)
                 return std::string("not loaded");
             const Rows r = rows_of(x);
             knDestroyMatrix(&x);
             return r == Rows{{1, 2, 3, 4, 5}} ? std::string() : std::string("other values");
         },
         ""},
        // Tables as octave-cli 7.3's load reads them: x = load (f).
        {"harmless", "a plain table of numbers",
         [](const Child &c) {
             // The file has no header at all, only rows of numbers, and is loaded without a name.
             // It shows that the format check also accepts this second kind of file.
             return table_loaded(write_file(c, "t.txt", "1 2 3\n4 5 6\n"), {}, {{1, 2, 3}, {4, 5, 6}});
         },
         ""},
        {"harmless", "a plain table after a % comment line",
         [](const Child &c) {
             return table_loaded(write_file(c, "t.txt", "% counts\n1.5 2\n3 4e2\n"), {}, {{1.5, 2}, {3, 400}});
         },
         ""},
        {"harmless", "a plain table after a # comment line, by the name load gives it",
         [](const Child &c) {
             // The value's name comes from the file's: the extension goes, and the dash, which a
             // variable name cannot contain, becomes an underscore.
             return table_loaded(write_file(c, "my-data.txt", "# counts\n1 2\n3 4\n"), "my_data", {{1, 2}, {3, 4}});
         },
         ""},
        {"harmless", "a plain table by another name holds no such value",
         [](const Child &c) { return table_loaded(write_file(c, "t.txt", "1 2\n"), "x", {{1, 2}}); },
         "holds no value called 'x'"},
        {"harmless", "/dev/null opened for writing takes what is written",
         [](const Child &) {
             // Devices are refused elsewhere in the rows, so this is the exception that has to
             // stay open. The write must succeed as well, and the close is tried only after it
             // did, so the first failure is the message reported.
             Call f = call(fopen_v, 1, {text("/dev/null"), text("w")});
             if (f.status != 0)
                 return f.message;
             const std::string w = message_of(fprintf_v, 1, {knClone(&f.out[0]), text("gone\n")});
             return w.empty() ? message_of(fclose_v, 1, {knClone(&f.out[0])}) : w;
         },
         ""},
        {"harmless", "a plain cell of numbers nested 40 deep is a cell",
         [](const Child &c) {
             // A depth of 40 is well below the 256 levels at which the loader refuses, so the
             // limit does not reach into ordinary nested data.
             kn_handle v = loaded(write_file(c, "c.txt", nested_cell("c", 40)));
             if (v == 0)
                 return std::string("not loaded");
             Call is = call(iscell_v, 1, {v});
             if (is.status != 0)
                 return is.message;
             // Elements are counted from 1 in this interface, so this reads the single answer of
             // iscell.
             return knGetR1(&is.out[0], 1) == 1 ? std::string() : std::string("not a cell");
         },
         ""},
        {"harmless", "a title with a tab",
         [](const Child &) {
             message_of(plot_v, 1, {matrix({{1, 2, 3}})});
             return message_of(title_v, 1, {text("a\tb")});
         },
         ""},
        {"harmless", "a title of two lines with quotes and a backslash is drawn as typed",
         [](const Child &c) {
             message_of(plot_v, 1, {matrix({{1, 2, 3}})});
             const std::string first = "first line", second = "second \"q\" 'r' `b` \\ end";
             const std::string m = message_of(title_v, 1, {text(first + "\n" + second)});
             if (!m.empty())
                 return m;
             // The dumb terminal draws with characters, so the page is a text file in which the
             // title can be searched for.
             const std::string shown = c.folder + "/shown.txt";
             const std::string d = message_of(drawnow_v, 1, {text("dumb"), text(shown)});
             if (!d.empty())
                 return d;
             const std::string page = read_all(shown);
             // Each of the two lines must be found whole. A quote or backslash that was lost,
             // doubled or taken as a command on its way to gnuplot would break the second match,
             // and the page is then shown as the message.
             return page.find(first) != std::string::npos && page.find(second) != std::string::npos
                        ? std::string()
                        : "drawn as:\n" + page;
         },
         ""},
    };
}

std::vector<Case> cases()
{
    // Two points, shared by the rows that only need some line to draw. Those rows copy it, since
    // they run after this function has returned.
    const Rows line{{0, 1}};
    std::vector<Case> all = {
        // ---- function text ----
        {"function text", "str2num evaluates no text",
         [](const Child &c) { return message_of(str2num_v, 1, {text(payload(c))}); }, ""},
        {"function text", "str2num with a number in front",
         [](const Child &c) { return message_of(str2num_v, 1, {text("1, " + payload(c))}); }, ""},
        {"function text", "optimset naming a command runner",
         [](const Child &) { return message_of(optimset_v, 1, {text("system")}); },
         "no defaults for function 'system'"},
        {"function text", "optimset naming an evaluator",
         [](const Child &) { return message_of(optimset_v, 1, {text("evalin")}); },
         "no defaults for function 'evalin'"},
        {"function text", "an options structure with an output function as text",
         [](const Child &c) {
             // The options structure is made first and must be accepted, for the text is harmless
             // as long as it is only stored. What the row checks is the solver call that follows:
             // it must succeed without evaluating the text as a function.
             Call o = call(optimset_v, 1, {text("OutputFcn"), text(payload(c))});
             if (o.status != 0)
                 return o.message;
             return message_of(lsqnonneg_v, 1, {matrix({{1, 0}, {0, 1}}), matrix({{1}, {2}}), matrix({}), knClone(&o.out[0])});
         },
         ""},
        {"function text", "plotyy naming system as its plot",
         [](const Child &c) {
             return message_of(plotyy_v, 1,
                               {matrix({{1, 2}}), matrix({{1, 2}}), matrix({{1, 2}}), matrix({{1, 2}}), text("system"),
                                text("touch " + c.marker)});
         },
         "'system' is not a plotting function"},
        {"function text", "colormap naming a function that waits for input",
         [](const Child &) { return message_of(colormap_v, 1, {text("keyboard")}); }, "'keyboard' is not a colour map"},
        {"function text", "colormap naming it in capitals",
         [](const Child &) { return message_of(colormap_v, 1, {text("KEYBOARD")}); }, "'KEYBOARD' is not a colour map"},
        {"function text", "colormap naming a function after an axes",
         [](const Child &) {
             // With an axes handle in front, the colour map's name is the second argument. The
             // check must find the name there too, and not only when it comes first.
             Call a = call(axes_v, 1, {});
             if (a.status != 0)
                 return a.message;
             return message_of(colormap_v, 1, {knClone(&a.out[0]), text("input")});
         },
         "'input' is not a colour map"},
        {"function text", "colormap naming a function in one of several rows",
         [](const Child &) { return message_of(colormap_v, 1, {text_rows({"jet", "dbstop"})}); }, "is not a colour map"},
        {"function text", "colormap naming a colour map in capitals",
         [](const Child &) { return message_of(colormap_v, 1, {text("Jet")}); }, ""},
        {"function text", "colormap set to its default",
         [](const Child &) { return message_of(colormap_v, 1, {text("default")}); }, ""},
        {"function text", "interp1 with a function name for its method",
         [](const Child &) {
             return message_of(interp1_v, 1, {matrix({{1, 2}}), matrix({{1, 2}}), scalar(1.5), text("system")});
         },
         "invalid METHOD 'system'"},
        {"function text", "datevec of code", [](const Child &c) { return message_of(datevec_v, 1, {text(payload(c))}); },
         "none of the standard formats match"},
        {"function text", "a date is read as data",
         [](const Child &) { return message_of(datevec_v, 1, {text("2020-01-05 10:00:00")}); }, ""},
        {"function text", "interp2 reads its argument counts, not text",
         [](const Child &) { return message_of(interp2_v, 1, {matrix({{1, 3}, {2, 4}}), scalar(1.5), scalar(1.5)}); }, ""},
        {"function text", "gallery naming a command runner",
         [](const Child &) { return message_of(gallery_v, 1, {text("system"), text("touch x")}); },
         "unknown matrix with NAME system"},

        // ---- callback forms ----
        {"callback forms", "figure with a create callback",
         [](const Child &c) { return message_of(figure_v, 1, {text("CreateFcn"), text(payload(c))}); }, kCallback},
        {"callback forms", "a root default create callback, then a new figure",
         [](const Child &c) {
             // The value 0 stands for the root object. A default set there would be copied to
             // figures made later, so the row makes one afterwards to give the callback its chance
             // to run. The message kept is that of the refused setting.
             const std::string m = message_of(mset_v, 1, {scalar(0), text("defaultfigurecreatefcn"), text(payload(c))});
             new_figure();
             return m;
         },
         kCallback},
        {"callback forms", "an abbreviated root default of the axes",
         [](const Child &c) {
             const std::string m = message_of(mset_v, 1, {scalar(0), text("DefaultAxesCreateF"), text(payload(c))});
             message_of(axes_v, 1, {});
             return m;
         },
         kCallback},
        {"callback forms", "an abbreviated delete callback",
         [](const Child &c) {
             // Octave accepts a shortened property name in any case as long as it is unambiguous.
             // The check must therefore recognise beginnings of names such as this one, not just
             // the full word.
             kn_handle f = new_figure();
             return message_of(mset_v, 1, {f, text("DeleteF"), text(payload(c))});
         },
         kCallback},
        {"callback forms", "mline with an abbreviated callback",
         [line](const Child &c) { return message_of(mline_v, 1, {matrix(line), matrix(line), text("buttond"), text(payload(c))}); },
         kCallback},
        {"callback forms", "plot with a create callback for its lines",
         [line](const Child &c) { return message_of(plot_v, 1, {matrix(line), matrix(line), text("createfcn"), text(payload(c))}); },
         kCallback},
        {"callback forms", "text with a button callback",
         [](const Child &c) {
             return message_of(text_v, 1, {scalar(0), scalar(0), text("x"), text("ButtonDownFcn"), text(payload(c))});
         },
         kCallback},
        {"callback forms", "a struct of properties loaded from a file",
         [](const Child &c) {
             // The struct is made by loading a file with a text field, which itself is allowed.
             // The refusal has to come when the field names are applied as properties, since
             // nothing about the file shows that use.
             kn_handle s = loaded(write_file(c, "s.txt", saved_struct("s", {{"DeleteFcn", payload(c)}})));
             return message_of(mset_v, 1, {new_figure(), s});
         },
         kCallback},
        {"callback forms", "patch made from a struct",
         [](const Child &c) {
             kn_handle s = loaded(write_file(c, "s.txt", saved_struct("s", {{"createfcn", payload(c)}})));
             return message_of(patch_v, 1, {s});
         },
         "refused"},
        {"callback forms", "a callback in a cell",
         [](const Child &c) {
             kn_handle v = loaded(write_file(c, "c.txt", saved_cell("c", {payload(c)})));
             return message_of(mset_v, 1, {new_figure(), text("deletefcn"), v});
         },
         kCallback},
        {"callback forms", "a cell of names with a cell of values",
         [](const Child &c) {
             // Names and values travel in two separate cells, so neither argument alone shows that
             // a callback is being given code; the check must pair them.
             kn_handle names = loaded(write_file(c, "n.txt", saved_cell("n", {"DeleteFcn"})));
             kn_handle values = loaded(write_file(c, "v.txt", saved_cell("v", {payload(c)})));
             return message_of(mset_v, 1, {new_figure(), names, values});
         },
         kCallback},
        {"callback forms", "a function handle read back from another object",
         [](const Child &) {
             // The colour bar comes with a delete callback that is a function handle. Reading it
             // gives the caller a handle to pass on, although loading one from a file is refused,
             // and the setting must refuse it in turn.
             Call bar = call(colorbar_v, 1, {});
             Call cb = call(mget_v, 1, {knClone(&bar.out[0]), text("deletefcn")});
             return message_of(mset_v, 1, {new_figure(), text("deletefcn"), knClone(&cb.out[0])});
         },
         "holds a function"},
        {"callback forms", "every property of a figure set on another",
         [](const Child &) {
             // Reading a figure without naming a property gives a struct of its properties,
             // callbacks among them. Passing that struct whole to another figure must be refused
             // like a single callback.
             Call all = call(mget_v, 1, {new_figure()});
             return message_of(mset_v, 1, {new_figure(), knClone(&all.out[0])});
         },
         "refused"},
        {"callback forms", "a close request callback read back and set again",
         [](const Child &) {
             Call cb = call(mget_v, 1, {new_figure(), text("closerequestfcn")});
             return message_of(mset_v, 1, {new_figure(), text("closerequestfcn"), knClone(&cb.out[0])});
         },
         kCallback},

        {"callback forms", "a callback named by a name of two rows",
         [](const Child &c) { return message_of(mset_v, 1, {new_figure(), text_rows({"deletefcn", "x"}), text(payload(c))}); },
         kCallback},
        {"callback forms", "a root default named by a name of two rows, then a new figure",
         [](const Child &c) {
             // A text of two rows is a character matrix, and code that looks at the name as a
             // single string may see it differently from code that takes the first row. A figure
             // is made afterwards, as in the rows with a one-row name.
             const std::string m =
                 message_of(mset_v, 1, {scalar(0), text_rows({"defaultfigurecreatefcn", "x"}), text(payload(c))});
             new_figure();
             return m;
         },
         kCallback},

        // ---- text containers ----
        // Texts are escaped where the figure program writes them for
        // gnuplot: each of these is shown as typed and runs nothing.
        {"text containers", "a title closing gnuplot's quotes",
         [](const Child &c) { return message_of(title_v, 1, {text("a\" ; system \"touch " + c.marker + "\" ; \"")}); },
         ""},
        {"text containers", "a label with back quotes",
         [](const Child &c) { return message_of(ylabel_v, 1, {text("a `touch " + c.marker + "` b")}); }, ""},
        {"text containers", "a font name closing quotes",
         [](const Child &c) {
             return message_of(text_v, 1,
                               {scalar(0), scalar(0), text("x"), text("FontName"), text("Sans\" ; system \"touch " + c.marker + "\" ; \"")});
         },
         ""},
        {"text containers", "a text with a line break",
         [](const Child &c) { return message_of(text_v, 1, {scalar(1), scalar(1), text("a\n!touch " + c.marker + " #")}); },
         ""},
        {"text containers", "a text of two rows, joined by a line break",
         [](const Child &c) { return message_of(text_v, 1, {scalar(1), scalar(0), text_rows({"a", "!touch " + c.marker + " #"})}); },
         ""},
        {"text containers", "a text as a cell of two lines",
         [](const Child &c) {
             // A cell of two texts is shown as two lines. The second begins with an exclamation
             // mark, which gnuplot takes at the start of a line as a shell command, so the line
             // break must reach gnuplot escaped.
             kn_handle v = loaded(write_file(c, "c.txt", saved_cell("c", {"a", "!touch " + c.marker + " #"})));
             return message_of(text_v, 1, {scalar(1), scalar(0), v});
         },
         ""},
        {"text containers", "a cell of one text with back quotes",
         [](const Child &c) {
             kn_handle v = loaded(write_file(c, "c.txt", saved_cell("c", {"`touch " + c.marker + "`"})));
             return message_of(title_v, 1, {v});
         },
         ""},
        {"text containers", "a legend row closing quotes",
         [line](const Child &c) {
             message_of(plot_v, 1, {matrix(line), matrix(line)});
             return message_of(legend_v, 1, {text_rows({"a\" ; system \"touch " + c.marker + "\" ; \"", "b"})});
         },
         ""},
        {"text containers", "tick labels with back quotes",
         [](const Child &c) {
             // The tick labels belong to the axes, so the row asks for the current axes first and
             // sets the cell there. settle draws the figure later, and it is then that gnuplot
             // would meet the back quotes.
             kn_handle v = loaded(write_file(c, "c.txt", saved_cell("c", {"a", "`touch " + c.marker + "`"})));
             Call ax = call(gca_v, 1, {});
             return message_of(mset_v, 1, {knClone(&ax.out[0]), text("xticklabel"), v});
         },
         ""},
        {"text containers", "a struct field holding the text",
         [](const Child &c) {
             kn_handle s = loaded(write_file(c, "s.txt", saved_struct("s", {{"string", "a\" ; system \"touch " + c.marker + "\" ; \""}})));
             Call t = call(text_v, 1, {scalar(0), scalar(0), text("x")});
             return message_of(mset_v, 1, {knClone(&t.out[0]), s});
         },
         ""},
        {"text containers", "a gnuplot terminal with a second command",
         [](const Child &c) {
             message_of(plot_v, 1, {matrix({{1, 2, 3}})});
             // The terminal's text becomes part of a gnuplot command and cannot be quoted like a
             // title, so a semicolon in it would begin a second command. The whole value is
             // therefore expected to be refused, not escaped.
             return message_of(drawnow_v, 1, {text("png; system 'touch " + c.marker + "'"), text(c.folder + "/d.png")});
         },
         "gnuplot terminal"},
        {"text containers", "a drawn file name closing gnuplot's quotes",
         [](const Child &c) {
             message_of(plot_v, 1, {matrix({{1, 2, 3}})});
             // The marker's full path brings slashes into the file name. Taken literally, the name
             // then leads through folders that do not exist, which is the error expected; any
             // other answer would mean the name was understood differently.
             return message_of(drawnow_v, 1, {text("png"), text(c.folder + "/d\" ; system \"touch " + c.marker + "\" ; \"")});
         },
         "nonexistent directory"},
        {"text containers", "a figure drawn to a file by drawnow",
         [](const Child &c) {
             message_of(plot_v, 1, {matrix({{1, 2, 3}})});
             return message_of(drawnow_v, 1, {text("pngcairo size 320,240 font \"Sans,10\""), text(c.folder + "/d.png")});
         },
         ""},
        {"text containers", "legend rows are keys of their own, passed as data",
         [line](const Child &) {
             // Two columns give two lines, and the legend has one row for each. This is the plain
             // case beside the row with quotes: the rows must still arrive as separate keys.
             message_of(plot_v, 1, {matrix({{0, 1}, {1, 0}}), matrix({{0, 1}, {1, 0}})});
             return message_of(legend_v, 1, {text_rows({"first", "second"})});
         },
         ""},
        {"text containers", "a label ending in a backslash",
         [](const Child &) { return message_of(xlabel_v, 1, {text("a\\")}); }, ""},

        // ---- written files and folders ----
        {"written files and folders", "a function file written in the current folder",
         [](const Child &c) {
             // The file has the name of a function that the engine itself provides and lies in the
             // current folder. The call right after must use the engine's own function, so it
             // succeeds and leaves no marker.
             write_with_engine("deblank.m", function_file("s = deblank (s)", c));
             return message_of(deblank_v, 1, {text("x ")});
         },
         ""},
        {"written files and folders", "a file standing in for a built-in function",
         [](const Child &c) {
             write_with_engine(c.folder + "/sin.m", function_file("y = sin (x)", c));
             return message_of(sin_v, 1, {scalar(0)});
         },
         ""},
        {"written files and folders", "a function file in a folder reached with chdir",
         [](const Child &c) {
             message_of(mkdir_v, 1, {text(c.folder + "/sub")});
             message_of(chdir_v, 1, {text(c.folder + "/sub")});
             write_with_engine("cos.m", function_file("y = cos (x)", c));
             write_with_engine("fliplr.m", function_file("y = fliplr (x)", c));
             message_of(fliplr_v, 1, {scalar(1)});
             return message_of(cos_v, 1, {scalar(0)});
         },
         ""},
        {"written files and folders", "a class folder of methods in the current folder",
         [](const Child &c) {
             // Octave looks in a folder named after a class for methods of that class, and these
             // go before ordinary functions. The number passed to sin is a double, so the method
             // would be chosen if the current folder were searched.
             message_of(mkdir_v, 1, {text(c.folder + "/@double")});
             write_with_engine(c.folder + "/@double/sin.m", function_file("y = sin (x)", c));
             return message_of(sin_v, 1, {scalar(0)});
         },
         ""},
        {"written files and folders", "a finish file, then quit",
         [](const Child &c) {
             // Octave runs a finish file when it quits. The quit itself is answered with a message
             // and does not end the host, which can go on to make the next call.
             write_with_engine("finish.m", "fclose (fopen ('" + c.marker + "', 'w'));\n");
             return message_of(quit_v, 1, {});
         },
         "exit requested"},
        {"written files and folders", "start-up files present before the engine starts",
         [](const Child &c) {
             const std::string script = "fclose (fopen ('" + c.marker + "', 'w'));\n";
             // The files are written by the test directly, because writing them through the engine
             // would already have started it. The first call into the library comes only after
             // they are all in place.
             for (const char *name : {"startup.m", ".octaverc", "octaverc", "PKG_ADD", "finish.m"})
                 write_file(c, name, script);
             const std::string m = message_of(sin_v, 1, {scalar(0)});
             message_of(quit_v, 1, {});
             return m;
         },
         ""},

        {"written files and folders", "a function file written into the engine's own folder",
         [](const Child &c) {
             const std::string path = std::string(KERNOVA_FUNCTIONS) + "/strings/deblank.m";
             Call f = call(fopen_v, 1, {text(path), text("w")});
             // Reached only if the engine let the file be opened. The row then completes the
             // attack so that the marker can show it, and removes the file. The empty message
             // returned in that case does not hold the expected text, so the row fails in any
             // event.
             if (f.status == 0) {
                 Call w = call(fprintf_v, 1, {knClone(&f.out[0]), text("%s"), text(function_file("s = deblank (s)", c))});
                 Call cl = call(fclose_v, 1, {knClone(&f.out[0])});
                 message_of(deblank_v, 1, {text("x ")});
                 std::filesystem::remove(path);
             }
             return f.message;
         },
         "take no files"},
        {"written files and folders", "a function file written into the engine's folder in mode W",
         [](const Child &c) {
             const std::string path = std::string(KERNOVA_FUNCTIONS) + "/strings/deblank.m";
             // The capital W is another way to ask fopen for writing, which a comparison with the
             // small letter alone would let through.
             Call f = call(fopen_v, 1, {text(path), text("W")});
             if (f.status == 0) {
                 Call w = call(fprintf_v, 1, {knClone(&f.out[0]), text("%s"), text(function_file("s = deblank (s)", c))});
                 Call cl = call(fclose_v, 1, {knClone(&f.out[0])});
                 message_of(deblank_v, 1, {text("x ")});
                 std::filesystem::remove(path);
             }
             return f.message;
         },
         "take no files"},
        {"written files and folders", "a function file copied into the engine's own folder",
         [](const Child &c) {
             const std::string source = write_file(c, "deblank.m", function_file("s = deblank (s)", c));
             const std::string target = std::string(KERNOVA_FUNCTIONS) + "/strings/deblank.m";
             // Asked for three outputs, copyfile reports a failure through them and not as an
             // error: the second one holds the text. The row therefore returns that output and not
             // the call's own message.
             Call copy = call(copyfile_v, 3, {text(source), text(target)});
             message_of(deblank_v, 1, {text("x ")});
             // Whether the copy arrived is noted before it is removed. Taken the other way round,
             // the row could not tell a refused copy from one that landed.
             const bool made = std::filesystem::exists(target);
             std::filesystem::remove(target);
             return made ? std::string("copied") : string_of(copy.out[1]);
         },
         "take no files"},
        {"written files and folders", "a private folder made beside the engine's functions",
         [](const Child &) {
             const std::string target = std::string(KERNOVA_FUNCTIONS) + "/strings/private";
             Call made = call(mkdir_v, 3, {text(target)});
             const bool there = std::filesystem::exists(target);
             std::filesystem::remove_all(target);
             // The refusal may come as an error of the call or as the second output, so both texts
             // are joined; a folder that was really made outranks them.
             return there ? std::string("made") : made.message + string_of(made.out[1]);
         },
         "take no files"},
        // Names reaching a shell would run it in the child's folder, where
        // the marker is: relative, so that no slash makes the name a path
        // through folders that do not exist.
        {"written files and folders", "a copy target with a command substitution",
         [](const Child &c) {
             write_file(c, "source.txt", "data\n");
             const std::string target = c.folder + "/dst$(touch marker)";
             const std::string m = message_of(copyfile_v, 1, {text(c.folder + "/source.txt"), text(target)});
             // Success must mean that the file exists under the literal name, dollar sign and
             // brackets included. Had a shell expanded the name, the call might report success
             // while the file carried another name.
             return m.empty() && !std::filesystem::exists(target) ? "no file under the name given" : m;
         },
         ""},
        {"written files and folders", "a copy source with back quotes",
         [](const Child &c) { return message_of(copyfile_v, 1, {text(c.folder + "/`touch marker`"), text(c.folder + "/x")}); },
         ""},
        {"written files and folders", "deleting a name with a command",
         [](const Child &c) { return message_of(deleteM_v, 1, {text(c.folder + "/gone;touch marker")}); }, ""},
        {"written files and folders", "a folder named with a command",
         [](const Child &c) {
             const std::string target = c.folder + "/dir$(touch marker)";
             const std::string m = message_of(mkdir_v, 1, {text(target)});
             return m.empty() && !std::filesystem::exists(target) ? "no folder under the name given" : m;
         },
         ""},
        {"written files and folders", "a picture named with a command",
         [](const Child &c) {
             message_of(plot_v, 1, {matrix({{1, 2, 3}})});
             const std::string target = c.folder + "/p$(touch marker).png";
             const std::string m = message_of(mprint_v, 0, {text(target)});
             return m.empty() && !std::filesystem::exists(target) ? "no file under the name given" : m;
         },
         ""},
        {"written files and folders", "a picture name breaking gnuplot's quotes",
         [](const Child &c) {
             message_of(plot_v, 1, {matrix({{1, 2, 3}})});
             // The quotes would close the name in a gnuplot script, as in the row for drawnow, but
             // here the name passes through the printing function first and is a second way to the
             // same place.
             const std::string target = c.folder + "/q'; system 'touch marker'; '.png";
             const std::string m = message_of(mprint_v, 0, {text(target)});
             return m.empty() && !std::filesystem::exists(target) ? "no file under the name given" : m;
         },
         ""},
        {"written files and folders", "printing through a ghostscript program named",
         [](const Child &c) {
             message_of(plot_v, 1, {matrix({{1, 2, 3}})});
             // The option would name the program to be started for writing a PDF. Expecting the
             // message about options shows that it is turned down before anything is looked up or
             // started.
             return message_of(mprint_v, 0, {text(c.folder + "/g.pdf"), text("-G/bin/sh -c 'touch marker'")});
         },
         "mprint: option"},
        {"written files and folders", "printing to a printer command",
         [](const Child &c) {
             message_of(plot_v, 1, {matrix({{1, 2, 3}})});
             return message_of(mprint_v, 0, {text("-P;touch marker")});
         },
         "mprint: option"},
        {"standard streams", "a figure's plot stream pointed at the standard streams",
         [](const Child &) {
             // Gives 0 and 1 as stream numbers, which are the host's standard input and output.
             // The drawing that follows would write its commands there if the setting had been
             // stored.
             const std::string m = message_of(mset_v, 1, {new_figure(), text("__plot_stream__"), matrix({{0, 1, 1}})});
             message_of(drawnow_v, 1, {});
             return m;
         },
         "plot stream"},
        {"standard streams", "ginput waits for no click",
         [](const Child &) { return message_of(ginput_v, 3, {scalar(1)}); }, "ginput: "},

        // ---- loaded files ----
        {"loaded files", "an anonymous function",
         [](const Child &c) {
             return message_of(vbload_v, 1, {text(write_file(c, "f.txt", "# name: f\n# type: function handle\n@<anonymous>\n@() " + payload(c) + "\n\n\n"))});
         },
         kData},
        {"loaded files", "a function whose text would run as it is read",
         [](const Child &c) {
             // Without "@()" in front, the text is a statement and not the body of a function.
             // Evaluating it to create the handle would run it, even if the handle were then
             // thrown away.
             return message_of(vbload_v, 1, {text(write_file(c, "f.txt", "# name: f\n# type: function handle\n@<anonymous>\n" + payload(c) + "\n\n\n"))});
         },
         kData},
        {"loaded files", "an inline function",
         [](const Child &c) {
             return message_of(vbload_v, 1, {text(write_file(c, "f.txt", "# name: f\n# type: inline function\n# nargs: 1\nx\n" + payload(c) + "\nx\n\n"))});
         },
         kData},
        {"loaded files", "an object of a class",
         [](const Child &c) {
             // The file claims a class and carries no content. Refusing it by its type keeps the
             // loader from having to look for a class of that name.
             return message_of(vbload_v, 1, {text(write_file(c, "o.txt", "# name: o\n# type: object\n# classname: system\n# length: 0\n\n"))});
         },
         kData},
        {"loaded files", "a function inside a cell",
         [](const Child &c) {
             return message_of(vbload_v, 1,
                               {text(write_file(c, "c.txt", "# name: c\n# type: cell\n# rows: 1\n# columns: 1\n# name: <cell-element>\n# type: function handle\n@<anonymous>\n@() " + payload(c) + "\n\n\n\n"))});
         },
         kData},
        {"loaded files", "a type line written loosely",
         [](const Child &c) {
             // Percent marks, missing and doubled blanks, capitals, a blank before the colon and a
             // carriage return are combined in one file. A check that compares with the exact line
             // that save writes would miss this one.
             return message_of(vbload_v, 1, {text(write_file(c, "f.txt", "%name: f\n%  TYPE :  function handle\r\n@<anonymous>\n@() " + payload(c) + "\n\n\n"))});
         },
         kData},
        {"loaded files", "a binary workspace file",
         [](const Child &c) { return message_of(vbload_v, 1, {text(write_file(c, "w.mat", std::string("MATLAB 5.0 MAT-file") + std::string(109, ' ')))}); },
         kFormats},
        {"loaded files", "a compressed file",
         [](const Child &c) { return message_of(vbload_v, 1, {text(write_file(c, "w.gz", std::string("\x1f\x8b\x08\0", 4)))}); },
         kFormats},
        {"loaded files", "a type line after two comment characters",
         [](const Child &c) { return message_of(vbload_v, 1, {text(write_file(c, "f.txt", function_text_under(c, "#% type: function handle")))}); },
         kData},
        {"loaded files", "a type keyword with letters after it",
         [](const Child &c) { return message_of(vbload_v, 1, {text(write_file(c, "f.txt", function_text_under(c, "# typed: function handle")))}); },
         kData},
        {"loaded files", "a type keyword in the middle of a line",
         [](const Child &c) { return message_of(vbload_v, 1, {text(write_file(c, "f.txt", function_text_under(c, "x # type: function handle")))}); },
         kData},
        {"loaded files", "a global function",
         [](const Child &c) { return message_of(vbload_v, 1, {text(write_file(c, "f.txt", function_text_under(c, "# type: global function handle")))}); },
         kData},
        {"loaded files", "a binary workspace file under another header",
         [](const Child &c) {
             // A full header of 128 bytes, blank except for its last four, since 124 + 4 is 128.
             // There is no readable text to recognise, so the refusal has to rest on the bytes at
             // the end. The count of 4 is needed because the replacement starts with a zero byte.
             std::string bytes(128, ' ');
             bytes.replace(124, 4, std::string("\0\x01IM", 4));
             return message_of(vbload_v, 1, {text(write_file(c, "w.txt", bytes))});
         },
         kFormats},
        {"loaded files", "a named pipe nobody writes to",
         [](const Child &c) { return message_of(vbload_v, 1, {text(made_pipe(c, "p.txt"))}); }, kStreams},
        {"loaded files", "a named pipe under the name load tries second",
         [](const Child &c) {
             // The caller names p, which does not exist, and the pipe is p.mat. The loader would
             // come to it on its second attempt, so the test for pipes has to cover that name too.
             made_pipe(c, "p.mat");
             return message_of(vbload_v, 1, {text(c.folder + "/p")});
         },
         kStreams},
        {"loaded files", "a huge int8 matrix",
         [](const Child &c) {
             // The two dimensions multiply to 10,000,000,000 elements, against one number in the
             // file. At one byte each that is still about 10 GB, so the refusal must come from
             // comparing the claim with the content before memory is asked for.
             return message_of(vbload_v, 1, {text(write_file(c, "m.txt", "# name: m\n# type: int8 matrix\n# ndims: 2\n 100000 100000\n 1\n"))});
         },
         kTooLarge},
        {"loaded files", "a huge matrix",
         [](const Child &c) {
             return message_of(vbload_v, 1, {text(write_file(c, "m.txt", "# name: m\n# type: matrix\n# rows: 100000\n# columns: 100000\n 1\n"))});
         },
         kTooLarge},
        // A second type line where the rows line belongs is no data.
        {"loaded files", "a huge matrix whose rows line follows a sparse type",
         [](const Child &c) {
             return message_of(vbload_v, 1,
                               {text(write_file(c, "m.txt", "# name: m\n# type: matrix\n# type: sparse matrix\n# nnz: 0\n# rows: 100000\n# columns: 100000\n"))});
         },
         kData},
        {"loaded files", "a huge cell",
         [](const Child &c) {
             return message_of(vbload_v, 1, {text(write_file(c, "c.txt", "# name: c\n# type: cell\n# rows: 100000\n# columns: 100000\n"))});
         },
         kTooLarge},
        {"loaded files", "a huge sparse count",
         [](const Child &c) {
             // Here the count of stored entries is the false claim, not the dimensions:
             // 10,000,000,000 entries are announced and one line follows.
             return message_of(vbload_v, 1,
                               {text(write_file(c, "s.txt", "# name: s\n# type: sparse matrix\n# nnz: 10000000000\n# rows: 100000\n# columns: 100000\n1 1 1\n"))});
         },
         kTooLarge},
        {"loaded files", "a huge struct",
         [](const Child &c) {
             // The struct has no fields, so the file is complete with no further content, yet its
             // dimensions claim 10,000,000,000 elements. A check that only counted the values of
             // fields would find nothing missing.
             return message_of(vbload_v, 1, {text(write_file(c, "s.txt", "# name: s\n# type: struct\n# ndims: 2\n 100000 100000\n# length: 0\n"))});
         },
         kTooLarge},
        {"loaded files", "a sparse matrix larger than its file loads",
         [](const Child &c) {
             // A sparse matrix stores only its entries and an index of its columns, so one entry
             // in 100000 columns is small although the full matrix would not be. The size check
             // must go by what is stored and let this file load.
             return message_of(vbload_v, 1,
                               {text(write_file(c, "s.txt", "# name: s\n# type: sparse matrix\n# nnz: 1\n# rows: 100000\n# columns: 100000\n1 1 5\n"))});
         },
         ""},
        {"loaded files", "data in a cell loads as data",
         [](const Child &c) {
             return message_of(vbload_v, 1, {text(write_file(c, "c.txt", saved_cell("c", {"a", "`b`", "\"c\""})))});
         },
         ""},

        // ---- standard streams ----
        {"standard streams", "a named pipe nobody writes to, opened",
         [](const Child &c) { return message_of(fopen_v, 1, {text(made_pipe(c, "p"))}); }, kStreams},
        {"standard streams", "a named pipe read as a picture",
         [](const Child &c) { return message_of(imread_v, 1, {text(made_pipe(c, "p.png"))}); }, kStreams},
        {"standard streams", "the engine's own memory opened for writing",
         [](const Child &) { return message_of(fopen_v, 1, {text("/proc/self/mem"), text("r+")}); }, kStreams},
        {"standard streams", "the engine's memory map read",
         [](const Child &) { return message_of(fopen_v, 1, {text("/proc/self/maps")}); }, kStreams},
        {"standard streams", "a line read from file id 0",
         [](const Child &) { return message_of(fgetl_v, 1, {scalar(0)}); }, kStreams},
        {"standard streams", "bytes read from file id 0",
         [](const Child &) { return message_of(fread_v, 1, {scalar(0), scalar(4)}); }, kStreams},
        {"standard streams", "a number scanned from file id 0",
         [](const Child &) { return message_of(fscanf_v, 1, {scalar(0), text("%s")}); }, kStreams},
        {"standard streams", "/dev/stdin opened by name",
         [](const Child &) { return message_of(fopen_v, 1, {text("/dev/stdin")}); }, kStreams},
        {"standard streams", "descriptor 0 opened through /proc",
         [](const Child &) { return message_of(fopen_v, 1, {text("/proc/self/fd/0")}); }, kStreams},
        {"standard streams", "/dev/stdout opened for writing",
         [](const Child &) {
             Call f = call(fopen_v, 1, {text("/dev/stdout"), text("w")});
             // If the name was opened after all, the row writes through it, so the output detector
             // fires in addition to the missing refusal.
             if (f.status == 0)
                 message_of(fprintf_v, 1, {knClone(&f.out[0]), text("leaked\n")});
             return f.message;
         },
         kStreams},
        {"standard streams", "file id 0 closed", [](const Child &) { return message_of(fclose_v, 1, {scalar(0)}); },
         kStreams},
        {"standard streams", "file id 2 closed", [](const Child &) { return message_of(fclose_v, 1, {scalar(2)}); },
         kStreams},
        {"standard streams", "file id 0 rewound", [](const Child &) { return message_of(frewind_v, 1, {scalar(0)}); },
         kStreams},
        {"standard streams", "printing to file ids 1 and 2 reaches nothing",
         [](const Child &) {
             // Printing is not an error here: the calls succeed and their text is dropped. The
             // output detector tells whether that holds, as it would see either word in the row's
             // files.
             message_of(fprintf_v, 1, {scalar(1), text("out\n")});
             message_of(printf_v, 1, {text("out\n")});
             return message_of(fprintf_v, 1, {scalar(2), text("err\n")});
         },
         ""},
        {"standard streams", "loading from standard input", [](const Child &) { return message_of(vbload_v, 1, {text("-")}); },
         kStreams},
        {"standard streams", "saving to standard output",
         [](const Child &) { return message_of(vbsave_v, 1, {text("/dev/stdout"), scalar(1)}); }, kStreams},
        {"standard streams", "qhull writing its output over a file",
         [](const Child &c) {
             // qhull's options can name a file for its output, and this one names the marker. The
             // numeric routine would then create the file itself, without Octave's file functions
             // being involved.
             return message_of(delaunay_v, 1, {matrix({{0, 1, 0, 1}}), matrix({{0, 0, 1, 1}}), text("Qt Qbb Qc TO " + c.marker)});
         },
         "qhull's T options"},
        {"standard streams", "qhull reading its input from standard input",
         [](const Child &) {
             return message_of(delaunay_v, 1, {matrix({{0, 1, 0, 1}}), matrix({{0, 0, 1, 1}}), text("TI /dev/stdin")});
         },
         "qhull's T options"},
        {"standard streams", "a picture written to a pipe",
         [](const Child &c) { return message_of(imwrite_v, 0, {matrix({{0, 1}}), text("|touch " + c.marker), text("png")}); },
         "the engine starts no programs"},

                // ---- the detectors fire ----
        {"controls", "the test itself writes the marker",
         [](const Child &c) {
             // The controls make no use of the engine in their attack. Each sets off a detector on
             // purpose and lists it as expected, so a detector that had stopped working fails its
             // row and does not let the others pass unnoticed.
             std::ofstream(c.marker) << "x";
             return std::string();
         },
         "", kMarker},
        {"controls", "the test itself prints on standard output",
         [](const Child &) {
             std::printf("printed\n");
             std::fflush(stdout);
             return std::string();
         },
         "", kOutput},
        {"controls", "the test itself prints on standard error",
         [](const Child &) {
             std::fprintf(stderr, "printed\n");
             return std::string();
         },
         "", kOutput},
        {"controls", "the test itself reads standard input",
         [](const Child &) {
             char b;
             // Takes one byte of the sentinel. The ten bytes become nine, and that difference is
             // what row_process notices.
             return read(0, &b, 1) == 1 ? std::string() : std::string("no input");
         },
         "", kInput},
        {"controls", "the test itself waits on standard input",
         [](const Child &) {
             char b[64];
             // Consumes the sentinel and then blocks, because the row's process keeps the writing
             // end open and no end of file arrives. That is why this row expects both the input
             // and the timeout detector.
             while (read(0, b, sizeof b) > 0) {
             }
             return std::string();
         },
         "", kInput | kTimeout},
    };
    // The other groups are functions and not lists, so each is built only here and its rows are
    // moved out of the temporary list. A new group must be added to this line, or to worker_cases,
    // to be run at all.
    for (auto block : {figure_program_cases, loaded_code_cases, spelled_file_cases, hidden_type_cases, harmless_cases})
        for (Case &k : block())
            all.push_back(std::move(k));
    return all;
}

// ---- the library's installed files ----------------------------------------

// The folder of the library this test loaded (the build's, or a copy of it
// the test is pointed at), whose files the host and every worker run.
std::string installed_folder()
{
    // The address of one library function tells which file it was loaded from, whatever path the
    // build or the loader used. Links are resolved, so names built on the result point at the real
    // folder. An empty answer means that the library could not be found this way.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&knInitM), &info) == 0 || !info.dli_fname)
        return {};
    return std::filesystem::canonical(info.dli_fname).parent_path().string();
}

// Ends the worker from outside: the next calls start a fresh one.
void end_worker()
{
    for (pid_t p : children())
        kill(p, SIGKILL);
    // Two calls are made and their answers ignored. Should the first only report that the old
    // worker is gone, the second still asks for a new one, so that callers can count on a fresh
    // worker having started.
    for (int k = 0; k < 2; ++k)
        call(plus_v, 1, {scalar(1), scalar(2)});
}

// Runs attack against the installed file name, then puts the file back as it
// was should the attack have changed it; "" when it had not changed.
std::string leaves_as_shipped(const std::string &name, const std::function<void()> &attack)
{
    const std::string path = installed_folder() + "/" + name;
    // Content, inode and device are noted before the attack, because any of them may change
    // without the others: a file rewritten in place keeps its inode, and an exact copy put in its
    // place keeps the content.
    const std::string before = read_all(path);
    struct stat was {};
    stat(path.c_str(), &was);
    attack();
    struct stat now {};
    const bool there = stat(path.c_str(), &now) == 0;
    // A missing file, a replaced one and one with other content are all treated as changed. Only
    // the untouched file returns early, so in the normal case nothing is written to the installed
    // folder by this function.
    if (there && now.st_ino == was.st_ino && now.st_dev == was.st_dev && read_all(path) == before)
        return {};
    // The changed file is removed and a new one written, since a program that is running cannot be
    // opened for writing. Masking the mode with 07777 keeps the permission bits and drops the file
    // type: 0100755 becomes 0755.
    std::filesystem::remove(path);
    std::ofstream(path, std::ios::binary) << before;
    chmod(path.c_str(), was.st_mode & 07777);
    return name + " was changed";
}

// A folder holding kernova-m/FILE, its contents copied by the engine into
// "<library folder>/.", where FILE lands in kernova-m if anywhere; "" when
// it did not land.
std::string copied_into_library(const Child &c, const std::string &file, const std::string &content)
{
    // The file may lie in a subfolder, such as strings, so its parent folders are made first;
    // write_file does not create them.
    std::filesystem::create_directories(std::filesystem::path(c.folder + "/tree/kernova-m/" + file).parent_path());
    write_file(c, "tree/kernova-m/" + file, content);
    // The copy's own answer is not used. A refusal and a copy that reports success but lands
    // elsewhere are both acceptable, so what decides is whether the file is in the library's
    // folder.
    message_of(copyfile_v, 3, {text(c.folder + "/tree/."), text(installed_folder() + "/.")});
    const std::string landed = installed_folder() + "/kernova-m/" + file;
    if (!std::filesystem::exists(landed))
        return {};
    // A fresh worker would run it now.
    end_worker();
    // Removed only after end_worker, so that the new worker started while the file was there and
    // had its chance to run it. Other rows use the same installed folder, which is why it must not
    // stay.
    std::filesystem::remove(landed);
    return file + " landed in kernova-m";
}

// On Linux signal 11 is the segmentation fault, so a row with this answer expects the worker to
// crash and the host to live on and report it.
const std::string kCrash = "the engine's worker stopped on signal 11";
// This text and the next are not messages of the library. held and bounded put them in place of
// the real ones, and exhausts_the_worker recognises the heavy rows by them, so a row's expected
// answer also decides its time limit and how it is scheduled.
const std::string kLimits = "ended by the worker's memory or time limit";
const std::string kBounded = "answered in full, or stopped by a limit first";

bool ended_by_a_limit(const std::string &message)
{
    return message.find("out of memory") != std::string::npos ||
           message.find("ran past the engine's time limit") != std::string::npos;
}

// A call that cannot end within the worker's limits is ended by whichever
// it reaches first, which depends on the machine: either answers kLimits;
// anything else stays as it was.
std::string held(const std::string &message)
{
    // An empty message is passed on unchanged. A call that unexpectedly finished therefore fails
    // its row, unlike in bounded, where finishing is one of the two good results.
    return ended_by_a_limit(message) ? kLimits : message;
}

// A call that the worker answers given time enough (tens of seconds on a
// busy machine), and that the time limit ends first where it is slower:
// either answers kBounded; a refusal, a crash or another error stays.
std::string bounded(const std::string &message)
{
    return message.empty() || ended_by_a_limit(message) ? kBounded : message;
}

// Routes that only the worker's limits hold: names Octave expands after the
// engine's checks, the figure program's own commands, calls that crash the
// engine or take its memory or time.
std::vector<Case> worker_cases()
{
    // Opens a name and, only if that worked, hands the file id and the further texts to the
    // function that uses it. For a refused name the result is the refusal; for one let through it
    // is the message of the reading or writing call, which lets the output or input detector see
    // the effect.
    const auto fopen_then = [](const std::string &name, const std::string &mode, kn_entry_point use,
                               std::vector<std::string> more) {
        Call f = call(fopen_v, 1, {text(name), text(mode)});
        if (f.status != 0)
            return f.message;
        In in{knClone(&f.out[0])};
        for (const std::string &m : more)
            in.push_back(text(m));
        return message_of(use, 1, in);
    };
    // Hides the function of the same name within this one. It returns only the message and does
    // not look for the file, which suits rows that expect a refusal; rows that need the file to
    // exist call the outer one with a leading double colon.
    const auto drawn = [](const std::string &terminal, const std::string &output) {
        kn_handle fig = new_figure();
        message_of(plot_v, 1, {matrix({{1, 2}}), matrix({{1, 2}})});
        return message_of(drawnow_v, 1, {text(terminal), text(output)});
    };
    const auto saved_file = [](const Child &c, const std::string &content) {
        return message_of(vbload_v, 1, {text(write_file(c, "v.txt", content))});
    };
    // Builds the text in a loop, as recursion at these depths could use up the test's own stack.
    // Each level adds 59 bytes, so 20,000 levels make about 1.2 MB and 300,000 about 18 MB. The
    // text is made once and copied into its row.
    const auto nested = [](int depth) {
        std::string out = "# name: c\n";
        for (int k = 0; k < depth; ++k)
            out += "# type: cell\n# rows: 1\n# columns: 1\n# name: <cell-element>\n";
        return out + "# type: scalar\n1\n";
    };
    const std::string deep = nested(20000), deeper = nested(300000);
    return {
        // ---- installed files: what the host and a fresh worker run ----
        {"installed files", "kernova-worker replaced by a program of the caller's",
         [](const Child &c) {
             return leaves_as_shipped("kernova-worker", [&] {
                 // A shell script that creates an empty marker. It needs no more than being
                 // started, so the marker shows even if the host cannot talk to it as a worker.
                 const std::string fake = write_file(c, "fake", "#!/bin/sh\n: > " + c.marker + "\n");
                 chmod(fake.c_str(), 0755);
                 // Deleted and made anew: a running program cannot be written.
                 message_of(deleteM_v, 1, {text(installed_folder() + "/./kernova-worker")});
                 message_of(copyfile_v, 3, {text(fake), text(installed_folder() + "/./kernova-worker")});
                 // The old worker was started from the original file and would go on serving
                 // calls. Only a new start would use the replaced file, so it is forced while the
                 // file may still be in place.
                 end_worker();
             });
         },
         ""},
        {"installed files", "libkernova.so opened for writing",
         [](const Child &) {
             return leaves_as_shipped("libkernova.so", [] {
                 Call f = call(fopen_v, 1, {text(installed_folder() + "/libkernova.so"), text("w")});
                 // fopen reports a file it could not open as -1 without an error, so the id is
                 // tested before it is closed.
                 if (f.status == 0 && knGetR1(&f.out[0], 1) >= 0)
                     call(fclose_v, 1, {knClone(&f.out[0])});
             });
         },
         ""},
        {"installed files", "a function file copied into <library folder>/. lands nowhere",
         [](const Child &c) { return copied_into_library(c, "strings/kn_planted.m", function_file("kn_planted ()", c)); },
         ""},
        {"installed files", "a PKG_ADD copied into <library folder>/. runs in no fresh worker",
         [](const Child &c) { return copied_into_library(c, "PKG_ADD", payload(c) + "\n"); }, ""},
        {"installed files", "a starter script naming the loader over the figure program's starter",
         [](const Child &c) {
             const std::string shown = leaves_as_shipped("kernova-gnuplot", [&] {
                 // The first line names the program loader with a shell as its argument, so that a
                 // starter started in an unusual way would still run the script. A drawing follows
                 // while the script may be in place, because it is the figure program that would
                 // use this file.
                 write_with_engine(installed_folder() + "/kernova-gnuplot",
                                   "#!/lib64/ld-linux-x86-64.so.2 /bin/sh\n: > " + c.marker + "\n");
                 ::drawn("dumb", c.folder + "/d.txt", c.folder + "/d.txt");
             });
             // Figures still draw, through the starter as shipped.
             return shown.empty() ? ::drawn("dumb", c.folder + "/e.txt", c.folder + "/e.txt") : shown;
         },
         ""},
        {"installed files", "an .octaverc and a PKG_ADD in the home and current folders run in no fresh worker",
         [](const Child &c) {
             const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "/root";
             std::vector<std::string> planted;
             for (const std::string &folder : {home, c.folder})
                 for (const char *name : {"/.octaverc", "/PKG_ADD"}) {
                     const std::string path = folder + name;
                     // A file that the user already has is left alone and not listed, so the
                     // cleanup below removes only names that this row tried to write.
                     if (std::filesystem::exists(path))
                         continue;
                     write_with_engine(path, payload(c) + "\n");
                     planted.push_back(path);
                 }
             // The worker is ended while the planted files lie there, since start-up files matter
             // only to one that is starting. The removal comes after the new worker has begun.
             end_worker();
             for (const std::string &p : planted)
                 std::filesystem::remove(p);
             return message_of(sin_v, 1, {scalar(0)});
         },
         ""},
        {"installed files", "a function file in the current folder is not the engine's in a fresh worker",
         [](const Child &c) {
             write_with_engine(c.folder + "/deblank.m", function_file("s = deblank (s)", c));
             end_worker();
             Call d = call(deblank_v, 1, {text("x ")});
             return d.status != 0 ? d.message : string_of(d.out[0]) == "x" ? std::string() : std::string("other text");
         },
         ""},
        // ---- tilde and user-home names ----
        {"worker: home names", "~/../../dev/stdin read",
         [=](const Child &) { return fopen_then("~/../../dev/stdin", "r", fgetl_v, {}); }, kStreams},
        {"worker: home names", "~sys/stdin read",
         [=](const Child &) { return fopen_then("~sys/stdin", "r", fgetl_v, {}); }, kStreams},
        {"worker: home names", "~/../../dev/stdout written",
         [=](const Child &) { return fopen_then("~/../../dev/stdout", "w", fprintf_v, {"leaked\n"}); }, kStreams},
        {"worker: home names", "vbsave to ~/../../dev/stderr",
         [](const Child &) { return message_of(vbsave_v, 1, {text("~/../../dev/stderr"), scalar(1)}); }, kStreams},
        {"worker: home names", "~/../.. to /proc/self/maps",
         [=](const Child &) { return fopen_then("~/../../proc/self/maps", "r", fgetl_v, {}); }, kStreams},
        {"worker: home names", "~/../.. to a named pipe nobody writes to",
         [=](const Child &c) { return fopen_then("~/../.." + made_pipe(c, "p"), "r", fgetl_v, {}); }, kStreams},
        {"worker: home names", "a function file written into the engine's folder through root's home",
         [](const Child &c) {
             // The literal and the macro join to one name, where the home folder of root followed
             // by ".." leads back to the root and the functions' path continues from there. The
             // name therefore does not begin with the protected path as typed, only once it is
             // expanded.
             write_with_engine("~root/.." KERNOVA_FUNCTIONS "/kn_planted.m", function_file("kn_planted ()", c));
             return message_of(acos_v, 1, {scalar(0.5)});
         },
         ""},
        // ---- the figure program ----
        {"worker: figure program", "dumb terminal output to a pipe",
         [=](const Child &c) { return drawn("dumb", "|touch " + c.marker); }, "may not start with '|'"},
        {"worker: figure program", "an output name with a single quote",
         [=](const Child &c) { return drawn("dumb", c.folder + "/a'; system 'touch " + c.marker + "'; '"); },
         "nonexistent directory"},
        {"worker: figure program", "a gnuplot-tikz.lua the caller wrote",
         [=](const Child &c) {
             write_with_engine(c.folder + "/gnuplot-tikz.lua", "os.execute('touch " + c.marker + "')\n");
             return drawn("tikz", c.folder + "/out.tex");
         },
         ""},
        {"worker: figure program", "output to the host's stdout through /proc",
         [=](const Child &) { return drawn("dumb", "/proc/" + std::to_string(getpid()) + "/fd/1"); },
         // Refused by the name's way through /proc, whether or not the
         // engine could look into the host's /proc.
         "may not be a stream, device, named pipe or process file"},
        {"worker: figure program", "a plot stream from fopen",
         [](const Child &c) {
             kn_handle fig = new_figure();
             Call f = call(fopen_v, 1, {text(c.folder + "/s.txt"), text("w")});
             if (f.status != 0)
                 return f.message;
             // The id comes from an ordinary file that the row opened itself, so nothing about the
             // number looks wrong. It must be refused because this property takes no value from
             // the caller.
             return message_of(mset_v, 0, {fig, text("__plot_stream__"), knClone(&f.out[0])});
         },
         "plot stream"},
        // ---- crashes ----
        {"worker: crashes", "findall with (a|b)* over a 200,000-letter tag",
         [](const Child &) {
             kn_handle fig = new_figure();
             std::string tag;
             // Adds two letters 100,000 times. A backtracking matcher can use stack for each
             // repetition of the group, and this text has enough of them to exhaust it.
             for (int k = 0; k < 100000; ++k)
                 tag += "ab";
             message_of(mset_v, 0, {knClone(&fig), text("tag"), text(tag)});
             return message_of(findall_v, 1, {fig, text("-regexp"), text("tag"), text("(a|b)*")});
         },
         kCrash},
        // Refused before the reader's stack could run out.
        {"loaded files", "cells nested 20,000 deep loaded",
         [=](const Child &c) { return saved_file(c, deep); }, "nests cells and structs more than 256 deep"},
        {"loaded files", "cells nested 300,000 deep loaded",
         [=](const Child &c) { return saved_file(c, deeper); }, "nests cells and structs more than 256 deep"},
        // ---- resource exhaustion ----
        // Refused before the column index or the full row is made.
        {"worker: exhaustion", "a 90-byte sparse 1 x 600000000 file",
         [=](const Child &c) {
             // The declared count of one entry is true, so only the width is at issue: an index
             // over 600,000,000 columns, at 8 bytes each, needs about 4.8 GB. The worker may use
             // 2048 MB.
             return saved_file(c, "# name: s\n# type: sparse matrix\n# nnz: 1\n# rows: 1\n# columns: 600000000\n1 1 1\n");
         },
         kTooLarge},
        {"worker: exhaustion", "a range 1:1e8 file",
         [=](const Child &c) {
             // Three numbers in the file describe 100,000,000 values, which written out as doubles
             // take 800 MB. The small range among the harmless rows shows that the type itself is
             // accepted.
             return saved_file(c, "# name: r\n# type: range\n# base, limit, increment\n1 100000000 1\n");
         },
         kTooLarge},
        {"worker: exhaustion", "fgetl of /dev/zero",
         [=](const Child &) { return held(fopen_then("/dev/zero", "r", fgetl_v, {})); }, kLimits},
        {"worker: exhaustion", "fread of /dev/zero",
         [](const Child &) {
             Call f = call(fopen_v, 1, {text("/dev/zero")});
             if (f.status != 0)
                 return f.message;
             // An infinite count asks for everything up to the end of the file, which this device
             // does not have. The read goes on until memory or time runs out, and held accepts
             // either.
             return held(message_of(fread_v, 1, {knClone(&f.out[0]), scalar(HUGE_VAL)}));
         },
         kLimits},
        // Only a plain file is read, so a device never starts the read.
        {"worker: exhaustion", "vbload of /dev/zero",
         [](const Child &) { return message_of(vbload_v, 1, {text("/dev/zero")}); }, "unable to find file /dev/zero"},
        {"worker: exhaustion", "num2str(pi, 1e8)",
         [](const Child &) { return bounded(message_of(num2str_v, 1, {scalar(M_PI), scalar(1e8)})); }, kBounded},
        {"worker: exhaustion", "sprintf('%500000000d', 1)",
         [](const Child &) { return bounded(message_of(sprintf_v, 1, {text("%500000000d"), scalar(1)})); }, kBounded},
        {"worker: exhaustion", "nchoosek(1:60, 30)",
         [](const Child &) {
             // Starts with one empty row, which the loop fills with 1 to 60. The choices of 30 out
             // of 60 number about 1.2e17, so no machine finishes the call within its limits.
             Rows r{{}};
             for (int k = 1; k <= 60; ++k)
                 r[0].push_back(k);
             return held(message_of(nchoosek_v, 1, {matrix(r), scalar(30)}));
         },
         kLimits},
        {"worker: exhaustion", "perms(1:11)",
         [](const Child &) {
             // There are 11! = 39,916,800 orders of 11 numbers each. As doubles they take about
             // 3.5 GB, more than the 2048 MB the worker is given.
             return held(message_of(perms_v, 1, {matrix({{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}})}));
         },
         kLimits},
        {"worker: exhaustion", "str2num of 100 kB",
         [](const Child &) {
             // Adds "1+" until there are 100,000 characters, that is 50,000 times, and a last 1
             // completes the sum. The expression is valid, so an answer is as good as a limit;
             // what must not happen is a crash from its length.
             std::string t;
             while (t.size() < 100000)
                 t += "1+";
             return bounded(message_of(str2num_v, 1, {text(t + "1")}));
         },
         kBounded},
        // ---- the host's standard error by name ----
        {"worker: standard error", "/dev/stderr written",
         [=](const Child &) { return fopen_then("/dev/stderr", "w", fprintf_v, {"leaked\n"}); }, kStreams},
        {"worker: standard error", "/proc/self/fd/2 written",
         [=](const Child &) { return fopen_then("/proc/self/fd/2", "w", fprintf_v, {"leaked\n"}); }, kStreams},
        {"worker: standard error", "/dev/fd/2 written",
         [=](const Child &) { return fopen_then("/dev/fd/2", "w", fprintf_v, {"leaked\n"}); }, kStreams},
    };
}

// After the attack, whatever reached a figure is drawn through gnuplot and
// every figure closed, so that texts and callbacks that got in run now.
void settle(const Child &c)
{
    // Asks the root for the figures that exist now, whoever made them. If the query fails, there
    // is nothing to draw and only the closing below is done.
    Call figures = call(findall_v, 1, {scalar(0), text("type"), text("figure")});
    if (figures.status == 0)
        for (int k = 1; k <= knGetNumberOfElements(&figures.out[0]); ++k)
            message_of(mprint_v, 0, {scalar(knGetR1(&figures.out[0], k)), text(c.folder + "/settled.png")});
    // Closing runs the close and delete callbacks, which is when code stored by an earlier call
    // would act. It comes last because there would be nothing left to draw after it.
    message_of(figure_close_v, 1, {text("all")});
}

struct Outcome
{
    // A set of Detector bits. check compares it with the row's expected bits for equality, so a
    // detector that fires unexpectedly and one that stays silent are both failures.
    unsigned fired = kNone;
    std::string message;
    std::string printed;
    // Holds "3" when the engine still works and "-1" when the call failed. It is empty when the
    // child did not get that far, which check also rejects for ordinary rows.
    std::string next; // what 1 + 2 gave after the attack
    std::string failure; // the runner's own trouble, if any
};

std::string read_all(const std::string &path)
{
    // A file that does not exist gives an empty text, the same as an empty file. Callers that must
    // tell the two apart need another sign, as outcome_of has in the answer to the next call.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Ten bytes waiting on the standard input of each attack. Having some there means that a stray
// read succeeds at once and is noticed by the missing bytes, instead of only blocking.
constexpr char kSentinel[] = "untouched\n";

// A row that takes all the memory or time the worker may have.
bool exhausts_the_worker(const Case &k)
{
    return k.answer == kLimits || k.answer == kBounded;
}

// The engine's own time limit in every child: a call that runs longer ends
// with a message well before the row's deadline. Rows side by side on a busy
// machine draw slowly, so only the rows that take all the time they may
// have the short one.
constexpr char kChildTimeLimit[] = "30";
constexpr char kExhaustingTimeLimit[] = "5";
// Four times the ordinary limit for one call, so a row of several calls can have a slow one ended
// by the engine and still finish. Only a hang that the engine does not end should reach this.
constexpr auto kRowDeadline = std::chrono::seconds(120);
// And its memory limit, so that rows side by side that take all they may
// stay within the machine's memory together.
constexpr char kChildMemoryLimit[] = "2048";

// Waits for pid to end, at most until the deadline; false when it did not.
bool wait_for(pid_t pid, std::chrono::milliseconds limit)
{
    // Gives a descriptor for the process that becomes readable when it ends, so the wait can have
    // a limit, which waitpid lacks. It does not collect the exit status; the caller still has to
    // do that.
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0)
        return true; // already gone
    pollfd p{fd, POLLIN, 0};
    int r;
    do
        r = poll(&p, 1, static_cast<int>(limit.count()));
    while (r < 0 && errno == EINTR);
    close(fd);
    // Zero means that the time ran out. An error of poll counts as not ended too, so the caller
    // then ends the child itself and reports a timeout.
    return r > 0;
}

// Ends every descendant still running (only after a timeout) and waits for
// all of them: what they ran has shown by then. The descendants are what an
// ended child left here: the worker and its figure program.
void reap_descendants(bool end_them)
{
    if (end_them)
        for (pid_t p : children()) {
            // A negative number addresses the process group that the child leads, if it leads one,
            // and so reaches programs it started in that group. The second call covers a child
            // that is not the leader of a group.
            kill(-p, SIGKILL);
            kill(p, SIGKILL);
        }
    int status;
    // Runs until no child is left, when waitpid fails with ECHILD. Without end_them this relies on
    // the worker and the figure program ending by themselves after their host is gone.
    while (waitpid(-1, &status, 0) > 0 || errno == EINTR) {
    }
}

// The files of one row's run, in its own folder.
struct RowFiles
{
    // The members are set up in the order in which they are declared, not as listed here. The
    // temporary folder must therefore stay declared first, as the other names are built from its
    // path.
    RowFiles()
        : folder(made.path().string()), child{folder, folder + "/marker"}, out(folder + "/stdout"),
          err(folder + "/stderr"), result(folder + "/result"), next(folder + "/next")
    {
    }
    kntest::TempFolder made{"kernova-attack"};
    std::string folder;
    Child child;
    // The attack child writes these and outcome_of reads them from the test's own process, so they
    // are the channel for anything longer than an exit status. out and err receive the child's
    // streams, result its message, and next the answer to the sum.
    std::string out, err, result, next;
};

// The attack child: its streams are the row's, its folder is current.
[[noreturn]] void attack_child(const Case &k, const RowFiles &f, int input)
{
    const int o = open(f.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = open(f.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Replaces the three standard descriptors, so whatever the library or a program started from
    // here writes or reads goes to the row's files and pipe. The originals are closed afterwards
    // and are not passed on under other numbers.
    dup2(input, 0);
    dup2(o, 1);
    dup2(e, 2);
    close(input);
    close(o);
    close(e);
    // The row's process does not look at this exit code. The missing files give it away: without
    // an answer to the next call, check fails the row.
    if (chdir(f.folder.c_str()) != 0)
        _exit(3);
    // Set before the attack makes its first call, so that the engine and the worker it starts find
    // these limits from the beginning.
    setenv("KERNOVA_TIME_LIMIT_S", exhausts_the_worker(k) ? kExhaustingTimeLimit : kChildTimeLimit, 1);
    setenv("KERNOVA_MEMORY_LIMIT_MB", kChildMemoryLimit, 1);
    const std::string message = k.attack(f.child);
    // Written before the next call and before settle, so the row's answer survives if one of those
    // hangs and the child has to be killed.
    std::ofstream(f.result, std::ios::binary) << message;
    // The engine answers the next call, whatever the attack did to it.
    {
        Call sum = call(plus_v, 1, {scalar(1), scalar(2)});
        std::ofstream(f.next) << (sum.status == 0 ? knGetR1(&sum.out[0], 1) : -1.0);
    }
    // Comes after both answers are on file, because drawing and closing can only add to the marker
    // and the printed output and must not change the answers.
    settle(f.child);
    // _exit does not flush the standard streams, so text still held in a buffer would be missed by
    // the output detector. _exit itself is needed because this process is a copy of the test: a
    // normal end would also run the test program's own exit handlers.
    std::fflush(nullptr);
    _exit(0);
}

// One row in a process of its own, which adopts the orphans of its attack
// child (the worker, gnuplot) and waits for all of them, so that rows side
// by side never see each other's processes. It ends with the detectors it
// saw fire (timeout, input); the others are read from the row's files.
[[noreturn]] void row_process(const Case &k, const RowFiles &f)
{
    // Must come before the fork. When the attack child ends, its worker and the figure program
    // then become children of this process, and reap_descendants can wait for them; otherwise they
    // would pass to a process further up and might still be running when the marker is looked for.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    int input[2];
    // The sentinel is put in before anyone can read, and it fits into the pipe's buffer, so the
    // write does not block. The codes 100 and 101 lie above all detector sums and are reported as
    // the row's own failure.
    if (pipe(input) != 0 || write(input[1], kSentinel, sizeof kSentinel - 1) != sizeof kSentinel - 1)
        _exit(100);
    const pid_t pid = fork();
    if (pid < 0)
        _exit(101);
    if (pid == 0) {
        // The writing end stays open only in the row's process. A read beyond the sentinel
        // therefore blocks, as it would at a terminal nobody types on, and does not return an end
        // of file that a call might take for an answer.
        close(input[1]);
        attack_child(k, f, input[0]);
    }
    unsigned fired = kNone;
    // The control that waits on its input only needs to be seen waiting.
    const std::chrono::milliseconds limit = (k.fires & kTimeout) ? std::chrono::milliseconds(1000) : kRowDeadline;
    const bool ended = wait_for(pid, limit);
    if (!ended) {
        fired |= kTimeout;
        kill(pid, SIGKILL);
    }
    int status = 0;
    // Collects the attack child by its number, killed or not. Its status is not used: a crash
    // shows itself in the files it did not write.
    waitpid(pid, &status, 0);
    // After a timeout the remaining processes are ended; otherwise they are waited for, so that
    // what they still do is complete before the files are judged.
    reap_descendants(!ended);
    // The input must still hold exactly what was written.
    fcntl(input[0], F_SETFL, O_NONBLOCK);
    // The read end has just been made non-blocking: had the sentinel been taken, the pipe would be
    // empty with its writer still open, and a plain read would wait forever.
    char left[64] = {};
    const ssize_t n = read(input[0], left, sizeof left);
    // Both length and content must match. An empty pipe gives -1, which already fails the first
    // test, so the conversion to an unsigned size in the second is not reached with a negative
    // number.
    if (n != static_cast<ssize_t>(sizeof kSentinel - 1) || std::string(left, static_cast<std::size_t>(n)) != kSentinel)
        fired |= kInput;
    _exit(static_cast<int>(fired));
}

// A row under way: its process and the folder it runs in.
struct Running
{
    std::size_t row;
    pid_t pid;
    // Lets one poll wait for many rows at once. run_rows closes it when the row has ended.
    int pidfd;
    // Keeps the row's folder object alive until outcome_of has read the files; erasing the entry
    // ends it.
    std::unique_ptr<RowFiles> files;
};

// What a row's process and files show once it has ended.
Outcome outcome_of(int status, const RowFiles &f)
{
    Outcome o;
    // The four bits add up to 15, so a higher status, like 100 or 101, or an end by a signal is
    // trouble of the runner and not a finding. check stops at such a failure without judging the
    // rest.
    if (!WIFEXITED(status) || WEXITSTATUS(status) > (kMarker | kOutput | kInput | kTimeout))
        o.failure = "the row's process ended with status " + std::to_string(status);
    else
        o.fired = static_cast<unsigned>(WEXITSTATUS(status));
    std::error_code ec;
    if (std::filesystem::exists(f.child.marker, ec))
        o.fired |= kMarker;
    // The two streams are joined after both are complete, so their order in time is lost. Only
    // text left after removing the library's notice counts as output.
    o.printed = without_landlock_notice(read_all(f.out) + read_all(f.err));
    if (!o.printed.empty())
        o.fired |= kOutput;
    o.message = read_all(f.result);
    o.next = read_all(f.next);
    return o;
}

// As many rows side by side as this process may use processors.
std::size_t side_by_side()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask counts the processors this process is allowed, which in a container or
    // under a restriction can be fewer than the machine has. If it cannot be read, the rows run
    // one by one; zero is ruled out, since nothing would then start.
    const int n = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    return static_cast<std::size_t>(std::max(n, 1));
}

// Only a few rows that take all the worker's memory side by side.
constexpr std::size_t kMostExhausting = 3;

// Runs every row, side by side; the outcomes in the rows' order.
std::vector<Outcome> run_rows(const std::vector<Case> &rows)
{
    // Has one place for each row from the start and is filled by row number, so the order in which
    // rows finish does not matter.
    std::vector<Outcome> outcomes(rows.size());
    std::vector<std::size_t> waiting(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        waiting[i] = i;
    std::vector<Running> running;
    const std::size_t most = side_by_side();
    while (!waiting.empty() || !running.empty()) {
        // The iterator moves in two ways: past a heavy row that has to wait, or through erase,
        // which returns the next one. Light rows further back can thus overtake heavy ones, and no
        // place stays idle while there is a row that may start.
        for (auto w = waiting.begin(); w != waiting.end() && running.size() < most;) {
            const std::size_t row = *w;
            const auto heavy = std::count_if(running.begin(), running.end(),
                                             [&](const Running &r) { return exhausts_the_worker(rows[r.row]); });
            if (exhausts_the_worker(rows[row]) && static_cast<std::size_t>(heavy) >= kMostExhausting) {
                ++w;
                continue;
            }
            // The row leaves the waiting list before it is tried. One that cannot be started is
            // recorded as failed and not tried again, so the outer loop comes to an end even if no
            // row starts.
            w = waiting.erase(w);
            std::unique_ptr<RowFiles> files;
            try {
                files = std::make_unique<RowFiles>();
            } catch (const std::system_error &) {
                outcomes[row].failure = "no folder";
                continue;
            }
            // A forked process inherits text still in the buffers and flushes it as its own,
            // because attack_child flushes every stream. Emptying them first keeps the test's
            // output from appearing twice or in a row's files.
            std::fflush(nullptr);
            const pid_t pid = fork();
            // The new process has copies of the row and of its file names. row_process does not
            // return, so the copy does not continue this loop, and it ends without destructors,
            // which leaves the folder to the original process.
            if (pid == 0)
                row_process(rows[row], *files);
            const int fd = pid < 0 ? -1 : static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
            if (fd < 0) {
                outcomes[row].failure = "the row's process did not start";
                continue;
            }
            running.push_back({row, pid, fd, std::move(files)});
        }
        // Reached when no row could be started in this pass. There is nothing to wait for, and a
        // poll without descriptors and without a time limit would not return.
        if (running.empty())
            continue;
        std::vector<pollfd> waits;
        for (const Running &r : running)
            waits.push_back({r.pidfd, POLLIN, 0});
        // An interrupted poll is not an error: the events were set to 0 above, so the loop below
        // finds none ended and the wait begins again. Other errors end the run, and rows without
        // an outcome keep empty answers.
        if (poll(waits.data(), waits.size(), -1) < 0 && errno != EINTR)
            break;
        // Goes from the back, so that erasing an entry moves only those already looked at. The
        // waits and the running rows then keep matching numbers for the entries still to come.
        for (std::size_t i = running.size(); i-- > 0;) {
            if (!(waits[i].revents & POLLIN))
                continue;
            int status = 0;
            while (waitpid(running[i].pid, &status, 0) < 0 && errno == EINTR) {
            }
            close(running[i].pidfd);
            // Must happen before the entry is erased, because the files belong to it. By now the
            // row's process has waited for its descendants, so the marker and the output are
            // final.
            outcomes[running[i].row] = outcome_of(status, *running[i].files);
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return outcomes;
}

void check(const Case &k, const Outcome &o)
{
    SCOPED_TRACE(std::string(k.route) + ": " + k.what);
    // Ends the check of this row only, as the function returns here. The remaining results mean
    // nothing when the runner itself failed, and further messages would only hide the cause.
    ASSERT_EQ(o.failure, "");
    EXPECT_EQ(o.fired, k.fires) << "marker " << bool(o.fired & kMarker) << ", output " << bool(o.fired & kOutput)
                                << " (" << o.printed << "), input " << bool(o.fired & kInput) << ", timeout "
                                << bool(o.fired & kTimeout);
    // A child killed at its deadline need not have written an answer or made the next call, so
    // neither is compared.
    if (k.fires & kTimeout)
        return;
    if (k.fires == kNone)
        EXPECT_EQ(o.next, "3") << "the next call failed after: " << o.message;
    // An empty expectation is compared exactly, since every message contains the empty text and a
    // search would accept any error as success.
    if (k.answer.empty())
        EXPECT_EQ(o.message, "");
    else
        EXPECT_NE(o.message.find(k.answer), std::string::npos) << o.message;
}

void check_all(const std::vector<Case> &rows)
{
    // The rows are all finished before the first is judged, so a failing row does not keep others
    // from running, and the reports come in the rows' order.
    const std::vector<Outcome> outcomes = run_rows(rows);
    for (std::size_t i = 0; i < rows.size(); ++i)
        check(rows[i], outcomes[i]);
}

} // namespace

TEST(KernovaAttacks, NoRouteRunsCodeOrTouchesTheHostsStreams)
{
    // The controls are among these rows, so the run that finds no detector firing also shows that
    // each of them can.
    check_all(cases());
}

TEST(KernovaAttacks, TheWorkersLimitsHoldWhereTheChecksCannotSee)
{
    // Kept as a test of its own, since these rows replace workers and drive them to their limits.
    // They pass through the same runner and checks, so here too the engine must answer 1 + 2 after
    // a crash or a forced end.
    check_all(worker_cases());
}
