/*
 * Fills the map's hooks with functions that reach the battle records, the textboxes and the script
 * starter.
 */
#include "game/game_hooks.hpp"

#include "battle/battle_data.hpp"
#include "game/game.hpp"
#include "game/map_loop.hpp"
#include "script/script_triggers.hpp"
#include "script/textbox.hpp"

namespace vn {

void connect_map_hooks(Game& game, Clock& clock) {
    // The lambdas refer to game and clock, so neither may move or go while the hooks are in use.
    MapHooks& hooks = game.hooks;
    hooks.formation_set = [&game](int set) { return load_formation_set(game.files, set).formations; };
    hooks.load_textbox = [&game, &clock](int box) { load_textbox(game, box, textbox_hooks(game, clock)); };
    hooks.start_script = [&game, &clock](const char* trigger, int script, std::span<const int> args) {
        start_triggered_script(game, script_error_box(game, clock), script, trigger, args);
    };
}

}  // namespace vn
