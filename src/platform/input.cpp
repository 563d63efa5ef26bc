/*
 * Turns a backend's raw key, pointer and button samples into values the program reads once per
 * frame. `poll_input` latches presses and repeats into the key tables, `update_keys` copies them
 * into a snapshot and clears the latches, and the key queries and text entry look only at that
 * snapshot. The poll thread and the snapshot share the tables under the input lock, which
 * `start_input` attaches and `stop_input` detaches. The mouse bypasses the snapshot: `read_mouse`
 * samples it directly and adds the clicks the polls have latched.
 */
#include "platform/input.hpp"

#include <chrono>
#include <utility>

#include "platform/clock.hpp"
#include "platform/records.hpp"
#include "platform/video.hpp"
#include "platform/signals.hpp"

namespace vn {

namespace {

// Holds the input lock when there is one (the window is open); without a
// window nothing else touches the tables.
std::unique_lock<std::mutex> hold(Input& in) {
    return in.lock ? std::unique_lock<std::mutex>(*in.lock) : std::unique_lock<std::mutex>();
}

// Both delays count snapshots, not polls. A held key reads 3 in the first snapshot, 1 in the next
// six and 3 again in the eighth; from then on it repeats in every snapshot that has a poll before
// it.
constexpr int kFirstPressRepeat = 7;
constexpr int kNextRepeat = 1;

struct CharacterRow {
    int first_scan;
    const char* unshifted;
    const char* shifted;
};

// The keyboard character table, row by row of the keyboard.
constexpr CharacterRow kCharacterRows[] = {
    {kScan1, "1234567890-=", "!@#$%^&*()_+"},
    {kScanQ, "qwertyuiop[]", "QWERTYUIOP{}"},
    {kScanA, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {kScanBackslash, "\\", "|"},
    {kScanZ, "zxcvbnm,./", "ZXCVBNM<>?"},
};

}  // namespace

Input::Input() : settings_dir(executable_directory("")) {
    reset_key_tables(*this);
    load_default_controls(*this);
    joystick[kJoyUseButton] = kJoyButton1;
    joystick[kJoyCancelButton] = kJoyButton2;
    joystick[kJoyButton1] = -1;
    joystick[kJoyButton2] = -1;
}

// The poll thread refers to this object, and destroying a std::thread that is still joinable ends
// the program.
Input::~Input() { stop_input(*this); }

// ---- key tables and the poll ----------------------------------------------

void reset_key_tables(Input& in) {
    in.keys.state.fill(0);
    // With the counter at -1, a key held down across the reset counts as a new press at the next
    // poll.
    in.keys.repeat.fill(-1);
    in.keys.values.fill(0);
    in.keys.went_down.fill(false);
    in.keys.went_down_values.fill(false);
    in.mouse.buttons = 0;
    in.mouse.clicks = 0;
}

void poll_input(Input& in) {
    std::array<bool, kScanCodes> down{};
    if (in.backend) in.backend->sample_keys(down);
    KeyTables& k = in.keys;
    for (int i = 0; i < kScanCodes; ++i)
        if (down[static_cast<std::size_t>(i)]) k.state[static_cast<std::size_t>(i)] |= 4;
    for (std::size_t i = 0; i < kScanCodes; ++i) {
        if (k.state[i] & 4) {
            if (k.repeat[i] > 0) {
                // While the counter runs, only the sample bit is removed; a press no snapshot has
                // taken yet stays in bit 1.
                k.state[i] &= 3;
            } else {
                // Only a key that was up gets here with -1; a repeat arrives with 0 and so does
                // not count as going down.
                if (k.repeat[i] == -1) k.went_down[i] = true;
                k.repeat[i] = k.repeat[i] == -1 ? kFirstPressRepeat : kNextRepeat;
                k.state[i] = 3;
            }
        } else {
            // Bit 1 survives the release, so a tap that begins and ends between two snapshots
            // still reads 2 in the next one.
            k.state[i] &= 2;
            k.repeat[i] = -1;
        }
    }
    int now = in.backend ? in.backend->sample_mouse_buttons() : 0;
    // Only buttons that were up at the last sample are added: with 1 held before and 3 now, the
    // new click is 2.
    in.mouse.clicks |= now & ~in.mouse.buttons;
    in.mouse.buttons = now;
}

void start_input(Input& in, std::mutex& input_lock, int zoom, int vertical_offset) {
    // An earlier poll thread must be gone first: it uses the lock pointer replaced below, and
    // assigning over a running std::thread ends the program.
    stop_input(in);
    in.lock = &input_lock;
    // `read_mouse` divides by the zoom, so it must be at least 1.
    in.zoom = zoom > 0 ? zoom : 1;
    in.vertical_offset = vertical_offset;
    reset_key_tables(in);
    if (!in.poll_at_snapshot) {
        in.poll.stop = false;
        in.poll.thread = std::thread([&in] {
            while (!in.poll.stop) {
                {
                    // The inner block gives the lock back before the sleep, so snapshots need not
                    // wait out the 25 ms.
                    std::lock_guard<std::mutex> g(*in.lock);
                    poll_input(in);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
        });
    }
    if (in.backend) in.backend->show_pointer(false);
    move_mouse(in, 0, 0);
    set_mouse_region(in, 0, 319, 0, 199);
}

void start_input(Input& in, Video& video) {
    start_input(in, video.input_lock, video.options.zoom == 1 ? 1 : 2, video.options.offset);
}

void stop_input(Input& in) {
    in.poll.stop = true;
    // The thread locks through in.lock in every round, so the pointer may be cleared only after
    // the join. Calling this again finds nothing to join.
    if (in.poll.thread.joinable()) in.poll.thread.join();
    in.lock = nullptr;
}

void pump_input(Input& in) {
    leave_on_exit_signal();
    if (in.backend) in.backend->pump();
}

void update_keys(Input& in) {
    leave_on_exit_signal();
    if (in.backend) {
        in.backend->pump();
        in.backend->begin_snapshot();
    }
    {
        // Copying and clearing happen under one lock, so no press can slip in between and be wiped
        // unseen.
        std::unique_lock<std::mutex> g = hold(in);
        if (in.poll_at_snapshot) poll_input(in);
        KeyTables& k = in.keys;
        for (std::size_t i = 0; i < kScanCodes; ++i) {
            k.values[i + 1] = k.state[i];
            if (k.repeat[i] > 0) --k.repeat[i];
            // The press bit is dropped once copied, so one press or repeat shows in a single
            // snapshot and a held key falls back to 1.
            k.state[i] &= ~2;
        }
        k.went_down_values = std::exchange(k.went_down, {});
        k.values[0] = in.backend && in.backend->take_close() ? 1 : 0;
    }
    in.focus_lost = in.backend && in.backend->take_focus_lost();
    if (in.backend) in.backend->end_snapshot();
}

void clear_key_presses(Input& in) {
    std::unique_lock<std::mutex> g = hold(in);
    // Bit 0 and the repeat counters stay as they are, so a key still down is not taken for a new
    // press afterwards.
    for (int32_t& s : in.keys.state) s &= ~2;
    in.keys.went_down.fill(false);
}

bool key_went_down(const Input& in, int scan) {
    return scan >= 0 && scan < kScanCodes && in.keys.went_down_values[static_cast<std::size_t>(scan)];
}

int key_value(const Input& in, int scan) {
    if (scan < -1 || scan >= kScanCodes) return 0;
    return in.keys.values[static_cast<std::size_t>(scan + 1)];
}

// Repeats count too, so a key already held on entry can end the wait. When several qualify, the
// lowest scan code wins.
int wait_for_key(Input& in, Clock& clock) {
    for (;;) {
        update_keys(in);
        for (int scan = 1; scan < kScanCodes; ++scan)
            if (key_value(in, scan) > 1) return scan;
        clock.sleep_ms(50);
    }
}

// ---- controls -------------------------------------------------------------

void load_default_controls(Input& in) {
    // The order is that of ControlKey. Esc fills entries 7 and 9, so it belongs to both the cancel
    // and the run-away keys.
    in.control_keys = {kScanUp,  kScanDown, kScanLeft, kScanRight, kScanSpace, kScanEnter, kScanCtrl,
                       kScanEsc, kScanAlt,  kScanEsc,  kScanTab,   kScanJ, kScanComma};
    in.joystick[kJoyUpThreshold] = kJoyDefaultLowThreshold;
    in.joystick[kJoyDownThreshold] = kJoyDefaultHighThreshold;
    in.joystick[kJoyLeftThreshold] = kJoyDefaultLowThreshold;
    in.joystick[kJoyRightThreshold] = kJoyDefaultHighThreshold;
}

// ---- typed text -----------------------------------------------------------

int key_character(int scan, bool shifted) {
    // Each row relies on consecutive scan codes: kScanQ + 2 gives the third character, "e".
    for (const CharacterRow& row : kCharacterRows) {
        const char* chars = shifted ? row.shifted : row.unshifted;
        int n = static_cast<int>(std::char_traits<char>::length(chars));
        if (scan >= row.first_scan && scan < row.first_scan + n)
            return static_cast<unsigned char>(chars[scan - row.first_scan]);
    }
    return 0;
}

void text_entry_step(Input& in, std::string& text, int max_length) {
    // Backspace comes before the length test so that a full text can still be shortened.
    if (key_value(in, kScanBackspace) > 1 && !text.empty()) text.pop_back();
    if (static_cast<long long>(text.size()) >= max_length) return;
    if (key_value(in, kScanSpace) > 1) {
        text += ' ';
        return;
    }
    bool shifted = key_value(in, kScanLeftShift) > 0 || key_value(in, kScanRightShift) > 0;
    // At most one character is added per frame, from the lowest qualifying scan code; keys in the
    // range without a character are passed over.
    for (int scan = kScan1; scan <= kScanSlash; ++scan) {
        if (key_value(in, scan) <= 1) continue;
        int c = key_character(scan, shifted);
        if (c == 0) continue;
        text += static_cast<char>(c);
        return;
    }
}

// ---- mouse ----------------------------------------------------------------

bool mouse_available() { return true; }

MouseReading read_mouse(Input& in) {
    std::unique_lock<std::mutex> g = hold(in);
    int now = in.backend ? in.backend->sample_mouse_buttons() : 0;
    PointerSample p = in.backend ? in.backend->pointer() : PointerSample{};
    // Clicks latched by the polls are joined with presses newer than the last poll. Storing `now`
    // below keeps the next poll from counting those again.
    int fresh = (now & ~in.mouse.buttons) | in.mouse.clicks;
    in.mouse.buttons = now;
    in.mouse.clicks = 0;
    if (p.inside) {
        MouseState& m = in.mouse;
        m.x = clamp(p.window_x / in.zoom, m.left, m.right);
        // The offset is in window pixels and comes off before the division: with offset 20 and
        // zoom 2, window row 130 is page row 55.
        m.y = clamp((p.window_y - in.vertical_offset) / in.zoom, m.top, m.bottom);
    } else {
        // Clicks made with the pointer outside are discarded, as the latch is already empty; the
        // last position stays.
        fresh = 0;
    }
    // Adding the fresh clicks lets a button that was pressed and released between two reads still
    // show as down once.
    return MouseReading{in.mouse.x, in.mouse.y, now | fresh, fresh};
}

void move_mouse(Input& in, int x, int y) {
    std::unique_lock<std::mutex> g = hold(in);
    // The reverse of the conversion in `read_mouse`. The stored position changes only when that is
    // next called.
    if (in.backend) in.backend->warp_pointer(x * in.zoom, y * in.zoom + in.vertical_offset);
}

void set_mouse_region(Input& in, int left, int right, int top, int bottom) {
    in.mouse.left = left;
    in.mouse.right = right;
    in.mouse.top = top;
    in.mouse.bottom = bottom;
}

}  // namespace vn
