#pragma once
// Script memory: the table of running script instances, the code buffer
// that holds the loaded scripts back to back, the heap of their local
// variables and the value stack, and the operation that starts a script
// (finds its code or loads its ".vsx" lump, gives it fresh locals and
// places it on top of the running scripts).
//
// A ".vsx" lump: word 0 the header size h in bytes, word 1 the number of
// local variables, word 2 (only when h is 6 or more) the number of
// arguments (999 otherwise: every local may take one), then from byte h
// the code, a word per element. The code is a tree of statements: at
// offset o, word o the kind, o + 1 the value, o + 2 the argument count n
// and words o + 3 .. o + 2 + n the offsets of the arguments; the root is
// at offset 0.
#include <array>
#include <cstdint>
#include <string_view>

#include "core/general_data.hpp"
#include "world/tags.hpp"

namespace vn {

struct ScriptGame;

constexpr int kScriptRows = limits::kScriptSlots;  // rows 0..128; 128 only holds row 127's next heap base
constexpr int kTopScriptRow = kScriptRows - 2;     // 127: the last row a script runs in
constexpr int kCodeWords = 4096;
constexpr int kHeapEntries = 2049;
constexpr int kStackEntries = 16383;
constexpr int kUndeclaredArguments = 999;  // a header without the argument word

// One running (or finished) script instance.
struct ScriptRow {
    int32_t code_start = 0;     // position of the code in the code buffer
    int32_t heap_base = 0;      // heap entry of the first local
    int32_t state = 0;          // a ScriptState; negative while suspended
    int32_t offset = 0;         // the current statement
    int32_t locals = 0;         // number of local variables
    int32_t return_value = 0;   // set by the return statements
    int32_t kind = 0;           // of the current statement
    int32_t value = 0;          // of the current statement; the command a waiting script waits in
    int32_t arg_count = 0;      // of the current statement
    int32_t next_arg = 0;       // the next argument to evaluate
    int32_t depth = 0;          // statements saved on the value stack
    int32_t id = 0;             // script number; 0 row never used; -1 cached code overwritten
    int32_t wait_arg = 0;       // the argument of the wait
    int32_t owned_words = 0;    // code words this row owns (0: it shares another row's)
    int32_t declared_args = 0;  // arguments the script declares
    // The value stack's size when the script started: every value above it
    // is the script's, so a script ended by a bad statement leaves the
    // stack as it found it.
    int32_t stack_base = 0;
};

// 16-bit values: each value pushed is cut to its low 16 bits and comes
// back sign-extended.
struct ValueStack {
    std::array<int16_t, kStackEntries> values{};
    int size = 0;
    bool usable = true;
};

struct ScriptMemory {
    std::array<ScriptRow, kScriptRows> rows{};
    std::array<int32_t, kCodeWords> code{};
    int next_free = 0;
    std::array<int32_t, kHeapEntries> heap{};
    int current = -1;  // the top running row, -1 when no script runs
    ValueStack stack;
    // Counts the scripts read into the code buffer, so that what is known
    // about the code can be forgotten when it changes.
    uint32_t loads = 0;
};

// ---- value stack ---------------------------------------------------------

// The stack ready for use, empty.
void create_script_stack(ValueStack& stack);
// The stack released: empty and unusable until created again.
void free_script_stack(ValueStack& stack);
void log_stack_overflow();
void log_stack_underflow();
// Pushes the low 16 bits of v; on a full or unusable stack nothing is
// written and "overflow" goes to the debug log.
inline void push_value(ValueStack& stack, int32_t v) {
    if (!stack.usable || stack.size >= kStackEntries) {
        log_stack_overflow();
        return;
    }
    stack.values[static_cast<std::size_t>(stack.size++)] = static_cast<int16_t>(v);
}
// Pops and sign-extends; an empty stack gives 0 and logs "underflow".
inline int32_t pop_value(ValueStack& stack) {
    if (stack.size <= 0) {
        log_stack_underflow();
        return 0;
    }
    return stack.values[static_cast<std::size_t>(--stack.size)];
}
// The depth in bytes.
inline int stack_depth(const ValueStack& stack) { return stack.size * 2; }

// ---- starting scripts -----------------------------------------------------

enum RunResult : int { kNotStarted = 0, kStarted = 1, kAlreadyRunning = 2 };

// Starts script `id` in row `row` (callers pass current + 1): new_call is
// true for scripts started by events, which suspend the script below, and
// false for a call by another script. Code already in the buffer is
// shared; otherwise id + ".vsx" is loaded from the workspace. Failures show
// the script error box through `error` ("interpreter overloaded", "failed
// to unlump <id>.vsx", "Script buffer overflow", "Script heap overflow",
// then "failed to load <trigger> script <id>") and start nothing. Returns
// 2 without a message when an event asks for the very script running now
// (unless general data word 101 bit 10 allows a restart).
int run_script(ScriptGame& game, const ScriptErrorBox& error, int id, int row, bool new_call,
               std::string_view trigger);

// After a successful start: local `index` of the new current script gets
// `value` when the script declares that many arguments (and has that many
// locals); otherwise the argument is dropped.
void set_script_argument(ScriptMemory& memory, int index, int32_t value);

// At the start of every game: no script runs, the code buffer is empty and
// the value stack fresh. Finished rows keep their cached code positions.
void release_script_memory(ScriptMemory& memory);
// When the game state is reset: every row cleared.
void clear_script_table(ScriptMemory& memory);

// The local variables of the current script (empty when none runs).
inline ScriptLocals current_locals(ScriptMemory& memory) {
    if (memory.current < 0) return {};
    const ScriptRow& row = memory.rows[static_cast<std::size_t>(memory.current)];
    if (row.locals <= 0) return {};
    return ScriptLocals(memory.heap).subspan(static_cast<std::size_t>(row.heap_base), static_cast<std::size_t>(row.locals));
}

// Whether code positions start .. start + count - 1 lie in the buffer.
constexpr bool in_code_buffer(long long start, long long count) {
    return start >= 0 && count >= 0 && start + count <= kCodeWords;
}

}  // namespace vn
