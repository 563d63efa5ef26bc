#pragma once
// Joysticks: reading them into the joystick record, detection, the settings
// file "joyset.ini" and the calibration screen.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/input.hpp"

namespace vn {

struct Video;
class Clock;

// Reads joystick 0 or 1 into words 0-3 of the joystick record (position
// -100..100; buttons 0 pressed, -1 not); false when it is absent.
bool read_joystick(Input& in, int joystick);
// Joystick 0-3 as the library gives it (buttons as bits, pressed = 1), for
// the scripts' extended key test; false when it is absent.
bool joystick_state(Input& in, int joystick, JoystickSample& out);
// Present flag of joysticks 0 and 1 = whether each answers now.
void detect_joysticks(Input& in);

// Applies the lines of a settings text to the joystick record: at most 100
// lines; "UPTHRESH=", "DOWNTHRESH=", "LEFTTHRESH=", "RIGHTTHRESH=" set the
// thresholds, "USEBUTTON=" and "MENUBUTTON=" the button words (value + 2,
// limited to 2-3). Keys in any case; other lines are ignored.
void apply_joystick_settings(const std::string& text, std::array<int32_t, kJoystickWords>& record);
// The text that saving writes for the record.
std::string joystick_settings_text(const std::array<int32_t, kJoystickWords>& record);

// Where "joyset.ini" is read from: beside the program, else under
// $XDG_CONFIG_HOME/vornavel/ (written there when the program's directory
// is not writable); empty when neither exists.
std::string joystick_settings_file(const Input& in);
// Reads "joyset.ini" into the joystick record; false when there is none.
bool read_joystick_settings(Input& in);
// Writes "joyset.ini" beside the program, or under $XDG_CONFIG_HOME/vornavel/
// when the program's directory is not writable; the file is replaced all
// at once, and a link in its place is replaced, never followed. Returns the path written,
// empty when nothing could be written.
std::string save_joystick_settings(const Input& in);

// The calibration screen, at the frame speed of `frame_delay` milliseconds:
// centre, up, down, left, right, then the use button, each taken with a
// click of a button; "joyset.ini" is saved when the sequence completes, Esc
// leaves without saving. Drawn on pages 0 and 1 with the interface colours.
void calibrate_joystick(Input& in, Video& video, Clock& clock, std::span<const int32_t> ui, int frame_delay);

}  // namespace vn
