/*
 * Checks joystick settings as text, on disk and in the input record, and then the on-screen
 * calibration that produces them. The parsing tests need only a string, while the saving and
 * calibration tests build a JoyGame with a temporary directory, a headless screen and a fake
 * input. During calibration the fake's on_pump callback plays the user: it counts frames and sets
 * the stick and buttons for each one. It runs inside the call under test, so it must be installed
 * first, and the results are then read from the joystick record and joyset.ini.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/game.hpp"
#include "input_fakes.hpp"
#include "platform/joystick.hpp"
#include "platform/records.hpp"
#include "platform/video.hpp"
#include "game_fixture.hpp"
#include "world/controls.hpp"
#include "test_util.hpp"

using namespace vn;
using vntest::FakeInput;

namespace {

using Record = std::array<int32_t, kJoystickWords>;

// Parses the text over a record with known starting values, so a line that is not accepted shows
// up as an unchanged 150 or 650.
Record settings(const std::string& text) {
    Record r{};
    r[kJoyUpThreshold] = 150;
    r[kJoyDownThreshold] = 650;
    r[kJoyLeftThreshold] = 150;
    r[kJoyRightThreshold] = 650;
    r[kJoyUseButton] = 2;
    r[kJoyCancelButton] = 3;
    apply_joystick_settings(text, r);
    return r;
}

// Members are built in declared order: xdg calls dir.file() and game refers into own, so dir and
// own must stay ahead of them. The fake is reached through a plain pointer and must not be deleted
// here.
struct JoyGame {
    vntest::TempDir dir{"joystick"};
    vntest::ScopedEnv xdg{"XDG_CONFIG_HOME", dir.file("config")};
    vntest::OwnGame own;
    Game& game = own.game;
    FakeInput* fake = nullptr;
    VirtualClock clock;
    int frames = 0;

    JoyGame() {
        game.video.backend = std::make_unique<HeadlessVideo>();
        open_video(game.video);
        fake = &vntest::use_fake_input(game.input);
        game.input.poll_at_snapshot = true;
        game.input.settings_dir = dir.path();
        start_input(game.input, game.video);
        fake->joy_present[0] = true;
    }
    // The destructor body runs before the members go, so input stops while the game, the fake and
    // the directory still exist.
    ~JoyGame() { stop_input(game.input); }
};

}  // namespace

TEST(JoystickSettings, LinesOfTheFile) {
    struct Case {
        const char* text;
        int word;
        int want;
    };
    // The button rows want 2 plus the file's number held to 0 or 1: 1 gives 3, -5 gives 2 and 7
    // gives 3. In thresholds a minus sign counts only in front and other non-digits are skipped,
    // so "5-3" is 53. Too large a number stops at 2147483647 with its sign, an empty value is 0,
    // and the later of two equal keys wins.
    const Case cases[] = {
        {"usebutton= 1", kJoyUseButton, 3},
        {"USEBUTTON=0", kJoyUseButton, 2},
        {"UseButton=-5", kJoyUseButton, 2},
        {"MENUBUTTON=7", kJoyCancelButton, 3},
        {"menubutton=  0  ", kJoyCancelButton, 2},
        {"UPTHRESH=-40", kJoyUpThreshold, -40},
        {"downthresh=1x2y", kJoyDownThreshold, 12},
        {"LEFTTHRESH=5-3", kJoyLeftThreshold, 53},
        {"RIGHTTHRESH=99999999999999999999", kJoyRightThreshold, 2147483647},
        {"RIGHTTHRESH=-99999999999999999999", kJoyRightThreshold, -2147483647},
        {"UPTHRESH =5", kJoyUpThreshold, 150},  // the key must be followed by "="
        {"#UPTHRESH=5", kJoyUpThreshold, 150},
        {"UPTHRESH=", kJoyUpThreshold, 0},
        {"UPTHRESH=12\r", kJoyUpThreshold, 12},
        // Only 32 characters of a value count.
        {"UPTHRESH=                                7", kJoyUpThreshold, 0},
        {"UPTHRESH=1111111111111111111111111111111122", kJoyUpThreshold, 2147483647},
        {"UPTHRESH=1\nUPTHRESH=2", kJoyUpThreshold, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(settings(c.text)[static_cast<std::size_t>(c.word)], c.want) << c.text;

    // At most 100 lines are read.
    std::string text;
    for (int i = 0; i < 99; ++i) text += "other=1\n";
    EXPECT_EQ(settings(text + "UPTHRESH=7\nDOWNTHRESH=8\n")[kJoyUpThreshold], 7);
    EXPECT_EQ(settings(text + "UPTHRESH=7\nDOWNTHRESH=8\n")[kJoyDownThreshold], 650);
}

TEST(JoystickSettings, SavedTextAndItsPlace) {
    JoyGame g;
    Input& in = g.game.input;
    in.joystick[kJoyUpThreshold] = -33;
    in.joystick[kJoyDownThreshold] = 30;
    in.joystick[kJoyLeftThreshold] = -31;
    in.joystick[kJoyRightThreshold] = 32;
    in.joystick[kJoyUseButton] = kJoyButton2;
    in.joystick[kJoyCancelButton] = kJoyButton1;
    EXPECT_EQ(joystick_settings_file(in), "");
    EXPECT_FALSE(read_joystick_settings(in));

    std::string path = save_joystick_settings(in);
    EXPECT_EQ(path, g.dir.file("joyset.ini"));
    EXPECT_EQ(vntest::read_text(path),
              "#Joystick/gamepad configuration\nUPTHRESH=-33\nDOWNTHRESH=30\nLEFTTHRESH=-31\nRIGHTTHRESH=32\n"
              "USEBUTTON=1\nMENUBUTTON=0\n");
    // Put other values in the record first, so the saved ones can only come back from the file.
    load_default_controls(in);
    in.joystick[kJoyUseButton] = kJoyButton1;
    EXPECT_TRUE(read_joystick_settings(in));
    EXPECT_EQ(in.joystick[kJoyUpThreshold], -33);
    EXPECT_EQ(in.joystick[kJoyRightThreshold], 32);
    EXPECT_EQ(in.joystick[kJoyUseButton], kJoyButton2);
    EXPECT_EQ(in.joystick[kJoyCancelButton], kJoyButton1);

    // A program directory that cannot be written: the file goes under
    // $XDG_CONFIG_HOME/vornavel/ and is read from there.
    vntest::ScopedEnv xdg("XDG_CONFIG_HOME", g.dir.file("config"));
    // This directory does not exist, so the write there fails and the fallback is used.
    in.settings_dir = g.dir.file("not-there");
    EXPECT_EQ(joystick_settings_file(in), "");
    EXPECT_EQ(save_joystick_settings(in), g.dir.file("config/vornavel/joyset.ini"));
    EXPECT_EQ(joystick_settings_file(in), g.dir.file("config/vornavel/joyset.ini"));
    in.joystick[kJoyDownThreshold] = 0;
    EXPECT_TRUE(read_joystick_settings(in));
    EXPECT_EQ(in.joystick[kJoyDownThreshold], 30);
}

TEST(JoystickSettings, SavingReplacesALinkInsteadOfWritingThroughIt) {
    JoyGame g;
    Input& in = g.game.input;
    ASSERT_EQ(symlink(g.dir.file("elsewhere.ini").c_str(), g.dir.file("joyset.ini").c_str()), 0);
    EXPECT_EQ(save_joystick_settings(in), g.dir.file("joyset.ini"));
    // The link's target never existed, so a write through the link would have created it.
    // symlink_status looks at the path itself without following links.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(g.dir.file("elsewhere.ini"))));
    EXPECT_FALSE(std::filesystem::is_symlink(g.dir.file("joyset.ini")));
    EXPECT_EQ(vntest::read_text(g.dir.file("joyset.ini")), joystick_settings_text(in.joystick));
}

TEST(Joystick, ReadIntoTheRecord) {
    Input in;
    FakeInput& fake = vntest::use_fake_input(in);
    EXPECT_FALSE(read_joystick(in, 0));
    fake.joy_present = {true, true, true, true};
    // A sample is x, y and button bits. Bit 0 is button 1, and the record holds 0 for a pressed
    // button and -1 for a released one.
    fake.joy[1] = {-100, 99, 1};
    ASSERT_TRUE(read_joystick(in, 1));
    EXPECT_EQ(in.joystick[kJoyX], -100);
    EXPECT_EQ(in.joystick[kJoyY], 99);
    EXPECT_EQ(in.joystick[kJoyButton1], 0);
    EXPECT_EQ(in.joystick[kJoyButton2], -1);
    fake.joy[0] = {0, 0, 2};
    ASSERT_TRUE(read_joystick(in, 0));
    EXPECT_EQ(in.joystick[kJoyButton1], -1);
    EXPECT_EQ(in.joystick[kJoyButton2], 0);
    // Only joysticks 0 and 1 have a record; the scripts read 0-3.
    EXPECT_FALSE(read_joystick(in, 2));
    JoystickSample s;
    EXPECT_TRUE(joystick_state(in, 3, s));
    EXPECT_FALSE(joystick_state(in, 4, s));
    fake.joy_present[1] = false;
    detect_joysticks(in);
    // Joystick 0 is still there and joystick 1 was just removed. The third entry stays 0 although
    // the fake has a joystick 2.
    EXPECT_EQ(in.joystick_present, (std::array<int32_t, 3>{1, 0, 0}));
}

TEST(Calibration, FullSequenceSavesTheSettings) {
    JoyGame g;
    // Frame by frame: position and buttons (bit 0 button 1, bit 1 button 2).
    struct Span {
        // A span holds up to and including last_frame, and starts right after the span before it.
        int last_frame, x, y, buttons;
    };
    const Span script[] = {
        {2, 0, 0, 0},    {3, 0, 0, 1},      {12, 0, 0, 0},    // a click before the countdown ran out
        {13, 0, 0, 1},   {15, 0, 0, 0},                       // centre
        {16, 0, -100, 1}, {18, 0, -100, 0},                   // up
        {19, 0, 90, 1},  {21, 0, 90, 0},                      // down
        {22, -80, 0, 1}, {24, -80, 0, 0},                     // left
        {25, 99, 0, 1},  {27, 99, 0, 0},                      // right
        {28, 0, 0, 2},   {1000, 0, 0, 0},                     // use: button 2
    };
    std::vector<uint8_t> up_screen;
    g.fake->on_pump = [&] {
        ++g.frames;
        // The first span that has not ended applies, so the table must stay in rising order of
        // last_frame. Frame 14, for example, gets {15, 0, 0, 0}.
        for (const Span& s : script)
            if (g.frames <= s.last_frame) {
                g.fake->joy[0] = {s.x, s.y, s.buttons};
                break;
            }
        // The page is copied in mid-run because the checks come only after calibration has
        // returned. In frame 17 the stick is still held up and the click of frame 16 has been let
        // go.
        if (g.frames == 17) {
            auto p = page_memory(g.game.video, g.game.video.visible_page);
            up_screen.assign(p.begin(), p.end());
        }
    };
    calibrate_joystick(g.game, g.clock);
    // The use click ends at frame 29; four more frames, then the file.
    EXPECT_EQ(g.frames, 33);
    const Record& r = g.game.input.joystick;
    EXPECT_EQ(r[kJoyUpThreshold], -67);    // -100 + 0.33 x 100
    EXPECT_EQ(r[kJoyDownThreshold], 60);   // 90 - 0.33 x 90
    // -80 + 26.4 is -53.6 and gives -54, so the result is not simply cut towards zero.
    EXPECT_EQ(r[kJoyLeftThreshold], -54);  // -80 + 0.33 x 80
    EXPECT_EQ(r[kJoyRightThreshold], 66);  // 99 - 0.33 x 99
    EXPECT_EQ(r[kJoyUseButton], kJoyButton2);
    // Only the use button was clicked; the cancel button becomes the other one.
    EXPECT_EQ(r[kJoyCancelButton], kJoyButton1);
    EXPECT_EQ(vntest::read_text(g.dir.file("joyset.ini")),
              "#Joystick/gamepad configuration\nUPTHRESH=-67\nDOWNTHRESH=60\nLEFTTHRESH=-54\nRIGHTTHRESH=66\n"
              "USEBUTTON=1\nMENUBUTTON=0\n");
    // Frames of the game's speed (55 ms, waited in 5 ms sleeps) on the
    // virtual clock; the last one ends at once.
    EXPECT_GE(g.clock.now(), 32 * 0.055 - 1e-9);
    // 33 frames have 32 waits between them. Sleeping in 5 ms steps may overrun the 55 ms by up to
    // one step, hence 60 ms as the upper bound.
    EXPECT_LE(g.clock.now(), 32 * 0.060 + 1e-9);

    // The screen while up is asked for: "This way!" above the box in
    // colour 15 of the interface, the title in colour 13, the 10 x 10
    // marker of style 15 moved 40 pixels up from the centre: a stick pushed
    // all the way up takes it to the top edge of the 100 x 80 box.
    ASSERT_EQ(up_screen.size(), static_cast<std::size_t>(kPageBytes));
    const InterfaceColours& ui = g.game.interface.colours;
    // Counts the pixels of one colour in a rectangle of the copied page, which has one byte a
    // pixel and 320 to a row.
    auto count = [&](int x0, int y0, int w, int h, int colour) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) n += up_screen[static_cast<std::size_t>(y * 320 + x)] == colour;
        return n;
    };
    EXPECT_GT(count(124, 40, 74, 10, ui[15]), 20);
    EXPECT_GT(count(88, 8, 146, 10, ui[13]), 40);
    EXPECT_EQ(count(156, 56, 10, 10, ui[box_fill_colour(15)]), 9 * 9);
    // The same 81 pixels over the whole screen as in the marker's area: the fill colour appears
    // nowhere else, so no second marker was left behind.
    EXPECT_EQ(count(0, 0, 320, 200, ui[box_fill_colour(15)]), 9 * 9);
}

TEST(Calibration, EscKeepsWhatWasNotDoneAndSavesNothing) {
    JoyGame g;
    Input& in = g.game.input;
    in.joystick[kJoyDownThreshold] = 650;
    g.fake->on_pump = [&] {
        ++g.frames;
        int f = g.frames;
        // The click in frame 11 sets the centre at 0, the one in frame 14 sets up at -100, and Esc
        // arrives in frame 20 while down is still to be done. Up therefore becomes -67 and down
        // keeps its 650.
        int y = f <= 12 ? 0 : -100;
        int b = (f == 11 || f == 14) ? 1 : 0;
        g.fake->joy[0] = {0, y, b};
        if (f == 20) g.fake->press(kScanEsc);
    };
    calibrate_joystick(g.game, g.clock);
    EXPECT_EQ(g.frames, 20);
    EXPECT_EQ(in.joystick[kJoyUpThreshold], -67);
    EXPECT_EQ(in.joystick[kJoyDownThreshold], 650);
    EXPECT_FALSE(file_exists(g.dir.file("joyset.ini")));
}

TEST(Calibration, MissingSettingsFileStartsIt) {
    JoyGame g;
    g.fake->on_pump = [&] {
        // Two frames show that calibration ran. Esc ends it without saving, so the directory still
        // has no settings file.
        if (++g.frames == 2) g.fake->press(kScanEsc);
    };
    load_joystick_settings(g.game, g.clock);
    EXPECT_EQ(g.frames, 2);

    gamekit::write_file(g.dir.file("joyset.ini"), gamekit::text_bytes("UPTHRESH=-20\n"));
    // The callback stays installed: a calibration started by mistake would count frames here and
    // still end at its Esc. With the file present the count must stay 0.
    g.frames = 0;
    load_joystick_settings(g.game, g.clock);
    EXPECT_EQ(g.frames, 0);
    EXPECT_EQ(g.game.input.joystick[kJoyUpThreshold], -20);
}
