#include "game/title_screen.hpp"

#include <utility>

#include "game/game.hpp"
#include "world/controls.hpp"
#include "platform/joystick.hpp"
#include "platform/records.hpp"
#include "world/frame.hpp"

namespace vn {

namespace {

// Any key that went down starts (a key held since before the title
// repeats, but starts nothing); not Alt, which cancels when let go, nor
// keys pressed with Alt, which make chords.
bool any_key_pressed(const Input& in) {
    if (key_value(in, kScanAlt) > 0) return false;
    for (int scan = kScan1; scan <= kScanF12; ++scan)
        if (key_went_down(in, scan)) return true;
    return false;
}

// Marks both joystick buttons released.
void release_buttons(Input& in) {
    in.joystick[kJoyButton1] = -1;
    in.joystick[kJoyButton2] = -1;
}

// A button of a present joystick starts the game: its settings are read
// (or calibrated) and one frame waited out.
bool joystick_started(Game& game, Clock& clock, FrameTimer& timer) {
    Input& in = game.input;
    for (std::size_t j = 0; j < 2; ++j) {
        in.joystick_present[j] = read_joystick(in, static_cast<int>(j)) ? 1 : 0;
        if (!in.joystick_present[j]) continue;
        if (in.joystick[kJoyButton1] == 0 || in.joystick[kJoyButton2] == 0) {
            release_buttons(in);
            load_joystick_settings(game, clock);
            set_frame_wait(timer, clock, game.flow.frame_delay);
            frame_wait(timer, clock);
            release_buttons(in);
            return true;
        }
        in.joystick_present[j] = 0;
    }
    return false;
}

}  // namespace

TitleChoice title_screen(Game& game, Clock& clock) {
    Video& video = game.video;
    Input& in = game.input;
    clear_page(video, 3);
    load_page(video, game.files.prefix + ".mxs", game.gen[kGenTitleBackdrop], 3);
    if (game.gen[kGenTitleMusic] >= 1) play_song(game.audio, game.files, game.gen[kGenTitleMusic] - 1);
    fade_music_volume(game.audio, clock, game.flow.music_volume);

    FrameTimer timer;
    int countdown = 2;
    for (;;) {
        begin_frame(game, clock, timer, game.flow.frame_delay);
        if (control_pressed_anew(in, kControlCancel)) return TitleChoice::kQuit;
        if (control_pressed_anew(in, kControlUse) || any_key_pressed(in)) return TitleChoice::kStart;
        if (joystick_started(game, clock, timer)) return TitleChoice::kStart;
        swap_pages(video);
        copy_page(video, 3, video.drawing_page);
        if (countdown == 1) {
            countdown = 0;
            fade_music_volume(game.audio, clock, game.flow.music_volume);
            fade_in(video, clock);
        } else if (countdown > 1) {
            --countdown;
        }
        frame_wait(timer, clock);
    }
}

}  // namespace vn
