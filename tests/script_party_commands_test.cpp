// The party commands of scripts: heroes in their party slots, statistics,
// pictures, equipment and spells, seen through globals and the party
// afterwards.
#include <gtest/gtest.h>

#include <map>

#include "platform/records.hpp"
#include "script_commands_fixture.hpp"
#include "world/party.hpp"

using namespace vn;
using vntest::check_commands;
using vntest::CommandCase;

namespace {

// Party slots and the hero definition + 1 each holds.
using Slots = std::map<int, int>;

std::function<void(Game&)> party_of(Slots slots) {
    return [slots](Game& g) {
        for (const auto& [slot, hero] : slots) g.party.party_heroes[static_cast<std::size_t>(slot)] = hero;
    };
}

Slots slots_up_to(int last) {
    Slots s;
    for (int slot = 0; slot <= last; ++slot) s[slot] = slot + 1;
    return s;
}

struct PartyCase {
    CommandCase c;
    Slots after;  // every slot of the party afterwards; the others are empty
};

void check_party(const std::vector<PartyCase>& cases) {
    for (const PartyCase& p : cases)
        check_commands({p.c}, [&](const CommandCase& c, vntest::ScriptWorld& w) {
            for (int slot = 0; slot < limits::kPartySlots; ++slot) {
                const auto it = p.after.find(slot);
                EXPECT_EQ(w.game.party.party_heroes[static_cast<std::size_t>(slot)], it == p.after.end() ? 0 : it->second)
                    << c.rule << ": slot " << slot;
            }
        });
}

}  // namespace

TEST(ScriptPartyCommands, ReadingThePartyInItsSlots) {
    check_commands({
        {"19 with slot 0 empty yields the definition in slot 1", "(set (global 1) (leader))", {{1, 6}},
         party_of({{1, 7}, {2, 3}})},
        {"19 with an empty active party yields 0", "(do (set (global 1) 9) (set (global 1) (leader)))", {{1, 0}},
         party_of({{5, 7}})},
        {"70 counts the empty active slots", "(set (global 1) (room-in-active-party))", {{1, 2}},
         party_of({{0, 1}, {3, 2}, {9, 4}})},
        {"90 yields the first slot holding a hero", "(set (global 1) (find-hero 3))", {{1, 2}},
         party_of({{2, 4}, {20, 4}})},
        {"90 yields -1 when no slot holds it",
         "(do (set (global 1) (find-hero 5)) (set (global 2) (find-hero -1)))", {{1, -1}, {2, -1}},
         party_of({{2, 4}})},
        {"133 yields the definition in a slot", "(set (global 1) (hero-by-slot 40))", {{1, 8}}, party_of({{40, 9}})},
        {"133 yields -1 for an empty slot and a slot out of range",
         "(do (set (global 1) (hero-by-slot 3)) (set (global 2) (hero-by-slot 41)) (set (global 3) (hero-by-slot -1)))",
         {{1, -1}, {2, -1}, {3, -1}}, party_of({{0, 1}})},
        {"134 counts only occupied active slots",
         "(do (set (global 1) (hero-by-rank 0)) (set (global 2) (hero-by-rank 1)) (set (global 3) (hero-by-rank 2)))",
         {{1, 4}, {2, 6}, {3, -1}}, party_of({{1, 5}, {3, 7}, {4, 9}})},
        {"31 yields the rank among the occupied active slots",
         "(do (set (global 1) (rank-in-caterpillar 6)) (set (global 2) (rank-in-caterpillar 8)))",
         {{1, 1}, {2, -1}}, party_of({{1, 5}, {3, 7}, {4, 9}})},
    });
}

TEST(ScriptPartyCommands, ChangingThePartysSlots) {
    check_party({
        {{"66 fills the lowest empty slot", "(add-hero 4)", {}, party_of({{0, 1}, {2, 3}})}, {{0, 1}, {1, 5}, {2, 3}}},
        {{"66 joins slot 37 at the latest", "(add-hero 4)", {}, party_of(slots_up_to(36))},
         [] {
             Slots s = slots_up_to(36);
             s[37] = 5;
             return s;
         }()},
        {{"66 with slots 0-37 occupied changes nothing", "(add-hero 4)", {}, party_of(slots_up_to(37))},
         slots_up_to(37)},
        {{"66 with a definition below 0 does nothing", "(add-hero -1)", {}, party_of({{0, 1}})}, {{0, 1}}},
        {{"67 on the party's only hero does nothing", "(delete-hero 2)", {}, party_of({{0, 3}})}, {{0, 3}}},
        {{"67 empties the first slot holding the hero", "(delete-hero 2)", {}, party_of({{0, 1}, {1, 3}, {6, 3}})},
         {{0, 1}, {6, 3}}},
        {{"67 refills an emptied active party from the first occupied slot", "(delete-hero 2)", {},
          party_of({{1, 3}, {5, 8}, {9, 4}})},
         {{0, 8}, {9, 4}}},
        {{"67 limits the definition to 59", "(delete-hero 70)", {}, party_of({{0, 1}, {1, 60}})}, {{0, 1}}},
        {{"68 moves the hero into the last empty reserve slot", "(swap-out-hero 1)", {},
          party_of({{0, 1}, {1, 2}, {40, 5}})},
         {{0, 1}, {39, 2}, {40, 5}}},
        {{"68 refills an emptied active party", "(swap-out-hero 1)", {}, party_of({{1, 2}})}, {{0, 2}}},
        {{"69 moves the last slot holding the hero into the first empty active slot", "(swap-in-hero 4)", {},
          party_of({{0, 1}, {10, 5}, {30, 5}})},
         {{0, 1}, {1, 5}, {10, 5}}},
        {{"69 with a full active party does nothing", "(swap-in-hero 4)", {},
          party_of({{0, 1}, {1, 2}, {2, 3}, {3, 4}, {30, 5}})},
         {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {30, 5}}},
        {{"89 swaps two slots", "(swap-by-position 0 5)", {}, party_of({{0, 1}, {5, 6}})}, {{0, 6}, {5, 1}}},
        {{"89 limits both slots to 0-40", "(swap-by-position -3 99)", {}, party_of({{0, 1}, {40, 6}})},
         {{0, 6}, {40, 1}}},
    });
}

TEST(ScriptPartyCommands, LockingHeroes) {
    check_commands({{"71 locks and 72 unlocks the first slot holding the hero",
                     "(do (lock-hero 2) (lock-hero 4) (unlock-hero 4) (lock-hero 9))", {},
                     party_of({{1, 3}, {2, 5}, {7, 3}})}},
                   [](const CommandCase& c, vntest::ScriptWorld& w) {
                       const auto& locks = w.game.party.locked_slots;
                       EXPECT_EQ(read_bit(locks, 0, 1), 1) << c.rule;
                       EXPECT_EQ(read_bit(locks, 0, 7), 0) << c.rule;
                       EXPECT_EQ(read_bit(locks, 0, 2), 0) << c.rule;
                   });
}
