/*
 * Plays one game after another: set-up, the start choice, a new game, map mode, then a reset,
 * until the title screen is quit or the general data options end the loop. Everything is kept in
 * the one Game object, and the passes depend on each other: set-up reads general data that was
 * loaded before the loop or read again by the reset at the end of the previous pass.
 */
#include "game/map_loop.hpp"
#include "game/game_run.hpp"

#include "game/game.hpp"
#include "map/encounters.hpp"
#include "map/map_entry.hpp"
#include "map/map_mode.hpp"
#include "map/party_movement.hpp"
#include "world/party.hpp"
#include "platform/audio.hpp"
#include "platform/graphics.hpp"
#include "platform/video.hpp"
#include "game/game_data.hpp"
#include "core/general_data.hpp"
#include "game/title_screen.hpp"
#include "script/script_memory.hpp"
#include "script/script_triggers.hpp"

namespace vn {

namespace {

// Inclusive: the loop in the reset clears words 0 to 126, which is 127 words, and does not touch
// later ones.
constexpr int kLastClearedTagWord = 126;

// The party emptied; the hero and item tag tables (game data) stay.
void clear_party(Party& party) {
    // The tables are taken out first because the assignment below replaces the whole party.
    Party fresh;
    fresh.hero_tags = std::move(party.hero_tags);
    fresh.item_tags = party.item_tags;
    party = std::move(fresh);
}

// The start chosen before a game: false when the title screen was quit.
bool choose_start(Game& game, Clock& clock) {
    const GeneralData& gen = game.gen;
    if (!gen.option(kOptSkipTitle)) return title_screen(game, clock) == TitleChoice::kStart;
    if (!gen.option(kOptSkipLoadMenu)) {
        // The music word is one more than the song number: 1 plays song 0, and 0 plays nothing.
        if (gen[kGenTitleMusic] >= 1) play_song(game.audio, game.files, gen[kGenTitleMusic] - 1);
        fade_music_volume(game.audio, clock, game.flow.music_volume);
        clear_page(game.video, kTilesetPage);
    }
    return true;
}

}  // namespace

void new_game_setup(Game& game) {
    clear_inventory(game.party);
    game.party.gold = game.gen[kGenStartGold];
    for (HeroStep& hero : game.movement.heroes) hero.speed = kDefaultHeroSpeed;
    // The start words count tiles, so they are scaled by the tile size; filling the whole trail
    // puts the followers on the leader's tile.
    for (TrailEntry& e : game.movement.trail) {
        e.x = game.gen[kGenStartX] * kTileSize;
        e.y = game.gen[kGenStartY] * kTileSize;
        e.direction = 2;
    }
}

void reset_game_state(Game& game) {
    const std::string& prefix = game.files.prefix;
    game.map_mode.entry.current_map = 0;
    TrailEntry& leader = game.movement.trail[0];
    leader.x = 0;
    leader.y = 0;
    leader.direction = 0;
    game.movement.camera = Camera{};
    game.encounters.step_counter = 0;
    game.vehicle = VehicleState{};
    game.map_mode.view.displayed_value.clear();
    game.textbox = TextboxState{};
    load_general_data(prefix, game.gen, "General data is missing from " + prefix);
    game.map.npcs.instances.fill(NpcInstance{});
    for (int w = 0; w <= kLastClearedTagWord; ++w) game.tags.bits[static_cast<std::size_t>(w)] = 0;
    clear_party(game.party);
    game.tags.globals.fill(0);
    clear_script_table(game.scripts);
    load_master_palette(prefix, game.video.master);
}

void start_new_game(Game& game, Clock& clock) {
    clear_page(game.video, 0);
    clear_page(game.video, 1);
    add_hero(game.party, game.files.prefix, 1, 0);
    start_triggered_script(game, script_error_box(game, clock), game.gen[kGenNewGameScript], "newgame");

    prepare_map(game);
    load_tag_tables(game.party, game.files.prefix, game.gen);
    refresh_hero_tags(game.party, game.tags);
    refresh_item_tags(game.party, game.tags);
    game.flow.fade_in_countdown = 1;
    game.movement.forced_arrival = true;
    step_party(game, clock);
}

void run_title_loop(Game& game, Clock& clock) {
    GameFlow& flow = game.flow;
    for (;;) {
        new_game_setup(game);
        flow.death = 0;
        flow.quit_request = 0;
        reset_step_counter(game);
        game.map_mode.entry.current_map = game.gen[kGenStartMap];
        copy_battle_data(game.files);
        release_script_memory(game.scripts);

        if (!choose_start(game, clock)) return;
        fade_music_volume(game.audio, clock, 0);
        stop_song(game.audio);
        fade_out(game.video, clock, 0, 0, 0);

        start_new_game(game, clock);
        run_map_mode(game, clock);

        reset_game_state(game);
        // The reset has read the general data again, so the options tested are the file's, not
        // ones changed during play, and it leaves quit_request alone. With the title skipped but
        // not the load menu, a request of 1 starts another game and 2 returns.
        if (game.gen.option(kOptSkipTitle) && (game.gen.option(kOptSkipLoadMenu) || flow.quit_request == 2))
            return;
    }
}

}  // namespace vn
