/*
 * Runs start-up in its order: arguments become settings and a game argument, the game is chosen
 * from several sources, and a locked working directory is made, filled and removed. The first half
 * is mostly table driven, so a new case is usually one more row. The workspace tests build real
 * files, links and locks under a temporary directory and share one protocol: create_workspace
 * fills in a descriptor that stands for the lock, and release_workspace takes it back and deletes
 * the directory. Anything put into the workspace therefore has to come after the create call,
 * which empties it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>

#include "gamekit/gamekit.hpp"
#include "game/command_line.hpp"
#include "game/game_choice.hpp"
#include "platform/records.hpp"
#include "core/workspace.hpp"
#include "test_util.hpp"

namespace {

namespace fs = std::filesystem;
using vn::CommandLine;

// One row of arguments, without the program's name, and the settings expected from them. An empty
// optional means the arguments left that setting undecided, which differs from an explicit false.
struct CommandLineCase {
    std::vector<std::string> args;
    std::string game;
    std::optional<int> zoom;
    std::optional<bool> windowed;
    std::optional<bool> border;
    std::optional<int> depth;
};

TEST(CommandLine, ShortOptionsAndGameArgument) {
    // An option takes the next argument as its value only if that starts like a number: "-z g.rpg"
    // leaves zoom unset and keeps g.rpg as the game, while "1x" reads as 1. Values are narrowed,
    // so zoom 3 or a number too big for an integer gives 2, and depth 16 gives 8. Later arguments
    // override earlier ones, as with "-b 1 -border 2" ending in false, but an empty argument ends
    // the parsing, so b.rpg after it is not seen.
    const CommandLineCase cases[] = {
        {{"-z", "1", "g.rpg"}, "g.rpg", 1, {}, {}, {}},
        {{"-z", "g.rpg"}, "g.rpg", {}, {}, {}, {}},
        {{"a.rpg", "b.rpg"}, "b.rpg", {}, {}, {}, {}},
        {{"-zoom", "3"}, "", 2, {}, {}, {}},
        {{"-z", "1x", "g"}, "g", 1, {}, {}, {}},
        {{"-w"}, "", {}, true, {}, {}},
        {{"-w", "-fullscreen"}, "", {}, false, {}, {}},
        {{"-b", "1", "-border", "2"}, "", {}, {}, false, {}},
        {{"-b", "1"}, "", {}, {}, true, {}},
        {{"-d", "24"}, "", {}, {}, {}, 24},
        {{"-depth", "16"}, "", {}, {}, {}, 8},
        {{"-q", "5", "g"}, "g", {}, {}, {}, {}},
        {{"-q", "g"}, "g", {}, {}, {}, {}},
        {{"a.rpg", "", "b.rpg"}, "a.rpg", {}, {}, {}, {}},
        {{"/games/x.rpg"}, "/games/x.rpg", {}, {}, {}, {}},
        {{"-z", "99999999999999999999"}, "", 2, {}, {}, {}},
    };
    for (const CommandLineCase& c : cases) {
        CommandLine got = vn::parse_command_line(c.args);
        // Every row fails at the same source lines, so the arguments are printed to tell which row
        // it was.
        std::string where = ::testing::PrintToString(c.args);
        EXPECT_EQ(got.game_argument, c.game) << where;
        EXPECT_EQ(got.zoom, c.zoom) << where;
        EXPECT_EQ(got.windowed, c.windowed) << where;
        EXPECT_EQ(got.border, c.border) << where;
        EXPECT_EQ(got.depth, c.depth) << where;
    }
}

// ---- choosing the game -------------------------------------------------------

struct ChoiceCase {
    std::string argument;
    std::string base_name;
    std::string browser_answer;
    std::string expect_file;  // relative to the test directory; "" = cancelled
    // Stays true when the argument is unusable but a file beside the program is found; the rows
    // that reach the browser expect false.
    bool given;
    bool unpacked;
    bool browser_opened;
};

// The order tried is the argument, then an .rpg file in the program's directory named after the
// program, then the browser. A bad argument falls through to the next source instead of ending the
// search.
TEST(ChooseGame, FirstMatchWins) {
    vntest::TempDir dir("choose");
    fs::create_directories(dir.file("exe"));
    fs::create_directories(dir.file("unpacked"));
    fs::create_directories(dir.file("plain"));
    fs::create_directories(dir.file("picked.rpgdir"));
    gamekit::write_file(dir.file("x.rpg"), {});
    gamekit::write_file(dir.file("UP.RPG"), {});
    gamekit::write_file(dir.file("x.txt"), {});
    // The presence of archinym.lmp is what makes this directory count as a game; "plain" lacks it
    // and is passed over.
    gamekit::write_file(dir.file("unpacked/archinym.lmp"), gamekit::text_bytes("x\n"));
    gamekit::write_file(dir.file("exe/vn.rpg"), {});
    // This file exists so that the row with base name "game" shows something: the browser still
    // opens, although a matching file lies beside the program.
    gamekit::write_file(dir.file("exe/game.rpg"), {});
    const std::string root = dir.path() + "/";
    const ChoiceCase cases[] = {
        {"x.rpg", "vn", "", "x.rpg", true, false, false},
        {root + "x.rpg", "vn", "", "x.rpg", true, false, false},
        {"UP.RPG", "vn", "", "UP.RPG", true, false, false},
        {"unpacked", "vn", "", "unpacked", true, true, false},
        {"unpacked/", "vn", "", "unpacked", true, true, false},
        {"plain", "vn", "", "exe/vn.rpg", true, false, false},
        {"x.txt", "vn", "", "exe/vn.rpg", true, false, false},
        {"missing.rpg", "vn", "", "exe/vn.rpg", true, false, false},
        {"", "vn", "", "exe/vn.rpg", true, false, false},
        {"plain", "other", "", "", false, false, true},
        {"", "Game", root + "x.rpg", "x.rpg", false, false, true},
        {"", "game", root + "picked.rpgdir", "picked.rpgdir", false, true, true},
    };
    for (const ChoiceCase& c : cases) {
        bool opened = false;
        // The browser is a callback, so the test can see whether it was reached. It captures
        // locals by reference and may be used only while this iteration lasts.
        vn::GameSources sources{c.argument, dir.path(), c.base_name, dir.file("exe"), [&] {
                                    opened = true;
                                    return c.browser_answer;
                                }};
        vn::GameChoice got = vn::choose_game(sources);
        std::string where = c.argument + " / " + c.base_name;
        // A relative argument comes back joined to the directory given as the second source, and
        // "unpacked/" loses its slash. An empty path means the browser was cancelled.
        EXPECT_EQ(got.game_file, c.expect_file.empty() ? "" : root + c.expect_file) << where;
        EXPECT_EQ(got.given, c.given) << where;
        EXPECT_EQ(got.unpacked, c.unpacked) << where;
        EXPECT_EQ(opened, c.browser_opened) << where;
    }
}

TEST(ChooseGame, AnArgumentThatIsNoGameIsToldBeforeTheRest) {
    vntest::TempDir dir("choose-told");
    fs::create_directories(dir.file("plain"));
    // A directory with an archive's ending but no archinym.lmp: the name alone must not get it
    // accepted as an argument.
    fs::create_directories(dir.file("dir.rpg"));
    gamekit::write_file(dir.file("x.txt"), {});
    gamekit::write_file(dir.file("x.rpg"), {});
    // Left empty on purpose: with no vn.rpg here, a rejected argument goes on to the browser,
    // where the order of events is checked.
    fs::create_directories(dir.file("exe"));
    struct Case {
        std::string argument;
        std::string told;  // "" = nothing
    };
    const Case cases[] = {
        {"missing.rpg", "cannot find the game missing.rpg"},
        {dir.file("gone/quest"), "cannot find the game " + dir.file("gone/quest")},
        {"plain", "plain is neither a game archive (.rpg) nor a game directory (holding archinym.lmp)"},
        {"dir.rpg", "dir.rpg is neither a game archive (.rpg) nor a game directory (holding archinym.lmp)"},
        {"x.txt", "x.txt is neither a game archive (.rpg) nor a game directory (holding archinym.lmp)"},
        {"x.rpg", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> told;
        bool browsed_after_telling = false;
        vn::GameSources sources{c.argument, dir.path(), "vn", dir.file("exe"), [&] {
                                    // Compares the number of messages at the moment the browser
                                    // opens. For "plain" it must already be 1; a message sent
                                    // afterwards would still satisfy the check on the text but
                                    // leave this false.
                                    browsed_after_telling = told.size() == (c.told.empty() ? 0u : 1u);
                                    return std::string();
                                }};
        sources.report = [&](const std::string& line) { told.push_back(line); };
        vn::choose_game(sources);
        EXPECT_EQ(told, c.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.told})
            << c.argument;
        // x.rpg is accepted at once, so the browser callback does not run and the flag keeps its
        // initial false.
        if (c.argument != "x.rpg") {
            EXPECT_TRUE(browsed_after_telling) << c.argument;
        }
    }
}

TEST(CommandLine, UnknownShortOptionsAreNamedAndIgnored) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> told;
        std::string game;
    };
    // Each unknown option is reported in order, and a lone "-" counts as one. In the last row "x"
    // is no number, so -zoom goes without a value, nothing is reported and x becomes the game.
    const Case cases[] = {
        {{"-q", "5", "g"}, {"unknown option -q (ignored)"}, "g"},
        {{"-x", "-help", "g"}, {"unknown option -x (ignored)", "unknown option -help (ignored)"}, "g"},
        {{"-", "g"}, {"unknown option - (ignored)"}, "g"},
        {{"-w", "-fullscreen", "-z", "1", "-border", "0", "-d", "24", "-zoom", "x"}, {}, "x"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> told;
        CommandLine got = vn::parse_command_line(c.args, [&](const std::string& line) { told.push_back(line); });
        EXPECT_EQ(told, c.told) << ::testing::PrintToString(c.args);
        EXPECT_EQ(got.game_argument, c.game) << ::testing::PrintToString(c.args);
    }
}

TEST(ChooseGame, BaseNameHasNoDirectoryOrExtension) {
    EXPECT_EQ(vn::program_base_name("/usr/games/quest.bin"), "quest");
    // The dot in the directory must not be taken for an extension: cutting at the last dot before
    // removing the directory would give "v1".
    EXPECT_EQ(vn::program_base_name("./v1.2/vornavel"), "vornavel");
    EXPECT_EQ(vn::program_base_name("vornavel"), "vornavel");
}

// ---- the private temporary directory and the workspace ------------------------

TEST(Workspace, PrivateDirectoryIsARealDirectoryOnlyTheUserCanEnter) {
    vntest::TempDir dir("private");
    vn::PrivateDirectory made = vn::private_temp_directory(dir.path());
    std::string expected = dir.path() + "/vornavel-" + std::to_string(getuid()) + "/";
    ASSERT_EQ(made.path, expected) << made.error;
    struct stat st;
    // lstat looks at the entry itself; stat would also accept a link that leads to a directory.
    ASSERT_EQ(lstat(expected.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // An existing directory of the user's own is reused, but its mode must be brought back to
    // 0700. The base is passed with a trailing slash this time, which must not double the slash in
    // the result.
    chmod(expected.c_str(), 0777);
    EXPECT_EQ(vn::private_temp_directory(dir.path() + "/").path, expected);
    ASSERT_EQ(lstat(expected.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A symbolic link in its place (to a directory someone else chose) is refused.
    vntest::TempDir other("private-link");
    // The link's target belongs to the same user, so the refusal below can come only from its
    // being a link, not from ownership.
    fs::create_directories(other.file("elsewhere"));
    fs::create_directories(other.file("base"));
    fs::create_directory_symlink(other.file("elsewhere"), other.file("base/vornavel-" + std::to_string(getuid())));
    vn::PrivateDirectory linked = vn::private_temp_directory(other.file("base"));
    EXPECT_EQ(linked.path, "");
    EXPECT_NE(linked.error, "");

    // Giving a directory to another user needs root, so this part is skipped in ordinary runs. The
    // mode is still 0700 here; the owner alone must cause the refusal.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(expected.c_str(), 12345, 12345), 0);
        vn::PrivateDirectory foreign = vn::private_temp_directory(dir.path());
        EXPECT_EQ(foreign.path, "");
        EXPECT_NE(foreign.error.find("another user"), std::string::npos);
    }
}

// Puts the environment variables back as they were.
struct SavedEnvironment {
    // nullopt records a variable that was not set, so that it is unset again rather than restored
    // as an empty string. Values are copied because getenv's pointer may not survive a later
    // setenv.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    explicit SavedEnvironment(std::initializer_list<const char*> names) {
        for (const char* n : names) {
            const char* v = getenv(n);
            saved.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    // Being a destructor, this also runs when a failed assertion leaves the test early, so later
    // tests in the process see the original environment.
    ~SavedEnvironment() {
        for (const auto& [n, v] : saved) {
            if (v)
                setenv(n.c_str(), v->c_str(), 1);
            else
                unsetenv(n.c_str());
        }
    }
};

TEST(Workspace, TempBaseFollowsTempThenTmpThenTmpdir) {
    SavedEnvironment env{"TEMP", "TMP", "TMPDIR"};
    vntest::TempDir dir("tempvars");
    fs::create_directories(dir.file("a"));
    fs::create_directories(dir.file("b"));
    fs::create_directories(dir.file("c"));
    // TEMP comes first in the order but names a directory that does not exist, so it must be
    // skipped in favour of TMP.
    setenv("TEMP", dir.file("missing").c_str(), 1);
    setenv("TMP", dir.file("b").c_str(), 1);
    setenv("TMPDIR", dir.file("c").c_str(), 1);
    EXPECT_EQ(vn::temp_base_directory(), dir.file("b"));
    setenv("TEMP", dir.file("a").c_str(), 1);
    EXPECT_EQ(vn::temp_base_directory(), dir.file("a"));
    unsetenv("TEMP");
    unsetenv("TMP");
    EXPECT_EQ(vn::temp_base_directory(), dir.file("c"));
    unsetenv("TMPDIR");
    EXPECT_EQ(vn::temp_base_directory(), "/tmp");
}

// Probes by trying to take the lock without waiting. flock locks belong to the open file
// description, so this separate open conflicts even with a lock held by the same process. If the
// attempt succeeds, close gives the lock up again. A file that cannot be opened counts as not
// held.
bool lock_is_held(const std::string& lock_file) {
    int fd = open(lock_file.c_str(), O_RDWR);
    if (fd < 0) return false;
    bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

TEST(Workspace, CreatedLockedEmptiedAndRemoved) {
    vntest::TempDir dir("workspace");
    std::string ws = dir.file("playing.tmp");
    int fd = -1;
    ASSERT_EQ(vn::create_workspace(ws, fd), 0);
    EXPECT_GE(fd, 0);
    EXPECT_TRUE(vn::dir_exists(ws));
    EXPECT_TRUE(lock_is_held(ws + "/lockfile.tmp"));
    EXPECT_FALSE(vn::file_exists(ws + "/delete.tmp"));

    gamekit::write_file(ws + "/game.gen", {1, 2});
    // Release must remove game.gen along with the directory and reset the descriptor to -1, so the
    // caller does not keep a number that may be reused for another file.
    vn::release_workspace(ws, fd);
    EXPECT_EQ(fd, -1);
    EXPECT_FALSE(fs::exists(ws));
}

TEST(Workspace, LeftoverIsEmptiedSilently) {
    vntest::TempDir dir("leftover");
    std::string ws = dir.file("playing.tmp");
    fs::create_directories(ws);
    // The leftover includes a lock file that no one has locked. Its existence alone must not block
    // the start; what counts is the lock on it.
    for (const char* name : {"game.gen", "lockfile.tmp", "dt1.tmp", "0.vsx"}) gamekit::write_file(ws + "/" + name, {7});
    int fd = -1;
    ASSERT_EQ(vn::create_workspace(ws, fd), 0);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(ws)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"lockfile.tmp"});
    EXPECT_TRUE(lock_is_held(ws + "/lockfile.tmp"));
    vn::release_workspace(ws, fd);
}

TEST(Workspace, HeldLockIsReportedAndTheWorkspaceLeftAlone) {
    vntest::TempDir dir("held");
    std::string ws = dir.file("playing.tmp");
    int first = -1, second = -1;
    ASSERT_EQ(vn::create_workspace(ws, first), 0);
    gamekit::write_file(ws + "/game.gen", {1});
    // A failed attempt returns the error number and leaves the descriptor at -1. The emptying must
    // wait until the lock is obtained, or game.gen of the running game would be lost.
    EXPECT_EQ(vn::create_workspace(ws, second), EWOULDBLOCK);
    EXPECT_EQ(second, -1);
    EXPECT_TRUE(vn::file_exists(ws + "/game.gen"));

    // The run that holds the lock may start over: its lock is its own.
    EXPECT_EQ(vn::create_workspace(ws, first), 0);
    // Passing the descriptor that already holds the lock makes this a restart: the contents go,
    // yet the lock must be held afterwards too.
    EXPECT_FALSE(vn::file_exists(ws + "/game.gen"));
    EXPECT_TRUE(lock_is_held(ws + "/lockfile.tmp"));
    vn::release_workspace(ws, first);

    std::vector<std::string> lines = vn::lock_message("vornavel", ws, EWOULDBLOCK);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "Either vornavel is already running in the background, or it");
    EXPECT_EQ(lines[3], "files in " + ws);
    EXPECT_EQ(lines[4], "");
    // The advice names just the last part of the path, while the line checked before it gives the
    // full path.
    EXPECT_EQ(lines[5], "If this problem persists, manually delete playing.tmp");
    EXPECT_EQ(lines[7], "Error code " + std::to_string(EWOULDBLOCK));
}

TEST(Workspace, CleanUpNeverFollowsLinksOut) {
    vntest::TempDir dir("links");
    std::string ws = dir.file("playing.tmp");
    fs::create_directories(dir.file("outside/sub"));
    gamekit::write_file(dir.file("outside/keep.txt"), {1});
    gamekit::write_file(dir.file("outside/sub/keep.txt"), {1});
    int fd = -1;
    ASSERT_EQ(vn::create_workspace(ws, fd), 0);
    fs::create_symlink(dir.file("outside/keep.txt"), ws + "/file-link");
    fs::create_directory_symlink(dir.file("outside/sub"), ws + "/dir-link");
    fs::create_symlink(dir.file("outside/nothing"), ws + "/dangling");
    EXPECT_EQ(vn::clean_workspace(ws, true), 0);
    // symlink_status examines the link itself. A plain exists follows it and would report the
    // dangling link as gone even if it were still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(ws + "/file-link")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(ws + "/dir-link")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(ws + "/dangling")));
    EXPECT_TRUE(vn::file_exists(dir.file("outside/keep.txt")));
    EXPECT_TRUE(vn::file_exists(dir.file("outside/sub/keep.txt")));
    vn::release_workspace(ws, fd);
    EXPECT_FALSE(fs::exists(ws));

    // A workspace that is itself a link is replaced by a real directory.
    fs::create_directory_symlink(dir.file("outside"), ws);
    ASSERT_EQ(vn::create_workspace(ws, fd), 0);
    EXPECT_FALSE(fs::is_symlink(ws));
    EXPECT_TRUE(vn::file_exists(dir.file("outside/keep.txt")));
    vn::release_workspace(ws, fd);
}

TEST(Workspace, SubdirectoriesAreRemovedWithoutFollowingLinks) {
    vntest::TempDir dir("subdirs");
    std::string ws = dir.file("playing.tmp");
    fs::create_directories(dir.file("outside"));
    gamekit::write_file(dir.file("outside/keep.txt"), {1});
    fs::create_directories(ws + "/sub/deeper");
    gamekit::write_file(ws + "/sub/a.gen", {1});
    gamekit::write_file(ws + "/sub/deeper/b.gen", {1});
    // The link sits two levels down, so the recursive removal has to check for links at each
    // depth, not just at the top.
    fs::create_directory_symlink(dir.file("outside"), ws + "/sub/deeper/out");
    int fd = -1;
    ASSERT_EQ(vn::create_workspace(ws, fd), 0);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(ws)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"lockfile.tmp"});

    // Directories made after the start must go as well, since release cannot rely on the emptying
    // done by create_workspace.
    fs::create_directories(ws + "/made/later");
    vn::release_workspace(ws, fd);
    EXPECT_FALSE(fs::exists(ws));
    EXPECT_TRUE(vn::file_exists(dir.file("outside/keep.txt")));
}

TEST(Workspace, ALockFileThatIsALinkIsReplacedNotFollowed) {
    vntest::TempDir dir("locklink");
    std::string ws = dir.file("playing.tmp");
    gamekit::write_file(dir.file("kept.txt"), {7});
    // The two targets catch different mistakes: opening through the link could create made.txt,
    // which does not exist, or alter kept.txt, which does. Release removes the workspace, so each
    // pass builds it anew.
    for (const char* target : {"made.txt", "kept.txt"}) {
        fs::create_directories(ws);
        fs::create_symlink(dir.file(target), ws + "/lockfile.tmp");
        int fd = -1;
        ASSERT_EQ(vn::create_workspace(ws, fd), 0) << target;
        EXPECT_FALSE(fs::is_symlink(ws + "/lockfile.tmp")) << target;
        EXPECT_TRUE(lock_is_held(ws + "/lockfile.tmp")) << target;
        vn::release_workspace(ws, fd);
        EXPECT_FALSE(fs::exists(ws)) << target;
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.file("made.txt"))));
    EXPECT_EQ(gamekit::read_file(dir.file("kept.txt")), gamekit::Bytes{7});
}

TEST(Workspace, UnpackedGameCopiesItsRegularFilesOnlyAndNeverThroughALink) {
    vntest::TempDir dir("copylinks");
    std::string ws = dir.file("playing.tmp");
    gamekit::Kit kit("quest");
    kit.write_directory(dir.file("quest"));
    gamekit::write_file(dir.file("secret.txt"), gamekit::text_bytes("secret"));
    fs::create_directories(dir.file("elsewhere"));
    fs::create_symlink(dir.file("secret.txt"), dir.file("quest/quest.dt0"));
    fs::create_symlink(dir.file("secret.txt"), dir.file("quest/secret.txt"));
    fs::create_directory_symlink(dir.file("elsewhere"), dir.file("quest/linked"));
    fs::create_directories(dir.file("quest/sub"));
    // Opening a pipe for reading blocks until a writer appears, so the copy must check the file
    // type first or the test would hang here.
    ASSERT_EQ(mkfifo(dir.file("quest/pipe").c_str(), 0600), 0);
    int fd = -1;
    ASSERT_EQ(vn::create_workspace(ws, fd), 0);
    // False means success: skipped links, subdirectories and pipes are not errors. Even quest.dt0,
    // which bears the game's own name, is left out because it is a link.
    EXPECT_FALSE(vn::copy_game_directory(dir.file("quest"), ws));
    std::set<std::string> copied;
    for (const auto& e : fs::directory_iterator(ws)) copied.insert(e.path().filename().string());
    EXPECT_EQ(copied, (std::set<std::string>{"archinym.lmp", "lockfile.tmp", "quest.gen"}));
    vn::release_workspace(ws, fd);
}

TEST(Workspace, UnpackedGameIsCopiedAndTheAuthorsFilesStay) {
    vntest::TempDir dir("copy");
    std::string ws = dir.file("playing.tmp");
    gamekit::Kit kit("quest");
    kit.add_game(".mas", gamekit::bsave(std::vector<int>(768, 1)));
    kit.write_directory(dir.file("quest"));
    // Present in the game directory but expected to be missing from the copy, and still in place
    // after the release.
    gamekit::write_file(dir.file("quest/old.tmp"), {9});
    int fd = -1;
    ASSERT_EQ(vn::create_workspace(ws, fd), 0);
    EXPECT_FALSE(vn::copy_game_directory(dir.file("quest"), ws));
    EXPECT_EQ(gamekit::read_file(ws + "/quest.mas"), gamekit::read_file(dir.file("quest/quest.mas")));
    EXPECT_TRUE(vn::file_exists(ws + "/archinym.lmp"));
    EXPECT_FALSE(vn::file_exists(ws + "/old.tmp"));
    // Copying into the workspace must not disturb the lock taken before it.
    EXPECT_TRUE(lock_is_held(ws + "/lockfile.tmp"));
    vn::release_workspace(ws, fd);
    EXPECT_TRUE(vn::file_exists(dir.file("quest/quest.mas")));
    EXPECT_TRUE(vn::file_exists(dir.file("quest/old.tmp")));
}

}  // namespace
