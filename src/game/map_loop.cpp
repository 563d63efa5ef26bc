#include "game/map_loop.hpp"

#include "game/game.hpp"
#include "map/doors.hpp"
#include "map/encounters.hpp"
#include "map/map_draw.hpp"
#include "map/map_mode.hpp"
#include "map/npc.hpp"
#include "map/vehicles.hpp"
#include "platform/signals.hpp"
#include "script/interpreter.hpp"
#include "script/script_debug.hpp"
#include "script/script_triggers.hpp"
#include "script/textbox.hpp"
#include "script/textbox_draw.hpp"
#include "world/frame.hpp"
#include "world/interface.hpp"
#include "world/tag_display.hpp"

namespace vn {

namespace {

// The interpreter's way to the error box and to the program's way out;
// the deferred map actions are filled in as the commands that ask for
// them arrive.
InterpreterHooks interpreter_hooks(Game& game, Clock& clock) {
    InterpreterHooks hooks;
    hooks.error = script_error_box(game, clock);
    hooks.long_run = [] { leave_on_exit_signal(); };
    return hooks;
}

// What NPC activation reaches above the map: whether a textbox is open,
// the NPC's script, its box, and the vehicle it carries.
NpcHooks npc_hooks(Game& game, Clock& clock, const TextboxHooks& textbox) {
    NpcHooks hooks;
    hooks.run_npc_script = [&game, &clock](int script, int argument, int npc_reference) {
        const int32_t args[] = {argument, npc_reference};
        start_triggered_script(game, script_error_box(game, clock), script, "NPC", args);
    };
    hooks.textbox_open = [&game] { return textbox_open(game.textbox); };
    hooks.load_textbox = [&game, &textbox](int box) { return load_textbox(game, box, textbox); };
    hooks.board_vehicle = [&game](int vehicle, int instance) { board_vehicle(game, vehicle, instance); };
    return hooks;
}

// The map's on-key script, tested just before the interpreter runs so
// that it runs in the same frame.
void on_key_step(Game& game, Clock& clock) {
    const int script = map_word(game.map, kMapOnKeyScript);
    if (script >= 1 && on_key_due(game))
        start_triggered_script(game, script_error_box(game, clock), script, "on-key");
}

// The party's death: no textbox; a death script that starts cancels the
// death and map mode goes on, without one the screen fades to red.
void death_step(Game& game, Clock& clock) {
    if (game.flow.death != 1) return;
    game.textbox.reveal = 0;
    death_check(game, clock);
    if (start_triggered_script(game, script_error_box(game, clock), game.gen[kGenDeathScript], "death") == kStarted) {
        game.flow.death = 0;
        game.flow.fade_in_countdown = 2;
    }
}

}  // namespace

bool map_mode_frame(Game& game, Clock& clock) {
    MapMode& mode = game.map_mode;

    begin_frame(game, clock, mode.timer, game.flow.frame_delay);
    mode.flash = 1 - mode.flash;
    on_key_step(game, clock);
    interpret(game, clock, interpreter_hooks(game, clock));
    advance_play_clock(game.gen, game.interface.play_clock, clock);

    const TextboxHooks box_hooks = textbox_hooks(game, clock);
    const NpcHooks hooks = npc_hooks(game, clock, box_hooks);
    party_control(game, hooks);
    advance_textbox(game, clock, box_hooks);
    vehicle_frame_step(game);
    choose(game.textbox, game.input);
    move_party_step(game, clock, hooks);
    move_npcs(game, riding_of(game.vehicle), game.rng, hooks);
    if (!game.gen.option(kOptNoDebugKeys)) map_debug_keys(game, clock, textbox_open(game.textbox));
    check_random_encounter(game);  // after a pending load, before the death check
    death_step(game, clock);
    if (game.tags.display.on) tag_display_step(game.input, game.tags);

    bind_map_layers(game);
    draw_map_mode_frame(game, game.video.drawing_page);
    advance_map_view(game);
    advance_textbox_reveal(game.textbox);
    if (game.flow.death == 1 || game.flow.quit_request > 0) return false;

    show_map_frame(game, clock);
    frame_wait(mode.timer, clock);
    return true;
}

void run_map_mode(Game& game, Clock& clock) {
    while (map_mode_frame(game, clock)) {
    }
}

void step_party(Game& game, Clock& clock) {
    const TextboxHooks box_hooks = textbox_hooks(game, clock);
    move_party_step(game, clock, npc_hooks(game, clock, box_hooks));
}

TextboxHooks textbox_hooks(Game& game, Clock& clock) {
    TextboxHooks hooks;
    hooks.use_door = [&game, &clock](int door) { force_door(game, clock, door); };
    hooks.start_script = [&game, &clock](int script, std::string_view trigger) {
        start_triggered_script(game, script_error_box(game, clock), script, trigger);
    };
    return hooks;
}

void draw_map_mode_frame(const Game& game, int page) {
    draw_map_scene(game, page);
    draw_textbox(game.textbox, game.video, game.interface.colours, page);
    draw_map_overlays(game, page);
    if (game.map_mode.script_debug != kScriptDebugOff)
        draw_script_debug(game.video, game.interface.colours, game.scripts, false, page);
}

}  // namespace vn
