/*
 * Turns the current map number and the entry flags into a map ready to play. The entry functions
 * set their flag and then call prepare_map, which loads the data, settles party and vehicle,
 * refills the picture pages and starts the entry script. The flags last for one entry, so they
 * have to be set before each call, and current_map must already name the map.
 */
#include "map/map_entry.hpp"

#include "map/encounters.hpp"
#include "map/map_game.hpp"
#include "map/map_data.hpp"
#include "map/map_draw.hpp"
#include "map/map_mode.hpp"
#include "map/npc.hpp"
#include "map/party_movement.hpp"
#include "map/vehicles.hpp"
#include "platform/audio.hpp"
#include "platform/graphics.hpp"

namespace vn {

namespace {

// A kept vehicle carries the party at its height and speed.
void restore_riding(PartyMovement& party, const VehicleState& vehicle) {
    // Only the trail entries where the visible heroes stand, 0, 5, 10 and so on, are raised; those
    // between keep their height.
    for (int k = 0; k < kVisibleHeroes; ++k)
        party.trail[static_cast<std::size_t>(k * 5)].height = vehicle_word(vehicle, kVehicleElevation);
    // A vehicle speed of 3 moves the leader at 10, and other values are used unchanged.
    const int speed = vehicle_word(vehicle, kVehicleSpeed);
    party.heroes[0].speed = speed == 3 ? 10 : speed;
}

// The map's entry script: after a battle the after-battle script with the
// battle's result, otherwise the autorun script with its argument.
void start_entry_script(MapGame& game) {
    const MapState& map = game.map;
    const MapEntry& entry = game.map_mode.entry;
    const MapHooks& hooks = game.hooks;
    if (!hooks.start_script) return;
    // After a battle the autorun script is not a fallback: without an after-battle script nothing
    // starts.
    if (entry.from_battle) {
        const int args[] = {entry.battle_result};
        if (map_word(map, kMapAfterBattleScript) >= 1)
            hooks.start_script("afterbattle", map_word(map, kMapAfterBattleScript), args);
    } else if (map_word(map, kMapAutorunScript) >= 1) {
        // The hook receives a view of this local array, so it has to take the values before it
        // returns.
        const int args[] = {map_word(map, kMapAutorunArgument)};
        hooks.start_script("map", map_word(map, kMapAutorunScript), args);
    }
}

}  // namespace

void prepare_map(MapGame& game) {
    const GameFiles& files = game.files;
    MapState& map = game.map;
    MapEntry& entry = game.map_mode.entry;
    const int n = entry.current_map;

    // The general data comes first, since the tileset, name time and later steps are read from it.
    load_map_general(files, n, map);
    load_map_name(files, n, map);
    load_tile_animation(files, map_word(map, kMapTileset), map);
    reset_tile_animation(game.map_mode.view.animation);
    load_tile_map(files, n, map);
    load_passability_map(files, n, map);
    open_foemap(files, n, map);
    load_doors(files, n, game.gen, map);
    if (!entry.from_battle) {
        game.map_mode.view.name_timer = map_word(map, kMapNameFrames);
        load_npc_locations(files, n, map);
        load_npc_definitions(files, n, map);
    }
    refresh_npc_visibility(map, game.tags);

    // A return from battle is not counted here, yet it is spared the dismount below as well: the
    // vehicle, heights and speed simply stay as they were.
    const bool keeps_vehicle = entry.same_map || entry.from_save;
    if (!entry.from_battle && !keeps_vehicle) force_dismount(game);
    PartyMovement& party = game.movement;
    if (!entry.from_battle && !entry.from_save) gather_trail(party);
    if (entry.from_save) {
        rebuild_trail(party);
        party.heroes[0].x_go = 0;
        party.heroes[0].y_go = 0;
        party.heroes[0].speed = kDefaultHeroSpeed;
    }
    // This follows the trail work and the default speed above, so that the vehicle's height and
    // speed are the ones that remain.
    if (keeps_vehicle && riding(game.vehicle)) restore_riding(party, game.vehicle);

    load_npc_walkabouts(game.video, game.party, map, files.prefix, game.interface.colours);
    widen_npc_speeds(map);
    load_map_page(game.video, game.gen, map, files.prefix);
    set_outside_tile(game.video, edge_mode(map) == kEdgeOutsideTile ? map_word(map, kMapOutsideTile) : -1);
    map.npcs.talking = -1;

    // The music word is the song number plus 1: 5 plays song 4, and 0 stops the music. While
    // ambient music is suspended, the current song is left alone.
    if (!game.gen.suspended(kSuspendAmbientMusic)) {
        if (map_word(map, kMapMusic) > 0)
            play_song(game.audio, files, map_word(map, kMapMusic) - 1);
        else
            stop_song(game.audio);
    }
    refresh_hero_tags(game.party, game.tags);
    refresh_item_tags(game.party, game.tags);
    // The script starts after the tags are refreshed but before the flags are cleared, because it
    // chooses its branch by from_battle.
    start_entry_script(game);

    entry.from_battle = false;
    entry.from_save = false;
    entry.same_map = false;
}

void return_from_battle(MapGame& game, int result) {
    game.map_mode.entry.from_battle = true;
    game.map_mode.entry.battle_result = result;
    prepare_map(game);
}

void enter_saved_map(MapGame& game) {
    game.map_mode.entry.from_save = true;
    prepare_map(game);
}

void teleport_to_map(MapGame& game) {
    prepare_map(game);
    reset_step_counter(game);
}

}  // namespace vn
