#include "script/commands_scripts.hpp"

#include <filesystem>
#include <string>

#include "script/interpreter.hpp"
#include "script/script_game.hpp"
#include "script/script_memory.hpp"

namespace vn {

namespace {

constexpr int kCmdRunScriptById = 176;

bool script_lump_exists(const ScriptGame& game, int id) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(game.files.workspace + "/" + std::to_string(id) + ".vsx", ignored);
}

// a0 the script, a1, a2, ... its arguments 0, 1, ...: it runs above this
// one as a called script, whose return value becomes this command's.
// Without its lump the value is -1.
void run_script_by_id(CommandCall& call) {
    const int id = call.arg(0);
    if (!script_lump_exists(call.game, id)) {
        call.result = -1;
        return;
    }
    ScriptMemory& memory = call.game.scripts;
    if (run_script(call.game, call.hooks.error, id, memory.current + 1, false, "indirect") != kStarted) return;
    for (std::size_t k = 1; k < call.args.size(); ++k)
        set_script_argument(memory, static_cast<int>(k - 1), call.args[k]);
}

constexpr ScriptCommand kScriptCallCommands[] = {
    {kCmdRunScriptById, "run-script-by-id", kAnyArgumentCount, {}, run_script_by_id},
};

}  // namespace

std::span<const ScriptCommand> script_call_commands() { return kScriptCallCommands; }

}  // namespace vn
