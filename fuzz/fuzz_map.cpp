// Every map lump of arbitrary bytes: the input starts with ten 16-bit
// lengths (0xFFFF leaves that lump out) for "t", "p", "e", "l", "n", "d",
// ".map", ".mn", ".dox" and ".tap", followed by their bytes in that order.
// The map is loaded and then walked: party, NPCs, activation, camera.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "game/game.hpp"
#include "map_pack.hpp"
#include "map/map_data.hpp"
#include "map/npc.hpp"
#include "map/party_movement.hpp"
#include "world/party.hpp"
#include "platform/error_screen.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& ws = mappack::fuzz_workspace("fuzz-map");
    mappack::write_map_pack(ws, data, size);

    mappack::PackGame owned = mappack::map_pack_game(ws);
    vn::Game& game = *owned.game;
    const int map = 5;
    vn::MapState& m = game.map;
    vn::load_map_general(game.files, map, m);
    vn::load_map_name(game.files, map, m);
    vn::load_tile_animation(game.files, m.general[vn::kMapTileset], m);
    vn::load_tile_map(game.files, map, m);
    vn::load_passability_map(game.files, map, m);
    vn::open_foemap(game.files, map, m);
    vn::load_doors(game.files, map, game.gen, m);
    vn::load_npc_locations(game.files, map, m);
    vn::load_npc_definitions(game.files, map, m);
    vn::load_doorlinks(game.files, map, m);

    vn::NpcHooks hooks;
    bool textbox = false;
    hooks.textbox_open = [&] { return textbox; };
    hooks.load_textbox = [&](int) { return textbox = true; };

    vn::PartyMovement& party = game.movement;
    party.trail[0] = {m.npcs.instances[0].x, m.npcs.instances[0].y + 20, m.general[17], 0};
    vn::gather_trail(party);
    party.forced_arrival = true;
    for (int k = 0; k < 4; ++k) party.heroes[static_cast<size_t>(k)].speed = m.general[18] >> k;
    game.gen[vn::kGenSuspend] = m.general[19];
    game.gen[vn::kGenOptions] = m.general[20];
    for (int w = 45; w <= 49; ++w) game.gen[w] = m.doorlinks[static_cast<size_t>(w)];
    for (int slot : {0, 1, 3}) {
        game.party.party_heroes[static_cast<size_t>(slot)] = slot + 1;
        game.party.hero_stats[static_cast<size_t>(slot)][vn::kCurrent][vn::kStatHp] = 50;
        game.party.hero_stats[static_cast<size_t>(slot)][vn::kMaximum][vn::kStatHp] = 50;
    }
    vn::Rng rng(size);
    for (int frame = 0; frame < 60; ++frame) {
        vn::HeroStep& lead = party.heroes[0];
        if (lead.x_go == 0 && lead.y_go == 0) {
            int d = vn::random_below(rng, 4);
            party.trail[0].direction = d;
            if (d == 0) lead.y_go = 20;
            if (d == 1) lead.x_go = -20;
            if (d == 2) lead.y_go = -20;
            if (d == 3) lead.x_go = 20;
        }
        vn::move_party(game, vn::Riding{}, frame % 7 == 6, vn::PartyHooks{}, hooks);
        vn::move_npcs(game, vn::Riding{}, rng, hooks);
        if (frame % 5 == 0) {
            vn::activate_npc(game, vn::kActivateByUseKey, -1, vn::Riding{}, hooks);
            vn::release_talking_npc(m);
            textbox = false;
            vn::refresh_npc_visibility(m, game.tags);
        }
        vn::read_foemap(m, vn::tile_of(party.trail[0].x), vn::tile_of(party.trail[0].y));
    }
    return 0;
}
