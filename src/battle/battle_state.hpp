#pragma once
// The battle's own state for the length of one battle: the twelve
// combatants (heroes 0-3 of party slots 0-3, enemies 4-11 of formation
// slots 0-7), the formation and its enemy records as the battle changes
// them, and the battle-wide counters, rewards and caption.
#include <array>
#include <bitset>
#include <cstdint>
#include <string>

#include "battle/battle_data.hpp"
#include "world/party.hpp"

namespace vn {

constexpr int kCombatants = 12;
constexpr int kHeroCombatants = 4;
constexpr int kFirstEnemy = 4;
constexpr int kBattleStats = 18;       // the twelve stats and statuses 12-17
constexpr int kTargetEntries = 13;     // 12 targets and an end that is always -1
constexpr int kFoundItemEntries = 17;
constexpr int kStatusFull = 1000;      // every status starts at 1000 / 1000
constexpr int kReadyFull = 1000;
constexpr int kMaxGoldWon = 1000000000;
constexpr int kMaxExperienceWon = 1000000;

// Statuses among the battle stats: active while current is below (poison,
// regeneration) or other than (stun, mute) the maximum.
enum BattleStatus : int { kStatusPoison = 12, kStatusRegeneration = 13, kStatusStun = 14, kStatusMute = 15 };

enum class Outcome : int { undecided = 0, victory = 1, defeat = 2 };

// A bit for each combatant.
using CombatantRow = std::bitset<kCombatants>;
using BattleStats = std::array<std::array<int32_t, kBattleStats>, 2>;  // [kCurrent/kMaximum][stat]
using TargetList = std::array<int, kTargetEntries>;

constexpr TargetList no_targets() {
    TargetList list{};
    list.fill(-1);
    return list;
}

struct Combatant {
    BattleStats stats{};
    std::array<int32_t, kCombatantFlagWords> flags{};
    std::string name;

    int ready_gauge = 0;  // 0-1000
    bool ready = false;
    int queued_attack = 0;  // attack + 1
    int delay = 0;          // frames until the queued attack starts
    TargetList targets = no_targets();
    int poison_accumulator = 0;
    int regeneration_accumulator = 0;
    int item_slot = -1;     // inventory slot of the item in use
    int last_attacker = -1;
    int dying = 0;          // frames left of dying or fleeing
    bool fleeing = false;
    bool visible = false;
    int damage_dealt = 0;
    int damage_received = 0;
    CombatantRow previous_targets;
    CombatantRow stored_targets;
    CombatantRow harmed_by;
    CombatantRow may_target_fallen;
    int level_mp_in_use = 0;  // spell level + 1 whose level MP a queued spell uses

    // Where it stands and what it looks like.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int palette_slot = 0;

    std::string damage_text;
    int damage_timer = 0;
    int damage_x = 0;
    int damage_y = 0;
    int damage_colour = 15;
};

struct FoundItem {
    int item = 0;  // item number
    int count = 0;
};

struct BattleRewards {
    int gold = 0;        // at most kMaxGoldWon
    int experience = 0;  // at most kMaxExperienceWon
    std::array<FoundItem, kFoundItemEntries> items{};
};

struct BattleCaption {
    std::string text;
    int frames = 0;
    int delay = 0;
};

struct BattleState {
    std::array<Combatant, kCombatants> combatants{};
    // The hero records of the heroes in party slots 0-3 (spell list names
    // and types) and the enemy records of formation slots 0-7, as the
    // battle changes them.
    std::array<HeroRecord, kHeroCombatants> heroes{};
    std::array<EnemyRecord, kFormationSlots> enemies{};
    Formation formation{};

    Outcome outcome = Outcome::undecided;
    int victory_step = 0;  // 0 fighting, 1-4 the victory messages, -1 finished, -2 leaving
    int current_attack = -1;
    int attacker = 0;
    bool script_built = false;
    int animation_wait = 0;
    int menu_hero = -1;
    int acting_enemy = -1;
    int attack_pointer = 0;
    int hero_pointer = 0;
    int enemy_pointer = kFirstEnemy;
    int run_counter = 0;
    int escape_counter = 0;
    BattleRewards rewards{};
    BattleCaption caption{};
    bool debug_overlay = false;
    bool blink = false;
    double second_stamp = 0;
    int cannot_run_timer = 0;
};

constexpr bool is_hero(int c) { return c >= 0 && c < kHeroCombatants; }
constexpr bool is_enemy(int c) { return c >= kFirstEnemy && c < kCombatants; }

// The combatant, or nothing for a number outside 0-11.
Combatant* combatant(BattleState& battle, int c);
const Combatant* combatant(const BattleState& battle, int c);

int hp(const BattleState& battle, int c);  // 0 outside 0-11
// Visible with HP above 0.
bool living(const BattleState& battle, int c);
// An enemy-only combatant flag, as its record in the formation slot has it;
// false for heroes and numbers outside 0-11.
bool enemy_flag(const BattleState& battle, int c, int flag);
// Heroes can be targeted by anyone; an enemy not by heroes with flag 61,
// not by other enemies with flag 60.
bool targetable(const BattleState& battle, int attacker, int c);
// Some hero holds HP above 0.
bool any_hero_standing(const BattleState& battle);
// HP below a fifth of its maximum (real division).
bool is_weak(const BattleState& battle, int c);

}  // namespace vn
