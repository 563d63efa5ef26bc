/*
 * Turns one frame's key states into leader steps, NPC activations, debugging changes and number
 * edits, and shows the finished frame. party_control only gives the leader pixels to go;
 * move_party_step hands over to move_party along with hooks for doors, encounters and the
 * each-step script. show_map_frame runs the fade-in countdown, and party_control takes no input
 * until that reaches 0. The debugging keys change the shared MapGame directly, and the word editor
 * they open runs a frame loop of its own on the caller's words until ESC.
 */
#include "map/map_mode.hpp"

#include <utility>

#include "map/doors.hpp"
#include "map/encounters.hpp"
#include "map/map_game.hpp"
#include "map/map_data.hpp"
#include "map/map_draw.hpp"
#include "map/npc.hpp"
#include "map/party_movement.hpp"
#include "map/vehicles.hpp"
#include "world/interface.hpp"
#include "platform/audio.hpp"
#include "world/controls.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "platform/text.hpp"
#include "platform/video.hpp"
#include "world/frame.hpp"
#include "world/tag_display.hpp"
#include "world/tags.hpp"

namespace vn {

namespace {

// Values above 1 mark a new press and 1 a key that is merely still down, so a pressed key also
// passes held().
bool pressed(const Input& in, int scan) { return key_value(in, scan) > 1; }
bool held(const Input& in, int scan) { return key_value(in, scan) > 0; }


bool leader_between_tiles(const PartyMovement& party) {
    return party.heroes[0].x_go != 0 || party.heroes[0].y_go != 0;
}



void change_frame_delay(MapGame& game, int step) {
    game.flow.frame_delay = clamp(game.flow.frame_delay + step, kMinFrameDelay, kMaxFrameDelay);
    game.map_mode.view.displayed_value = format_int(game.flow.frame_delay);
}

void show_name_message(MapGame& game, const std::string& text) {
    game.map.name = text;
    game.map_mode.view.name_timer = kNameMessageFrames;
}

// The three rows of the word editor.
enum EditorRow : int { kRowNumber = 0, kRowValue = 1, kRowBits = 2 };

// Works on the low 16 bits and sign-extends the result, so the word stays within -32768 .. 32767:
// toggling bit 15 of 0 gives -32768, and toggling it again gives 0.
int toggle_bit(int value, int bit) {
    int word = (value & 0xFFFF) ^ (1 << bit);
    return sign_extend16(word);
}

// The bit a key of the bits row toggles, or -1.
int bit_key(const Input& in) {
    // The first match wins, so one frame toggles at most one bit. Key 0 is tested apart because
    // its scan code follows that of 9.
    if (pressed(in, kScan0)) return 0;
    for (int b = 1; b <= 9; ++b)
        if (pressed(in, kScan1 + b - 1)) return b;
    static constexpr int kHexKeys[6] = {kScanA, kScanB, kScanC, kScanD, kScanE, kScanF};
    for (int i = 0; i < 6; ++i)
        if (pressed(in, kHexKeys[i])) return 10 + i;
    return -1;
}

// The word editor's state from frame to frame.
struct WordEditor {
    // A view of the caller's words: edits take effect at once, and ESC undoes nothing.
    std::span<int32_t> words;
    std::string caption;
    int number = 0;
    int row = kRowNumber;
    int flash = 0;
    // Shared by the number and value rows, so a number copied in one can be pasted in the other.
    int clipboard = 0;
};

// One frame of the editor; false when ESC leaves it.
bool step_word_editor(WordEditor& editor, const Input& in) {
    editor.flash = 1 - editor.flash;
    if (pressed(in, kScanEsc)) return false;
    // The row changes before the keys are applied, so this frame's other keys already act on the
    // new row.
    if (pressed(in, kScanUp)) editor.row = larger(editor.row - 1, kRowNumber);
    if (pressed(in, kScanDown)) editor.row = smaller(editor.row + 1, kRowBits);
    const int last = static_cast<int>(editor.words.size()) - 1;
    int32_t& word = editor.words[static_cast<std::size_t>(editor.number)];
    switch (editor.row) {
        case kRowNumber: editor.number = edit_number(in, editor.number, 0, last, editor.clipboard); break;
        case kRowValue: word = edit_number(in, word, -32768, 32767, editor.clipboard); break;
        default: {
            int b = bit_key(in);
            if (b >= 0) word = toggle_bit(word, b);
            break;
        }
    }
    return true;
}

void draw_word_editor(const WordEditor& editor, Video& video, std::span<const int32_t> ui, int page) {
    auto colour = [&](int r) {
        return interface_colour(ui, r == editor.row ? kUiSelectedItem + editor.flash : kUiMenuItem);
    };
    const int value = editor.words[static_cast<std::size_t>(editor.number)];
    clear_page(video, page);
    print_outlined(video, ui, "DEBUG MODE", centre_text_x("DEBUG MODE", 160), 20, interface_colour(ui, kUiText), page);
    print_outlined(video, ui, editor.caption + "(" + std::to_string(editor.number) + ")", 40, 60, colour(kRowNumber),
                   page);
    print_outlined(video, ui, "value =" + format_int(value), 40, 80, colour(kRowValue), page);
    std::string bits;
    // Bit 0 comes first, so each digit stands above its key name in the line below: value 5 prints
    // 1010000000000000.
    for (int b = 0; b < 16; ++b) bits += ((value >> b) & 1) ? '1' : '0';
    print_outlined(video, ui, bits, 40, 100, colour(kRowBits), page);
    print_outlined(video, ui, "0123456789ABCDEF", 40, 110, interface_colour(ui, kUiMenuItem), page);
}



// What an arrival of the leader reaches: the door check, the encounter
// step counter and the map's each-step script.
PartyHooks party_hooks(MapGame& game, Clock& clock) {
    // The hooks hold references to game and clock and must not outlive them; move_party_step
    // builds a fresh set for each call.
    PartyHooks hooks;
    hooks.check_doors = [&game, &clock] { check_doors(game, clock); };
    hooks.count_encounter_step = [&game] { count_encounter_step(game); };
    hooks.run_each_step_script = [&game](int script, int tile_x, int tile_y, int direction) {
        const int args[] = {tile_x, tile_y, direction};
        if (game.hooks.start_script) game.hooks.start_script("eachstep", script, args);
    };
    return hooks;
}

}  // namespace

// A held arrow key starts the leader's next step; otherwise a new use press
// activates the NPC in front of the leader.
void party_control(MapGame& game, const NpcHooks& hooks) {
    const Input& in = game.input;
    PartyMovement& party = game.movement;
    const bool textbox = hooks.textbox_open && hooks.textbox_open();
    // An empty textbox_open hook counts as no textbox. The leader must stand on a tile, since a
    // new step would overwrite the pixels still to go.
    if (textbox || game.flow.fade_in_countdown != 0 || game.gen.suspended(kSuspendPlayer) ||
        in_transition(game.vehicle) || leader_between_tiles(party))
        return;
    HeroStep& leader = party.heroes[0];
    // The arrow controls in the order they are tested, with their directions.
    static constexpr std::pair<int, int> kArrows[] = {
        {kControlUp, 0}, {kControlDown, 2}, {kControlLeft, 3}, {kControlRight, 1}};
    // The first held arrow in the table wins, and the return keeps the use key from acting in the
    // same frame: with up and left held, only up starts a step.
    for (const auto& [control, direction] : kArrows) {
        if (in.controls[static_cast<std::size_t>(control)] > 0) {
            start_step(leader.x_go, leader.y_go, direction);
            party.trail[0].direction = direction;
            return;
        }
    }
    // While riding, the use key is the vehicle's.
    if (in.controls[kControlUse] > 1 && !riding(game.vehicle))
        activate_npc(game, kActivateByUseKey, -1, Riding{}, hooks);
}

void move_party_step(MapGame& game, Clock& clock, const NpcHooks& hooks) {
    bind_map_layers(game);
    move_party(game, riding_of(game.vehicle), game.map_mode.walk_through_walls, party_hooks(game, clock), hooks);
}

// The party's death: without a death script the screen fades to red.
void death_check(MapGame& game, Clock& clock) {
    if (game.flow.death != 1) return;
    // A positive script word suppresses the fade; the script itself is not started here.
    if (game.gen[kGenDeathScript] <= 0) fade_out(game.video, clock, 63, 0, 0);
}

// The frame just drawn is shown; the fade-in that a new map asked for
// comes at the end of its frame, a countdown of more frames runs down.
void show_map_frame(MapGame& game, Clock& clock) {
    GameFlow& flow = game.flow;
    swap_pages(game.video);
    // A countdown of 3 gives two plain frames (3 to 2, 2 to 1) and fades in at the end of the
    // third. With a dead party it stays at 1, which also keeps party_control blocked.
    if (flow.fade_in_countdown == 1 && flow.death != 1) {
        flow.fade_in_countdown = 0;
        fade_music_volume(game.audio, clock, flow.music_volume);
        fade_in(game.video, clock);
        // Presses made during the fade are dropped so that they do not act on the next frame.
        clear_key_presses(game.input);
    } else if (flow.fade_in_countdown >= 2) {
        --flow.fade_in_countdown;
    }
}

int edit_number(const Input& in, int value, int low, int high, int& clipboard) {
    long long v = value;
    if (pressed(in, kScanLeft)) v = v - 1 < low ? high : v - 1;
    if (pressed(in, kScanRight)) v = v + 1 > high ? low : v + 1;
    // Taken before the digits because they work on the magnitude: -12 followed by 5 gives 125 and
    // then -125. Zero counts as positive.
    const int sign = v < 0 ? -1 : 1;
    for (int scan = kScan1; scan <= kScan0; ++scan) {
        if (!pressed(in, scan)) continue;
        int digit = scan == kScan0 ? 0 : scan - kScan1 + 1;
        long long magnitude = (v < 0 ? -v : v) * 10 + digit;
        // 4000 followed by 5 would be 40005 and is held at 32767.
        v = sign * (magnitude > 32767 ? 32767 : magnitude);
    }
    if (pressed(in, kScanBackspace)) v = sign * ((v < 0 ? -v : v) / 10);
    if (low < 0 && (pressed(in, kScanMinus) || pressed(in, kScanEquals) || pressed(in, kScanKpMinus) ||
                    pressed(in, kScanKpPlus)))
        v = -v;
    const bool ctrl = held(in, kScanCtrl);
    const bool shift = held(in, kScanLeftShift) || held(in, kScanRightShift);
    if ((ctrl && pressed(in, kScanInsert)) || (shift && held(in, kScanDelete)) || (ctrl && pressed(in, kScanC)))
        clipboard = static_cast<int>(v);
    if ((shift && pressed(in, kScanInsert)) || (ctrl && pressed(in, kScanV))) v = clipboard;
    // Also brings a pasted number into this row's range: with 500 as the last word number, pasting
    // 5000 selects 500.
    if (v < low) v = low;
    if (v > high) v = high;
    return static_cast<int>(v);
}

void word_editor(MapGame& game, Clock& clock, std::span<int32_t> words, const std::string& caption) {
    // The editor starts on word 0, which an empty span does not have.
    if (words.empty()) return;
    WordEditor editor{words, caption};
    update_keys(game.input);
    for (;;) {
        begin_frame(game, clock, game.map_mode.timer, game.flow.frame_delay);
        if (!step_word_editor(editor, game.input)) break;
        draw_word_editor(editor, game.video, game.interface.colours, game.video.drawing_page);
        end_frame(game, clock, game.map_mode.timer);
    }
    // map_debug_keys goes on testing keys after the editor returns, so the states are updated
    // rather than left as they were at ESC.
    update_keys(game.input);
}

void map_debug_keys(MapGame& game, Clock& clock, bool textbox_open) {
    const Input& in = game.input;
    GeneralData& gen = game.gen;
    PartyMovement& party = game.movement;

    if (pressed(in, kScanF1)) {
        // With the grave key held, F1 puts the leader on the tile grid and drops the rest of the
        // step, so party_control sees a leader standing on a tile.
        if (held(in, kScanGrave)) {
            TrailEntry& leader = party.trail[0];
            leader.x = tile_of(leader.x) * kTileSize;
            leader.y = tile_of(leader.y) * kTileSize;
            party.heroes[0].x_go = 0;
            party.heroes[0].y_go = 0;
        } else if (!textbox_open) {
            show_map_screen(game, clock, party.trail[0].x, party.trail[0].y, game.map.tile_animation);
        }
    }
    if (pressed(in, kScanF4)) game.tags.display.on = !game.tags.display.on;
    if (pressed(in, kScanF5)) {
        // Any other camera mode is reset to 0 with argument 0; in mode 0 each press moves the
        // argument from 0 through 5, 10 and 15 and back to 0.
        if (gen[kGenCameraMode] != 0) {
            gen[kGenCameraMode] = 0;
            gen[kGenCameraArg1] = 0;
        } else {
            gen[kGenCameraArg1] = gen[kGenCameraArg1] + 5 > 15 ? 0 : gen[kGenCameraArg1] + 5;
        }
    }
    // Mode 2 is excluded so that holding the keys does not set the mode and its arguments again in
    // every frame. With several arrows held, up wins over right, down and left.
    if (held(in, kScanF6) && gen[kGenCameraMode] != 2) {
        int direction = held(in, kScanUp) ? 0 : held(in, kScanRight) ? 1 : held(in, kScanDown) ? 2 : held(in, kScanLeft) ? 3 : -1;
        if (direction >= 0) {
            gen[kGenCameraMode] = 2;
            gen[kGenCameraArg1] = direction;
            gen[kGenCameraArg2] = 1;
            gen[kGenCameraArg3] = 5;
        }
    }
    if (pressed(in, kScanF7)) {
        gen[kGenOptions] = gen[kGenOptions] ^ (1 << kOptLevelUpCompat);
        show_name_message(game, gen.option(kOptLevelUpCompat) ? "levelup bug enabled" : "levelup bug disabled");
    }
    if (pressed(in, kScanF8)) word_editor(game, clock, gen.words, "gen");
    if (pressed(in, kScanF9)) word_editor(game, clock, game.map.general, "gmap");
    if (pressed(in, kScanF10)) game.map_mode.script_debug = (game.map_mode.script_debug + 1) % kScriptDebugModes;
    if (pressed(in, kScanF11)) game.map_mode.walk_through_walls = !game.map_mode.walk_through_walls;
    if (held(in, kScanCtrl)) {
        // The frame time is cut to a multiple of 55 ms, so a step shows only when it crosses one:
        // 109 to 110 does, 80 to 81 does not.
        if (pressed(in, kScanKpMinus)) change_frame_delay(game, -1);
        if (pressed(in, kScanKpPlus)) change_frame_delay(game, 1);
    }
}

}  // namespace vn
