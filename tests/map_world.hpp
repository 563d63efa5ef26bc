/*
 * Wraps one game in short calls that place tiles, heroes and NPCs, run a single movement update
 * and leave the result to be read. A test builds the world with a map size in tiles, sets walls,
 * definitions and positions, starts a step, then calls the frame methods repeatedly. Changes made
 * through the helpers act directly on the game's own state, since the fields are references into
 * it.
 */
#pragma once
// A small map world for movement tests: a fresh Game with an in-memory map,
// a party of four and NPCs, and the hooks recording what the movement
// steps hand on.
#include <memory>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "game_fixture.hpp"
#include "map/map_data.hpp"
#include "map/npc.hpp"
#include "map/party_movement.hpp"
#include "world/party.hpp"
#include "platform/random.hpp"
#include "world/tags.hpp"
#include "core/general_data.hpp"

namespace vntest {

struct MapWorld {
    // Stays declared first: members initialise in declaration order, and the references below bind
    // to its game.
    OwnGame own;
    vn::Game& game = own.game;
    vn::MapState& map = game.map;
    vn::PartyMovement& party = game.movement;
    vn::GeneralData& gen = game.gen;
    vn::Tags& tags = game.tags;
    vn::Riding riding;
    bool walk_through_walls = false;
    vn::PartyHooks hooks;
    vn::NpcHooks npc_hooks;
    // The fixed seed gives NPC movement the same random sequence on each run.
    vn::Rng rng{12345};
    std::vector<std::string> events;

    MapWorld(int w, int h, int edge = vn::kEdgeCrop) {
        game.files.prefix = "/nonexistent/game";
        map.tiles[0] = map.pass[0] = w;
        map.tiles[1] = map.pass[1] = h;
        map.general[vn::kMapEdgeMode] = edge;
        for (int s = 0; s < 4; ++s) {
            game.party.party_heroes[static_cast<std::size_t>(s)] = s + 1;
            set_hp(s, 100, 100);
        }
        // The lambda captures this, so a copied world would still record into the original's
        // events.
        npc_hooks.load_textbox = [this](int box) {
            events.push_back("textbox " + std::to_string(box));
            return true;
        };
    }

    void set_hp(int slot, int hp, int max_hp) {
        vn::StatTable& st = game.party.hero_stats[static_cast<std::size_t>(slot)];
        st[vn::kCurrent][vn::kStatHp] = hp;
        st[vn::kMaximum][vn::kStatHp] = max_hp;
    }
    int hp(int slot) const { return game.party.hero_stats[static_cast<std::size_t>(slot)][vn::kCurrent][vn::kStatHp]; }

    // The leader at a tile, the caterpillar gathered on it.
    void place(int tx, int ty, int direction) {
        party.trail[0] = {tx * 20, ty * 20, direction, 0};
        vn::gather_trail(party);
    }
    // Starts a step of hero k in a direction, as the arrow keys do.
    void step(int direction, int k = 0) {
        vn::HeroStep& h = party.heroes[static_cast<std::size_t>(k)];
        // Hero k reads the trail five entries apart, so hero 2 turns through entry 10.
        party.trail[static_cast<std::size_t>(k * 5)].direction = direction;
        if (direction == 0) h.y_go = 20;
        if (direction == 1) h.x_go = -20;
        if (direction == 2) h.y_go = -20;
        if (direction == 3) h.x_go = 20;
    }
    void frame() { vn::move_party(game, riding, walk_through_walls, hooks, npc_hooks); }
    void npc_frame() { vn::move_npcs(game, riding, rng, npc_hooks); }
    int activate(int mode = vn::kActivateByUseKey, int instance = -1) {
        return vn::activate_npc(game, mode, instance, riding, npc_hooks);
    }

    void def(int d, int word, int value) {
        // Definitions lie end to end in one flat array; a word at or past kNpcDefinitionWords
        // would land in the next one.
        map.npc_definitions[static_cast<std::size_t>(d * vn::kNpcDefinitionWords + word)] = value;
    }
    vn::NpcInstance& npc(int i) { return map.npcs.instances[static_cast<std::size_t>(i)]; }
    vn::NpcInstance& put_npc(int i, int tx, int ty, int definition, int direction = 2) {
        vn::NpcInstance& n = npc(i);
        // Clears leftovers of an earlier NPC. put_npc(0, 3, 4, 2) then gives x 60, y 80 and id 3.
        n = vn::NpcInstance{};
        n.x = tx * 20;
        n.y = ty * 20;
        n.id = definition + 1;
        n.direction = direction;
        return n;
    }
    void pass_at(int x, int y, int bits) { vn::write_layer_tile(map.pass, x, y, bits); }
    const vn::TrailEntry& leader() const { return party.trail[0]; }
};

}  // namespace vntest
