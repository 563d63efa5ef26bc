#pragma once
// Tables of small scripts that call commands, run through the real
// interpreter: each case may prepare the game first and names the globals
// it expects afterwards and the error boxes shown.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "script_world.hpp"

namespace vntest {

struct CommandCase {
    const char* rule;
    std::string body;  // the statement of script 1
    std::vector<std::pair<int, int>> globals;
    std::function<void(vn::Game&)> prepare = {};
    std::vector<std::string> errors = {};
};

inline std::string command_script(const std::string& body) { return "(script 1 " + body + ")"; }

// Runs each case's script in a fresh game; `check` may look further at the
// game afterwards.
inline void check_commands(const std::vector<CommandCase>& cases,
                           const std::function<void(const CommandCase&, ScriptWorld&)>& check = {}) {
    for (const CommandCase& c : cases) {
        ScriptWorld w(command_script(c.body));
        if (c.prepare) c.prepare(w.game);
        w.run(1);
        EXPECT_EQ(w.memory.current, -1) << c.rule;
        for (const auto& [g, value] : c.globals) EXPECT_EQ(w.global(g), value) << c.rule << ": global " << g;
        EXPECT_EQ(w.errors, c.errors) << c.rule;
        if (check) check(c, w);
    }
}

}  // namespace vntest
