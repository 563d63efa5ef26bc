#pragma once
// Keyboard, pointer and joysticks of an SDL window. SDL delivers input only
// where the main thread pumps its events, so every press is recorded as it
// arrives; a poll (on any thread) then sees a key that went down and up
// again between two polls as down once.
#include <SDL.h>

#include <array>
#include <mutex>

#include "platform/backend/input_backend.hpp"

namespace vn {

// The PC scan code of an SDL scancode; 0 for a key the program ignores.
int pc_scan_code(SDL_Scancode sc);

class SdlInput final : public InputBackend {
public:
    // Opens SDL's event and joystick parts and the joysticks attached now.
    SdlInput();
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void pump() override;
    // Records one event (pump() feeds every event it takes through here).
    void handle_event(const SDL_Event& e);

    void sample_keys(std::array<bool, kScanCodes>& down) override;
    int sample_mouse_buttons() override;
    bool take_close() override;
    bool take_focus_lost() override;
    PointerSample pointer() override;
    void warp_pointer(int window_x, int window_y) override;
    void show_pointer(bool visible) override;
    bool joystick(int n, JoystickSample& out) override;

private:
    void open_joysticks();
    void close_joysticks();

    std::mutex m_;  // the recorded state is read by the poll thread
    std::array<bool, kScanCodes> down_{};
    std::array<bool, kScanCodes> pressed_{};
    int closes_ = 0;
    bool focus_lost_ = false;
    int buttons_ = 0;
    int button_presses_ = 0;
    PointerSample pointer_{};
    std::array<SDL_Joystick*, 4> joysticks_{};
};

}  // namespace vn
