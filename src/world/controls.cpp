#include "world/controls.hpp"

#include "world/world.hpp"
#include "platform/graphics.hpp"
#include "platform/joystick.hpp"
#include "platform/records.hpp"
#include "platform/program_exit.hpp"
#include "platform/video.hpp"

namespace vn {

namespace {

// The key value of a control key; Enter reads 0 while it makes the full
// screen chord with Alt.
int control_key_value(const Input& in, int entry) {
    const int scan = in.control_keys[static_cast<std::size_t>(entry)];
    if (scan == kScanEnter && in.fullscreen_chord) return 0;
    return key_value(in, scan);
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

// Any key but Alt down (or pressed) in this snapshot.
bool other_key_down(const Input& in) {
    for (int scan = 1; scan < kScanCodes; ++scan)
        if (scan != kScanAlt && key_value(in, scan) > 0) return true;
    return false;
}

// Alt as a cancel key: a press event in the snapshot where it is let go,
// unless another key was down with it or it was let go because the
// window lost the focus; nothing while it is held.
int alt_cancel_value(Input& in) {
    const int alt = key_value(in, kScanAlt);
    if (alt > 0 && !in.alt_held) {
        in.alt_held = true;
        in.alt_chorded = false;
    }
    if (!in.alt_held) return 0;
    if (other_key_down(in) || in.focus_lost) in.alt_chorded = true;
    if (alt == 1 || alt == 3) return 0;
    in.alt_held = false;
    return in.alt_chorded ? 0 : 2;
}

// Alt+Enter switches between window and full screen once per press of
// the pair.
void fullscreen_key(Input& in, Video& video) {
    const bool both = key_value(in, kScanAlt) > 0 && key_value(in, kScanEnter) > 0;
    if (both && !in.fullscreen_chord) toggle_windowed(video);
    in.fullscreen_chord = both;
}

// One frame of a joystick button's machine: a press moves state 0 to
// `pressed_state` (2: the event comes at once, 1: only when the button is
// let go), state 1 waits for the release, state 2 sets the control to 2
// and state 3 to 1, each moving on.
void step_button_machine(int& state, bool down, int pressed_state, int32_t& control) {
    switch (state) {
        case 0:
            if (down) state = pressed_state;
            break;
        case 1:
            if (!down) state = 2;
            break;
        case 2:
            control = 2;
            state = 3;
            break;
        default:
            control = 1;
            state = 0;
            break;
    }
}

}  // namespace

bool control_pressed_anew(const Input& in, int control) {
    if (in.controls[static_cast<std::size_t>(control)] <= 1) return false;
    int first = 0, count = 0;
    switch (control) {
        case kControlUse: first = kKeyForUse, count = 3; break;
        case kControlCancel: first = kKeyForCancel, count = 2; break;
        default:
            if (control < kControlUse) first = kKeyForUp + control, count = 1;
            break;
    }
    bool repeated = false;
    for (int entry = first; entry < first + count; ++entry) {
        const int scan = in.control_keys[static_cast<std::size_t>(entry)];
        if (scan == kScanAlt) continue;
        if (key_went_down(in, scan)) return true;
        repeated = repeated || key_value(in, scan) > 1;
    }
    return !repeated;
}

void keyboard_controls(Input& in) {
    std::array<int32_t, kControlWords>& c = in.controls;
    for (int i = 0; i < 4; ++i) c[static_cast<std::size_t>(i)] = control_key_value(in, kKeyForUp + i);
    c[kControlUse] = larger(control_key_value(in, kKeyForUse),
                            larger(control_key_value(in, kKeyForUse + 1), control_key_value(in, kKeyForUse + 2)));
    const int second_cancel = in.control_keys[kKeyForCancel + 1] == kScanAlt ? alt_cancel_value(in)
                                                                                : control_key_value(in, kKeyForCancel + 1);
    c[kControlCancel] = larger(control_key_value(in, kKeyForCancel), second_cancel);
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
    step_button_machine(in.use_machine, use_down, 2, c[kControlUse]);

    bool cancel_down = r[static_cast<std::size_t>(button_word(r[kJoyCancelButton]))] == 0;
    if (cancel_down) c[kControlRun] = larger(c[kControlRun], 1);
    step_button_machine(in.cancel_machine, cancel_down, 1, c[kControlCancel]);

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
    fullscreen_key(in, game.video);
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
