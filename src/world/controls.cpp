#include "world/controls.hpp"

#include "world/world.hpp"
#include "platform/graphics.hpp"
#include "platform/joystick.hpp"
#include "platform/records.hpp"
#include "platform/program_exit.hpp"
#include "platform/video.hpp"

namespace vn {

namespace {

int control_key_value(const Input& in, int entry) {
    return key_value(in, in.control_keys[static_cast<std::size_t>(entry)]);
}

// The record word of a button setting (2 or 3).
int button_word(int32_t setting) { return setting == kJoyButton2 ? kJoyButton2 : kJoyButton1; }

// A pushed direction after its previous-frame value: press events on
// alternate frames (up also on the second frame).
int pushed_value(int previous, bool up) {
    if (previous == 0) return 3;
    if (up) return previous == 3 ? 2 : (previous == 2 ? 1 : 2);
    return previous == 1 ? 2 : 1;
}

}  // namespace

void keyboard_controls(Input& in) {
    std::array<int32_t, kControlWords>& c = in.controls;
    for (int i = 0; i < 4; ++i) c[static_cast<std::size_t>(i)] = control_key_value(in, kKeyForUp + i);
    c[kControlUse] = larger(control_key_value(in, kKeyForUse),
                            larger(control_key_value(in, kKeyForUse + 1), control_key_value(in, kKeyForUse + 2)));
    c[kControlCancel] = larger(control_key_value(in, kKeyForCancel), control_key_value(in, kKeyForCancel + 1));
    c[kControlRun] = larger(control_key_value(in, kKeyForRun), control_key_value(in, kKeyForRun + 1));
}

void joystick_controls(Input& in) {
    int j = in.joystick_present[0] ? 0 : (in.joystick_present[1] ? 1 : -1);
    if (j < 0) return;
    bool present = read_joystick(in, j);
    in.joystick_present[static_cast<std::size_t>(j)] = present ? 1 : 0;
    if (!present) return;

    std::array<int32_t, kJoystickWords>& r = in.joystick;
    std::array<int32_t, kControlWords>& c = in.controls;
    const bool pushed[4] = {r[kJoyY] < r[kJoyUpThreshold], r[kJoyY] > r[kJoyDownThreshold],
                            r[kJoyX] < r[kJoyLeftThreshold], r[kJoyX] > r[kJoyRightThreshold]};
    for (int d = 0; d < 4; ++d)
        if (pushed[d])
            c[static_cast<std::size_t>(d)] =
                pushed_value(c[static_cast<std::size_t>(kControlPreviousUp + d)], d == kControlUp);

    bool use_down = r[static_cast<std::size_t>(button_word(r[kJoyUseButton]))] == 0;
    switch (in.use_machine) {
        case 0:
            if (use_down) in.use_machine = 2;
            break;
        case 1:
            if (!use_down) in.use_machine = 2;
            break;
        case 2:
            c[kControlUse] = 2;
            in.use_machine = 3;
            break;
        default:
            c[kControlUse] = 1;
            in.use_machine = 0;
            break;
    }

    bool cancel_down = r[static_cast<std::size_t>(button_word(r[kJoyCancelButton]))] == 0;
    if (cancel_down) c[kControlRun] = larger(c[kControlRun], 1);
    switch (in.cancel_machine) {
        case 0:
            if (cancel_down) in.cancel_machine = 1;
            break;
        case 1:
            if (!cancel_down) in.cancel_machine = 2;
            break;
        case 2:
            c[kControlCancel] = 2;
            in.cancel_machine = 3;
            break;
        default:
            c[kControlCancel] = 1;
            in.cancel_machine = 0;
            break;
    }

    for (int d = 0; d < 4; ++d)
        c[static_cast<std::size_t>(kControlPreviousUp + d)] = c[static_cast<std::size_t>(d)];
}

void calibrate_joystick(World& game, Clock& clock) {
    calibrate_joystick(game.input, game.video, clock, game.interface.colours, game.flow.frame_delay);
}

void load_joystick_settings(World& game, Clock& clock) {
    if (!read_joystick_settings(game.input)) calibrate_joystick(game, clock);
}

void update_controls(World& game, Clock& clock) {
    Input& in = game.input;
    if (key_value(in, kWindowCloseKey) != 0 ||
        (key_value(in, kScanPageUp) > 0 && key_value(in, kScanPageDown) > 0 && key_value(in, kScanEsc) > 1))
        throw ProgramExit{0};
    // Every frame while both are held.
    if (key_value(in, kScanAlt) > 0 && key_value(in, kScanEnter) > 0) toggle_windowed(game.video);
    for (int i = 0; i < 8; ++i) in.controls[static_cast<std::size_t>(i)] = 0;
    if (key_value(in, kScanF12) > 1) save_screenshot(game.video, game.files.game_path, game.video.visible_page);
    if (key_value(in, kScanNumLock) != 0) return;

    keyboard_controls(in);
    if (game.gen[kGenTextEntryOpen] == 0 && key_value(in, kScanCtrl) > 0 &&
        control_key_value(in, kKeyForCalibration) > 1) {
        calibrate_joystick(game, clock);
        detect_joysticks(in);
    }
    joystick_controls(in);
}

}  // namespace vn
