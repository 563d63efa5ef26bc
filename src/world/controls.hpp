#pragma once
// The six game controls from the control keys and the joystick, and the
// global hot keys: the emergency quit (Page Up + Page Down + Esc) and the
// window's close button, Alt+Enter (full screen), F12 (screenshot), Num
// Lock (no controls while held) and Ctrl + the calibration key.
#include "platform/input.hpp"

namespace vn {

struct Game;
class Clock;

// Once per frame after update_keys.
void update_controls(Game& game, Clock& clock);

// The control keys onto controls 0-6 from the current snapshot.
void keyboard_controls(Input& in);
// The first present joystick onto the controls (its present flag is
// renewed); nothing when none answers.
void joystick_controls(Input& in);

// Ends the program at once as a clean exit without fade does, with the
// exit code (through Input::exit_program when it is set).
[[noreturn]] void end_program(Game& game, int exit_code);

}  // namespace vn
