#pragma once
// The six game controls from the control keys and the joystick, and the
// global hot keys: the emergency quit (Page Up + Page Down + Esc) and the
// window's close button, Alt+Enter (full screen), F12 (screenshot), Num
// Lock (no controls while held) and Ctrl + the calibration key.
#include "platform/input.hpp"

namespace vn {

struct World;
class Clock;

// Once per frame after update_keys.
void update_controls(World& game, Clock& clock);

// A control newly pressed (above 1) by a key that went down since the last
// snapshot, by the joystick or by Alt let go, not by the repeat of a key
// held since before.
bool control_pressed_anew(const Input& in, int control);

// The control keys onto controls 0-6 from the current snapshot.
void keyboard_controls(Input& in);
// The first present joystick onto the controls (its present flag is
// renewed); nothing when none answers.
void joystick_controls(Input& in);

// The calibration screen with the game's window, colours and frame speed.
void calibrate_joystick(World& game, Clock& clock);
// Reads "joyset.ini", or runs the calibration screen when it is missing.
// The caller waits one frame afterwards.
void load_joystick_settings(World& game, Clock& clock);

}  // namespace vn
