#include "game/map_loop.hpp"

#include "game/game.hpp"
#include "map/map_draw.hpp"
#include "map/map_mode.hpp"
#include "map/npc.hpp"
#include "platform/signals.hpp"
#include "script/interpreter.hpp"
#include "script/script_debug.hpp"
#include "world/frame.hpp"
#include "world/interface.hpp"
#include "world/tag_display.hpp"

namespace vn {

namespace {

// The interpreter's way to the error box and to the program's way out;
// the deferred map actions are filled in as doors, textboxes, battles and
// map changes arrive.
InterpreterHooks interpreter_hooks(Game& game, Clock& clock) {
    InterpreterHooks hooks;
    hooks.error = [&game, &clock](const std::string& message) { script_error(game, clock, message); };
    hooks.long_run = [] { leave_on_exit_signal(); };
    return hooks;
}

}  // namespace

bool map_mode_frame(Game& game, Clock& clock) {
    MapMode& mode = game.map_mode;

    begin_frame(game, clock, mode.timer, game.flow.frame_delay);
    mode.flash = 1 - mode.flash;
    interpret(game, clock, interpreter_hooks(game, clock));
    advance_play_clock(game.gen, game.interface.play_clock, clock);

    const NpcHooks hooks = npc_hooks(game);
    party_control(game, hooks);
    move_party_step(game, hooks);
    move_npcs(game, Riding{}, mode.rng, hooks);
    if (!game.gen.option(kOptNoDebugKeys)) map_debug_keys(game, clock);
    death_check(game, clock);
    if (game.tags.display.on) tag_display_step(game.input, game.tags);

    bind_map_layers(game);
    draw_map_frame(game, game.video.drawing_page);
    if (mode.script_debug != kScriptDebugOff)
        draw_script_debug(game.video, game.interface.colours, game.scripts, false, game.video.drawing_page);
    advance_map_view(game);
    if (game.flow.death == 1 || game.flow.quit_request > 0) return false;

    show_map_frame(game, clock);
    frame_wait(mode.timer, clock);
    return true;
}

void run_map_mode(Game& game, Clock& clock) {
    while (map_mode_frame(game, clock)) {
    }
}

}  // namespace vn
