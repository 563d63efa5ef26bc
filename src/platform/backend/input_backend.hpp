#pragma once
// The input seam: what the key tables, the controls and the mouse need from
// a keyboard, a window and joysticks. Keys are PC scan codes 0-127. The SDL
// back end reads a real window; the script back end plays an input script
// on virtual time. Nothing above this seam knows which one runs.
#include <array>

namespace vn {

constexpr int kScanCodes = 128;

// Mouse buttons as bits: bit 0 left, bit 1 right.
constexpr int kMouseLeft = 1;
constexpr int kMouseRight = 2;

struct PointerSample {
    bool inside = true;  // false while the pointer is outside the window
    int window_x = 0;    // window pixels
    int window_y = 0;
};

struct JoystickSample {
    int x = 0;        // -100..100, left negative
    int y = 0;        // -100..100, up negative
    int buttons = 0;  // bit n set while button n + 1 is pressed
};

class InputBackend {
public:
    virtual ~InputBackend() = default;

    // Main thread: takes in whatever happened since the last call (window
    // events), recording every key press as it arrives.
    virtual void pump() = 0;
    // Main thread, at each key snapshot: before the poll that precedes it
    // and right after it is taken.
    virtual void begin_snapshot() {}
    virtual void end_snapshot() {}

    // Any thread, under the input lock: the keys that are down now or were
    // pressed since the previous call, so that a tap between two samples is
    // seen once.
    virtual void sample_keys(std::array<bool, kScanCodes>& down) = 0;
    // Any thread, under the input lock: the mouse buttons down now or
    // pressed since the previous call.
    virtual int sample_mouse_buttons() = 0;
    // One entry of the typed-character queue: true when it is the window's
    // close button.
    virtual bool take_close() = 0;
    // Main thread: true once after the window lost the keyboard focus (the
    // keys held then read as let go).
    virtual bool take_focus_lost() { return false; }

    // Main thread: the pointer in window pixels.
    virtual PointerSample pointer() = 0;
    virtual void warp_pointer(int window_x, int window_y) = 0;
    virtual void show_pointer(bool visible) = 0;

    // Main thread: joystick n (0-3); false when it is absent.
    virtual bool joystick(int n, JoystickSample& out) = 0;
};

}  // namespace vn
