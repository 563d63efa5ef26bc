/*
 * Turns SDL's events into key, mouse and close-button state that can be sampled at another pace.
 * pump drains the event queue and handle_event folds each event into fields guarded by m_; the
 * sampling calls take the same lock. Keys and buttons are kept twice, as held now and as pressed
 * since the last sample, so a tap that begins and ends between two samples is still seen once.
 * Joysticks are the exception: their axes and buttons are read straight from SDL on request,
 * without the lock.
 */
#include "platform/backend/sdl_input.hpp"

#include <cmath>
#include <utility>

#include "platform/scan_codes.hpp"

namespace vn {

namespace {

// Every key the program knows, by its place on a PC keyboard. Keys that
// exist twice (Ctrl, Alt, Enter, the arrows and the keypad) share one code
// as they do on a PC.
constexpr std::pair<SDL_Scancode, Scan> kScanTable[] = {
    {SDL_SCANCODE_ESCAPE, kScanEsc},
    {SDL_SCANCODE_1, kScan1},
    {SDL_SCANCODE_2, kScan2},
    {SDL_SCANCODE_3, kScan3},
    {SDL_SCANCODE_4, kScan4},
    {SDL_SCANCODE_5, kScan5},
    {SDL_SCANCODE_6, kScan6},
    {SDL_SCANCODE_7, kScan7},
    {SDL_SCANCODE_8, kScan8},
    {SDL_SCANCODE_9, kScan9},
    {SDL_SCANCODE_0, kScan0},
    {SDL_SCANCODE_MINUS, kScanMinus},
    {SDL_SCANCODE_EQUALS, kScanEquals},
    {SDL_SCANCODE_BACKSPACE, kScanBackspace},
    {SDL_SCANCODE_TAB, kScanTab},
    {SDL_SCANCODE_Q, kScanQ},
    {SDL_SCANCODE_W, kScanW},
    {SDL_SCANCODE_E, kScanE},
    {SDL_SCANCODE_R, kScanR},
    {SDL_SCANCODE_T, kScanT},
    {SDL_SCANCODE_Y, kScanY},
    {SDL_SCANCODE_U, kScanU},
    {SDL_SCANCODE_I, kScanI},
    {SDL_SCANCODE_O, kScanO},
    {SDL_SCANCODE_P, kScanP},
    {SDL_SCANCODE_LEFTBRACKET, kScanLeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, kScanRightBracket},
    {SDL_SCANCODE_RETURN, kScanEnter},
    {SDL_SCANCODE_KP_ENTER, kScanEnter},
    {SDL_SCANCODE_LCTRL, kScanCtrl},
    {SDL_SCANCODE_RCTRL, kScanCtrl},
    {SDL_SCANCODE_A, kScanA},
    {SDL_SCANCODE_S, kScanS},
    {SDL_SCANCODE_D, kScanD},
    {SDL_SCANCODE_F, kScanF},
    {SDL_SCANCODE_G, kScanG},
    {SDL_SCANCODE_H, kScanH},
    {SDL_SCANCODE_J, kScanJ},
    {SDL_SCANCODE_K, kScanK},
    {SDL_SCANCODE_L, kScanL},
    {SDL_SCANCODE_SEMICOLON, kScanSemicolon},
    {SDL_SCANCODE_APOSTROPHE, kScanApostrophe},
    {SDL_SCANCODE_GRAVE, kScanGrave},
    {SDL_SCANCODE_LSHIFT, kScanLeftShift},
    {SDL_SCANCODE_BACKSLASH, kScanBackslash},
    {SDL_SCANCODE_NONUSHASH, kScanBackslash},
    {SDL_SCANCODE_Z, kScanZ},
    {SDL_SCANCODE_X, kScanX},
    {SDL_SCANCODE_C, kScanC},
    {SDL_SCANCODE_V, kScanV},
    {SDL_SCANCODE_B, kScanB},
    {SDL_SCANCODE_N, kScanN},
    {SDL_SCANCODE_M, kScanM},
    {SDL_SCANCODE_COMMA, kScanComma},
    {SDL_SCANCODE_PERIOD, kScanPeriod},
    {SDL_SCANCODE_SLASH, kScanSlash},
    {SDL_SCANCODE_KP_DIVIDE, kScanSlash},
    {SDL_SCANCODE_RSHIFT, kScanRightShift},
    {SDL_SCANCODE_KP_MULTIPLY, kScanKpMultiply},
    {SDL_SCANCODE_LALT, kScanAlt},
    {SDL_SCANCODE_RALT, kScanAlt},
    {SDL_SCANCODE_SPACE, kScanSpace},
    {SDL_SCANCODE_CAPSLOCK, kScanCapsLock},
    {SDL_SCANCODE_F1, kScanF1},
    {SDL_SCANCODE_F2, kScanF2},
    {SDL_SCANCODE_F3, kScanF3},
    {SDL_SCANCODE_F4, kScanF4},
    {SDL_SCANCODE_F5, kScanF5},
    {SDL_SCANCODE_F6, kScanF6},
    {SDL_SCANCODE_F7, kScanF7},
    {SDL_SCANCODE_F8, kScanF8},
    {SDL_SCANCODE_F9, kScanF9},
    {SDL_SCANCODE_F10, kScanF10},
    {SDL_SCANCODE_NUMLOCKCLEAR, kScanNumLock},
    {SDL_SCANCODE_SCROLLLOCK, kScanScrollLock},
    {SDL_SCANCODE_HOME, kScanHome},
    {SDL_SCANCODE_KP_7, kScanHome},
    {SDL_SCANCODE_UP, kScanUp},
    {SDL_SCANCODE_KP_8, kScanUp},
    {SDL_SCANCODE_PAGEUP, kScanPageUp},
    {SDL_SCANCODE_KP_9, kScanPageUp},
    {SDL_SCANCODE_KP_MINUS, kScanKpMinus},
    {SDL_SCANCODE_LEFT, kScanLeft},
    {SDL_SCANCODE_KP_4, kScanLeft},
    {SDL_SCANCODE_KP_5, kScanKp5},
    {SDL_SCANCODE_RIGHT, kScanRight},
    {SDL_SCANCODE_KP_6, kScanRight},
    {SDL_SCANCODE_KP_PLUS, kScanKpPlus},
    {SDL_SCANCODE_END, kScanEnd},
    {SDL_SCANCODE_KP_1, kScanEnd},
    {SDL_SCANCODE_DOWN, kScanDown},
    {SDL_SCANCODE_KP_2, kScanDown},
    {SDL_SCANCODE_PAGEDOWN, kScanPageDown},
    {SDL_SCANCODE_KP_3, kScanPageDown},
    {SDL_SCANCODE_INSERT, kScanInsert},
    {SDL_SCANCODE_KP_0, kScanInsert},
    {SDL_SCANCODE_DELETE, kScanDelete},
    {SDL_SCANCODE_KP_PERIOD, kScanDelete},
    {SDL_SCANCODE_NONUSBACKSLASH, kScanNonUsBackslash},
    {SDL_SCANCODE_F11, kScanF11},
    {SDL_SCANCODE_F12, kScanF12},
    {SDL_SCANCODE_LGUI, kScanLeftWindows},
    {SDL_SCANCODE_RGUI, kScanRightWindows},
    {SDL_SCANCODE_APPLICATION, kScanMenu},
};

// Buttons other than left and right give 0, which changes nothing when handle_event sets or clears
// bits with it.
int mouse_bit(Uint8 button) {
    if (button == SDL_BUTTON_LEFT) return kMouseLeft;
    if (button == SDL_BUTTON_RIGHT) return kMouseRight;
    return 0;
}

// The library's axis (-32768..32767) on the program's scale, rounded down.
int axis_position(Sint16 v) { return static_cast<int>(std::floor(v * 100.0 / 32768.0)); }

}  // namespace

// Searches the table from the top; 0 means that the key has no PC code, and handle_event drops
// such a key.
int pc_scan_code(SDL_Scancode sc) {
    for (const auto& [sdl, pc] : kScanTable)
        if (sdl == sc) return pc;
    return 0;
}

// The joystick subsystem has to be running before SDL can count or open any sticks.
SdlInput::SdlInput() {
    SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK);
    open_joysticks();
}

SdlInput::~SdlInput() {
    // The sticks must be closed while their subsystem still runs; the flags given back below match
    // those the constructor took.
    close_joysticks();
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK);
}

void SdlInput::open_joysticks() {
    int n = SDL_NumJoysticks();
    // Sticks beyond the size of the array are ignored. SDL reports an error as a negative count,
    // which opens none.
    for (int i = 0; i < static_cast<int>(joysticks_.size()) && i < n; ++i)
        joysticks_[static_cast<std::size_t>(i)] = SDL_JoystickOpen(i);
}

void SdlInput::close_joysticks() {
    for (SDL_Joystick*& j : joysticks_) {
        if (j) SDL_JoystickClose(j);
        // A null entry reads as an absent joystick, and makes a second close harmless.
        j = nullptr;
    }
}

void SdlInput::pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle_event(e);
}

void SdlInput::handle_event(const SDL_Event& e) {
    // Taken for each event rather than for the whole queue, so a sampling thread can get in
    // between two events.
    std::lock_guard<std::mutex> g(m_);
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int pc = pc_scan_code(e.key.keysym.scancode);
            if (pc <= 0) break;
            std::size_t i = static_cast<std::size_t>(pc);
            if (e.type == SDL_KEYDOWN) {
                // SDL repeats key-down events while a key is held. Only the first counts as a
                // press; a repeat marked here would make the key read as down for one more sample
                // after its release.
                if (!down_[i]) pressed_[i] = true;
                down_[i] = true;
            } else {
                // pressed_ stays set, so a key already released still shows in the next sample.
                down_[i] = false;
            }
            break;
        }
        case SDL_QUIT:
            // Counted rather than flagged: two closes before anyone asks are handed out by two
            // calls of take_close.
            ++closes_;
            break;
        case SDL_MOUSEMOTION:
            pointer_.window_x = e.motion.x;
            pointer_.window_y = e.motion.y;
            break;
        case SDL_MOUSEBUTTONDOWN:
            buttons_ |= mouse_bit(e.button.button);
            button_presses_ |= mouse_bit(e.button.button);
            // The click carries its own position, so the pointer is right even if no motion event
            // came before it.
            pointer_.window_x = e.button.x;
            pointer_.window_y = e.button.y;
            break;
        case SDL_MOUSEBUTTONUP:
            // Only the held state goes; button_presses_ keeps the click until it is sampled.
            buttons_ &= ~mouse_bit(e.button.button);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_ENTER) pointer_.inside = true;
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) pointer_.inside = false;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focus_lost_ = true;
            break;
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED:
            // Plugging or unplugging can shift SDL's device indices, so all sticks are reopened in
            // the new order. Closing comes first, or the old handles would be overwritten while
            // still open.
            close_joysticks();
            open_joysticks();
            break;
        default:
            break;
    }
}

void SdlInput::sample_keys(std::array<bool, kScanCodes>& down) {
    std::lock_guard<std::mutex> g(m_);
    for (std::size_t i = 0; i < kScanCodes; ++i) {
        // A key pressed and released since the last call reads true now and false next time; a
        // held key stays true through down_. Because sampling uses up the press, two callers would
        // take taps from each other.
        down[i] = down_[i] || pressed_[i];
        pressed_[i] = false;
    }
}

int SdlInput::sample_mouse_buttons() {
    std::lock_guard<std::mutex> g(m_);
    int b = buttons_ | button_presses_;
    // The held buttons remain in buttons_; only the remembered clicks are used up.
    button_presses_ = 0;
    return b;
}

bool SdlInput::take_close() {
    std::lock_guard<std::mutex> g(m_);
    if (closes_ == 0) return false;
    --closes_;
    return true;
}

bool SdlInput::take_focus_lost() {
    std::lock_guard<std::mutex> g(m_);
    return std::exchange(focus_lost_, false);
}

PointerSample SdlInput::pointer() {
    std::lock_guard<std::mutex> g(m_);
    return pointer_;
}

void SdlInput::warp_pointer(int window_x, int window_y) {
    // With the pointer outside the window there is no mouse focus, so the window with the keyboard
    // focus is used. With neither, only the stored position changes.
    SDL_Window* w = SDL_GetMouseFocus();
    if (!w) w = SDL_GetKeyboardFocus();
    if (w) SDL_WarpMouseInWindow(w, window_x, window_y);
    std::lock_guard<std::mutex> g(m_);
    // Stored at once, so pointer() gives the new place before the motion event from the warp has
    // been pumped.
    pointer_.window_x = window_x;
    pointer_.window_y = window_y;
}

void SdlInput::show_pointer(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

bool SdlInput::joystick(int n, JoystickSample& out) {
    if (n < 0 || n >= static_cast<int>(joysticks_.size())) return false;
    SDL_Joystick* j = joysticks_[static_cast<std::size_t>(n)];
    // Catches a stick that was unplugged but whose removal event has not been handled yet.
    if (!j || !SDL_JoystickGetAttached(j)) return false;
    // Rounding down makes the scale uneven: -32768 gives -100 and -1 gives -1, but 32767 gives 99,
    // so 100 is never reached.
    out.x = axis_position(SDL_JoystickGetAxis(j, 0));
    out.y = axis_position(SDL_JoystickGetAxis(j, 1));
    out.buttons = 0;
    int count = SDL_JoystickNumButtons(j);
    // Buttons past the sixteenth are ignored. SDL counts from 0, so its buttons 0 and 2 held
    // together give 5.
    for (int b = 0; b < count && b < 16; ++b)
        if (SDL_JoystickGetButton(j, b)) out.buttons |= 1 << b;
    return true;
}

}  // namespace vn
