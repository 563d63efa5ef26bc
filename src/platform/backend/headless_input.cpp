/*
 * Plays a script's events into key and close-button state. begin_snapshot applies the events that
 * are due, the sampling calls read the result, and end_snapshot writes the shots and moves to the
 * next snapshot, so the two must be called in pairs.
 */
#include "platform/backend/headless_input.hpp"

#include <utility>

namespace vn {

ScriptInput::ScriptInput(InputScript script, ScriptHooks hooks)
    : script_(std::move(script)), hooks_(std::move(hooks)) {}

void ScriptInput::begin_snapshot() {
    // The equality makes this fire at one snapshot only: after a final close at 50, at 1050.
    if (final_close_ >= 0 && snapshot_ == final_close_ + kScriptEndGrace && hooks_.ended) hooks_.ended();
    const std::vector<ScriptEvent>& ev = script_.events;
    this_snapshot_ = next_;
    for (; next_ < ev.size() && ev[next_].snapshot <= snapshot_; ++next_) {
        const ScriptEvent& e = ev[next_];
        switch (e.kind) {
            case ScriptEvent::kDown:
                down_[static_cast<std::size_t>(e.key)] = true;
                break;
            case ScriptEvent::kUp:
                down_[static_cast<std::size_t>(e.key)] = false;
                break;
            case ScriptEvent::kClose:
                close_ = true;
                break;
            case ScriptEvent::kShot:
                break;
        }
    }
    // With nothing left to play, the window's close button ends the run.
    bool events_left = next_ < ev.size() || (!ev.empty() && ev.back().snapshot >= snapshot_);
    // If the last event is at snapshot 7, the close comes at 8; an empty script closes at 0.
    if (!events_left && final_close_ < 0) {
        final_close_ = snapshot_;
        close_ = true;
    }
}

void ScriptInput::end_snapshot() {
    for (std::size_t i = this_snapshot_; i < next_; ++i) {
        const ScriptEvent& e = script_.events[i];
        if (e.kind == ScriptEvent::kShot && hooks_.shot) hooks_.shot(e.path);
    }
    ++snapshot_;
}

bool ScriptInput::take_close() {
    bool c = close_;
    close_ = false;
    return c;
}

void ScriptInput::warp_pointer(int window_x, int window_y) {
    pointer_.window_x = window_x;
    pointer_.window_y = window_y;
}

}  // namespace vn
