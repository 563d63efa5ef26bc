#pragma once
// Keyboard, controls, mouse and joysticks.
//
// A poll (every 25 ms on the poll thread, or once right before each snapshot
// on virtual time) turns the raw down-or-up state of each key into key
// states with press and auto-repeat events; `update_keys` takes the
// per-frame snapshot that `key_value` reads, and `update_controls` maps the
// control keys and the joystick onto the six game controls and handles the
// global hot keys. Key values: 0 up, 1 held, 2 pressed but up again, 3
// pressed or repeated this frame and down. A value above 0 is down, above 1
// newly pressed or repeating.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/backend/input_backend.hpp"
#include "platform/scan_codes.hpp"

namespace vn {

class Clock;
struct Video;

// The pseudo-key that is 1 in the snapshot when the window's close button
// was used.
constexpr int kWindowCloseKey = -1;

// Control values: 0-3 directions, 4 use, 5 cancel (also the menu), 6 the
// larger of control keys 9 and 10 (the battle's run-away key), 10-13 the
// directions of the previous frame.
enum Control : int {
    kControlUp = 0,
    kControlDown = 1,
    kControlLeft = 2,
    kControlRight = 3,
    kControlUse = 4,
    kControlCancel = 5,
    kControlRun = 6,
    kControlPreviousUp = 10,
};

constexpr int kControlKeyCount = 13;
// Control key entries: 0-3 directions, 4-6 use, 7-8 cancel, 9-10 run away,
// 11 joystick calibration (with Ctrl), 12 unused.
enum ControlKey : int {
    kKeyForUp = 0,
    kKeyForUse = 4,
    kKeyForCancel = 7,
    kKeyForRun = 9,
    kKeyForCalibration = 11,
};

// The joystick record.
constexpr int kJoystickWords = 15;
enum JoystickWord : int {
    kJoyX = 0,
    kJoyY = 1,
    kJoyButton1 = 2,  // 0 pressed, -1 not pressed
    kJoyButton2 = 3,
    kJoyUpThreshold = 9,
    kJoyDownThreshold = 10,
    kJoyLeftThreshold = 11,
    kJoyRightThreshold = 12,
    kJoyUseButton = 13,     // the record word that is the use button (2 or 3)
    kJoyCancelButton = 14,  // the record word that is the cancel button
};

// Joystick positions run from -100 to 100 with the centre at 0. The default
// thresholds lie a third of the way out to each side (150 and 650 of a
// 0-800 scale centred on 400): a direction is pushed below -62 or above 62.
constexpr int kJoyDefaultLowThreshold = -62;
constexpr int kJoyDefaultHighThreshold = 62;

struct KeyTables {
    // Bit 0: down at the last poll; bit 1: a press since the last snapshot;
    // bit 2: down in the sample being processed (only inside a poll).
    std::array<int32_t, kScanCodes> state{};
    // -1 while up, else snapshots left before the next repeat.
    std::array<int32_t, kScanCodes> repeat{};
    // The snapshot, indexed by key + 1 (entry 0 is the window-close key).
    std::array<int32_t, kScanCodes + 1> values{};
    // Keys that went down since the last snapshot (a press, not a repeat),
    // and the same in the snapshot.
    std::array<bool, kScanCodes> went_down{};
    std::array<bool, kScanCodes> went_down_values{};
};

struct MouseState {
    int buttons = 0;  // down at the last sample
    int clicks = 0;   // newly pressed since the last read_mouse
    int x = 0;        // last known page position
    int y = 0;
    int left = 0;
    int right = 319;
    int top = 0;
    int bottom = 199;
};

struct MouseReading {
    int x = 0;
    int y = 0;
    int buttons = 0;     // down now or clicked since the last read
    int new_clicks = 0;  // pressed since the last read
};

struct PollThread {
    std::thread thread;
    std::atomic<bool> stop{false};
};

// The control words: the six controls, the run control and the previous
// directions the joystick rule compares with.
constexpr int kControlWords = 21;

struct Input {
    Input();
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    KeyTables keys;
    MouseState mouse;
    std::array<int32_t, kControlWords> controls{};
    std::array<int32_t, kControlKeyCount> control_keys{};
    // Present flags of joysticks 0 and 1, and a spare entry that stays 0.
    std::array<int32_t, 3> joystick_present{};
    std::array<int32_t, kJoystickWords> joystick{};
    int use_machine = 0;
    int cancel_machine = 0;
    // The window lost the keyboard focus since the previous snapshot.
    bool focus_lost = false;
    // Alt, the second cancel key, is a cancel only when it is let go
    // without having been part of a chord: held with another key, or let
    // go because the window lost the focus (Alt+Tab).
    bool alt_held = false;
    bool alt_chorded = false;
    // Alt and Enter are held together (full screen switched once per press).
    bool fullscreen_chord = false;

    // Where the keys, the pointer and the joysticks come from; none reads as
    // nothing pressed and no joystick.
    std::unique_ptr<InputBackend> backend;
    // On virtual time there is no poll thread: the poll runs once right
    // before each snapshot.
    bool poll_at_snapshot = false;
    // The input lock while the window is open (shared with the page and
    // palette presentation).
    std::mutex* lock = nullptr;
    PollThread poll;
    // Window geometry for the pointer: zoom and rows above the picture.
    int zoom = 1;
    int vertical_offset = 0;
    // The directory of `joyset.ini`: the program's own.
    std::string settings_dir;
};

// ---- key tables and the poll ----------------------------------------------

// All key states 0, repeat counters -1, the close key and the mouse button
// latches cleared.
void reset_key_tables(Input& in);
// One poll of the keys and mouse buttons; the caller holds the input lock.
void poll_input(Input& in);
// Started and stopped with the window: the key tables reset, the poll
// thread running every 25 ms (not on virtual time), the pointer hidden at
// (0, 0), the mouse region the whole page.
void start_input(Input& in, std::mutex& input_lock, int zoom, int vertical_offset);
// The same with the window's input lock and geometry, right after
// open_video; stop_input comes before close_video.
void start_input(Input& in, Video& video);
void stop_input(Input& in);
// Takes in the window's events (the main thread does it wherever it waits).
void pump_input(Input& in);

// The per-frame snapshot; also used before a loop starts to clear stale
// presses.
void update_keys(Input& in);
// Forgets the key presses no snapshot has seen yet (keys still down stay
// held); the window's close button is kept.
void clear_key_presses(Input& in);
// The snapshot value of a scan code (-1..127); others read 0.
int key_value(const Input& in, int scan);
// True when the key went down since the snapshot before (a press, not a
// repeat of a key held longer).
bool key_went_down(const Input& in, int scan);
// The scan code (1-127) of the next key newly pressed, snapshot every 50 ms.
// The window's close button does not end the wait.
int wait_for_key(Input& in, Clock& clock);

// ---- controls -------------------------------------------------------------

// Control keys 0-12 and joystick thresholds 9-12 to their defaults.
void load_default_controls(Input& in);

// ---- typed text -----------------------------------------------------------

// The character a scan code types, unshifted or shifted; 0 for none.
int key_character(int scan, bool shifted);
// One frame of typing into a text of at most max_length characters.
void text_entry_step(Input& in, std::string& text, int max_length);

// ---- mouse ----------------------------------------------------------------

bool mouse_available();
MouseReading read_mouse(Input& in);
void move_mouse(Input& in, int x, int y);
void set_mouse_region(Input& in, int left, int right, int top, int bottom);

}  // namespace vn
