#pragma once
// Scripts run through the real interpreter: a fresh game whose workspace
// holds the scripts of a notation source (assembled by gamekit), error
// boxes recorded instead of shown, and frames of the interpreter on
// virtual time.
#include <string>
#include <vector>

#include "game/game.hpp"
#include "game_fixture.hpp"
#include "gamekit/script.hpp"
#include "script/interpreter.hpp"
#include "script/script_memory.hpp"
#include "test_util.hpp"

namespace vntest {

struct ScriptWorld {
    TempDir dir{"scripts"};
    OwnGame own;
    vn::Game& game = own.game;
    vn::ScriptMemory& memory = game.scripts;
    vn::VirtualClock clock;
    std::vector<std::string> errors;
    vn::InterpreterHooks hooks;

    explicit ScriptWorld(const std::string& source = "") {
        game.files.workspace = dir.path();
        hooks.error = [this](const std::string& message) { errors.push_back(message); };
        add(source);
    }
    // More scripts into the workspace.
    void add(const std::string& source) {
        if (!source.empty()) gamekit::write_scripts(dir.path(), source);
    }
    // Starts a script as an event does: on top of the running ones.
    int start(int id, const char* trigger = "test") {
        return vn::run_script(game, hooks.error, id, memory.current + 1, true, trigger);
    }
    void frame() { vn::interpret(game, clock, hooks); }
    // Starts script `id` and runs frames until no script is left (at most
    // `frames`); returns the frames run.
    int run(int id, int frames = 1) {
        start(id);
        int n = 0;
        while (memory.current >= 0 && n < frames) {
            frame();
            ++n;
        }
        return n;
    }
    int32_t global(int n) const { return game.tags.globals[static_cast<std::size_t>(n)]; }
    const vn::ScriptRow& row(int r) const { return memory.rows[static_cast<std::size_t>(r)]; }
};

}  // namespace vntest
