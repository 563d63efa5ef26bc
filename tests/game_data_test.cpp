/*
 * Checks how a game's lumps reach the running state: palette, font and general data go into
 * vn::Game, battle files into the workspace, and encounter frequencies and the title through
 * readers of their own. Apart from the palette test, each test unpacks a kit into a temporary
 * directory and then calls the loaders, so lumps have to be added to the kit before unpack(). An
 * ErrorRecorder made before the load collects the messages, which lets a test look at the state
 * after a missing lump.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "game_fixture.hpp"
#include "gamekit/browse.hpp"
#include "gamekit/gamekit.hpp"
#include "gamekit/graphics.hpp"
#include "game/game.hpp"
#include "platform/error_screen.hpp"
#include "game/game_data.hpp"
#include "test_util.hpp"

namespace {

// A game unpacked into dir/"playing.tmp".
struct Workspace {
    vntest::TempDir dir{"gamedata"};
    vntest::OwnGame own;
    // Points at the Game that own holds, so own has to be declared, and so built, before it.
    vn::Game* game = &own.game;
    gamekit::Kit kit{"quest"};
    void unpack() {
        kit.write_directory(dir.file("playing.tmp"));
        game->files.workspace = dir.file("playing.tmp");
        game->files.archinym = "quest";
        game->files.prefix = game->files.workspace + "/quest";
        game->files.game_path = dir.file("quest.rpg");
    }
};

TEST(GameData, StartPaletteGivesTheFixedSixteenColours) {
    std::array<int32_t, 768> colours{};
    // 5 is none of the values expected in colours 1 to 15 below, so finding it again in entries 0
    // and 16 shows that they were left alone.
    colours.fill(5);
    vn::set_start_palette(colours);
    EXPECT_EQ((std::array<int32_t, 3>{colours[0], colours[1], colours[2]}), (std::array<int32_t, 3>{5, 5, 5}));
    auto rgb = [&](int i) { return std::array<int32_t, 3>{colours[3 * i], colours[3 * i + 1], colours[3 * i + 2]}; };
    EXPECT_EQ(rgb(1), (std::array<int32_t, 3>{0, 0, 32}));
    EXPECT_EQ(rgb(6), (std::array<int32_t, 3>{32, 32, 0}));
    EXPECT_EQ(rgb(8), (std::array<int32_t, 3>{16, 16, 16}));
    EXPECT_EQ(rgb(9), (std::array<int32_t, 3>{16, 16, 48}));
    EXPECT_EQ(rgb(15), (std::array<int32_t, 3>{48, 48, 48}));
    EXPECT_EQ(rgb(16), (std::array<int32_t, 3>{5, 5, 5}));
}

TEST(GameData, LoadsPaletteFontAndGeneralData) {
    Workspace w;
    std::vector<int> colours(768);
    for (int i = 0; i < 768; ++i) colours[static_cast<std::size_t>(i)] = i % 64;
    w.kit.add_game(".mas", gamekit::master_palette(colours));
    gamekit::Glyphs glyphs{};
    glyphs[65] = {1, 2, 3, 4, 5, 6, 7, 8};
    w.kit.add_game(".fnt", gamekit::font(glyphs));
    w.kit.gen(96) = 500;
    w.unpack();
    vntest::ErrorRecorder errors;
    vn::load_game_data(*w.game);
    EXPECT_TRUE(errors.messages.empty());
    EXPECT_EQ(w.game->video.master[100], 100 % 64);
    // A glyph takes four words of two bytes, low byte first: glyph 65 starts at word 260, and its
    // bytes 1 and 2 make 513.
    EXPECT_EQ(w.game->video.text.font[4 * 65], 1 + 2 * 256);
    EXPECT_EQ(w.game->font, w.game->video.text.font);
    EXPECT_EQ(w.game->gen[96], 500);
    EXPECT_EQ(w.game->gen[95], 6);
}

TEST(GameData, MissingLumpsShowTheirMessages) {
    Workspace w;
    w.kit.with_general_data = false;
    w.unpack();
    vntest::ErrorRecorder errors;
    vn::load_game_data(*w.game);
    const std::string prefix = w.game->files.prefix;
    // The kit has no palette or font lump either. Three messages in this order show that loading
    // goes on after each missing lump.
    EXPECT_EQ(errors.messages, (std::vector<std::string>{"master palette missing from " + prefix,
                                                      "font missing from " + prefix,
                                                      "general data missing from " + prefix}));
}

TEST(GameData, AMissingOrShortFontLumpKeepsTheBuiltInGlyphs) {
    // The font array holds the built-in font before the game's is loaded, so
    // going on past "font missing from" still shows text.
    Workspace w;
    w.unpack();
    vntest::ErrorRecorder errors;
    vn::load_game_data(*w.game);
    // Counted instead of comparing the whole list, because the missing master palette is reported
    // here too.
    EXPECT_EQ(std::count(errors.messages.begin(), errors.messages.end(), "font missing from " + w.game->files.prefix), 1);
    EXPECT_EQ(w.game->video.text.font, vn::builtin_font());

    Workspace s;
    s.kit.add_game(".fnt", gamekit::bsave(std::vector<int>{1, 2}));  // glyph 0 only, half of it
    s.unpack();
    vn::load_game_data(*s.game);
    EXPECT_EQ(s.game->video.text.font[0], 1);
    EXPECT_EQ(s.game->video.text.font[1], 2);
    EXPECT_EQ(s.game->video.text.font[4 * 65], vn::builtin_font()[4 * 65]);
}

TEST(GameData, BattleCopiesEncounterFrequenciesAndTitle) {
    Workspace w;
    w.kit.add_game(".dt1", {1, 2, 3});
    w.kit.add_game(".for", {4, 5});
    // Three records of 25 words, each with its frequency in the first word: words 0, 25 and 50
    // become freq[0], freq[1] and freq[2].
    std::vector<int> efs(25 * 3, 0);
    efs[0] = 7;
    efs[25] = -2;
    efs[50] = 300;
    w.kit.add_game(".efs", gamekit::words_to_bytes(efs));
    w.unpack();
    vn::copy_battle_data(w.game->files);
    EXPECT_EQ(gamekit::read_file(w.game->files.workspace + "/dt1.tmp"), (gamekit::Bytes{1, 2, 3}));
    EXPECT_EQ(gamekit::read_file(w.game->files.workspace + "/for.tmp"), (gamekit::Bytes{4, 5}));

    std::array<int32_t, 255> freq;
    // The 99s show that entries past the third record are really written as 0.
    freq.fill(99);
    vn::load_encounter_frequencies(w.game->files.prefix, freq);
    EXPECT_EQ(freq[0], 7);
    EXPECT_EQ(freq[1], -2);
    EXPECT_EQ(freq[2], 300);
    EXPECT_EQ(freq[3], 0);
    EXPECT_EQ(freq[254], 0);

    // Without a browse.txt in the workspace the title falls back to the path of the game.
    EXPECT_EQ(vn::game_window_title(w.game->files), w.game->files.game_path);
    gamekit::write_file(w.game->files.workspace + "/browse.txt", gamekit::browse_txt("The Quest", "long"));
    EXPECT_EQ(vn::game_window_title(w.game->files), "The Quest");
}

}  // namespace
