// Whole runs of the program: in this process from start-up to the exit
// code, and the real binary ended by signals.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/general_data.hpp"
#include "game/options.hpp"
#include "game/startup.hpp"
#include "gamekit/map.hpp"
#include "gamekit/map_game.hpp"
#include "platform/graphics.hpp"
#include "player_run.hpp"
#include "test_util.hpp"

namespace {

namespace fs = std::filesystem;

// A game that starts at once on a small open map, and the temporary
// directory its runs use.
struct RunDir {
    vntest::TempDir dir{"run"};
    // Members are initialised in the order they are declared, so this must stay after dir and
    // before workspace, which is built from it.
    std::string temp = dir.file("tmp");
    std::string workspace = temp + "/vornavel-" + std::to_string(getuid()) + "/playing.tmp";
    explicit RunDir(bool title = false) {
        fs::create_directories(temp);
        gamekit::Kit kit = gamekit::map_mode_kit(4, 4);
        // Clearing both bits makes the run stop at the title, instead of starting on the map at
        // once.
        if (title) kit.gen(vn::kGenOptions) &= ~((1 << vn::kOptSkipTitle) | (1 << vn::kOptSkipLoadMenu));
        gamekit::MapDefinition map;
        map.tiles = gamekit::Grid(12, 10);
        gamekit::add_maps(kit, {map});
        kit.write_archive(dir.file("quest.rpg"));
    }
    // For a player in its own process; all three variables point to the same place, so the
    // workspace path above holds whichever one is used.
    std::map<std::string, std::string> env() const { return {{"TEMP", temp}, {"TMP", temp}, {"TMPDIR", temp}}; }
};

}  // namespace

TEST(WholeRun, InThisProcessFromStartUpThroughTheTitleAndAWalkToTheEmergencyQuit) {
    RunDir run(true);
    vntest::ScopedEnv temp("TEMP", run.temp);
    const std::string title = run.dir.file("title.bmp");
    const std::string before = run.dir.file("before.bmp"), after = run.dir.file("after.bmp");
    const std::string too_late = run.dir.file("too-late.bmp");
    // A plain number is a time from the start, and one with a plus counts from the line before:
    // the shots fall at 1, 6 and 21. Page up and page down are still held when escape is tapped at
    // 23, which is the emergency quit, and the last shot would be due at 28.
    gamekit::write_file(run.dir.file("input.txt"), gamekit::text_bytes("1 shot " + title + "\n"
                                                                        "2 tap enter\n"
                                                                        "+4 shot " + before + "\n"
                                                                        "+1 down right\n"
                                                                        "+12 up right\n"
                                                                        "+2 shot " + after + "\n"
                                                                        "+1 down pgup\n"
                                                                        "+0 down pgdn\n"
                                                                        "+1 tap esc\n"
                                                                        "+5 shot " + too_late + "\n"));
    vn::RunOptions options;
    // -1 means that the options ask for a run; another value would end the program here.
    ASSERT_EQ(vn::take_long_options({"vornavel", "--headless", "--input", run.dir.file("input.txt"),
                                     run.dir.file("quest.rpg")},
                                    options, stdout, stderr),
              -1);
    EXPECT_EQ(vn::run_program(options), 0);
    // Even the emergency quit has to remove the workspace.
    EXPECT_FALSE(fs::exists(run.workspace));
    // The title came first, the party walked between the shots, and
    // nothing ran after the quit.
    EXPECT_NE(gamekit::read_file(title), gamekit::read_file(before));
    ASSERT_TRUE(fs::exists(before));
    ASSERT_TRUE(fs::exists(after));
    EXPECT_NE(gamekit::read_file(before), gamekit::read_file(after));
    EXPECT_FALSE(fs::exists(too_late));
}

TEST(WholeRun, SignalsEndEveryKindOfRunCleanly) {
    struct Case {
        const char* what;
        bool scripted;
        int signal;
        // 128 plus the signal's number: SIGHUP is 1, SIGINT 2 and SIGTERM 15, hence 129, 130 and
        // 143. The player must exit with this code by itself, since finish_player leaves -1 for a
        // process killed by the signal.
        int code;
    };
    const Case cases[] = {
        {"SIGINT, scripted", true, SIGINT, 130},
        {"SIGTERM, scripted", true, SIGTERM, 143},
        {"SIGHUP, scripted", true, SIGHUP, 129},
        {"SIGTERM, headless on real time", false, SIGTERM, 143},
        {"SIGINT, headless on real time", false, SIGINT, 130},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunDir run;
        // The script's only event lies far ahead, so the run goes on until
        // the signal comes.
        gamekit::write_file(run.dir.file("input.txt"), gamekit::text_bytes("2000000000 tap a\n"));
        std::vector<std::string> args{"--headless"};
        // Without a script the player runs on real time, so the two kinds of run are both
        // interrupted.
        if (c.scripted) args.insert(args.end(), {"--input", run.dir.file("input.txt")});
        args.push_back("quest.rpg");
        vntest::StartedPlayer player = vntest::start_player_in(run.dir.path(), args, run.env());
        ASSERT_GT(player.pid, 0);
        const fs::path lock = fs::path(run.workspace) / "lockfile.tmp";
        // Waits up to 500 times 10 ms, five seconds in all, for a game file to appear in the
        // workspace. An earlier signal could arrive before there is anything to clean up.
        for (int i = 0; i < 500 && !fs::exists(fs::path(run.workspace) / "quest.gen"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The loop also ends quietly when time runs out, so the lock shows that the player really
        // got this far.
        ASSERT_TRUE(fs::exists(lock));
        // Gives the player time to get from unpacking the game to running it.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        kill(player.pid, c.signal);
        // Returns only after the process has ended, so the workspace check below cannot come
        // before the player's own cleanup.
        vntest::PlayerRun r = vntest::finish_player(player);
        EXPECT_EQ(r.exit_code, c.code) << r.err;
        EXPECT_FALSE(fs::exists(run.workspace));
    }
}
