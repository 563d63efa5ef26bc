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
