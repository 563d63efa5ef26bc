#pragma once
// What map events hand to the parts of the game above map mode: the scripts
// they start, the textboxes and the main menu a vehicle opens, and the
// formation sets and battle of a random encounter. The game fills the
// hooks; an empty hook means that part does nothing.
#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace vn {

// The 20 slots of a formation set: formation number + 1 each, 0 empty.
using SetFormations = std::array<int32_t, 20>;

struct MapHooks {
    // Starts script `script` for the event named `trigger` ("map",
    // "afterbattle", "vehicle", "dismount", "rand-battle"); `args` become
    // its arguments 0, 1, ... when it starts.
    std::function<void(const char* trigger, int script, std::span<const int> args)> start_script;
    // Shows textbox `box` over the map.
    std::function<void(int box)> load_textbox;
    // Opens the main menu and returns when it closes.
    std::function<void()> open_main_menu;
    // The slots of formation set `set` (a battle record).
    std::function<SetFormations(int set)> formation_set;
    // Fights formation `formation`, setting the death flag when the party
    // falls; returns 1 for a victory, 0 for running away or a defeat.
    std::function<int(int formation)> run_battle;
};

}  // namespace vn
