/*
 * Runs the browser against real temporary directories: a test lays out files, builds the listing
 * from disk, then feeds single ticks of fake key values and checks the cursor, the scroll
 * position, the current directory and the entries. The files must exist before the listing is
 * built, because a change on disk shows only after a rebuild. Most tests need no window; the last
 * one runs the whole browse loop on a headless video backend and expects it to end by exception.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "browser/browser.hpp"
#include "browser/browser_list.hpp"
#include "game_fixture.hpp"
#include "input_fakes.hpp"
#include "platform/program_exit.hpp"
#include "video_helpers.hpp"
#include "platform/records.hpp"
#include "platform/scan_codes.hpp"
#include "gamekit/browse.hpp"
#include "gamekit/gamekit.hpp"
#include "test_util.hpp"

namespace {

namespace fs = std::filesystem;
using vn::Browser;

// A test tree: tree/ holds the listed directory "list" with scratch space
// beside it.
struct Tree {
    // Must stay the first member: members are initialised in declaration order, and both paths
    // below are made from it.
    vntest::TempDir dir{"browse"};
    // The trailing slash lets a test append a name directly, and makes the path comparable with
    // the browser's current directory, which ends in one too.
    std::string list = dir.file("list") + "/";
    std::string scratch = dir.file("scratch") + "/";
    Tree() {
        fs::create_directories(list);
        fs::create_directories(scratch);
    }
    // Makes a directory holding a browse.txt. The name needs the .rpgdir ending, in either case,
    // to be listed as a game; an empty long name makes the listing fall back to the directory's
    // name.
    void game_dir(const std::string& name, const std::string& long_name, const std::string& description = "") {
        fs::create_directories(list + name);
        gamekit::write_file(list + name + "/browse.txt", gamekit::browse_txt(long_name, description));
    }
    Browser open() const {
        Browser b;
        b.current = list;
        b.scratch = scratch;
        vn::build_browser_list(b, nullptr);
        return b;
    }
};

// The entries after the path entries, as kind:display.
std::vector<std::string> listed(const Browser& b) {
    std::vector<std::string> out;
    // last is the index of the final entry, not a count, hence the <=.
    for (int i = 0; i <= b.last; ++i) {
        const vn::BrowserEntry& e = b.entries[static_cast<std::size_t>(i)];
        if (e.kind == vn::kBrowseSubdirectory || e.kind == vn::kBrowseGame)
            out.push_back(std::to_string(e.kind) + ":" + e.display);
    }
    return out;
}

// One tick with the given keys newly pressed (and Ctrl held when asked).
vn::BrowserTick tick(Browser& b, std::initializer_list<int> pressed, bool ctrl = false) {
    std::map<int, int> values;
    // 3 is a key newly pressed in this tick, while Ctrl below gets 1, a key that is merely held.
    for (int k : pressed) values[k] = 3;
    if (ctrl) values[vn::kScanCtrl] = 1;
    // The lookup tests count first, so a key that was not given reads as 0. Only B and 1 produce a
    // typed character here; other keys give none.
    vn::BrowserKeys keys{[&](int s) { return values.count(s) ? values[s] : 0; },
                         [](int s) { return s == vn::kScanB ? 'b' : s == vn::kScan1 ? '1' : '\0'; }};
    return vn::browser_tick(b, keys, nullptr);
}

TEST(Browser, SubdirectoriesComeBeforeGamesWhateverTheirNames) {
    Tree t;
    fs::create_directories(t.list + "zeta");
    gamekit::write_file(t.list + "alpha.rpg", {});
    gamekit::write_file(t.list + "BETA.RPG", {});
    gamekit::write_file(t.list + "notes.txt", {});
    fs::create_directories(t.list + "cache.tmp");
    Browser b = t.open();
    // zeta precedes the games although it sorts after them. BETA.RPG shows that the extension
    // matches in either case and that sorting ignores case, since plain byte order would put it
    // before alpha.rpg. notes.txt and cache.tmp are left out.
    EXPECT_EQ(listed(b), (std::vector<std::string>{"2:zeta", "3:alpha.rpg", "3:BETA.RPG"}));

    // Path entries first: the root, then one entry per component.
    EXPECT_EQ(b.entries[0].kind, vn::kBrowseRoot);
    EXPECT_EQ(b.entries[0].path, "/");
    std::string joined;
    int i = 0;
    // The loop has no bound of its own: zeta, the first entry after the path, ends it.
    for (; b.entries[static_cast<std::size_t>(i)].kind == vn::kBrowseRoot ||
           b.entries[static_cast<std::size_t>(i)].kind == vn::kBrowseDirectory;
         ++i)
        joined += b.entries[static_cast<std::size_t>(i)].path;
    EXPECT_EQ(joined, t.list);
    // The cursor starts on the first game.
    EXPECT_EQ(b.entries[static_cast<std::size_t>(b.cursor)].display, "alpha.rpg");
}

TEST(Browser, GameDirectoryIsListedOnceByItsLongName) {
    Tree t;
    t.game_dir("quest.rpgdir", "The Long Quest", "a description");
    t.game_dir("OTHER.RPGDIR", "");
    fs::create_directories(t.list + "plain");
    Browser b = t.open();
    EXPECT_EQ(listed(b), (std::vector<std::string>{"2:plain", "3:OTHER.RPGDIR", "3:The Long Quest"}));
    // Reading the long names must leave nothing behind in the scratch directory.
    EXPECT_TRUE(fs::is_empty(t.scratch));
    b.cursor = b.last;
    const vn::BrowserEntry& game = b.entries[static_cast<std::size_t>(b.cursor)];
    EXPECT_EQ(game.description, "a description");
    // The long name is for display only; the path keeps the directory's real name, which Enter
    // appends to the current directory.
    EXPECT_EQ(game.path, "quest.rpgdir");
    EXPECT_FALSE(vn::file_exists(t.scratch + "browse.txt"));

    vn::BrowserTick chosen = tick(b, {vn::kScanEnter});
    EXPECT_EQ(chosen.outcome, vn::BrowserTick::kChosen);
    EXPECT_EQ(chosen.path, t.list + "quest.rpgdir");
}

TEST(Browser, LongNamesAreClippedTo38Characters) {
    Tree t;
    fs::create_directories(t.list + "long.rpgdir");
    std::string text(38, 'x');
    gamekit::Bytes bytes = gamekit::browse_record(text, 60);
    gamekit::Bytes second = gamekit::browse_record("second");
    bytes.insert(bytes.end(), second.begin(), second.end());
    gamekit::write_file(t.list + "long.rpgdir/browse.txt", bytes);
    fs::create_directories(t.list + "empty.rpgdir");
    gamekit::write_file(t.list + "empty.rpgdir/browse.txt", gamekit::browse_txt(""));
    Browser b = t.open();
    EXPECT_EQ(listed(b), (std::vector<std::string>{"3:empty.rpgdir", "3:" + text}));
    // Records count from 0, so 1 is the one stored right after the long name.
    EXPECT_EQ(vn::read_browse_text(t.list + "long.rpgdir/browse.txt", 1), "second");
}

TEST(Browser, TypingJumpsToTheNextNameWithThatLetter) {
    Tree t;
    gamekit::Kit kit("one");
    kit.add("browse.txt", gamekit::browse_txt("Bravo", "an archive"));
    kit.write_archive(t.list + "one.rpg");
    t.game_dir("two.rpgdir", "bingo");
    gamekit::write_file(t.list + "apple.rpg", {});
    Browser b = t.open();
    // The name and description of one.rpg come from the browse.txt inside the archive. Archives
    // and game directories are sorted together by the displayed name.
    ASSERT_EQ(listed(b), (std::vector<std::string>{"3:apple.rpg", "3:bingo", "3:Bravo"}));
    int apple = b.cursor;
    tick(b, {vn::kScanB});
    EXPECT_EQ(b.entries[static_cast<std::size_t>(b.cursor)].display, "bingo");
    tick(b, {vn::kScanB});
    EXPECT_EQ(b.entries[static_cast<std::size_t>(b.cursor)].display, "Bravo");
    EXPECT_EQ(b.entries[static_cast<std::size_t>(b.cursor)].description, "an archive");
    // Bravo is the last entry, so the search wraps past the end and finds bingo again.
    tick(b, {vn::kScanB});
    EXPECT_EQ(b.entries[static_cast<std::size_t>(b.cursor)].display, "bingo");
    // No name starts with "1"; with Ctrl held nothing is typed.
    tick(b, {vn::kScan1});
    EXPECT_EQ(b.entries[static_cast<std::size_t>(b.cursor)].display, "bingo");
    // From apple a plain B would move to bingo, so a cursor that stays put shows that Ctrl
    // suppressed the typing.
    b.cursor = apple;
    tick(b, {vn::kScanB}, true);
    EXPECT_EQ(b.cursor, apple);
}

TEST(Browser, MovingWrapsAndPages) {
    Tree t;
    // Numbering from 100 keeps the names equally long, and thirty of them leave room for a full
    // page step of 16.
    for (int i = 0; i < 30; ++i) fs::create_directories(t.list + "dir" + std::to_string(100 + i));
    Browser b = t.open();
    int last = b.last;
    b.cursor = last;
    tick(b, {vn::kScanDown});
    EXPECT_EQ(b.cursor, 0);
    EXPECT_EQ(b.top, 0);
    tick(b, {vn::kScanUp});
    EXPECT_EQ(b.cursor, last);
    // Wrapping to the end scrolls just far enough to have the last entry kBrowserRows below the
    // top.
    EXPECT_EQ(b.top, last - vn::kBrowserRows);
    tick(b, {vn::kScanHome});
    EXPECT_EQ(b.cursor, 0);
    tick(b, {vn::kScanEnd});
    tick(b, {vn::kScanPageUp});
    EXPECT_EQ(b.cursor, last - 16);
    EXPECT_EQ(b.top, last - 16);
    tick(b, {vn::kScanPageDown});
    EXPECT_EQ(b.cursor, last);
    // Paging stops at either end, unlike the single steps above, which wrap.
    tick(b, {vn::kScanPageDown});
    EXPECT_EQ(b.cursor, last);
    tick(b, {vn::kScanHome});
    tick(b, {vn::kScanPageUp});
    EXPECT_EQ(b.cursor, 0);
    EXPECT_EQ(b.info, "Root");
}

TEST(Browser, ChoosingPathEntriesAndSubdirectories) {
    Tree t;
    fs::create_directories(t.list + "a/b");
    Browser b = t.open();
    int list_entry = b.cursor;  // no game: the current directory itself
    EXPECT_EQ(b.entries[static_cast<std::size_t>(list_entry)].path, "list/");
    // Subdirectories follow the path entries directly, so the next entry is a.
    ++b.cursor;  // subdirectory a
    tick(b, {vn::kScanEnter});
    EXPECT_EQ(b.current, t.list + "a/");
    b.cursor = b.last;  // subdirectory b
    tick(b, {vn::kScanEnter});
    EXPECT_EQ(b.current, t.list + "a/b/");
    // Two levels up.
    b.cursor = list_entry;
    // Going deeper only adds path entries after this one, so the saved index still means list/.
    tick(b, {vn::kScanEnter});
    EXPECT_EQ(b.current, t.list);
    b.cursor = 0;
    tick(b, {vn::kScanEnter});
    EXPECT_EQ(b.current, "/");
    // What the root holds depends on the machine, so the count is relative: at "/" the cursor is
    // on the only path entry and everything listed follows it.
    EXPECT_EQ(b.last, b.cursor + static_cast<int>(listed(b).size()));
    EXPECT_EQ(tick(b, {vn::kScanEsc}).outcome, vn::BrowserTick::kCancel);
}

TEST(Browser, CtrlHShowsHiddenEntriesAndARebuildDrawsProgress) {
    Tree t;
    fs::create_directories(t.list + ".secret");
    fs::create_directories(t.list + "open");
    gamekit::write_file(t.list + ".hidden.rpg", {});
    Browser b = t.open();
    EXPECT_EQ(listed(b), (std::vector<std::string>{"2:open"}));
    std::vector<int> steps;
    std::map<int, int> values{{vn::kScanCtrl, 1}, {vn::kScanH, 3}};
    // No function for typed characters is given, so a tick with Ctrl held must not ask for one.
    vn::BrowserKeys keys{[&](int s) { return values.count(s) ? values[s] : 0; }, nullptr};
    vn::browser_tick(b, keys, [&](int p) { steps.push_back(p); });
    EXPECT_EQ(listed(b), (std::vector<std::string>{"2:.secret", "2:open", "3:.hidden.rpg"}));
    // The bar is cleared, then one step per path component, subdirectory and game.
    std::vector<int> expected{0};
    // The root, entry 0, has no step of its own, so the steps after the clearing 0 run from 1 to
    // last.
    for (int i = 1; i <= b.last; ++i) expected.push_back(i);
    EXPECT_EQ(steps, expected);
    // values still reports H as newly pressed, so the same keys toggle the hidden entries off
    // again.
    vn::browser_tick(b, keys, nullptr);
    EXPECT_EQ(listed(b), (std::vector<std::string>{"2:open"}));
}

TEST(Browser, AtMost256Entries) {
    Tree t;
    // 300 directories plus the path entries overflow the table; the listing must stop at its last
    // index.
    for (int i = 0; i < 300; ++i) fs::create_directories(t.list + "d" + std::to_string(1000 + i));
    Browser b = t.open();
    EXPECT_EQ(b.last, vn::kBrowserEntries - 1);
}

}  // namespace

// The window's close button leaves the browser at once, even when it was
// used before the browser's first frame.
TEST(BrowserScreen, CloseBeforeTheFirstFrameLeaves) {
    Tree tree;
    vntest::OwnGame own;
    vn::Game& game = own.game;
    vntest::open_headless(game.video);
    vntest::FakeInput& keys = vntest::use_fake_input(game.input);
    game.input.poll_at_snapshot = true;
    vn::VirtualClock clock;
    int snapshots = 0;
    // Set before the browser starts, so the request is already waiting at its first poll.
    keys.close = true;
    keys.on_pump = [&] {
        // A second close much later, so that a lost first one still ends the test.
        if (++snapshots == 40) keys.close = true;
    };
    std::string start = tree.list;
    bool left = false;
    try {
        vn::browse_for_game(game, clock, start, "*.rpg", tree.scratch, 0);
    } catch (const vn::ProgramExit& exit) {
        // Stays false if the browser returns normally: closing the window has to end the program
        // with code 0, not just cancel the choice.
        left = exit.code == 0;
    }
    EXPECT_TRUE(left);
    // A lost first close would still exit with code 0 at snapshot 40, so only this count tells the
    // two apart.
    EXPECT_LT(snapshots, 5);
}
