#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "game_fixture.hpp"
#include "platform/program_exit.hpp"
#include "input_fakes.hpp"
#include "world/controls.hpp"
#include "platform/joystick.hpp"
#include "platform/records.hpp"
#include "test_util.hpp"

using namespace vn;
using vntest::FakeInput;

namespace {

// A game on the headless window, keys from a fake keyboard polled at every
// snapshot.
struct ControlsFixture {
    vntest::TempDir dir{"controls"};
    vntest::OwnGame own;
    Game& game = own.game;
    HeadlessVideo* window = nullptr;
    FakeInput* keys = nullptr;
    VirtualClock clock;

    ControlsFixture() {
        auto v = std::make_unique<HeadlessVideo>();
        window = v.get();
        game.video.backend = std::move(v);
        open_video(game.video);
        keys = &vntest::use_fake_input(game.input);
        game.input.poll_at_snapshot = true;
        start_input(game.input, game.video);
        game.files.game_path = dir.file("quest.rpg");
    }
    ~ControlsFixture() { stop_input(game.input); }

    void frame() {
        update_keys(game.input);
        update_controls(game, clock);
    }
    int control(int c) const { return game.input.controls[static_cast<std::size_t>(c)]; }
};

}  // namespace

TEST(Controls, DefaultKeysGiveTheSixControls) {
    struct Case {
        std::vector<int> keys;
        std::array<int, 7> want;  // controls 0-6 on the first frame
    };
    const Case cases[] = {
        {{kScanUp}, {3, 0, 0, 0, 0, 0, 0}},
        {{kScanDown, kScanRight}, {0, 3, 0, 3, 0, 0, 0}},
        {{kScanLeft}, {0, 0, 3, 0, 0, 0, 0}},
        {{kScanSpace}, {0, 0, 0, 0, 3, 0, 0}},
        {{kScanEnter}, {0, 0, 0, 0, 3, 0, 0}},
        {{kScanCtrl}, {0, 0, 0, 0, 3, 0, 0}},
        {{kScanEsc}, {0, 0, 0, 0, 0, 3, 3}},
        {{kScanTab}, {0, 0, 0, 0, 0, 0, 3}},
        {{kScanA}, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ControlsFixture f;
        for (int k : c.keys) f.keys->press(k);
        f.frame();
        for (int i = 0; i < 7; ++i) EXPECT_EQ(f.control(i), c.want[static_cast<std::size_t>(i)]) << c.keys[0] << " " << i;
        // Held: 1 on the next frame.
        f.frame();
        for (int i = 0; i < 7; ++i) EXPECT_EQ(f.control(i), c.want[static_cast<std::size_t>(i)] ? 1 : 0);
    }
}

TEST(Controls, NumLockBlocksControlsButNotF12OrAltEnter) {
    ControlsFixture f;
    f.keys->press(kScanNumLock);
    f.keys->press(kScanUp);
    f.keys->press(kScanSpace);
    f.keys->press(kScanEsc);
    f.keys->press(kScanF12);
    f.keys->press(kScanAlt);
    f.keys->press(kScanEnter);
    f.game.input.controls.fill(3);
    ASSERT_TRUE(f.game.video.options.windowed);
    f.frame();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(f.control(i), 0) << i;
    EXPECT_FALSE(f.game.video.options.windowed);
    EXPECT_TRUE(f.window->mode.fullscreen);
    EXPECT_TRUE(file_exists(f.dir.file("quest0.bmp")));
    // Alt+Enter switches once while both are held; F12 only when new.
    // Num Lock held on still blocks the held keys.
    for (int i = 0; i < 3; ++i) f.frame();
    EXPECT_FALSE(f.game.video.options.windowed);
    EXPECT_FALSE(file_exists(f.dir.file("quest1.bmp")));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(f.control(i), 0) << i;
    // Num Lock up: the held keys are controls again.
    f.keys->release(kScanNumLock);
    f.frame();
    EXPECT_EQ(f.control(kControlUp), 1);
    EXPECT_EQ(f.control(kControlUse), 1);
    EXPECT_EQ(f.control(kControlCancel), 1);
    // Tapped and up again before the frame, it still blocks them.
    f.keys->press(kScanNumLock);
    ASSERT_NE(f.game.input.lock, nullptr);
    {
        std::lock_guard<std::mutex> hold(*f.game.input.lock);
        poll_input(f.game.input);  // a poll between two frames sees it down
    }
    f.keys->release(kScanNumLock);
    f.frame();
    ASSERT_EQ(key_value(f.game.input, kScanNumLock), 2);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(f.control(i), 0) << i;
}

TEST(Controls, EmergencyQuitAndTheCloseButtonLeaveTheProgram) {
    struct Case {
        const char* what;
        std::vector<int> held;  // down before the frame
        int pressed;            // newly pressed in the frame (0: none)
        bool close;
        bool leaves;
    };
    const Case cases[] = {
        {"Page Up + Page Down + Esc", {kScanPageUp, kScanPageDown}, kScanEsc, false, true},
        {"Esc held, then both page keys", {kScanEsc}, kScanPageUp, false, false},
        {"only Page Up + Esc", {kScanPageUp}, kScanEsc, false, false},
        {"the window's close button", {}, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ControlsFixture f;
        for (int k : c.held) f.keys->press(k);
        f.frame();
        if (c.pressed) f.keys->press(c.pressed);
        if (c.pressed == kScanPageUp) f.keys->press(kScanPageDown);
        f.keys->close = c.close;
        int code = -1;
        try {
            f.frame();
        } catch (const ProgramExit& exit) {
            code = exit.code;
            EXPECT_FALSE(exit.keep_workspace);
        }
        EXPECT_EQ(code, c.leaves ? 0 : -1);
    }
}

TEST(Controls, CtrlJOpensTheCalibrationUnlessTextIsTyped) {
    for (int text_entry : {0, 1}) {
        ControlsFixture f;
        f.game.gen[kGenTextEntryOpen] = text_entry;
        f.keys->joy_present[0] = true;
        f.keys->joy[0] = {0, 0, 0};
        f.keys->press(kScanCtrl);
        f.frame();
        int snapshots = 0;
        f.keys->on_pump = [&] {
            if (++snapshots == 3) f.keys->press(kScanEsc);  // leaves the calibration
        };
        f.keys->press(kScanJ);
        f.game.input.joystick_present = {0, 0, 0};
        f.frame();
        if (text_entry == 0) {
            EXPECT_EQ(snapshots, 3);  // the frame, then two of the calibration
            // The joysticks were detected again afterwards.
            EXPECT_EQ(f.game.input.joystick_present[0], 1);
        } else {
            EXPECT_EQ(snapshots, 1);
            EXPECT_EQ(f.game.input.joystick_present[0], 0);
        }
    }
}

TEST(Controls, JoystickDirectionsAndButtons) {
    struct Case {
        const char* what;
        int x, y, buttons;  // held for every frame
        int control;
        std::vector<int> want;  // the control on successive frames
        int use_setting = kJoyButton1;
    };
    const Case cases[] = {
        {"right", 60, 0, 0, kControlRight, {3, 1, 2, 1, 2, 1}},
        {"left", -60, 0, 0, kControlLeft, {3, 1, 2, 1, 2, 1}},
        {"down", 0, 60, 0, kControlDown, {3, 1, 2, 1, 2, 1}},
        {"up", 0, -60, 0, kControlUp, {3, 2, 1, 2, 1, 2}},
        {"centred", 0, 0, 0, kControlRight, {0, 0, 0}},
        {"inside the thresholds", 50, -50, 0, kControlUp, {0, 0, 0}},
        {"use held: a press every third frame", 0, 0, 1, kControlUse, {0, 2, 1, 0, 2, 1, 0}},
        {"use on button 2", 0, 0, 2, kControlUse, {0, 2, 1, 0, 2, 1}, kJoyButton2},
        {"button 2 is not use by default", 0, 0, 2, kControlUse, {0, 0, 0, 0}},
        {"cancel held gives no cancel", 0, 0, 2, kControlCancel, {0, 0, 0, 0, 0, 0}},
        {"cancel held is the run-away control", 0, 0, 2, kControlRun, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ControlsFixture f;
        Input& in = f.game.input;
        in.joystick[kJoyUpThreshold] = -50;
        in.joystick[kJoyDownThreshold] = 50;
        in.joystick[kJoyLeftThreshold] = -50;
        in.joystick[kJoyRightThreshold] = 50;
        in.joystick[kJoyUseButton] = c.use_setting;
        in.joystick[kJoyCancelButton] = c.use_setting == kJoyButton1 ? kJoyButton2 : kJoyButton1;
        f.keys->joy_present[0] = true;
        f.keys->joy[0] = {c.x, c.y, c.buttons};
        in.joystick_present[0] = 1;
        std::vector<int> got;
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            f.frame();
            got.push_back(f.control(c.control));
        }
        EXPECT_EQ(got, c.want);
    }
}

// The default thresholds lie a third of the way from the centre to each
// side, as 150 and 650 do on a 0-800 scale centred on 400: below -62.5 is
// up or left, above 62.5 down or right.
TEST(Controls, DefaultThresholdsLeaveACentredStickAlone) {
    struct Case {
        const char* what;
        int x, y;
        std::array<int, 4> want;  // up, down, left, right on the first frame
    };
    const Case cases[] = {
        {"centred", 0, 0, {0, 0, 0, 0}},
        {"just inside every threshold", 62, -62, {0, 0, 0, 0}},
        {"just inside the others", -62, 62, {0, 0, 0, 0}},
        {"up", 0, -63, {3, 0, 0, 0}},
        {"down", 0, 63, {0, 3, 0, 0}},
        {"left", -63, 0, {0, 0, 3, 0}},
        {"right", 63, 0, {0, 0, 0, 3}},
        {"pushed all the way up and right", 100, -100, {3, 0, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ControlsFixture f;
        f.keys->joy_present[0] = true;
        f.keys->joy[0] = {c.x, c.y, 0};
        f.game.input.joystick_present[0] = 1;
        f.frame();
        for (int d = 0; d < 4; ++d) EXPECT_EQ(f.control(kControlUp + d), c.want[static_cast<std::size_t>(d)]) << d;
    }
}

TEST(Controls, CancelComesOnRelease) {
    ControlsFixture f;
    Input& in = f.game.input;
    f.keys->joy_present[1] = true;
    in.joystick_present[1] = 1;
    std::vector<int> got;
    for (int frame = 0; frame < 8; ++frame) {
        // Button 2 (cancel) held for three frames.
        f.keys->joy[1] = {0, 0, frame < 3 ? 2 : 0};
        in.joystick[kJoyUpThreshold] = -50;
        in.joystick[kJoyDownThreshold] = 50;
        in.joystick[kJoyLeftThreshold] = -50;
        in.joystick[kJoyRightThreshold] = 50;
        f.frame();
        got.push_back(f.control(kControlCancel));
    }
    EXPECT_EQ(got, (std::vector<int>{0, 0, 0, 0, 2, 1, 0, 0}));
}

TEST(Controls, AJoystickThatIsGoneIsDroppedAndTheKeyboardStays) {
    ControlsFixture f;
    Input& in = f.game.input;
    in.joystick_present[0] = 1;  // detected once, unplugged since
    f.keys->press(kScanRight);
    f.frame();
    EXPECT_EQ(in.joystick_present[0], 0);
    EXPECT_EQ(f.control(kControlRight), 3);
    // A pushed direction replaces the key's value, one that is not keeps it.
    f.keys->joy_present[0] = true;
    f.keys->joy[0] = {0, 0, 0};
    in.joystick_present[0] = 1;
    in.joystick[kJoyUpThreshold] = -50;
    in.joystick[kJoyDownThreshold] = 50;
    in.joystick[kJoyLeftThreshold] = -50;
    in.joystick[kJoyRightThreshold] = 50;
    f.frame();
    EXPECT_EQ(f.control(kControlRight), 1);
}

// Alt, the second cancel key, cancels when it is let go alone; held, in a
// chord with another key, or let go when the window loses the focus, it
// does not.
TEST(Controls, AltCancelsWhenLetGoAlone) {
    struct Case {
        const char* what;
        int chord;        // a key pressed while Alt is held (0: none)
        bool focus_lost;  // the window loses the focus before Alt is let go
        int cancel;       // the cancel control when Alt is let go
    };
    const Case cases[] = {
        {"Alt alone", 0, false, 2},
        {"Alt+Tab", kScanTab, false, 0},
        {"Alt+Enter", kScanEnter, false, 0},
        {"Alt let go by the focus loss", 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ControlsFixture f;
        f.keys->press(kScanAlt);
        f.frame();
        EXPECT_EQ(f.control(kControlCancel), 0);
        if (c.chord) f.keys->press(c.chord);
        f.frame();
        EXPECT_EQ(f.control(kControlCancel), 0);
        EXPECT_EQ(f.control(kControlUse), 0);  // Enter with Alt is the full-screen chord
        if (c.chord) f.keys->release(c.chord);
        f.keys->focus_lost = c.focus_lost;
        f.keys->release(kScanAlt);
        f.frame();
        EXPECT_EQ(f.control(kControlCancel), c.cancel);
        f.frame();
        EXPECT_EQ(f.control(kControlCancel), 0);
    }
    // A tap between two frames is one cancel too, when it is seen let go.
    ControlsFixture f;
    f.keys->press(kScanAlt);
    f.keys->release(kScanAlt);
    f.frame();
    EXPECT_EQ(f.control(kControlCancel), 0);
    f.frame();
    EXPECT_EQ(f.control(kControlCancel), 2);
}
