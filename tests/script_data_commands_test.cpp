// The data commands of scripts: tags, globals, money, items, the script
// strings and the trace line, each seen through globals, strings or the
// debug log afterwards.
#include <gtest/gtest.h>

#include "script_commands_fixture.hpp"
#include "world/tags.hpp"

using namespace vn;
using vntest::check_commands;
using vntest::CommandCase;

namespace {

void tag_on(Game& game, int tag) { set_tag(game.tags, tag, true); }

}  // namespace

TEST(ScriptDataCommands, TagsAndGlobals) {
    check_commands({
        {"12 yields 1 for a tag that is on", "(set (global 1) (check-tag 5))", {{1, 1}},
         [](Game& g) { tag_on(g, 5); }},
        {"12 yields 0 for a tag that is off", "(do (set (global 1) 7) (set (global 1) (check-tag 5)))", {{1, 0}}},
        {"12 with a negative condition is true while the tag is off", "(set (global 1) (check-tag -5))", {{1, 1}}},
        {"12 with condition 0 is false", "(set (global 1) (check-tag 0))", {{1, 0}}},
        {"12 with condition -1 is true", "(set (global 1) (check-tag -1))", {{1, 1}}},
        {"13 with 1 turns a tag on", "(do (set-tag 9 1) (set (global 1) (check-tag 9)))", {{1, 1}}},
        {"13 with 2 turns a tag off", "(do (set-tag 9 2) (set (global 1) (check-tag -9)))", {{1, 1}},
         [](Game& g) { tag_on(g, 9); }},
        {"13 with 0 turns a tag off", "(do (set-tag 9 0) (set (global 1) (check-tag 9)))", {{1, 0}},
         [](Game& g) { tag_on(g, 9); }},
        {"13 with tag 1 does nothing", "(set-tag 1 1)", {}},
        {"114 reads a global", "(set (global 1) (read-global 7))", {{1, 33}},
         [](Game& g) { g.tags.globals[7] = 33; }},
        {"114 reads global 1024", "(set (global 1) (read-global 1024))", {{1, -4}},
         [](Game& g) { g.tags.globals[1024] = -4; }},
        {"115 writes a global", "(write-global 1024 12)", {{1024, 12}}},
        {"114 beyond 1024 shows its error box", "(set (global 1) (read-global 1025))", {{1, 0}}, {},
         {"Cannot read global 1025. out of range"}},
        {"114 below 0 shows its error box", "(read-global -1)", {}, {}, {"Cannot read global-1. out of range"}},
        {"115 beyond 1024 shows its error box and writes nothing", "(write-global 1025 3)", {}, {},
         {"Cannot write global 1025. out of range"}},
    });
}

TEST(ScriptDataCommands, TagOneStaysOffAfterSetTag) {
    check_commands({{"13 with a0 = 1", "(set-tag 1 1)", {}}}, [](const CommandCase&, vntest::ScriptWorld& w) {
        EXPECT_EQ(read_tag(w.game.tags, 1), 0);
    });
}

TEST(ScriptDataCommands, SeedRepeatsTheRandomSource) {
    check_commands({{"108 with the same seed twice gives the same numbers",
                     "(do (seed-random 77) (set (global 1) (random 1 1000)) (set (global 2) (random 1 1000))"
                     " (seed-random 77) (set (global 3) (random 1 1000)) (set (global 4) (random 1 1000)))",
                     {}}},
                   [](const CommandCase&, vntest::ScriptWorld& w) {
                       EXPECT_EQ(w.global(1), w.global(3));
                       EXPECT_EQ(w.global(2), w.global(4));
                   });
}

namespace {

void gold(Game& game, int32_t amount) { game.party.gold = amount; }

int32_t gold_after(const vntest::ScriptWorld& w) { return w.game.party.gold; }

}  // namespace

TEST(ScriptDataCommands, Money) {
    struct MoneyCase {
        CommandCase c;
        int32_t gold;
    };
    const std::vector<MoneyCase> cases = {
        {{"20 adds gold", "(get-money 250)", {}, [](Game& g) { gold(g, 100); }}, 350},
        {{"20 is limited to 2,000,000,000", "(get-money 30000)", {}, [](Game& g) { gold(g, 1999990000); }},
         2000000000},
        {{"20 with a negative amount takes gold, not below 0", "(get-money -500)", {}, [](Game& g) { gold(g, 100); }},
         0},
        {{"21 takes gold", "(lose-money 40)", {}, [](Game& g) { gold(g, 100); }}, 60},
        {{"21 raises a negative result to 0", "(lose-money 400)", {}, [](Game& g) { gold(g, 100); }}, 0},
        {{"22 with exactly enough gold leaves 0 and yields -1", "(set (global 1) (pay-money 100))", {{1, -1}},
          [](Game& g) { gold(g, 100); }},
         0},
        {{"22 with more than enough pays", "(set (global 1) (pay-money 30))", {{1, -1}},
          [](Game& g) { gold(g, 100); }},
         70},
        {{"22 with too little gold yields 0 and pays nothing", "(do (set (global 1) 5) (set (global 1) (pay-money 101)))",
          {{1, 0}}, [](Game& g) { gold(g, 100); }},
         100},
    };
    for (const MoneyCase& m : cases)
        check_commands({m.c}, [&](const CommandCase& c, vntest::ScriptWorld& w) {
            EXPECT_EQ(gold_after(w), m.gold) << c.rule;
        });
}

TEST(ScriptDataCommands, Items) {
    check_commands({
        {"17 gives items of the record number counted from 0",
         "(do (get-item 0 3) (get-item 4 2) (set (global 1) (inventory 0)) (set (global 2) (inventory 4))"
         " (set (global 3) (inventory 3)))",
         {{1, 3}, {2, 2}, {3, 0}}},
        {"17 with a count below 1 gives nothing", "(do (get-item 2 0) (get-item 2 -3) (set (global 1) (inventory 2)))",
         {{1, 0}}},
        {"17 beyond one stack fills a second slot", "(do (get-item 6 150) (set (global 1) (inventory 6)))", {{1, 150}}},
        {"18 takes items", "(do (get-item 2 5) (lose-item 2 3) (set (global 1) (inventory 2)))", {{1, 2}}},
        {"18 of more than are held takes what there is",
         "(do (get-item 2 5) (lose-item 2 9) (set (global 1) (inventory 2)))", {{1, 0}}},
        {"18 with a count below 1 takes nothing", "(do (get-item 2 5) (lose-item 2 0) (set (global 1) (inventory 2)))",
         {{1, 5}}},
        {"an item number below 0 names no item", "(do (get-item -1 5) (set (global 1) (inventory -1)))", {{1, 0}}},
    });
}

TEST(ScriptDataCommands, ItemsLandInTheInventoryUnderTheirRecordNumber) {
    check_commands({{"17 of items 0 and 4", "(do (get-item 0 3) (get-item 4 2))", {}}},
                   [](const CommandCase& c, vntest::ScriptWorld& w) {
                       const auto& inventory = w.game.party.inventory;
                       EXPECT_TRUE(inventory[0].used && inventory[1].used) << c.rule;
                       EXPECT_EQ(inventory[0].item, 0) << c.rule;
                       EXPECT_EQ(inventory[0].count, 3) << c.rule;
                       EXPECT_EQ(inventory[1].item, 4) << c.rule;
                       EXPECT_EQ(inventory[1].count, 2) << c.rule;
                   });
}
