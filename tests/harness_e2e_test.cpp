// Scripted runs of the player: the same game, script and seed give the
// same pictures every time, and a script that runs out inside a screen that
// ignores the close button ends the run with exit code 3.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "gamekit/gamekit.hpp"
#include "gamekit/graphics.hpp"
#include "platform/graphics.hpp"
#include "platform/text.hpp"
#include "player_run.hpp"
#include "test_util.hpp"

namespace {

namespace fs = std::filesystem;

// A game with a master palette, a font and a title backdrop, whose version
// word asks for the "Unsupported RPG File" warning first.
gamekit::Kit warning_game() {
    std::vector<int> colours(768);
    for (int i = 0; i < 768; ++i) colours[static_cast<std::size_t>(i)] = (i * 5) % 64;
    gamekit::Pixels backdrop(64000);
    for (int i = 0; i < 64000; ++i) backdrop[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i % 320 / 4 + i / 3200);
    gamekit::Glyphs glyphs{};
    const vn::Font& font = vn::builtin_font();
    for (std::size_t c = 0; c < 256; ++c)
        for (std::size_t k = 0; k < 8; ++k)
            glyphs[c][k] = static_cast<uint8_t>((font[4 * c + k / 2] >> (8 * (k % 2))) & 0xFF);
    gamekit::Kit kit("quest");
    kit.add_game(".mas", gamekit::master_palette(colours));
    kit.add_game(".fnt", gamekit::font(glyphs));
    kit.add_game(".mxs", gamekit::planar_pages({backdrop}));
    kit.gen(95) = 7;
    return kit;
}

struct ScriptedPlayer {
    vntest::TempDir dir{"harness"};
    std::string temp = dir.file("tmp");
    std::string workspace = temp + "/vornavel-" + std::to_string(getuid()) + "/playing.tmp";
    ScriptedPlayer() { fs::create_directories(temp); }

    vntest::PlayerRun play(const std::string& script, const std::vector<std::string>& extra) {
        gamekit::write_file(dir.file("input.txt"), gamekit::text_bytes(script));
        std::vector<std::string> args{"--headless", "--input", "input.txt"};
        args.insert(args.end(), extra.begin(), extra.end());
        return vntest::run_player_in(dir.path(), args, {{"TEMP", temp}, {"TMP", temp}, {"TMPDIR", temp}});
    }
};

}  // namespace

TEST(ScriptedRuns, SameScriptAndSeedGiveTheSameShots) {
    const std::string script =
        "3 shot warning.bmp    # the version warning waits for a key\n"
        "+2 tap space\n"
        "+30 shot title.bmp\n";
    std::vector<gamekit::Bytes> first;
    for (int run = 0; run < 2; ++run) {
        ScriptedPlayer r;
        warning_game().write_archive(r.dir.file("quest.rpg"));
        vntest::PlayerRun p = r.play(script, {"--seed", "77", "quest.rpg"});
        EXPECT_EQ(p.exit_code, 0) << p.err;
        EXPECT_EQ(p.err, "");
        std::vector<gamekit::Bytes> shots = {gamekit::read_file(r.dir.file("warning.bmp")),
                                             gamekit::read_file(r.dir.file("title.bmp"))};
        for (const gamekit::Bytes& s : shots) ASSERT_EQ(s.size(), static_cast<std::size_t>(vn::kBitmapBytes));
        EXPECT_NE(shots[0], shots[1]);
        if (run == 0)
            first = shots;
        else
            EXPECT_EQ(shots, first);
        EXPECT_FALSE(fs::exists(r.workspace));
    }
}

TEST(ScriptedRuns, AScriptThatEndsInsideAnErrorScreenEndsTheRunWith3) {
    ScriptedPlayer r;
    gamekit::Kit kit = warning_game();
    kit.gen(95) = 6;
    kit.remove("quest.fnt");  // the font's error screen
    kit.write_archive(r.dir.file("quest.rpg"));
    vntest::PlayerRun p = r.play("0 shot error.bmp\n", {"quest.rpg"});
    EXPECT_EQ(p.exit_code, 3);
    EXPECT_EQ(p.err, "input script ended\n");
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(gamekit::read_file(r.dir.file("error.bmp")).size(), static_cast<std::size_t>(vn::kBitmapBytes));
    // Ended as a clean exit ends: the workspace is gone.
    EXPECT_FALSE(fs::exists(r.workspace));
    EXPECT_TRUE(fs::is_directory(fs::path(r.workspace).parent_path()));
}
