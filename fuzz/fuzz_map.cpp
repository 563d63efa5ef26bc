// Every map lump of arbitrary bytes, with the vehicles and formation sets:
// the input is a map pack (map_pack.hpp). The map is loaded and then
// walked: party, NPCs, activation (boarding vehicles), the vehicle's
// steps and keys, doors with their doorlinks, encounters, camera.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "game/game.hpp"
#include "game/game_hooks.hpp"
#include "map_pack.hpp"
#include "map/doors.hpp"
#include "map/encounters.hpp"
#include "map/map_data.hpp"
#include "map/npc.hpp"
#include "map/party_movement.hpp"
#include "map/vehicles.hpp"
#include "platform/clock.hpp"
#include "world/party.hpp"
#include "platform/error_screen.hpp"

// Builds a game from the input bytes, loads map 5 and walks it for 60 frames, asserting nothing
// about the results. Words of the loaded map also set the starting state, so one input decides
// both the data and how it is exercised. The hooks let party and NPC movement reach doors,
// encounters, vehicles and the text box. Clock and random numbers do not depend on real time, the
// generator being seeded with the input's size.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& ws = mappack::fuzz_workspace("fuzz-map");
    mappack::write_map_pack(ws, data, size);

    mappack::PackGame owned = mappack::map_pack_game(ws);
    vn::Game& game = *owned.game;
    const int map = 5;
    game.map_mode.entry.current_map = map;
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
    // Stands in for a text box. The loading hook sets it and returns true in one expression, and
    // the frame loop has to clear it, since no real box is there to close.
    bool textbox = false;
    hooks.textbox_open = [&] { return textbox; };
    hooks.load_textbox = [&](int) { return textbox = true; };
    hooks.board_vehicle = [&](int vehicle, int instance) { vn::board_vehicle(game, vehicle, instance); };
    vn::VirtualClock clock;
    vn::PartyHooks party_hooks;
    party_hooks.check_doors = [&] { vn::check_doors(game, clock); };
    party_hooks.count_encounter_step = [&] { vn::count_encounter_step(game); };
    vn::connect_map_hooks(game, clock);
    // Odd formations return 1 and even ones 0, so the map's own data can reach both battle
    // results.
    game.hooks.run_battle = [](int formation) { return formation & 1; };

    vn::PartyMovement& party = game.movement;
    // The party starts 20 units from NPC 0 in y, the length of one step in the loop below. The
    // direction is a raw map word with no range check.
    party.trail[0] = {m.npcs.instances[0].x, m.npcs.instances[0].y + 20, m.general[17], 0};
    vn::gather_trail(party);
    party.forced_arrival = true;
    // Each hero gets half the speed of the one before, rounded down: a word of 20 gives 20, 10, 5
    // and 2.
    for (int k = 0; k < 4; ++k) party.heroes[static_cast<size_t>(k)].speed = m.general[18] >> k;
    game.gen[vn::kGenSuspend] = m.general[19];
    game.gen[vn::kGenOptions] = m.general[20];
    for (int w = 45; w <= 49; ++w) game.gen[w] = m.doorlinks[static_cast<size_t>(w)];
    // Slot 2 is skipped, so the party has a gap between its second and fourth slots.
    for (int slot : {0, 1, 3}) {
        game.party.party_heroes[static_cast<size_t>(slot)] = slot + 1;
        game.party.hero_stats[static_cast<size_t>(slot)][vn::kCurrent][vn::kStatHp] = 50;
        game.party.hero_stats[static_cast<size_t>(slot)][vn::kMaximum][vn::kStatHp] = 50;
    }
    // Map word 18 also picks a vehicle record to board NPC 0 as from the start.
    vn::board_vehicle(game, m.general[18] & 7, 0);
    vn::Rng rng(size);
    for (int frame = 0; frame < 60; ++frame) {
        vn::HeroStep& lead = party.heroes[0];
        // A new direction is drawn only once the last step is used up on both axes, so a step is
        // not replaced halfway.
        if (lead.x_go == 0 && lead.y_go == 0) {
            int d = vn::random_below(rng, 4);
            party.trail[0].direction = d;
            if (d == 0) lead.y_go = 20;
            if (d == 1) lead.x_go = -20;
            if (d == 2) lead.y_go = -20;
            if (d == 3) lead.x_go = 20;
        }
        game.input.controls[vn::kControlUse] = frame % 3 == 0 ? 2 : 0;
        game.input.controls[vn::kControlCancel] = frame % 11 == 0 ? 2 : 0;
        vn::vehicle_frame_step(game);
        vn::move_party(game, vn::riding_of(game.vehicle), frame % 7 == 6, party_hooks, hooks);
        vn::move_npcs(game, vn::riding_of(game.vehicle), rng, hooks);
        vn::check_random_encounter(game);
        if (frame % 13 == 0) vn::force_door(game, clock, frame % 3);
        if (frame % 17 == 0) vn::force_dismount(game);
        // Release follows activation, so an NPC engaged by this use is let go before the next
        // frame.
        if (frame % 5 == 0) {
            vn::activate_npc(game, vn::kActivateByUseKey, -1, vn::riding_of(game.vehicle), hooks);
            vn::release_talking_npc(m);
            textbox = false;
            vn::refresh_npc_visibility(m, game.tags);
        }
        vn::read_foemap(m, vn::tile_of(party.trail[0].x), vn::tile_of(party.trail[0].y));
    }
    return 0;
}
