#include "platform/backend/sdl_input.hpp"

#include <cmath>
#include <utility>

namespace vn {

namespace {

// Every key the program knows, by its place on a PC keyboard. Keys that
// exist twice (Ctrl, Alt, Enter, the arrows and the keypad) share one code
// as they do on a PC.
constexpr std::pair<SDL_Scancode, int> kScanTable[] = {
    {SDL_SCANCODE_ESCAPE, 1},
    {SDL_SCANCODE_1, 2},
    {SDL_SCANCODE_2, 3},
    {SDL_SCANCODE_3, 4},
    {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7},
    {SDL_SCANCODE_7, 8},
    {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10},
    {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13},
    {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_Q, 16},
    {SDL_SCANCODE_W, 17},
    {SDL_SCANCODE_E, 18},
    {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_Y, 21},
    {SDL_SCANCODE_U, 22},
    {SDL_SCANCODE_I, 23},
    {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_RETURN, 28},
    {SDL_SCANCODE_KP_ENTER, 28},
    {SDL_SCANCODE_LCTRL, 29},
    {SDL_SCANCODE_RCTRL, 29},
    {SDL_SCANCODE_A, 30},
    {SDL_SCANCODE_S, 31},
    {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34},
    {SDL_SCANCODE_H, 35},
    {SDL_SCANCODE_J, 36},
    {SDL_SCANCODE_K, 37},
    {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39},
    {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_LSHIFT, 42},
    {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_NONUSHASH, 43},
    {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_C, 46},
    {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48},
    {SDL_SCANCODE_N, 49},
    {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51},
    {SDL_SCANCODE_PERIOD, 52},
    {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_KP_DIVIDE, 53},
    {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_KP_MULTIPLY, 55},
    {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_RALT, 56},
    {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_F1, 59},
    {SDL_SCANCODE_F2, 60},
    {SDL_SCANCODE_F3, 61},
    {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64},
    {SDL_SCANCODE_F7, 65},
    {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67},
    {SDL_SCANCODE_F10, 68},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69},
    {SDL_SCANCODE_SCROLLLOCK, 70},
    {SDL_SCANCODE_HOME, 71},
    {SDL_SCANCODE_KP_7, 71},
    {SDL_SCANCODE_UP, 72},
    {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_PAGEUP, 73},
    {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_MINUS, 74},
    {SDL_SCANCODE_LEFT, 75},
    {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_RIGHT, 77},
    {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_PLUS, 78},
    {SDL_SCANCODE_END, 79},
    {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_DOWN, 80},
    {SDL_SCANCODE_KP_2, 80},
    {SDL_SCANCODE_PAGEDOWN, 81},
    {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_INSERT, 82},
    {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_DELETE, 83},
    {SDL_SCANCODE_KP_PERIOD, 83},
    {SDL_SCANCODE_NONUSBACKSLASH, 86},
    {SDL_SCANCODE_F11, 87},
    {SDL_SCANCODE_F12, 88},
    {SDL_SCANCODE_LGUI, 91},
    {SDL_SCANCODE_RGUI, 92},
    {SDL_SCANCODE_APPLICATION, 93},
};

int mouse_bit(Uint8 button) {
    if (button == SDL_BUTTON_LEFT) return kMouseLeft;
    if (button == SDL_BUTTON_RIGHT) return kMouseRight;
    return 0;
}

// The library's axis (-32768..32767) on the program's scale, rounded down.
int axis_position(Sint16 v) { return static_cast<int>(std::floor(v * 100.0 / 32768.0)); }

}  // namespace

int pc_scan_code(SDL_Scancode sc) {
    for (const auto& [sdl, pc] : kScanTable)
        if (sdl == sc) return pc;
    return 0;
}

SdlInput::SdlInput() {
    SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK);
    open_joysticks();
}

SdlInput::~SdlInput() {
    close_joysticks();
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK);
}

void SdlInput::open_joysticks() {
    int n = SDL_NumJoysticks();
    for (int i = 0; i < static_cast<int>(joysticks_.size()) && i < n; ++i)
        joysticks_[static_cast<std::size_t>(i)] = SDL_JoystickOpen(i);
}

void SdlInput::close_joysticks() {
    for (SDL_Joystick*& j : joysticks_) {
        if (j) SDL_JoystickClose(j);
        j = nullptr;
    }
}

void SdlInput::pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle_event(e);
}

void SdlInput::handle_event(const SDL_Event& e) {
    std::lock_guard<std::mutex> g(m_);
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int pc = pc_scan_code(e.key.keysym.scancode);
            if (pc <= 0) break;
            std::size_t i = static_cast<std::size_t>(pc);
            if (e.type == SDL_KEYDOWN) {
                if (!down_[i]) pressed_[i] = true;
                down_[i] = true;
            } else {
                down_[i] = false;
            }
            break;
        }
        case SDL_QUIT:
            ++closes_;
            break;
        case SDL_MOUSEMOTION:
            pointer_.window_x = e.motion.x;
            pointer_.window_y = e.motion.y;
            break;
        case SDL_MOUSEBUTTONDOWN:
            buttons_ |= mouse_bit(e.button.button);
            button_presses_ |= mouse_bit(e.button.button);
            pointer_.window_x = e.button.x;
            pointer_.window_y = e.button.y;
            break;
        case SDL_MOUSEBUTTONUP:
            buttons_ &= ~mouse_bit(e.button.button);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_ENTER) pointer_.inside = true;
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) pointer_.inside = false;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focus_lost_ = true;
            break;
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED:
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
        down[i] = down_[i] || pressed_[i];
        pressed_[i] = false;
    }
}

int SdlInput::sample_mouse_buttons() {
    std::lock_guard<std::mutex> g(m_);
    int b = buttons_ | button_presses_;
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
    SDL_Window* w = SDL_GetMouseFocus();
    if (!w) w = SDL_GetKeyboardFocus();
    if (w) SDL_WarpMouseInWindow(w, window_x, window_y);
    std::lock_guard<std::mutex> g(m_);
    pointer_.window_x = window_x;
    pointer_.window_y = window_y;
}

void SdlInput::show_pointer(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

bool SdlInput::joystick(int n, JoystickSample& out) {
    if (n < 0 || n >= static_cast<int>(joysticks_.size())) return false;
    SDL_Joystick* j = joysticks_[static_cast<std::size_t>(n)];
    if (!j || !SDL_JoystickGetAttached(j)) return false;
    out.x = axis_position(SDL_JoystickGetAxis(j, 0));
    out.y = axis_position(SDL_JoystickGetAxis(j, 1));
    out.buttons = 0;
    int count = SDL_JoystickNumButtons(j);
    for (int b = 0; b < count && b < 16; ++b)
        if (SDL_JoystickGetButton(j, b)) out.buttons |= 1 << b;
    return true;
}

}  // namespace vn
