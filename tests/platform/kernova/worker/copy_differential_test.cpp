// copyfile against Octave's own, which runs cp -r: each case builds one tree
// twice, octave-cli copies in one, the engine (through the library) in the
// other, under the same umask, and the two trees (names, kinds, link texts,
// permission bits, contents) and statuses must be the same. Nothing lands in
// the engine's home folder or in root's.
#include "test_support.h"
#include "tree_compare.h"
#include "worker/worker_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace kntest;

namespace {

namespace fs = std::filesystem;

// Beside the copied trees: what a link leads out to.
constexpr char kOutside[] = "outside";
// The file below "~root" in a source: never to land in root's home.
constexpr char kRootNote[] = "kernova-copy-note.txt";

// One entry of a kind a copy can make, at path; a file holds text, a link
// leads to the caller's ~/.profile beside the copied trees.
enum class Kind { kFile, kLink, kPipe, kSocket, kFolder };

void entry(const std::string &path, Kind kind, const std::string &text)
{
    switch (kind) {
    case Kind::kFile:
        file(path, text);
        break;
    case Kind::kLink:
        symlink_at(path, "../home/.profile");
        break;
    case Kind::kPipe:
        folder(fs::path(path).parent_path());
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        break;
    case Kind::kSocket:
        folder(fs::path(path).parent_path());
        socket_at(path);
        break;
    case Kind::kFolder:
        file(path + "/" + text, text + "\n");
        break;
    }
}

// in/a/rc and in/b/rc, copied by one pattern into backup: the second lands
// on the entry the first made there (or, with there, on one it wrote over).
Case one_onto_another(const char *what, Kind first, Kind second, bool there = false)
{
    return {what,
            [=](const std::string &r, const std::string &) {
                file(r + "/home/.profile", "the caller's profile\n");
                folder(r + "/backup");
                if (there)
                    file(r + "/backup/rc", "there before\n");
                entry(r + "/in/a/rc", first, "first");
                entry(r + "/in/b/rc", second, "second");
            },
            "copyfile", "in/*/rc", "backup"};
}

// src, whose folders have the set-group-id and sticky bits, copied into a
// new folder and into a set-group-id one, under umask mask.
std::vector<Case> special_bits(mode_t mask)
{
    const auto make = [](const std::string &r, const std::string &) {
        folder(r + "/src/sticky", 01700);
        folder(r + "/src/both", 03777);
        folder(r + "/src/group", 02755);
        folder(r + "/src/closed", 01500);
        file(r + "/src/group/f", "f\n");
        ASSERT_EQ(chmod((r + "/src").c_str(), 01777), 0);
        folder(r + "/shared", 02775);
    };
    return {{"folders with the sticky and set-group-id bits, copied to a new name", make, "copyfile", "src", "copy", mask},
            {"the same copied into a set-group-id folder", make, "copyfile", "src", "shared", mask}};
}

const std::vector<Case> &cases()
{
    static const std::vector<Case> all = {
        {"a folder named ~ and an entry ~root",
         [](const std::string &r, const std::string &) {
             file(r + "/src/~/note.txt", "below a folder named ~\n");
             file(r + "/src/~root/" + kRootNote, "below ~root\n");
         },
         "copyfile", "src", "dst"},
        {"a dangling link",
         [](const std::string &r, const std::string &) {
             file(r + "/src/f", "f\n");
             symlink_at(r + "/src/dangle", "nowhere");
         },
         "copyfile", "src", "dst"},
        {"a link to a folder outside",
         [](const std::string &r, const std::string &shared) {
             file(r + "/src/f", "f\n");
             symlink_at(r + "/src/out", shared + "/" + kOutside);
         },
         "copyfile", "src", "dst"},
        {"a link self -> .",
         [](const std::string &r, const std::string &) {
             file(r + "/src/f", "f\n");
             symlink_at(r + "/src/self", ".");
         },
         "copyfile", "src", "dst"},
        {"links to /proc/self/environ, maps and status",
         [](const std::string &r, const std::string &) {
             for (const char *n : {"environ", "maps", "status"})
                 symlink_at(r + "/src/" + n, std::string("/proc/self/") + n);
         },
         "copyfile", "src", "dst"},
        {"a top-level link to a folder",
         [](const std::string &r, const std::string &) {
             file(r + "/src/f", "f\n");
             symlink_at(r + "/lnk", "src");
         },
         "copyfile", "lnk", "copy"},
        {"a named pipe and a socket",
         [](const std::string &r, const std::string &) {
             file(r + "/src/f", "f\n");
             ASSERT_EQ(mkfifo((r + "/src/pipe").c_str(), 0640), 0);
             socket_at(r + "/src/sock");
         },
         "copyfile", "src", "dst"},
        {"links, a pipe and a file over what the destination holds",
         [](const std::string &r, const std::string &) {
             symlink_at(r + "/src/l", "t1");
             ASSERT_EQ(mkfifo((r + "/src/p").c_str(), 0600), 0);
             file(r + "/src/f", "new\n");
             file(r + "/dst/src/l", "old\n");
             file(r + "/dst/src/p", "old\n");
             file(r + "/dst/src/f", "old\n", 0600);
         },
         "copyfile", "src", "dst"},
        {"a file over a dangling link and a folder over a link to a folder",
         [](const std::string &r, const std::string &) {
             file(r + "/src/f", "f\n");
             file(r + "/src/sub/g", "g\n");
             symlink_at(r + "/dst/src/f", "nowhere");
             folder(r + "/elsewhere");
             symlink_at(r + "/dst/src/sub", "../../elsewhere");
         },
         "copyfile", "src", "dst"},
        // cp stops at the folder it made, and has copied what came before it
        // in the order of inode numbers: here nothing else comes.
        {"a folder copied into itself",
         [](const std::string &r, const std::string &) { folder(r + "/proj", 0700); }, "copyfile", "proj",
         "proj/backup"},
        {"a folder copied onto itself", [](const std::string &r, const std::string &) { folder(r + "/proj"); },
         "copyfile", "proj", "proj"},
        {"an existing 0600 file copied over",
         [](const std::string &r, const std::string &) {
             file(r + "/new.txt", "new\n", 0644);
             file(r + "/old.txt", "old\n", 0600);
         },
         "copyfile", "new.txt", "old.txt"},
        {"a new copy of a 0666 file",
         [](const std::string &r, const std::string &) { file(r + "/open.txt", "open\n", 0666); }, "copyfile",
         "open.txt", "copy.txt"},
        {"a new folder of 0777 with 0666 and 0750 entries",
         [](const std::string &r, const std::string &) {
             file(r + "/open/f", "f\n", 0666);
             folder(r + "/open/closed", 0750);
             file(r + "/open/closed/run", "#!/bin/sh\n", 0777);
             ASSERT_EQ(chmod((r + "/open").c_str(), 0777), 0);
         },
         "copyfile", "open", "copy"},
        {"a new folder holding one of 0500, open to its owner only while it is filled",
         [](const std::string &r, const std::string &) {
             file(r + "/src/f", "f\n");
             folder(r + "/src/locked", 0500);
         },
         "copyfile", "src", "copy"},
        {"a folder copied over an existing one of 0700",
         [](const std::string &r, const std::string &) {
             file(r + "/src/sub/f", "new\n", 0666);
             ASSERT_EQ(chmod((r + "/src/sub").c_str(), 0777), 0);
             folder(r + "/dst/src/sub", 0700);
             file(r + "/dst/src/sub/f", "old\n", 0600);
         },
         "copyfile", "src", "dst"},
        {"a tree 300 folders deep",
         [](const std::string &r, const std::string &) {
             std::string path = r + "/deep";
             for (int k = 0; k < 300; ++k)
                 path += "/d";
             file(path + "/bottom.txt", "the bottom\n");
         },
         "copyfile", "deep", "copy"},
        {"a file onto itself", [](const std::string &r, const std::string &) { file(r + "/f", "kept\n"); }, "copyfile",
         "f", "f"},
        {"a file onto itself through d/./f",
         [](const std::string &r, const std::string &) { file(r + "/d/f", "kept\n"); }, "copyfile", "d/f", "d/./f"},
        {"a file onto a hard link of it",
         [](const std::string &r, const std::string &) {
             file(r + "/f", "kept\n");
             ASSERT_EQ(link((r + "/f").c_str(), (r + "/h").c_str()), 0);
         },
         "copyfile", "f", "h"},
        // cp keeps the first and refuses a later source onto what it made
        // (or wrote) in the same call; folders it made are filled again.
        one_onto_another("a file onto the link the copy made to ~/.profile", Kind::kLink, Kind::kFile),
        one_onto_another("a file onto the file the copy made", Kind::kFile, Kind::kFile),
        one_onto_another("a file onto the named pipe the copy made", Kind::kPipe, Kind::kFile),
        one_onto_another("a file onto the socket the copy made", Kind::kSocket, Kind::kFile),
        one_onto_another("a named pipe onto the named pipe the copy made", Kind::kPipe, Kind::kPipe),
        one_onto_another("a link onto the link the copy made", Kind::kLink, Kind::kLink),
        one_onto_another("a folder onto the link the copy made", Kind::kLink, Kind::kFolder),
        one_onto_another("a folder onto the file the copy made", Kind::kFile, Kind::kFolder),
        one_onto_another("a file onto the folder the copy made", Kind::kFolder, Kind::kFile),
        one_onto_another("a folder onto the folder the copy made", Kind::kFolder, Kind::kFolder),
        one_onto_another("a file onto the file the copy wrote over", Kind::kFile, Kind::kFile, true),
        {"a named pipe by its own name",
         [](const std::string &r, const std::string &) { ASSERT_EQ(mkfifo((r + "/p").c_str(), 0640), 0); },
         "copyfile", "p", "copy"},
        {"a socket and a named pipe by a pattern, into a folder",
         [](const std::string &r, const std::string &) {
             folder(r + "/dst");
             ASSERT_EQ(mkfifo((r + "/s-pipe").c_str(), 0600), 0);
             socket_at(r + "/s-sock");
         },
         "copyfile", "s-*", "dst"},
    };
    static const std::vector<Case> with_bits = [] {
        std::vector<Case> every = all;
        for (const mode_t mask : {022, 077, 002})
            for (const Case &c : special_bits(mask))
                every.push_back(c);
        return every;
    }();
    return with_bits;
}

int engines_status(const Case &c, const std::string &root, std::string &message)
{
    Call done = call(copyfile_v, 2, {text(root + "/" + c.from), text(root + "/" + c.to)});
    if (done.status != 0) {
        message = done.message;
        return -1;
    }
    message = string_of(done[1]);
    return static_cast<int>(knGetR1(&done.out[0], 1));
}

const ::testing::TestResult *result()
{
    return ::testing::UnitTest::GetInstance()->current_test_info()->result();
}

std::string roots_home()
{
    const passwd *p = getpwnam("root");
    return p && p->pw_dir ? p->pw_dir : "/root";
}

} // namespace

TEST(KernovaCopyDifferential, CopiesAreWhatCpMakes)
{
    const TempFolder base("kernova-copy");
    const std::string work = base.path().string();
    const std::string home = work + "/home", octaves_home = work + "/octave-home";
    const std::string root_note = roots_home() + "/" + kRootNote;
    ASSERT_FALSE(fs::exists(root_note)) << root_note << " is there before the test";
    fs::create_directories(home);
    fs::create_directories(octaves_home);
    file(work + "/" + kOutside + "/secret.txt", "outside the copied tree\n");
    int k = 0;
    // The worker takes its umask from the host as it starts: one host for
    // each umask.
    for (const mode_t mask : {022, 077, 002}) {
        char shown[16];
        std::snprintf(shown, sizeof shown, "umask %03o", static_cast<unsigned>(mask));
        SCOPED_TRACE(shown);
        const Ran r = in_child({{"HOME", home.c_str()}}, [&] {
            umask(mask);
            std::string differ;
            for (const Case &c : cases()) {
                if (c.umask != mask)
                    continue;
                SCOPED_TRACE(c.what);
                const int parts = result()->total_part_count();
                const std::string at = work + "/case" + std::to_string(k++);
                compare_on_two_trees(c, at, work, octaves_home, engines_status);
                EXPECT_TRUE(fs::is_empty(home)) << "the engine wrote into its home folder";
                for (const auto &e : fs::directory_iterator(home))
                    fs::remove_all(e.path());
                if (fs::exists(root_note)) {
                    ADD_FAILURE() << "the engine wrote " << root_note;
                    fs::remove(root_note);
                }
                std::error_code ec;
                fs::remove_all(at, ec);
                if (result()->total_part_count() != parts)
                    differ += std::string("  ") + c.what + "\n";
            }
            if (!differ.empty())
                std::fprintf(stderr, "the cases that differ:\n%s", differ.c_str());
            EXPECT_EQ(tree_of(work + "/" + kOutside), (Tree{{"/secret.txt", "644 file 'outside the copied tree\n'"}}));
        });
        EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    }
}

// Below a folder that a later source fills again, cp writes onto what it
// made there, and through a link it made (the caller's ~/.profile gets the
// second file's bytes). The engine refuses there too, as cp refuses it
// between two sources: the first entry stays and the call fails.
TEST(KernovaCopies, NothingIsWrittenOntoWhatTheCopyMadeInAFolderFilledAgain)
{
    struct Nested
    {
        const char *what;
        Kind first;
        const char *kept; // what backup/rc/x holds after the call
    };
    const Nested nested[] = {
        {"a file onto the link made to ~/.profile", Kind::kLink, "link -> ../../home/.profile"},
        {"a file onto the file made", Kind::kFile, "644 file 'first\n'"},
    };
    const TempFolder base("kernova-copy");
    const std::string work = base.path().string();
    const Ran r = in_child({}, [&] {
        umask(022);
        for (const Nested &n : nested) {
            SCOPED_TRACE(n.what);
            const std::string root = work + "/case";
            file(root + "/home/.profile", "the caller's profile\n");
            folder(root + "/backup");
            if (n.first == Kind::kLink)
                symlink_at(root + "/in/a/rc/x", "../../home/.profile");
            else
                file(root + "/in/a/rc/x", "first\n");
            file(root + "/in/b/rc/x", "second\n");
            Call done = call(copyfile_v, 2, {text(root + "/in/*/rc"), text(root + "/backup")});
            ASSERT_EQ(done.status, 0) << done.message;
            EXPECT_EQ(knGetR1(&done.out[0], 1), 0.0);
            EXPECT_NE(string_of(done[1]).find("just-created"), std::string::npos) << string_of(done[1]);
            EXPECT_EQ(contents_of(root + "/home/.profile"), "the caller's profile\n");
            EXPECT_EQ(tree_of(root + "/backup"), (Tree{{"/rc", "755 folder"}, {"/rc/x", n.kept}}));
            fs::remove_all(root);
        }
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

// cp passes over a source named again for the place it copied it to (a
// file and a folder, each by two spellings), and the call succeeds.
TEST(KernovaCopyDifferential, ASourceNamedTwiceIsCopiedOnce)
{
    const TempFolder base("kernova-copy");
    const std::string work = base.path().string();
    const auto make = [](const std::string &r) {
        file(r + "/s", "s\n");
        file(r + "/D/x", "x\n");
        folder(r + "/dst");
    };
    const auto names = [](const std::string &r) {
        return std::vector<std::string>{r + "/s", r + "/./s", r + "/D", r + "/./D"};
    };
    const std::string octaves = work + "/octave", engines = work + "/engine";
    make(octaves);
    make(engines);
    std::string list;
    for (const std::string &n : names(octaves))
        list += (list.empty() ? "'" : ", '") + n + "'";
    const std::string log = work + "/octave.log";
    ASSERT_TRUE(octave_cli_ran(octaves,
                               "[s, m] = copyfile (strvcat (" + list + "), '" + octaves + "/dst'); printf ('status=%d\\n', s);",
                               log, "umask 022 &&"));
    const std::string said = contents_of(log);
    ASSERT_NE(said.find("status="), std::string::npos) << said;
    const int expected = std::atoi(said.c_str() + said.find("status=") + 7);
    const Ran r = in_child({}, [&] {
        umask(022);
        std::vector<kn_handle> in;
        for (const std::string &n : names(engines))
            in.push_back(text(n));
        Call both = call(strvcat_v, 1, in);
        ASSERT_EQ(both.status, 0) << both.message;
        Call done = call(copyfile_v, 2, {both.out[0], text(engines + "/dst")});
        ASSERT_EQ(done.status, 0) << done.message;
        EXPECT_EQ(knGetR1(&done.out[0], 1), expected) << "octave-cli said: " << said << "the engine said: "
                                                      << string_of(done[1]);
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(tree_difference(tree_of(engines), tree_of(octaves), "the engine", "octave-cli"), "");
}

// A link that leads nowhere, given as a source by its own name (alone or
// beside a file), is copied as a link, as cp -r copies it: octave-cli's glob
// passes over such a link, and its copyfile drops it or finds nothing, so
// cp -r, run as the same caller on a second copy of the same tree, is the
// reference here.
TEST(KernovaCopyDifferential, ALinkLeadingNowhereGivenByItsNameIsCopiedAsCpCopiesIt)
{
    struct ByName
    {
        const char *what;
        std::vector<std::string> sources;
        const char *to;
    };
    const ByName rows[] = {
        {"a dangling link to a new name", {"dangle"}, "copy"},
        {"a dangling link into a folder", {"dangle"}, "dst"},
        {"a file and a dangling link into a folder", {"f", "dangle"}, "dst"},
        {"a dangling link onto itself", {"dangle"}, "dangle"},
    };
    for (const Caller &c : callers()) {
        SCOPED_TRACE(c.name);
        const CallerFolder at(c);
        int k = 0;
        for (const ByName &row : rows) {
            SCOPED_TRACE(row.what);
            const std::string root = at.files + "/case" + std::to_string(k++);
            const std::string cps = root + "/cp", engines = root + "/engine";
            for (const std::string &r : {cps, engines}) {
                file(r + "/f", "f\n");
                symlink_at(r + "/dangle", "nowhere");
                folder(r + "/dst");
            }
            hand_to(root, c);
            std::string names;
            for (const std::string &s : row.sources)
                names += " '" + s + "'";
            const std::string command =
                "cd '" + cps + "' && umask 022 && " + run_as(c, at.files) + "cp -r" + names + " '" + row.to + "' 2>/dev/null";
            const int expected = std::system(command.c_str()) == 0 ? 1 : 0;
            const Ran r = in_child({{"HOME", at.files.c_str()}}, [&] {
                umask(022);
                ASSERT_TRUE(become(c));
                std::vector<std::string> full;
                for (const std::string &s : row.sources)
                    full.push_back(engines + "/" + s);
                Call done = call(copyfile_v, 2, {text_rows(full), text(engines + "/" + row.to)});
                ASSERT_EQ(done.status, 0) << done.message;
                EXPECT_EQ(knGetR1(&done.out[0], 1), expected) << "the engine said: " << string_of(done[1]);
            });
            EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
            EXPECT_EQ(tree_difference(tree_of(engines), tree_of(cps), "the engine", "cp -r"), "");
        }
    }
}
