#include "map/map_mode.hpp"

#include <utility>

#include "game/game.hpp"
#include "map/map_data.hpp"
#include "map/map_draw.hpp"
#include "map/npc.hpp"
#include "map/party_movement.hpp"
#include "world/interface.hpp"
#include "platform/audio.hpp"
#include "world/controls.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "platform/text.hpp"
#include "platform/video.hpp"
#include "world/tags.hpp"

namespace vn {

namespace {

bool pressed(const Input& in, int scan) { return key_value(in, scan) > 1; }
bool held(const Input& in, int scan) { return key_value(in, scan) > 0; }

// The game's parts that NPC activation reaches.
NpcHooks npc_hooks(Game& game) {
    NpcHooks hooks;
    hooks.textbox_open = [&game] { return game.map_mode.textbox_reveal > 0; };
    return hooks;
}

bool leader_between_tiles(const PartyMovement& party) {
    return party.heroes[0].x_go != 0 || party.heroes[0].y_go != 0;
}

// A held arrow key starts the leader's next step; otherwise a new use press
// activates the NPC in front of the leader.
void party_control(Game& game, const NpcHooks& hooks) {
    const Input& in = game.input;
    PartyMovement& party = game.movement;
    if (game.map_mode.textbox_reveal != 0 || game.program.fade_in_countdown != 0 ||
        game.gen.suspended(kSuspendPlayer) || leader_between_tiles(party))
        return;
    HeroStep& leader = party.heroes[0];
    int& direction = party.trail[0].direction;
    if (in.controls[kControlUp] > 0) {
        leader.y_go = kTileSize;
        direction = 0;
    } else if (in.controls[kControlDown] > 0) {
        leader.y_go = -kTileSize;
        direction = 2;
    } else if (in.controls[kControlLeft] > 0) {
        leader.x_go = kTileSize;
        direction = 3;
    } else if (in.controls[kControlRight] > 0) {
        leader.x_go = -kTileSize;
        direction = 1;
    } else if (in.controls[kControlUse] > 1) {
        activate_npc(game, kActivateByUseKey, -1, Riding{}, hooks);
    }
}

void move_party_step(Game& game, const NpcHooks& hooks) {
    set_map_data(game.video, game.map.tiles, game.map.pass, 0, 0);
    move_party(game, Riding{}, game.map_mode.walk_through_walls, PartyHooks{}, hooks);
}

void change_frame_delay(Game& game, int step) {
    game.program.frame_delay = clamp(game.program.frame_delay + step, kMinFrameDelay, kMaxFrameDelay);
    game.map_mode.view.displayed_value = format_int(game.program.frame_delay);
}

void show_name_message(Game& game, const std::string& text) {
    game.map.name = text;
    game.map_mode.view.name_timer = kNameMessageFrames;
}

// The three rows of the word editor.
enum EditorRow : int { kRowNumber = 0, kRowValue = 1, kRowBits = 2 };

int toggle_bit(int value, int bit) {
    int word = (value & 0xFFFF) ^ (1 << bit);
    return sign_extend16(word);
}

// The bit a key of the bits row toggles, or -1.
int bit_key(const Input& in) {
    if (pressed(in, kScan0)) return 0;
    for (int b = 1; b <= 9; ++b)
        if (pressed(in, kScan1 + b - 1)) return b;
    static constexpr int kHexKeys[6] = {kScanA, kScanB, kScanC, kScanD, kScanE, kScanF};
    for (int i = 0; i < 6; ++i)
        if (pressed(in, kHexKeys[i])) return 10 + i;
    return -1;
}

void draw_word_editor(Game& game, const std::string& caption, int number, int value, int row, int flash,
                      int page) {
    Video& video = game.video;
    std::span<const int32_t> ui = game.interface.colours;
    auto colour = [&](int r) {
        return interface_colour(ui, r == row ? kUiSelectedItem + flash : kUiMenuItem);
    };
    clear_page(video, page);
    print_outlined(video, ui, "DEBUG MODE", centre_text_x("DEBUG MODE", 160), 20, interface_colour(ui, kUiText), page);
    print_outlined(video, ui, caption + "(" + std::to_string(number) + ")", 40, 60, colour(kRowNumber), page);
    print_outlined(video, ui, "value =" + format_int(value), 40, 80, colour(kRowValue), page);
    std::string bits;
    for (int b = 0; b < 16; ++b) bits += ((value >> b) & 1) ? '1' : '0';
    print_outlined(video, ui, bits, 40, 100, colour(kRowBits), page);
    print_outlined(video, ui, "0123456789ABCDEF", 40, 110, interface_colour(ui, kUiMenuItem), page);
}

}  // namespace

void step_party(Game& game) { move_party_step(game, npc_hooks(game)); }

int edit_number(const Input& in, int value, int low, int high, int& clipboard) {
    long long v = value;
    if (pressed(in, kScanLeft)) v = v - 1 < low ? high : v - 1;
    if (pressed(in, kScanRight)) v = v + 1 > high ? low : v + 1;
    const int sign = v < 0 ? -1 : 1;
    for (int scan = kScan1; scan <= kScan0; ++scan) {
        if (!pressed(in, scan)) continue;
        int digit = scan == kScan0 ? 0 : scan - kScan1 + 1;
        long long magnitude = (v < 0 ? -v : v) * 10 + digit;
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
    if (v < low) v = low;
    if (v > high) v = high;
    return static_cast<int>(v);
}

void word_editor(Game& game, Clock& clock, std::span<int32_t> words, const std::string& caption) {
    if (words.empty()) return;
    Input& in = game.input;
    FrameTimer& timer = game.map_mode.timer;
    const int last = static_cast<int>(words.size()) - 1;
    int number = 0, row = kRowNumber, flash = 0, clipboard = 0;
    update_keys(in);
    for (;;) {
        set_frame_wait(timer, clock, game.program.frame_delay);
        update_keys(in);
        update_controls(game, clock);
        flash = 1 - flash;
        if (pressed(in, kScanEsc)) break;
        if (pressed(in, kScanUp)) row = larger(row - 1, kRowNumber);
        if (pressed(in, kScanDown)) row = smaller(row + 1, kRowBits);
        int32_t& word = words[static_cast<std::size_t>(number)];
        switch (row) {
            case kRowNumber: number = edit_number(in, number, 0, last, clipboard); break;
            case kRowValue: word = edit_number(in, word, -32768, 32767, clipboard); break;
            default: {
                int b = bit_key(in);
                if (b >= 0) word = toggle_bit(word, b);
                break;
            }
        }
        draw_word_editor(game, caption, number, words[static_cast<std::size_t>(number)], row, flash,
                         game.program.drawing_page);
        std::swap(game.program.drawing_page, game.program.visible_page);
        show_page(game.video, game.program.visible_page);
        frame_wait(timer, clock);
    }
    update_keys(in);
}

void map_debug_keys(Game& game, Clock& clock) {
    const Input& in = game.input;
    GeneralData& gen = game.gen;
    PartyMovement& party = game.movement;
    const bool textbox = game.map_mode.textbox_reveal != 0;

    if (pressed(in, kScanF1)) {
        if (held(in, kScanGrave)) {
            TrailEntry& leader = party.trail[0];
            leader.x = tile_of(leader.x) * kTileSize;
            leader.y = tile_of(leader.y) * kTileSize;
            party.heroes[0].x_go = 0;
            party.heroes[0].y_go = 0;
        } else if (!textbox) {
            show_map_screen(game, clock, party.trail[0].x, party.trail[0].y, game.map.tile_animation);
        }
    }
    if (pressed(in, kScanF4)) game.tags.display.on = !game.tags.display.on;
    if (pressed(in, kScanF5)) {
        if (gen[kGenCameraMode] != 0) {
            gen[kGenCameraMode] = 0;
            gen[kGenCameraArg1] = 0;
        } else {
            gen[kGenCameraArg1] = gen[kGenCameraArg1] + 5 > 15 ? 0 : gen[kGenCameraArg1] + 5;
        }
    }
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
    if (pressed(in, kScanF11)) game.map_mode.walk_through_walls = !game.map_mode.walk_through_walls;
    if (held(in, kScanCtrl)) {
        if (pressed(in, kScanKpMinus)) change_frame_delay(game, -1);
        if (pressed(in, kScanKpPlus)) change_frame_delay(game, 1);
    }
}

bool map_mode_frame(Game& game, Clock& clock) {
    MapMode& mode = game.map_mode;
    Program& program = game.program;
    Input& in = game.input;

    set_frame_wait(mode.timer, clock, program.frame_delay);
    update_keys(in);
    mode.flash = 1 - mode.flash;
    update_controls(game, clock);

    advance_play_clock(game.gen, game.interface.play_clock, clock);

    const NpcHooks hooks = npc_hooks(game);
    party_control(game, hooks);

    move_party_step(game, hooks);
    move_npcs(game, Riding{}, mode.rng, hooks);

    if (!game.gen.option(kOptNoDebugKeys)) map_debug_keys(game, clock);

    if (program.death == 1) {
        mode.textbox_reveal = 0;
        if (game.gen[kGenDeathScript] <= 0) fade_out(game.video, clock, 63, 0, 0);
    }

    draw_map_frame(game, program.drawing_page);
    if (program.death == 1 || program.quit_request > 0) return false;

    std::swap(program.drawing_page, program.visible_page);
    show_page(game.video, program.visible_page);
    if (program.fade_in_countdown == 1 && program.death != 1) {
        program.fade_in_countdown = 0;
        fade_music_volume(game.audio, clock, program.music_volume);
        fade_in(game.video, clock);
        clear_key_presses(in);
    } else if (program.fade_in_countdown >= 2) {
        --program.fade_in_countdown;
    }
    frame_wait(mode.timer, clock);
    return true;
}

void run_map_mode(Game& game, Clock& clock) {
    while (map_mode_frame(game, clock)) {
    }
}

}  // namespace vn
