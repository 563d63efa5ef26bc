#pragma once
// A keyboard, pointer and joystick that tests set by hand, behind the input
// seam. Like the SDL back end it remembers a press until the next poll, so
// a key that goes down and up between two polls is seen once.
#include <array>
#include <functional>
#include <memory>

#include "platform/backend/input_backend.hpp"
#include "platform/input.hpp"

namespace vntest {

class FakeInput final : public vn::InputBackend {
public:
    void pump() override {
        if (on_pump) on_pump();
    }
    void sample_keys(std::array<bool, vn::kScanCodes>& down) override {
        for (std::size_t i = 0; i < down.size(); ++i) {
            down[i] = down_[i] || pressed_[i];
            pressed_[i] = false;
        }
    }
    int sample_mouse_buttons() override {
        int b = buttons | presses;
        presses = 0;
        return b;
    }
    bool take_close() override {
        bool c = close;
        close = false;
        return c;
    }
    bool take_focus_lost() override {
        bool lost = focus_lost;
        focus_lost = false;
        return lost;
    }
    vn::PointerSample pointer() override { return pointer_; }
    void warp_pointer(int x, int y) override {
        pointer_.window_x = x;
        pointer_.window_y = y;
    }
    void show_pointer(bool visible) override { pointer_visible = visible; }
    bool joystick(int n, vn::JoystickSample& out) override {
        if (n < 0 || n > 3 || !joy_present[static_cast<std::size_t>(n)]) return false;
        out = joy[static_cast<std::size_t>(n)];
        return true;
    }

    void press(int scan) {
        down_[static_cast<std::size_t>(scan)] = true;
        pressed_[static_cast<std::size_t>(scan)] = true;
    }
    void release(int scan) { down_[static_cast<std::size_t>(scan)] = false; }
    void click(int bits) {
        buttons |= bits;
        presses |= bits;
    }
    void set_pointer(int x, int y, bool inside = true) { pointer_ = {inside, x, y}; }

    // Called at every pump (each snapshot and each sleep): a test's frames.
    std::function<void()> on_pump;
    bool close = false;
    bool focus_lost = false;
    int buttons = 0;
    int presses = 0;
    bool pointer_visible = true;
    std::array<bool, 4> joy_present{};
    std::array<vn::JoystickSample, 4> joy{};

private:
    std::array<bool, vn::kScanCodes> down_{};
    std::array<bool, vn::kScanCodes> pressed_{};
    vn::PointerSample pointer_{};
};

// Puts a fake back end into the input owner and returns it.
inline FakeInput& use_fake_input(vn::Input& in) {
    auto fake = std::make_unique<FakeInput>();
    FakeInput& ref = *fake;
    in.backend = std::move(fake);
    return ref;
}

}  // namespace vntest
