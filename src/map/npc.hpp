#pragma once
// NPCs on the map: visibility by their appearance tags, the per-frame NPC
// step with every movement type, collisions, and activation by the use key,
// by touch or by being stepped on.
#include <functional>

#include "map/map_data.hpp"
#include "map/party_movement.hpp"
#include "platform/random.hpp"
#include "world/tags.hpp"
#include "core/general_data.hpp"

namespace vn {

struct MapGame;

// What an activation hands to parts of the game that are not part of this
// module. An empty hook means that part does nothing.
struct NpcHooks {
    // Whether a textbox is open (touch activation waits for it to close).
    std::function<bool()> textbox_open;
    // Run the NPC's script with the trigger "NPC" and, if it started,
    // arguments 0 = argument and 1 = the NPC reference -(instance + 1).
    std::function<void(int script, int argument, int npc_reference)> run_npc_script;
    // Board vehicle `vehicle` (record number) carried by NPC `instance`.
    std::function<void(int vehicle, int instance)> board_vehicle;
    // Open a textbox; true when a box is shown (one that turns into a script
    // shows none). The NPC stays the talking NPC until the box closes.
    // Without this hook an NPC's textbox is not shown and nobody is talking.
    std::function<bool(int textbox)> load_textbox;
};

enum ActivationMode : int { kActivateByUseKey = 0, kActivateByPosition = 1, kActivateByScript = 2 };

// Whether NPC `npc` is in the way of a walker at (x, y) with the given
// pixels to go: it is heading for the same tile, or its step has not
// started yet (just pushed, or set by a script) and it still stands on the
// walker's destination, where it stays if that step is blocked.
bool npc_in_the_way(const MapState& map, const NpcInstance& npc, int x, int y, int x_go, int y_go);

// Hides instances whose appearance tags fail or whose one-time tag is on,
// and shows hidden ones whose tags pass again.
void refresh_npc_visibility(MapState& map, const Tags& tags);

// The turn of movement types 2..5 at a wall or another walker.
void turn_at_wall(MapState& map, int instance, Rng& rng);

// The per-frame NPC step on the current map (game.map), with the leader
// of game.movement.
void move_npcs(MapGame& game, const Riding& riding, Rng& rng, const NpcHooks& hooks);

// Runs an activation: mode 0 finds the NPC in front of the leader (pulling
// back one that is stepping away from that tile), mode 1 with an instance
// or mode 2 use the instance given (mode 1 without one searches the
// activation point in game.map.npcs). Then, in this order: the item it
// gives, its turn to the leader, its one-time tag, its script, its
// vehicle, its textbox, the hero and item tags, and (without a textbox)
// the NPCs' visibility. Returns the instance activated, or -1.
int activate_npc(MapGame& game, int mode, int instance, const Riding& riding, const NpcHooks& hooks);

// The talking NPC's textbox closed: an NPC whose facing word is 1 turns
// back to its remembered direction; then there is no talking NPC.
void release_talking_npc(MapState& map);

}  // namespace vn
