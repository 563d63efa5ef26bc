#pragma once
// Input from an input script, one snapshot at a time: keys go down and up
// at the snapshots the script names, the close button is used where it says
// and after its last event, and shots are written right after their
// snapshot. Nothing is read from a keyboard, a pointer or a joystick.
#include <array>
#include <functional>
#include <string>

#include "platform/backend/input_backend.hpp"
#include "platform/input_script.hpp"

namespace vn {

// Snapshots after the final close at which the run is given up.
constexpr long long kScriptEndGrace = 1000;

struct ScriptHooks {
    // Writes the page the game shows to the path.
    std::function<void(const std::string& path)> shot;
    // Called when the run is still going kScriptEndGrace snapshots after the
    // final close; it ends the program.
    std::function<void()> ended;
};

class ScriptInput final : public InputBackend {
public:
    ScriptInput(InputScript script, ScriptHooks hooks);

    void pump() override {}
    void begin_snapshot() override;
    void end_snapshot() override;

    void sample_keys(std::array<bool, kScanCodes>& down) override { down = down_; }
    int sample_mouse_buttons() override { return 0; }
    bool take_close() override;
    PointerSample pointer() override { return pointer_; }
    void warp_pointer(int window_x, int window_y) override;
    void show_pointer(bool) override {}
    bool joystick(int, JoystickSample&) override { return false; }

    // The number of the snapshot being taken (or next to be taken).
    long long snapshot() const { return snapshot_; }

private:
    InputScript script_;
    ScriptHooks hooks_;
    std::size_t next_ = 0;           // the first event not applied yet
    std::size_t this_snapshot_ = 0;  // the first event of the current snapshot
    long long snapshot_ = 0;
    long long final_close_ = -1;
    bool close_ = false;
    std::array<bool, kScanCodes> down_{};
    PointerSample pointer_{};
};

}  // namespace vn
