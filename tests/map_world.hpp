#pragma once
// A small map world for movement tests: an in-memory map with a party and
// NPCs, and the hooks recording what the movement steps hand on.
#include <bitset>
#include <memory>
#include <string>
#include <vector>

#include "map/map_data.hpp"
#include "map/npc.hpp"
#include "map/party_movement.hpp"
#include "platform/random.hpp"
#include "startup/general_data.hpp"

namespace vntest {

// Tags with the tag-condition rule of the game (0 default, 1 never, -1
// always, n on, -n off).
struct TestTags {
    std::bitset<2048> bits;
    vn::TagAccess access() {
        vn::TagAccess a;
        a.check = [this](int c, bool d) {
            if (c == 0) return d;
            if (c == 1) return false;
            if (c == -1) return true;
            int t = c < 0 ? -c : c;
            bool on = t < 2048 && bits[static_cast<std::size_t>(t)];
            return c > 0 ? on : !on;
        };
        a.read = [this](int t) { return t >= 0 && t < 2048 && bits[static_cast<std::size_t>(t)]; };
        a.set = [this](int t, bool on) {
            if (t >= 0 && t < 2048) bits[static_cast<std::size_t>(t)] = on;
        };
        return a;
    }
};

struct World {
    std::unique_ptr<vn::MapState> owner = std::make_unique<vn::MapState>();
    vn::MapState& map = *owner;
    vn::PartyMovement party;
    vn::GeneralData gen;
    vn::PartyHp hp;
    vn::Riding riding;
    bool walk_through_walls = false;
    vn::PartyHooks hooks;
    vn::NpcHooks npc_hooks;
    TestTags tags;
    vn::Rng rng{12345};
    std::vector<std::string> events;

    World(int w, int h, int edge = vn::kEdgeCrop) {
        map.tiles[0] = map.pass[0] = w;
        map.tiles[1] = map.pass[1] = h;
        map.general[vn::kMapEdgeMode] = edge;
        hp.hero = {1, 2, 3, 4};
        hp.hp = {100, 100, 100, 100};
        hp.max_hp = {100, 100, 100, 100};
        npc_hooks.tags = tags.access();
        npc_hooks.load_textbox = [this](int box) { events.push_back("textbox " + std::to_string(box)); };
        npc_hooks.textbox_open = [] { return false; };
    }

    // The leader at a tile, the caterpillar gathered on it.
    void place(int tx, int ty, int direction) {
        party.trail[0] = {tx * 20, ty * 20, direction, 0};
        vn::gather_trail(party);
    }
    // Starts a step of hero k in a direction, as the arrow keys do.
    void step(int direction, int k = 0) {
        vn::HeroStep& h = party.heroes[static_cast<std::size_t>(k)];
        party.trail[static_cast<std::size_t>(k * 5)].direction = direction;
        if (direction == 0) h.y_go = 20;
        if (direction == 1) h.x_go = -20;
        if (direction == 2) h.y_go = -20;
        if (direction == 3) h.x_go = 20;
    }
    bool frame() { return vn::move_party(party, map, gen, hp, riding, walk_through_walls, hooks, npc_hooks); }
    void npc_frame() { vn::move_npcs(map, party, gen, riding, rng, npc_hooks); }

    void def(int d, int word, int value) {
        map.npc_definitions[static_cast<std::size_t>(d * vn::kNpcDefinitionWords + word)] = value;
    }
    vn::NpcInstance& npc(int i) { return map.npcs.instances[static_cast<std::size_t>(i)]; }
    vn::NpcInstance& put_npc(int i, int tx, int ty, int definition, int direction = 2) {
        vn::NpcInstance& n = npc(i);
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
