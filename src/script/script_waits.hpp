#pragma once
// When a waiting script goes on: the condition of the command it waits in
// (instance table field 7) with its wait argument (field 12).
namespace vn {

struct ScriptGame;
struct InterpreterHooks;
struct ScriptRow;

// Tests the condition once (a frame wait counts down at each test) and
// returns true when the wait is over. Waiting for any key sets scriptret
// to the key's code; an unknown wait shows its error box and is over.
bool wait_ended(ScriptGame& game, const InterpreterHooks& hooks, ScriptRow& row);

}  // namespace vn
