#include "map/map_entry.hpp"

#include "map/map_game.hpp"
#include "map/map_data.hpp"
#include "map/map_draw.hpp"
#include "map/map_mode.hpp"
#include "map/npc.hpp"
#include "map/party_movement.hpp"
#include "platform/audio.hpp"
#include "platform/graphics.hpp"

namespace vn {

void prepare_map(MapGame& game) {
    const GameFiles& files = game.files;
    MapState& map = game.map;
    MapEntry& entry = game.map_mode.entry;
    const int n = entry.current_map;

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

    PartyMovement& party = game.movement;
    if (!entry.from_battle && !entry.from_save) gather_trail(party);
    if (entry.from_save) {
        rebuild_trail(party);
        party.heroes[0].x_go = 0;
        party.heroes[0].y_go = 0;
        party.heroes[0].speed = kDefaultHeroSpeed;
    }

    load_npc_walkabouts(game.video, game.party, map, files.prefix, game.interface.colours);
    widen_npc_speeds(map);
    load_map_page(game.video, game.gen, map, files.prefix);
    set_outside_tile(game.video, edge_mode(map) == kEdgeOutsideTile ? map_word(map, kMapOutsideTile) : -1);
    map.npcs.talking = -1;

    if (!game.gen.suspended(kSuspendAmbientMusic)) {
        if (map_word(map, kMapMusic) > 0)
            play_song(game.audio, files, map_word(map, kMapMusic) - 1);
        else
            stop_song(game.audio);
    }
    refresh_hero_tags(game.party, game.tags);
    refresh_item_tags(game.party, game.tags);

    entry.from_battle = false;
    entry.from_save = false;
}

}  // namespace vn
