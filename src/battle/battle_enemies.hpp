#pragma once
// Enemies coming and going: loading an enemy into its formation slot,
// spawning new ones into free slots, dying or fleeing, the leader rule and
// which enemies count as defeated.
#include "battle/battle_state.hpp"
#include "world/world.hpp"

namespace vn {

constexpr int kEnemyPaletteSlot = 44;  // + formation slot
constexpr int kBattlePicturePage = 3;

// Page 3 row at which the picture of formation slot `slot` is kept.
constexpr int enemy_picture_row(int slot) { return 10 * (slot + kFirstEnemy) + 24; }

// Loads the enemy that formation slot `slot` (0-7) names: its record, its
// place, palette and picture, its stats, flags and name. Statuses and the
// other per-combatant fields keep their values. A slot outside 0-7 is
// ignored.
void load_enemy(World& world, BattleState& battle, int slot);

// Places `count` enemies `enemy_plus_1` - 1 in the lowest free formation
// slots, fewer when the slots run out; returns how many were placed.
int spawn(World& world, BattleState& battle, int enemy_plus_1, int count);

// A combatant at HP 0 begins to die: its dying counter is half its width;
// an enemy with flag 59 flees instead, for the frames it needs to run off
// the left edge at 10 pixels a frame.
void start_dying(BattleState& battle, int c);

// With no enemy of flag 56 (a leader) above HP 0, every enemy of flag 58
// still standing falls.
void check_leaders(BattleState& battle);

// An enemy counts as defeated at HP 0, or standing with flag 61 (it need
// not be defeated); an empty formation slot therefore counts.
bool counts_as_defeated(const BattleState& battle, int c);

}  // namespace vn
