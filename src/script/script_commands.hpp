#pragma once
// The script commands: one table of the numbers 0-235, each with its name
// in the script notation, the arguments it takes with the range each must
// lie in, and its handler. The interpreter dispatches through it, the
// debug display names statements by it and gamekit's script assembler and
// disassembler read it. A number without a handler (14, 36, 149, 156,
// every number above 235, and those no module has given one yet) does
// nothing and yields 0.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "script/script_memory.hpp"

namespace vn {

struct ScriptGame;
struct InterpreterHooks;
struct MapState;
class Clock;

// Command numbers the interpreter itself knows.
enum CommandNumber : int {
    kCmdCleanNoop = 0,
    kCmdWait = 1,
    kCmdWaitForAll = 2,
    kCmdWaitForHero = 3,
    kCmdWaitForNpc = 4,
    kCmdWaitForKey = 9,
    kCmdUseDoor = 15,
    kCmdFight = 16,
    kCmdUseNpc = 35,
    kCmdWaitForCamera = 42,
    kCmdWaitForTextbox = 59,
    kCmdTeleport = 61,
    kCmdGameOver = 73,
    kCmdLoadMenu = 234,
    kCmdWaitForScanCode = 244,
};

// The values an argument must lie in for the command to run.
struct ArgRange {
    int32_t low = -32768;
    int32_t high = 32767;
};
constexpr int kRangedArguments = 5;
constexpr int kAnyArgumentCount = -1;

// One command being run.
struct CommandCall {
    ScriptGame& game;
    Clock& clock;
    const InterpreterHooks& hooks;
    ScriptRow& row;                  // the script running it
    std::span<const int32_t> args;   // a0, a1, ...
    int32_t& result;                 // scriptret, 0 when the command starts

    // Argument k; 0 when the statement has fewer.
    int32_t arg(int k) const { return k >= 0 && k < static_cast<int>(args.size()) ? args[static_cast<std::size_t>(k)] : 0; }
};
using CommandHandler = void (*)(CommandCall& call);

struct ScriptCommand {
    int number = 0;
    const char* name = nullptr;
    // How many arguments it takes; kAnyArgumentCount: any number.
    int arguments = 0;
    // Conditions on the first arguments (a missing argument counts as 0).
    std::array<ArgRange, kRangedArguments> ranges{};
    CommandHandler handler = nullptr;
};

constexpr int kCommandNumbers = 236;

// The table, entry n for command n.
std::span<const ScriptCommand, kCommandNumbers> script_commands();
// The entry of a number; a number outside 0-235 gets an entry without a
// name or a handler.
const ScriptCommand& script_command(int number);
// The command of that name, or nullptr.
const ScriptCommand* find_script_command(std::string_view name);
// Runs command `number`: nothing when it has no handler or an argument is
// outside its range.
void run_command(CommandCall& call, int number);

// The NPC instance a reference names: -1 to -300 instance -(reference) - 1
// whatever its state, 0 to 35 the first shown instance of that
// definition; -1 when it names nothing.
int npc_reference_instance(const MapState& map, int reference);

}  // namespace vn
