/*
 * Finds script commands by number or name and runs their handlers once the arguments pass their
 * ranges. The groups of commands are merged on first use into one table indexed by command number,
 * which both lookups and the running of commands share. The waiting commands do not block: they
 * mark the script's row as waiting and return.
 */
#include "script/script_commands.hpp"

#include <string>

#include "script/commands_data.hpp"
#include "script/commands_party.hpp"
#include "script/commands_scripts.hpp"
#include "script/interpreter.hpp"
#include "script/script_code.hpp"
#include "script/script_game.hpp"

namespace vn {

namespace {

constexpr ArgRange kAnyValue{};
constexpr ArgRange kVisibleHero{0, 3};
constexpr ArgRange kNpcReference{-300, 35};
constexpr ArgRange kPositiveFrames{1, 32767};
constexpr int kLastNpcReference = -kMapNpcs;

// ---- flow and waiting -------------------------------------------------------

void clean_noop(CommandCall& call) {
    if (call.hooks.error) call.hooks.error("encountered clean noop");
}

// The script waits in this command with the wait argument a0 (the wait
// table says when it goes on).
void start_wait(CommandCall& call) {
    call.row.state = kStateWait;
    call.row.wait_arg = call.arg(0);
}

void wait_for_textbox(CommandCall& call) {
    // While box advance is suspended the row's state is left alone, so this command does not put
    // the script into a wait.
    if (!call.game.gen.suspended(kSuspendBoxAdvance)) start_wait(call);
}

// The flow and waiting commands the interpreter itself needs.
constexpr ScriptCommand kFlowCommands[] = {
    {kCmdCleanNoop, "noop", 0, {}, clean_noop},
    {kCmdWait, "wait", 1, {kPositiveFrames}, start_wait},
    {kCmdWaitForAll, "wait-for-all", 0, {}, start_wait},
    {kCmdWaitForHero, "wait-for-hero", 1, {kVisibleHero}, start_wait},
    {kCmdWaitForNpc, "wait-for-npc", 1, {kNpcReference}, start_wait},
    {kCmdWaitForKey, "wait-for-key", 1, {kAnyValue}, start_wait},
    {kCmdWaitForCamera, "wait-for-camera", 0, {}, start_wait},
    {kCmdWaitForTextbox, "wait-for-textbox", 0, {}, wait_for_textbox},
};

// The table from the groups of commands that have a handler; every other
// number has none. Each group lives in the module of its commands.
std::array<ScriptCommand, kCommandNumbers> make_table() {
    const std::span<const ScriptCommand> groups[] = {kFlowCommands, data_commands(), party_commands(),
                                                     script_call_commands()};
    std::array<ScriptCommand, kCommandNumbers> table{};
    // Numbered before the groups are copied in, so that an entry without a command still carries
    // its own number.
    for (int n = 0; n < kCommandNumbers; ++n) table[static_cast<std::size_t>(n)].number = n;
    // Each entry lands at its own number; if two share one, the later group replaces the earlier.
    for (std::span<const ScriptCommand> group : groups)
        for (const ScriptCommand& c : group) table[static_cast<std::size_t>(c.number)] = c;
    return table;
}

const std::array<ScriptCommand, kCommandNumbers>& table() {
    // Built once, on the first call, and kept until the program ends, so references and pointers
    // into it stay valid for callers.
    static const std::array<ScriptCommand, kCommandNumbers> commands = make_table();
    return commands;
}

constexpr ScriptCommand kNoCommand{};

}  // namespace

std::span<const ScriptCommand, kCommandNumbers> script_commands() { return table(); }

const ScriptCommand& script_command(int number) {
    if (number < 0 || number >= kCommandNumbers) return kNoCommand;
    return table()[static_cast<std::size_t>(number)];
}

const ScriptCommand* find_script_command(std::string_view name) {
    // Entries without a name are skipped, as comparing with a null name would be undefined; the
    // lowest number wins if a name occurs twice.
    for (const ScriptCommand& c : table())
        if (c.name && name == c.name) return &c;
    return nullptr;
}

void run_command(CommandCall& call, int number) {
    const ScriptCommand& command = script_command(number);
    if (!command.handler) return;
    // One argument out of range drops the whole command without an error: "wait" with 0 fails its
    // range of 1 to 32767, so the state is not set to waiting.
    for (int k = 0; k < kRangedArguments; ++k) {
        const ArgRange& range = command.ranges[static_cast<std::size_t>(k)];
        int32_t a = call.arg(k);
        if (a < range.low || a > range.high) return;
    }
    command.handler(call);
}

// A negative reference names an instance directly: -1 is instance 0 and -5 is instance 4. One from
// 0 up names a definition and gives the first instance that has it, or -1 if there is none.
int npc_reference_instance(const MapState& map, int reference) {
    if (reference <= -1 && reference >= kLastNpcReference) return -reference - 1;
    if (reference < 0 || reference >= kNpcDefinitions) return -1;
    // Instances store the definition plus 1, so reference 0 looks for id 1 and an id of 0 matches
    // no definition.
    for (int i = 0; i < kMapNpcs; ++i)
        if (map.npcs.instances[static_cast<std::size_t>(i)].id == reference + 1) return i;
    return -1;
}

}  // namespace vn
