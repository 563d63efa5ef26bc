// The player started as a program on games that gamekit builds, with
// scripted input on virtual time and a temporary directory of each test's
// own.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "gamekit/browse.hpp"
#include "gamekit/gamekit.hpp"
#include "gamekit/graphics.hpp"
#include "gamekit/map.hpp"
#include "platform/graphics.hpp"
#include "platform/records.hpp"
#include "platform/text.hpp"
#include "player_run.hpp"
#include "shots.hpp"
#include "core/workspace.hpp"
#include "test_util.hpp"

namespace {

namespace fs = std::filesystem;

// 256 colours of three components, each in the range 0 to 63 that a palette component may have.
// Entry 10, for example, is 70 % 64 = 6. As 7 and 64 share no factor, 64 entries in a row are all
// different, which makes a shifted or swapped palette visible.
std::vector<int> master_colours() {
    std::vector<int> c(768);
    for (int i = 0; i < 768; ++i) c[static_cast<std::size_t>(i)] = (i * 7) % 64;
    return c;
}

// Diagonal steps of blocks 8 pixels wide and 5 high; the seed shifts the value of every pixel.
// With the seeds 0 and 40 used here the values stay at 118 or less, so two backdrops differ at
// each pixel and showing the wrong one cannot pass.
gamekit::Pixels backdrop(int seed) {
    gamekit::Pixels page(64000);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) page[static_cast<std::size_t>(y * 320 + x)] = static_cast<uint8_t>((x / 8 + y / 5 + seed) % 256);
    return page;
}

// The program's own font as a ".fnt" lump.
gamekit::Bytes font_lump() {
    gamekit::Glyphs glyphs{};
    const vn::Font& font = vn::builtin_font();
    // The built-in font packs two of a glyph's eight bytes into each element, the low byte first,
    // so a glyph takes four elements. Byte 3 of character 65 is the high byte of element 4 * 65 +
    // 1 = 261.
    for (std::size_t c = 0; c < 256; ++c)
        for (std::size_t k = 0; k < 8; ++k)
            glyphs[c][k] = static_cast<uint8_t>((font[4 * c + k / 2] >> (8 * (k % 2))) & 0xFF);
    return gamekit::font(glyphs);
}

// A game whose title backdrop is record 1 of its ".mxs" lump, with one
// small map to start on.
gamekit::Kit title_game() {
    gamekit::Kit kit("quest");
    kit.add_game(".mas", gamekit::master_palette(master_colours()));
    kit.add_game(".fnt", font_lump());
    kit.add_game(".mxs", gamekit::planar_pages({backdrop(0), backdrop(40)}));
    // Records count from 0, so this picks backdrop(40), the page that expected_title_shot builds.
    // Change one and the other must follow.
    kit.gen(1) = 1;
    kit.add_game(".pal", gamekit::palettes16({{}}));
    gamekit::MapDefinition start;
    start.tiles = gamekit::Grid(16, 10);
    gamekit::add_maps(kit, {start});
    return kit;
}

// The BMP that a shot of the title screen must be.
gamekit::Bytes expected_title_shot() {
    // Built with the player's own page_bitmap, so a comparison with it tests which page and
    // palette were shown, not the layout of the BMP format.
    std::vector<int> colours = master_colours();
    std::vector<int32_t> wide(colours.begin(), colours.end());
    gamekit::Pixels page = backdrop(40);
    auto bmp = vn::page_bitmap(page, wide);
    return gamekit::Bytes(bmp.begin(), bmp.end());
}

// Members are initialised in the order they are declared, and each path is built from the one
// before, so dir, temp and workspace must stay in this order.
struct PlayerDir {
    vntest::TempDir dir{"e2e"};
    std::string temp = dir.file("tmp");
    // The place where the player is expected to unpack its game: a directory per user inside the
    // temporary one, and the workspace within that. Only temp is made beforehand; a test that
    // wants leftovers there creates them itself.
    std::string workspace = temp + "/vornavel-" + std::to_string(getuid()) + "/playing.tmp";
    PlayerDir() { fs::create_directories(temp); }

    // Writes the input script and runs the player in this directory, so relative names in the
    // script and arguments, such as title.bmp and quest.rpg, land here. All three
    // temporary-directory variables point to temp, which keeps the run out of the system's own
    // one.
    vntest::PlayerRun play(const std::string& script, const std::vector<std::string>& game_args) {
        gamekit::write_file(dir.file("input.txt"), gamekit::text_bytes(script));
        std::vector<std::string> args{"--headless", "--input", dir.file("input.txt")};
        args.insert(args.end(), game_args.begin(), game_args.end());
        return vntest::run_player_in(dir.path(), args, {{"TEMP", temp}, {"TMP", temp}, {"TMPDIR", temp}});
    }
};

TEST(PlayerStartUp, CleanEndsRemoveTheWorkspace) {
    const std::string scripts[] = {
        "",                // the script's end closes the window
        "3 tap esc\n",     // quit on the title screen
        "3 tap space\n",   // start: map mode until the script's end closes the window
        "3 tap enter\n",
    };
    for (const std::string& script : scripts) {
        // A new directory for each script, so that no workspace of an earlier run can affect the
        // next check.
        PlayerDir run;
        title_game().write_archive(run.dir.file("quest.rpg"));
        vntest::PlayerRun r = run.play(script, {"quest.rpg"});
        EXPECT_EQ(r.exit_code, 0) << script << r.err;
        EXPECT_FALSE(fs::exists(run.workspace)) << script;
        // Only the workspace itself goes; the user's private directory around it stays.
        EXPECT_TRUE(fs::is_directory(fs::path(run.workspace).parent_path())) << script;
    }
}

TEST(PlayerStartUp, TitleScreenShowsTheBackdrop) {
    PlayerDir run;
    title_game().write_archive(run.dir.file("quest.rpg"));
    // The shot has to come a snapshot before Esc, which ends the run. The expected bytes are the
    // same as in the runs without -z, because the shot holds the 320 x 200 page and not the
    // window.
    vntest::PlayerRun r = run.play("6 shot title.bmp\n7 tap esc\n", {"-z", "1", "quest.rpg"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(gamekit::read_file(run.dir.file("title.bmp")), expected_title_shot());
}

TEST(PlayerStartUp, LeftoverWorkspaceIsEmptiedAndTheGamePlays) {
    PlayerDir run;
    title_game().write_archive(run.dir.file("quest.rpg"));
    fs::create_directories(run.workspace);
    // The lock file is there but no process holds a lock on it, which makes this a leftover and
    // not a game in progress. HeldLockGivesTheLockMessage covers the other case.
    for (const char* name : {"lockfile.tmp", "old.gen", "stale.tmp"}) gamekit::write_file(run.workspace + "/" + name, {1});
    vntest::PlayerRun r = run.play("6 shot title.bmp\n7 tap esc\n", {"quest.rpg"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The lock message goes to standard output, so an empty output shows that the leftover was not
    // mistaken for a running player.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(gamekit::read_file(run.dir.file("title.bmp")), expected_title_shot());
    EXPECT_FALSE(fs::exists(run.workspace));
}

TEST(PlayerStartUp, LeftoverSubdirectoryAndLinkedLockAreCleanedAway) {
    PlayerDir run;
    title_game().write_archive(run.dir.file("quest.rpg"));
    fs::create_directories(run.workspace + "/sub/deeper");
    gamekit::write_file(run.workspace + "/sub/deeper/old.gen", {1});
    // The link's target does not exist. Opening the lock through the link with creation allowed
    // would make elsewhere.tmp outside the workspace, which the last check looks for.
    fs::create_symlink(run.dir.file("elsewhere.tmp"), run.workspace + "/lockfile.tmp");
    vntest::PlayerRun r = run.play("6 shot title.bmp\n7 tap esc\n", {"quest.rpg"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(gamekit::read_file(run.dir.file("title.bmp")), expected_title_shot());
    // symlink_status looks at the entry itself. A plain fs::exists follows links and would report
    // a dangling link as absent even if it were still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(run.workspace)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(run.dir.file("elsewhere.tmp"))));
}

// Files grow to `bytes` at most while it lives, in this process and the
// players it starts: a write beyond fails as on a full disk.
struct FileSizeLimit {
    rlimit old{};
    void (*old_handler)(int) = SIG_DFL;
    // Lowers only the soft limit and keeps the hard one, so the destructor can raise it again
    // without privileges. Both the limit and an ignored signal pass on to programs started from
    // here.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit limit{bytes, old.rlim_max};
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        // By default SIGXFSZ kills the process that writes past the limit. When it is ignored, the
        // write fails with EFBIG instead, and that is the error the tests expect the player to
        // report.
        old_handler = std::signal(SIGXFSZ, SIG_IGN);
    }
    // Puts back both settings, as they belong to the whole process and would otherwise reach the
    // tests that follow.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, old_handler);
    }
};

TEST(PlayerStartUp, ALumpThatCannotBeWrittenStopsStartUp) {
    // The backdrops (128000 bytes) do not fit.
    for (bool unpacked : {false, true}) {
        PlayerDir run;
        // A full path, because the player repeats the game's name in its message as it was given,
        // and the expected text below contains it.
        const std::string game = run.dir.file(unpacked ? "quest" : "quest.rpg");
        if (unpacked)
            title_game().write_directory(game);
        else
            title_game().write_archive(game);
        // The game and the input script are written before the limit starts, since it holds for
        // this process too.
        gamekit::write_file(run.dir.file("input.txt"), gamekit::text_bytes("6 shot title.bmp\n7 tap esc\n"));
        vntest::PlayerRun r;
        {
            // Room for the small lumps but not for two backdrops of 64000 bytes each. The inner
            // block lifts the limit before the checks run.
            FileSizeLimit limit(100000);
            r = vntest::run_player_in(run.dir.path(), {"--headless", "--input", run.dir.file("input.txt"), game},
                                      {{"TEMP", run.temp}, {"TMP", run.temp}, {"TMPDIR", run.temp}});
        }
        EXPECT_EQ(r.exit_code, 1) << unpacked;
        // The whole of standard error is compared: the message names the game, the lump that
        // failed by its path in the workspace, and the system's reason, and nothing else may be
        // printed.
        EXPECT_EQ(r.err, "vornavel: cannot unpack " + game + ": " + run.workspace + "/quest.mxs: " +
                             std::strerror(EFBIG) + "\n")
            << unpacked;
        EXPECT_FALSE(fs::exists(run.dir.file("title.bmp"))) << unpacked;
        // A start-up that fails halfway must still take away what it had unpacked.
        EXPECT_FALSE(fs::exists(run.workspace)) << unpacked;
    }
}

TEST(PlayerStartUp, AShotThatCannotBeWrittenEndsTheRun) {
    struct Case {
        const char* what;
        std::string path;
        rlim_t limit;
        int error;
    };
    // The second limit lies below the 65078 bytes of a shot (1078 before the pixels and 64000 of
    // them), so the file can be begun but not finished. The first case has room enough and fails
    // for want of the directory.
    const Case cases[] = {
        {"no such directory", "gone/title.bmp", RLIM_INFINITY, ENOENT},
        {"the picture does not fit", "title.bmp", 60000, EFBIG},
    };
    for (const Case& c : cases) {
        PlayerDir run;
        gamekit::Kit kit = title_game();
        // With its 128000 bytes of backdrops the game would already fail to unpack under the 60000
        // limit, as in the test above, and the shot would never be tried.
        kit.remove("quest.mxs");  // every lump fits
        kit.write_archive(run.dir.file("quest.rpg"));
        vntest::PlayerRun r;
        {
            FileSizeLimit limit(c.limit);
            // play writes input.txt under the limit as well, which works because the script is
            // only a few bytes long.
            r = run.play("6 shot " + c.path + "\n7 tap esc\n", {"quest.rpg"});
        }
        EXPECT_EQ(r.exit_code, 1) << c.what;
        EXPECT_EQ(r.err, "vornavel: cannot write " + c.path + ": " + std::strerror(c.error) + "\n") << c.what;
        // Lists everything in the directory instead of looking for title.bmp alone, so a partial
        // picture under some other name is caught too.
        std::set<std::string> left;
        for (const auto& e : fs::directory_iterator(run.dir.path())) left.insert(e.path().filename().string());
        EXPECT_EQ(left, (std::set<std::string>{"input.txt", "quest.rpg", "tmp"})) << c.what << ": no part of a picture";
        EXPECT_FALSE(fs::exists(run.workspace)) << c.what;
    }
}

TEST(PlayerStartUp, HeldLockGivesTheLockMessage) {
    PlayerDir run;
    title_game().write_archive(run.dir.file("quest.rpg"));
    // The private directory has to exist first, because the workspace is made inside it.
    ASSERT_EQ(vn::private_temp_directory(run.temp).error, "");
    int lock = -1;
    // This process takes the lock and keeps it while the player runs, so the player meets a
    // workspace that is truly in use. The descriptor in lock must stay open until
    // release_workspace.
    ASSERT_EQ(vn::create_workspace(run.workspace, lock), 0);
    gamekit::write_file(run.workspace + "/mine.gen", {1});
    vntest::PlayerRun r = run.play("3 tap esc\n", {"quest.rpg"});
    EXPECT_EQ(r.exit_code, 1);
    std::string expected;
    // Built by the same function the player has for this message, with the error of a lock held by
    // someone else. Each line ends in a newline on standard output.
    for (const std::string& line : vn::lock_message("vornavel", run.workspace, EWOULDBLOCK)) expected += line + "\n";
    EXPECT_EQ(r.out, expected);
    // The file stands for another player's data: a refused start must not empty a workspace it
    // does not own.
    EXPECT_TRUE(vn::file_exists(run.workspace + "/mine.gen"));
    vn::release_workspace(run.workspace, lock);
}

TEST(PlayerStartUp, MissingFontShowsTheErrorScreenAndEscLeavesTheWorkspace) {
    PlayerDir run;
    gamekit::Kit kit = title_game();
    kit.remove("quest.fnt");
    kit.write_archive(run.dir.file("quest.rpg"));
    vntest::PlayerRun r = run.play("2 tap esc\n", {"quest.rpg"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "font missing from " + run.workspace + "/quest\n");
    // Unlike the other ends of a run, this one keeps the workspace, and the unpacked lumps can
    // still be looked at under the path that the message names.
    EXPECT_TRUE(vn::file_exists(run.workspace + "/quest.mas"));
}

TEST(PlayerStartUp, VersionWarningsThenPlay) {
    struct Case {
        int version;
        bool warned;
    };
    // Versions 5 and 6 start without a word; 4 and 7 are the nearest values on either side, so
    // both edges of the range are tested.
    for (Case c : {Case{4, true}, Case{5, false}, Case{6, false}, Case{7, true}}) {
        PlayerDir run;
        gamekit::Kit kit = title_game();
        kit.gen(95) = c.version;
        kit.write_archive(run.dir.file("quest.rpg"));
        // A warning waits for a key (taken at snapshot 2); the title screen
        // then starts with the next snapshot.
        std::string script = c.warned ? "1 shot warning.bmp\n2 tap space\n8 shot title.bmp\n9 tap esc\n"
                                       : "6 shot title.bmp\n7 tap esc\n";
        vntest::PlayerRun r = run.play(script, {"quest.rpg"});
        EXPECT_EQ(r.exit_code, 0) << c.version << r.err;
        EXPECT_EQ(gamekit::read_file(run.dir.file("title.bmp")), expected_title_shot()) << c.version;
        // Without a warning there is no warning.bmp to look at, and the title screen has been
        // compared already.
        if (!c.warned) continue;
        gamekit::Pixels shot = vntest::shot_page(run.dir.file("warning.bmp"));
        ASSERT_FALSE(shot.empty());
        auto pixel = [&](int x, int y) { return vntest::page_pixel(shot, x, y); };
        // These are colour numbers of the page, not RGB values. The last of the three points lies
        // outside the box and must still be 0.
        EXPECT_EQ(pixel(270, 140), 50) << "the fill of box style 3";
        EXPECT_EQ(pixel(40, 50), 60) << "the border of box style 3";
        EXPECT_EQ(pixel(20, 20), 0);
        // The heading is drawn in interface colour 3 (obsolete) or 13 (unsupported).
        int heading = c.version < 5 ? 14 : 15;
        int count = 0;
        // Counts heading-coloured pixels in the strip where the heading stands, ten rows of 168
        // pixels. Asking for more than 20 shows that text in this colour is there without tying
        // the test to the shapes of the letters.
        for (int y = 70; y < 80; ++y)
            for (int x = 52; x < 220; ++x) count += pixel(x, y) == heading;
        EXPECT_GT(count, 20) << c.version;
    }
}

TEST(PlayerStartUp, BrowserChoosesAGameAndComesBackAfterIt) {
    PlayerDir run;
    // An empty directory beside the game, so the browser has something to list that is not a game.
    fs::create_directories(run.dir.file("zeta"));
    gamekit::Kit kit = title_game();
    kit.add("browse.txt", gamekit::browse_txt("The Quest", "a test game"));
    kit.write_archive(run.dir.file("quest.rpg"));
    // Snapshot 0 clears stale keys, ticks start at 1; Enter chooses the
    // first game, where the cursor starts. After the game the browser
    // opens again and the same game is chosen a second time.
    vntest::PlayerRun r = run.play(
        "2 shot browser.bmp\n3 tap enter\n8 shot title1.bmp\n9 tap esc\n13 tap enter\n18 shot title2.bmp\n"
        "19 tap esc\n",
        {});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // Both rounds leave five snapshots between Enter and the shot (3 to 8 and 13 to 18) for
    // unpacking the game and showing its title. The second shot would differ or be missing if the
    // first game left state behind that hindered the next.
    EXPECT_EQ(gamekit::read_file(run.dir.file("title1.bmp")), expected_title_shot());
    EXPECT_EQ(gamekit::read_file(run.dir.file("title2.bmp")), expected_title_shot());
    EXPECT_FALSE(fs::exists(run.workspace));
    gamekit::Pixels shot = vntest::shot_page(run.dir.file("browser.bmp"));
    // shot_page returns an empty page for a missing or wrongly sized file; stopping here gives one
    // clear failure instead of five pixels of -1.
    ASSERT_FALSE(shot.empty());
    auto pixel = [&](int x, int y) { return vntest::page_pixel(shot, x, y); };
    EXPECT_EQ(pixel(4, 3), 9) << "the path bar's outline";
    EXPECT_EQ(pixel(300, 4), 1) << "the path bar";
    // Row 9 * 16 + 33 = 177.
    EXPECT_EQ(pixel(300, 9 * 16 + 33), 1) << "the information bar";
    EXPECT_EQ(pixel(310, 195), 8) << "the version strip";
    EXPECT_EQ(pixel(300, 21), 8) << "the root entry's row";
}

}  // namespace

namespace {

TEST(PlayerStartUp, UnpackedDirectoryIsPlayedFromACopy) {
    PlayerDir run;
    title_game().write_directory(run.dir.file("quest"));
    // The file names are listed before and after the run. The order in which a directory is read
    // is not fixed, so both lists are sorted before they are compared. This shows that no file was
    // added or removed; the contents are not compared.
    std::vector<std::string> before;
    for (const auto& e : fs::directory_iterator(run.dir.file("quest"))) before.push_back(e.path().filename().string());
    vntest::PlayerRun r = run.play("6 shot title.bmp\n7 tap esc\n", {"quest"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(gamekit::read_file(run.dir.file("title.bmp")), expected_title_shot());
    std::vector<std::string> after;
    for (const auto& e : fs::directory_iterator(run.dir.file("quest"))) after.push_back(e.path().filename().string());
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    EXPECT_FALSE(fs::exists(run.workspace));
}

// Files made beside the game never follow a link: F12 beside a dangling
// link takes the next free name, and a link in an unpacked game directory
// is not played from.
TEST(PlayerStartUp, LinksAreNeverFollowed) {
    {
        PlayerDir run;
        title_game().write_archive(run.dir.file("quest.rpg"));
        // The first name F12 would take is a link to a file that does not exist. A check that
        // follows links would call the name free, and writing there would create elsewhere.bmp.
        fs::create_symlink(run.dir.file("elsewhere.bmp"), run.dir.file("quest0.bmp"));
        vntest::PlayerRun r = run.play("6 tap f12\n7 tap esc\n", {"quest.rpg"});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_FALSE(fs::exists(run.dir.file("elsewhere.bmp")));
        EXPECT_EQ(gamekit::read_file(run.dir.file("quest1.bmp")), expected_title_shot());
    }
    {
        PlayerDir run;
        title_game().write_directory(run.dir.file("quest"));
        // The lump moves out of the game directory and a working link takes its place, so the
        // backdrop could be loaded if the link were followed. The game still plays, but its title
        // page is all 0.
        fs::rename(run.dir.file("quest/quest.mxs"), run.dir.file("backdrops.mxs"));
        fs::create_symlink(run.dir.file("backdrops.mxs"), run.dir.file("quest/quest.mxs"));
        vntest::PlayerRun r = run.play("6 shot title.bmp\n7 tap esc\n", {"quest"});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        gamekit::Pixels title = vntest::shot_page(run.dir.file("title.bmp"));
        ASSERT_FALSE(title.empty());
        EXPECT_EQ(std::count(title.begin(), title.end(), 0), 64000) << "no backdrop through the link";
    }
}

TEST(PlayerStartUp, TheSeedChoosesTheRandomSequence) {
    // A wandering NPC on the starting map: where it has gone after some
    // frames depends on the random sequence, which --seed chooses.
    auto wander_game = [] {
        gamekit::Kit kit = title_game();
        gamekit::MapDefinition start;
        start.tiles = gamekit::Grid(16, 10);
        gamekit::NpcDefinition wanderer;
        wanderer.movement = 1;
        start.definitions = {wanderer};
        // Six wanderers start at (2, 2), (4, 3), (6, 4), (8, 2), (10, 3) and (12, 4), all inside
        // the 16 x 10 map. With this many, two different sequences are very unlikely to end in the
        // same picture.
        for (int i = 0; i < 6; ++i) start.npcs.push_back(gamekit::NpcPlacement{2 + 2 * i, 2 + i % 3, 0, 2, 0});
        gamekit::add_maps(kit, {start});
        // Every sprite pixel is 1, and entry 1 of the palette below is colour 15, so the wanderers
        // stand out from the map as solid squares.
        kit.add_game(".pt4", gamekit::sprite_sets(4, {std::vector<gamekit::Pixels>(8, gamekit::Pixels(400, 1))}));
        kit.add_game(".pal", gamekit::palettes16({gamekit::Palette16{0, 15}}));
        return kit;
    };
    // Each call is a complete run in a fresh directory, so the seed is the only thing that differs
    // between two shots.
    auto shot_with = [&](const std::string& seed) {
        PlayerDir run;
        wander_game().write_archive(run.dir.file("quest.rpg"));
        gamekit::write_file(run.dir.file("input.txt"), gamekit::text_bytes("3 tap space\n+150 shot npc.bmp\n"));
        vntest::PlayerRun r = vntest::run_player_in(
            run.dir.path(), {"--headless", "--input", run.dir.file("input.txt"), "--seed", seed, "quest.rpg"},
            {{"TEMP", run.temp}, {"TMP", run.temp}, {"TMPDIR", run.temp}});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return gamekit::read_file(run.dir.file("npc.bmp"));
    };
    const gamekit::Bytes one = shot_with("1");
    // Without this check two missing shots would both read as empty and count as equal.
    ASSERT_EQ(one.size(), static_cast<std::size_t>(vn::kBitmapBytes));
    EXPECT_EQ(shot_with("1"), one);
    // Equal shots for equal seeds would also come from a game where nothing moves; this line rules
    // that out.
    EXPECT_NE(shot_with("2"), one);
}

TEST(PlayerStartUp, AGameArgumentThatIsNoGameIsToldBeforeTheBrowser) {
    PlayerDir run;
    vntest::PlayerRun r = run.play("2 shot browser.bmp\n3 tap esc\n", {"-q", "missing.rpg"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // Neither the unknown option nor the missing game ends the run: both are told in this order,
    // and then the browser opens as if no game had been named.
    EXPECT_EQ(r.err, "vornavel: unknown option -q (ignored)\nvornavel: cannot find the game missing.rpg\n");
    // Only the size is checked, which shows that a full page was written; the look of the browser
    // is tested above.
    EXPECT_EQ(gamekit::read_file(run.dir.file("browser.bmp")).size(), static_cast<std::size_t>(vn::kBitmapBytes));
    EXPECT_FALSE(fs::exists(run.workspace));
}

TEST(PlayerStartUp, WithoutADisplayTheWindowIsRefusedUnlessADriverIsChosen) {
    // No --headless: the window must be a real one. SDL's own stand-ins
    // for a display only serve when the user names one on purpose.
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        int exit_code;
        std::string told;  // in what the player says on standard error
    };
    const Case cases[] = {
        {"no display at all", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}}, 1,
         "vornavel: cannot open a window: no display (DISPLAY is not set); --headless plays without one\n"},
        {"a display nobody serves", {{"DISPLAY", ":97"}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}}, 1,
         "vornavel: cannot open a window on display :97; --headless plays without one\n"},
        {"a driver chosen on purpose", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", "dummy"}}, 0,
         ""},
    };
    for (const Case& c : cases) {
        PlayerDir run;
        title_game().write_archive(run.dir.file("quest.rpg"));
        // There is no Esc here: in the case that does start, the end of the script closes the
        // window.
        gamekit::write_file(run.dir.file("input.txt"), gamekit::text_bytes("6 shot title.bmp\n"));
        std::map<std::string, std::string> env = c.env;
        // Added to each case's own variables, since this test calls run_player_in directly and not
        // through play.
        for (const char* var : {"TEMP", "TMP", "TMPDIR"}) env[var] = run.temp;
        vntest::PlayerRun r = vntest::run_player_in(run.dir.path(), {"--input", run.dir.file("input.txt"), "quest.rpg"}, env);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.what << r.err;
        if (!c.told.empty()) {
            // Searches for the message and does not compare all of standard error, because the
            // libraries behind the window may print lines of their own.
            EXPECT_NE(r.err.find(c.told), std::string::npos) << c.what << ": " << r.err;
        }
        // The shot must exist exactly when the run succeeds, so a refused window may not go on to
        // play unseen.
        EXPECT_EQ(fs::exists(run.dir.file("title.bmp")), c.exit_code == 0) << c.what;
        EXPECT_FALSE(fs::exists(run.workspace)) << c.what;
    }
}

TEST(PlayerStartUp, OtherEndsOfARun) {
    {
        // Esc in the browser ends the program without a game.
        PlayerDir run;
        vntest::PlayerRun r = run.play("2 tap esc\n", {});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_FALSE(fs::exists(run.workspace));
    }
    {
        // A warning ignores the close button: the script's end gives up
        // the run, which is closed as a clean exit closes it.
        PlayerDir run;
        gamekit::Kit kit = title_game();
        // Version 7 brings up the warning, as in VersionWarningsThenPlay, and the empty script
        // never presses the key it waits for.
        kit.gen(95) = 7;
        kit.write_archive(run.dir.file("quest.rpg"));
        vntest::PlayerRun r = run.play("", {"quest.rpg"});
        // A code of its own, different from the 0 of a normal end and the 1 of a failed start. The
        // workspace is removed all the same.
        EXPECT_EQ(r.exit_code, 3);
        EXPECT_EQ(r.err, "input script ended\n");
        EXPECT_FALSE(fs::exists(run.workspace));
    }
    {
        // A private directory that is a link to elsewhere is refused.
        PlayerDir run;
        fs::create_directories(run.dir.file("elsewhere"));
        // The link takes the place of the private directory and leads to a real, empty one, so
        // unpacking through it would work if the player did not look.
        fs::create_directory_symlink(run.dir.file("elsewhere"), fs::path(run.workspace).parent_path());
        title_game().write_archive(run.dir.file("quest.rpg"));
        vntest::PlayerRun r = run.play("", {"quest.rpg"});
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.err.find("symbolic link"), std::string::npos) << r.err;
        // The refusal has to come before anything is written, so the link's target is still empty.
        EXPECT_TRUE(fs::is_empty(run.dir.file("elsewhere")));
    }
}

}  // namespace
