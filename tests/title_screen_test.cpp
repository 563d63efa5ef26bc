/*
 * Runs the title screen against a fake keyboard and joystick and checks how it ends and at which
 * snapshot. The fixture writes a backdrop, starts video and input, and then hangs a hook on the
 * fake that counts input snapshots. Each test replaces that hook with one that presses or releases
 * keys at chosen counts, so the replacement has to go on counting. The title screen then runs
 * until it returns, and the final count shows which event ended it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game_fixture.hpp"
#include "game/game.hpp"
#include "gamekit/gamekit.hpp"
#include "gamekit/graphics.hpp"
#include "input_fakes.hpp"
#include "game/title_screen.hpp"
#include "test_util.hpp"

namespace {

// A game on the headless window, a fake keyboard and joystick and virtual
// time, with backdrop 1 of its ".mxs" lump as the title backdrop.
struct TitleFixture {
    vntest::TempDir dir{"title"};
    vntest::OwnGame own;
    vn::Game* game = &own.game;
    vn::VirtualClock clock;
    vntest::FakeInput* keys = nullptr;
    gamekit::Pixels backdrop = gamekit::Pixels(64000, 0);
    // Starts at -1 so that the first snapshot is number 0.
    int frame = -1;  // the snapshot being taken

    TitleFixture() {
        // The pattern repeats every 251 pixels, which does not divide a 320-pixel row, so a
        // shifted or misordered page would not match.
        for (std::size_t i = 0; i < backdrop.size(); ++i) backdrop[i] = static_cast<uint8_t>(i % 251);
        // The title backdrop word is the page index itself: 1 picks the second page, and the first
        // is all 3 to tell them apart.
        gamekit::write_file(dir.file("quest.mxs"), gamekit::planar_pages({gamekit::Pixels(64000, 3), backdrop}));
        game->files.workspace = dir.path();
        game->files.prefix = dir.file("quest");
        game->gen[vn::kGenTitleBackdrop] = 1;
        game->video.backend = std::make_unique<vn::HeadlessVideo>();
        vn::open_video(game->video);
        keys = &vntest::use_fake_input(game->input);
        game->input.poll_at_snapshot = true;
        game->input.settings_dir = dir.path();
        vn::start_input(game->input, game->video.input_lock, 1, 0);
        // Set after start_input, so snapshots taken while input starts are not counted. The hook
        // holds `this`, so the fixture must not be copied.
        keys->on_pump = [this] { ++frame; };
    }
    ~TitleFixture() { vn::stop_input(game->input); }

    // Presses the key when the snapshot `at` is taken.
    void press_at(int at, int scan) {
        keys->on_pump = [this, at, scan] {
            if (++frame == at) keys->press(scan);
        };
    }
    bool shows_backdrop() const {
        auto page = vn::page_memory(game->video, game->video.visible_page);
        return std::equal(page.begin(), page.end(), backdrop.begin());
    }
};

TEST(TitleScreen, CancelOnTheFirstFrameQuitsBeforeAnyFadeIn) {
    TitleFixture t;
    t.press_at(0, vn::kScanEsc);
    EXPECT_EQ(vn::title_screen(*t.game, t.clock), vn::TitleChoice::kQuit);
    EXPECT_FALSE(t.game->video.faded_in);
}

TEST(TitleScreen, AKeyStartsAfterTheBackdropFadedIn) {
    for (int scan : {vn::kScanSpace, vn::kScanEnter, vn::kScanA, vn::kScanF12, vn::kScan1}) {
        TitleFixture t;
        t.keys->joy_present[0] = true;  // present, but no button pressed
        t.press_at(4, scan);
        EXPECT_EQ(vn::title_screen(*t.game, t.clock), vn::TitleChoice::kStart) << scan;
        // The press ends the screen at the very snapshot that sees it.
        EXPECT_EQ(t.frame, 4);
        EXPECT_TRUE(t.game->video.faded_in);
        EXPECT_TRUE(t.shows_backdrop());
        // Starting with a key drops the joystick even though one is connected.
        EXPECT_EQ(t.game->input.joystick_present[0], 0);
    }
}

TEST(TitleScreen, AJoystickButtonStartsAndKeepsTheJoystick) {
    TitleFixture t;
    // Written after the fixture started input, so the settings checked below have to be read
    // later, while the title screen runs. Buttons count from 0 in the file: 1 is kJoyButton2.
    gamekit::write_file(t.dir.file("joyset.ini"), gamekit::text_bytes("USEBUTTON=1\n"));
    t.keys->joy_present[1] = true;
    t.keys->on_pump = [&t] {
        if (++t.frame == 3) t.keys->joy[1].buttons = 1;
    };
    EXPECT_EQ(vn::title_screen(*t.game, t.clock), vn::TitleChoice::kStart);
    EXPECT_EQ(t.frame, 3);
    EXPECT_EQ(t.game->input.joystick_present[0], 0);
    EXPECT_EQ(t.game->input.joystick_present[1], 1);
    EXPECT_EQ(t.game->input.joystick[vn::kJoyUseButton], vn::kJoyButton2);
    EXPECT_EQ(t.game->input.joystick[vn::kJoyButton1], -1);
}

// A key held since before the title (through the party's death, say)
// repeats, but starts nothing; pressed again it starts.
TEST(TitleScreen, AKeyHeldFromBeforeStartsNothing) {
    for (int scan : {vn::kScanEnter, vn::kScanA, vn::kScanEsc}) {
        TitleFixture t;
        t.keys->press(scan);
        vn::update_keys(t.game->input);  // the key was down in the game before
        t.keys->on_pump = [&t, scan] {
            ++t.frame;
            // The key stays down for 20 snapshots, long enough to repeat.
            if (t.frame == 20) t.keys->release(scan);
            if (t.frame == 22) t.keys->press(vn::kScanSpace);
        };
        // Holds for Escape too: the result is a start by the later Space and not a quit.
        EXPECT_EQ(vn::title_screen(*t.game, t.clock), vn::TitleChoice::kStart) << scan;
        EXPECT_EQ(t.frame, 22) << scan;
    }
}

// Alt+Enter switches the window and Alt+Tab leaves it: neither quits nor
// starts.
TEST(TitleScreen, AltChordsNeitherQuitNorStart) {
    for (int chord : {vn::kScanEnter, vn::kScanTab}) {
        TitleFixture t;
        t.keys->on_pump = [&t, chord] {
            ++t.frame;
            if (t.frame == 3) t.keys->press(vn::kScanAlt);
            if (t.frame == 4) t.keys->press(chord);
            if (t.frame == 6) t.keys->release(chord);
            if (t.frame == 7) t.keys->release(vn::kScanAlt);
            // A plain Escape ends the run. Had the chord started or quit the game, the count would
            // have stopped before 12.
            if (t.frame == 12) t.keys->press(vn::kScanEsc);
        };
        EXPECT_EQ(vn::title_screen(*t.game, t.clock), vn::TitleChoice::kQuit) << chord;
        EXPECT_EQ(t.frame, 12) << chord;
    }
}

}  // namespace
