#include "script/interpreter.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "platform/random.hpp"
#include "platform/text.hpp"
#include "platform/video.hpp"
#include "script/script_code.hpp"
#include "script/script_commands.hpp"
#include "script/script_debug.hpp"
#include "script/script_game.hpp"
#include "script/script_waits.hpp"
#include "world/interface.hpp"

namespace vn {

namespace {

// A statement saved on the value stack while one of its arguments runs:
// its offset, kind, value, argument count and next argument.
constexpr int kSavedFields = 5;
constexpr int kMaxFunctionArguments = 32;
constexpr int kUnwindAll = 9999;
// Expressions nested deeper or longer than this run pass by pass.
constexpr int kExpressionDepth = 64;
constexpr int kExpressionLength = 256;
constexpr const char* kIndirect = "indirect";

// What one call of the interpreter works on.
struct Machine {
    ScriptGame& game;
    Clock& clock;
    const InterpreterHooks& hooks;
    ScriptMemory& m;
    Interpreter& in;
    // The page under the step display, kept clean while stepping.
    int clean_page = -1;
    // Whether expressions that cannot wait are evaluated at once: not
    // while the debug display steps through every pass.
    bool shortcut = false;
};

ScriptRow& top(Machine& x) { return x.m.rows[static_cast<std::size_t>(x.m.current)]; }

void error(Machine& x, const std::string& message) {
    if (x.hooks.error) x.hooks.error(message);
}

bool stepping(const Machine& x) { return x.game.map_mode.script_debug == kScriptDebugStep; }

bool is_flow(const ScriptRow& r, int id) { return r.kind == kKindFlow && r.value == id; }

int32_t wrap_add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// ---- the value stack --------------------------------------------------------

// The value k places below the top (0: the top); 0 past the bottom.
int32_t peek(const ValueStack& s, int k) {
    int i = s.size - 1 - k;
    return i >= 0 ? s.values[static_cast<std::size_t>(i)] : 0;
}

// Removes n values; more than the stack holds empties it ("underflow").
void drop(ValueStack& s, int n) {
    if (n <= 0) return;
    if (n > s.size) {
        log_stack_underflow();
        s.size = 0;
        return;
    }
    s.size -= n;
}

bool room_for(const ValueStack& s, int size_before) {
    return s.usable && size_before + kSavedFields <= kStackEntries;
}

void save_statement(ValueStack& s, const ScriptRow& r) {
    push_value(s, r.offset);
    push_value(s, r.kind);
    push_value(s, r.value);
    push_value(s, r.arg_count);
    push_value(s, r.next_arg);
}

void restore_statement(ValueStack& s, ScriptRow& r) {
    r.next_arg = pop_value(s);
    r.arg_count = pop_value(s);
    r.value = pop_value(s);
    r.kind = pop_value(s);
    r.offset = pop_value(s);
}

// ---- the code -----------------------------------------------------------------

// Kind, value and argument count of the statement at `offset` of row r's
// code; false when those words are not in the code buffer.
bool statement_at(const ScriptMemory& m, const ScriptRow& r, int32_t offset, int32_t& kind, int32_t& value,
                  int32_t& arg_count) {
    const long long at = static_cast<long long>(r.code_start) + offset;
    if (!in_code_buffer(at, 3)) return false;
    kind = m.code[static_cast<std::size_t>(at)];
    value = m.code[static_cast<std::size_t>(at + 1)];
    arg_count = m.code[static_cast<std::size_t>(at + 2)];
    return true;
}

// The offset of argument i of the statement at `offset`.
bool argument_at(const ScriptMemory& m, const ScriptRow& r, int32_t offset, int i, int32_t& argument) {
    const long long at = static_cast<long long>(r.code_start) + offset + 3 + i;
    if (!in_code_buffer(at, 1)) return false;
    argument = m.code[static_cast<std::size_t>(at)];
    return true;
}

std::string outside_code(int32_t offset) { return "script code out of bounds at" + format_int(offset); }

// ---- variables ------------------------------------------------------------------

bool read_local(const ScriptMemory& m, const ScriptRow& r, int32_t index, int32_t& value) {
    const long long at = static_cast<long long>(r.heap_base) + index;
    if (index < 0 || index >= r.locals || at >= kHeapEntries) return false;
    value = m.heap[static_cast<std::size_t>(at)];
    return true;
}

std::string local_out_of_range(int32_t index) { return "Cannot read local" + format_int(index) + ". out of range"; }

// Variable n as read_global and write_global address it (a global, or a
// local when negative), with the globals in range and the script's own
// locals reached at once.
int32_t* variable_at(Machine& x, int32_t n, ScriptLocals locals) {
    if (n >= 0 && n <= kLastGlobal) return &x.game.tags.globals[static_cast<std::size_t>(n)];
    const long long local = -static_cast<long long>(n) - 1;
    if (local >= 0 && local < static_cast<long long>(locals.size())) return &locals[static_cast<std::size_t>(local)];
    return nullptr;
}

[[gnu::always_inline]] inline int32_t read_variable(Machine& x, int32_t n, ScriptLocals locals) {
    if (const int32_t* v = variable_at(x, n, locals)) return *v;
    return read_global(x.game.tags, n, locals, x.hooks.error);
}
[[gnu::always_inline]] inline int32_t read_variable(Machine& x, int32_t n) {
    return read_variable(x, n, current_locals(x.m));
}

[[gnu::always_inline]] inline void write_variable(Machine& x, int32_t n, int32_t value, ScriptLocals locals) {
    if (int32_t* v = variable_at(x, n, locals)) {
        *v = value;
        return;
    }
    write_global(x.game.tags, n, value, locals, x.hooks.error);
}
[[gnu::always_inline]] inline void write_variable(Machine& x, int32_t n, int32_t value) {
    write_variable(x, n, value, current_locals(x.m));
}

// ---- leaving scripts -------------------------------------------------------------

// A statement that cannot run: its box, and the script ends as after an
// exit, giving the scripts below their turn.
void end_script(Machine& x, ScriptRow& r, const std::string& message) {
    error(x, message);
    x.m.stack.size = clamp(r.stack_base, 0, x.m.stack.size);
    r.depth = -1;
    r.state = kStateDone;
}

// No script runs any more until an event starts one; the code buffer and
// the stack are empty again, and finished rows keep their cached code.
void drop_all_scripts(Machine& x, const std::string& message) {
    error(x, message);
    x.m.current = -1;
    x.m.next_free = 0;
    x.m.stack.size = 0;
}

// The statement is over with the value 0, its values taken off the stack.
void yield_zero(Machine& x, ScriptRow& r, int values) {
    drop(x.m.stack, values);
    x.in.scriptret = 0;
    r.state = kStateReturn;
}

// ---- math -------------------------------------------------------------------------

// a to the power b rounded to the nearest whole number; a whole result
// beyond 32 bits keeps its low 32 bits, as integer arithmetic would, and
// one that is not finite gives 0.
int32_t power(int32_t a, int32_t b) {
    const double p = std::nearbyint(std::pow(static_cast<double>(a), static_cast<double>(b)));
    if (!std::isfinite(p)) return 0;
    const double low = std::fmod(p, 4294967296.0);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(low)));
}

// Math function `id` on the n arguments (missing ones are 0), its result
// in scriptret (0 when it yields nothing); variables are globals or, when
// negative, the locals given.
[[gnu::always_inline]] inline void run_math(Machine& x, int id, const int32_t* args, int n, ScriptLocals locals) {
    const int32_t a = n > 0 ? args[0] : 0, b = n > 1 ? args[1] : 0;
    int32_t& ret = x.in.scriptret;
    ret = 0;
    switch (id) {
        case kMathRandom:
            ret = static_cast<int32_t>(std::floor(random_unit(x.game.rng) * (static_cast<double>(b) - a + 1))) + a;
            break;
        case kMathPower: ret = power(a, b); break;
        case kMathModulo:
        case kMathDivide:
            if (b == 0) {
                error(x, "division by zero");
                ret = 0;
            } else {
                ret = id == kMathModulo ? a % b : a / b;
            }
            break;
        case kMathMultiply: ret = a * b; break;
        case kMathSubtract: ret = a - b; break;
        case kMathAdd: ret = a + b; break;
        case kMathBitXor: ret = a ^ b; break;
        case kMathBitOr: ret = a | b; break;
        case kMathBitAnd: ret = a & b; break;
        case kMathEqual: ret = a == b; break;
        case kMathNotEqual: ret = a != b; break;
        case kMathLess: ret = a < b; break;
        case kMathGreater: ret = a > b; break;
        case kMathLessOrEqual: ret = a <= b; break;
        case kMathGreaterOrEqual: ret = a >= b; break;
        case kMathSetVariable: write_variable(x, a, b, locals); break;
        case kMathIncrement: write_variable(x, a, wrap_add(read_variable(x, a, locals), b), locals); break;
        case kMathDecrement: write_variable(x, a, wrap_add(read_variable(x, a, locals), -b), locals); break;
        case kMathNot: ret = a == 0; break;
        case kMathAnd: ret = a != 0 && b != 0; break;
        case kMathOr: ret = a != 0 || b != 0; break;
        case kMathXor: ret = (a != 0) != (b != 0); break;
        default: error(x, "unsupported math"); break;
    }
}

// ---- expressions evaluated at once ------------------------------------------------

// Compiles the statement at `offset` into the steps of an expression that
// cannot wait (a number, a variable, or math of at most 32 such arguments),
// in the order the passes would evaluate it: each argument's steps, then
// its statement's. `size` is the stack's size beyond the expression's
// start while the statement would be current, and `room` what the passes
// must find free before its first step. False when it is no such
// expression, lies outside the code buffer or does not fit.
bool compile_expression(Machine& x, const ScriptRow& r, int32_t offset, int size, int room, int depth, int first) {
    Interpreter& in = x.in;
    int32_t kind = 0, value = 0, arg_count = 0;
    if (!statement_at(x.m, r, offset, kind, value, arg_count)) return false;
    const bool leaf = kind == kKindNumber || kind == kKindGlobal || kind == kKindLocal;
    if (!leaf && (kind != kKindMath || arg_count < 0 || arg_count > kMaxFunctionArguments || depth >= kExpressionDepth))
        return false;
    const int n = leaf ? 0 : arg_count;
    for (int k = 0; k < n; ++k) {
        const int needed = size + k + kSavedFields;
        int32_t argument = 0;
        if (!argument_at(x.m, r, offset, k, argument) ||
            !compile_expression(x, r, argument, needed, k == 0 ? larger(room, needed) : needed, depth + 1, first))
            return false;
    }
    if (in.expression_steps >= kExpressionSteps || in.expression_steps - first >= kExpressionLength) return false;
    in.steps[static_cast<std::size_t>(in.expression_steps++)] = {
        static_cast<int8_t>(kind), static_cast<int8_t>(n), static_cast<int16_t>(n == 0 ? room : 0), value};
    return true;
}

// What is known of the expression at `offset`: compiled the first time
// it is asked for and kept per code position until the code buffer
// changes; nullptr when it is not an expression that cannot wait.
const KnownExpression* expression_at(Machine& x, const ScriptRow& r, int32_t offset) {
    Interpreter& in = x.in;
    if (in.known_loads != x.m.loads) {
        in.expressions.fill(KnownExpression{});
        in.expression_steps = 0;
        in.known_loads = x.m.loads;
    }
    const long long at = static_cast<long long>(r.code_start) + offset;
    if (!in_code_buffer(at, 1)) return nullptr;
    KnownExpression& known = in.expressions[static_cast<std::size_t>(at)];
    if (known.code_start != r.code_start + 1) {
        const int first = in.expression_steps;
        known.code_start = static_cast<int16_t>(r.code_start + 1);
        known.first = static_cast<int16_t>(first);
        known.count = 0;
        known.room = 0;
        if (compile_expression(x, r, offset, kSavedFields, kSavedFields, 0, first)) {
            known.count = static_cast<int16_t>(in.expression_steps - first);
            for (int k = first; k < in.expression_steps; ++k)
                known.room = std::max(known.room, in.steps[static_cast<std::size_t>(k)].room);
        } else {
            in.expression_steps = first;
        }
    }
    return known.count > 0 ? &known : nullptr;
}

[[gnu::cold]] [[gnu::noinline]] void end_without_local(Machine& x, ScriptRow& r, int32_t index) {
    end_script(x, r, local_out_of_range(index));
}

[[gnu::cold]] [[gnu::noinline]] void end_without_stack(Machine& x, ScriptRow& r) {
    end_script(x, r, "Script stack overflow");
}

// Runs the steps as the passes would: the same variables read and
// written, the same boxes, the same result in scriptret, and the stack
// limit of the passes (tested at each step only when the expression's
// largest need does not fit in the `free` room left). Every value an
// argument gets is cut to 16 bits as the stack would cut it. False when
// the script had to be ended.
template <bool kTestRoom>
bool run_steps(Machine& x, ScriptRow& r, ScriptLocals locals, const ExpressionStep* steps, int count, int free) {
    int32_t values[kExpressionLength];
    int top = 0;
    int32_t& ret = x.in.scriptret;
    for (const ExpressionStep* step = steps; step != steps + count; ++step) {
        if (kTestRoom && step->room != 0 && step->room > free) {
            end_without_stack(x, r);
            return false;
        }
        switch (step->kind) {
            case kKindNumber: ret = step->value; break;
            case kKindGlobal: ret = x.game.tags.globals[static_cast<std::size_t>(clamp(step->value, 0, kLastGlobal))]; break;
            case kKindLocal:
                if (!read_local(x.m, r, step->value, ret)) {
                    end_without_local(x, r, step->value);
                    return false;
                }
                break;
            default:
                top -= step->count;
                run_math(x, step->value, values + top, step->count, locals);
                break;
        }
        values[top++] = sign_extend16(ret);
    }
    return true;
}

bool run_expression(Machine& x, ScriptRow& r, const KnownExpression& known) {
    const ExpressionStep* steps = &x.in.steps[static_cast<std::size_t>(known.first)];
    const int free = x.m.stack.usable ? kStackEntries - x.m.stack.size : -1;
    if (known.room <= free) return run_steps<false>(x, r, current_locals(x.m), steps, known.count, free);
    return run_steps<true>(x, r, current_locals(x.m), steps, known.count, free);
}

// ---- the states ---------------------------------------------------------------------

void read_statement(Machine& x, ScriptRow& r) {
    int32_t kind = 0, value = 0, arg_count = 0;
    if (!statement_at(x.m, r, r.offset, kind, value, arg_count)) return end_script(x, r, outside_code(r.offset));
    r.kind = kind;
    r.value = value;
    r.arg_count = arg_count;
    r.next_arg = 0;
    switch (kind) {
        case kKindNoop: return drop_all_scripts(x, "interpretloop encountered noop");
        case kKindNumber:
            x.in.scriptret = value;
            r.state = kStateReturn;
            return;
        case kKindGlobal:
            x.in.scriptret = x.game.tags.globals[static_cast<std::size_t>(clamp(value, 0, kLastGlobal))];
            r.state = kStateReturn;
            return;
        case kKindLocal:
            if (!read_local(x.m, r, value, x.in.scriptret)) return end_script(x, r, local_out_of_range(value));
            r.state = kStateReturn;
            return;
        case kKindFlow:
        case kKindMath:
        case kKindCommand:
        case kKindCall: r.state = kStateNext; return;
        default: return end_script(x, r, "Illegal statement type" + format_int(kind));
    }
}

// doarg: the statement saved on the stack, its next argument read.
void descend(Machine& x, ScriptRow& r) {
    int32_t argument = 0;
    if (!argument_at(x.m, r, r.offset, r.next_arg, argument)) return end_script(x, r, outside_code(r.offset));
    if (!room_for(x.m.stack, x.m.stack.size)) return end_script(x, r, "Script stack overflow");
    ++r.depth;
    save_statement(x.m.stack, r);
    r.offset = argument;
    r.state = kStateRead;
}

// return: back in the statement that holds this one, with its value.
void ascend(Machine& x, ScriptRow& r) {
    if (--r.depth < 0) {
        r.state = kStateDone;
        return;
    }
    restore_statement(x.m.stack, r);
    push_value(x.m.stack, x.in.scriptret);
    ++r.next_arg;
    r.state = kStateNext;
}

// The next argument evaluated: at once when it is an expression that
// cannot wait, else by descending into it.
void evaluate_argument(Machine& x, ScriptRow& r) {
    int32_t argument = 0;
    const KnownExpression* known = nullptr;
    if (x.shortcut && argument_at(x.m, r, r.offset, r.next_arg, argument) &&
        (known = expression_at(x, r, argument))) {
        if (!run_expression(x, r, *known)) return;
        push_value(x.m.stack, x.in.scriptret);
        ++r.next_arg;
        return;
    }
    r.state = kStateDoArg;
}

void if_next(Machine& x, ScriptRow& r) {
    switch (r.next_arg) {
        case 0: return evaluate_argument(x, r);
        case 1:
            if (peek(x.m.stack, 0) == 0) {
                r.next_arg = 2;
                push_value(x.m.stack, 0);
                if (r.next_arg >= r.arg_count) return;  // no else: the if is over
            }
            return evaluate_argument(x, r);
        case 2: return yield_zero(x, r, 2);
        default:
            error(x, "if statement overstepped bounds");
            return yield_zero(x, r, r.next_arg);
    }
}

void while_next(Machine& x, ScriptRow& r) {
    switch (r.next_arg) {
        case 0: return evaluate_argument(x, r);
        case 1:
            if (pop_value(x.m.stack) != 0) {
                push_value(x.m.stack, 0);
                return evaluate_argument(x, r);
            }
            x.in.scriptret = 0;
            r.state = kStateReturn;
            return;
        default:
            error(x, "while statement has jumped the curb");
            return yield_zero(x, r, r.next_arg);
    }
}

// for (variable, start, end, step, body).
void for_next(Machine& x, ScriptRow& r) {
    const ValueStack& s = x.m.stack;
    switch (r.next_arg) {
        case 0:
        case 1:
        case 3: return evaluate_argument(x, r);
        case 2:
            write_variable(x, peek(s, 1), peek(s, 0));
            return evaluate_argument(x, r);
        case 4: {
            const int32_t end = peek(s, 1), step = peek(s, 0);
            const int32_t v = read_variable(x, peek(s, 3));
            if ((end < v && step >= 1) || (v < end && step < 0)) return yield_zero(x, r, 4);
            return evaluate_argument(x, r);
        }
        default:
            error(x, "for statement is being difficult");
            return yield_zero(x, r, r.next_arg);
    }
}

// switch (value, case, block, case, block, ..., default block): the stack
// holds the value and a flag (0 searching, 1 matched, 2 fall through).
void switch_next(Machine& x, ScriptRow& r) {
    ValueStack& s = x.m.stack;
    if (r.next_arg == 0) return evaluate_argument(x, r);
    if (r.next_arg == 1) {
        push_value(s, 0);
        return evaluate_argument(x, r);
    }
    const int32_t result = pop_value(s);
    int32_t flag = pop_value(s);
    if (flag == 0) {
        const int32_t value = pop_value(s);
        if (value == result) flag = 1;
        push_value(s, value);
    } else if (flag == 2) {
        flag = 1;
    } else {
        pop_value(s);
        x.in.scriptret = 0;
        r.state = kStateReturn;
        return;
    }
    for (int j = r.next_arg; j < r.arg_count; ++j) {
        int32_t argument = 0, kind = 0, value = 0, arg_count = 0;
        if (!argument_at(x.m, r, r.offset, j, argument) || !statement_at(x.m, r, argument, kind, value, arg_count))
            return end_script(x, r, outside_code(r.offset));
        const bool block = kind == kKindFlow;
        if (flag == 1 ? block : (!block || j == r.arg_count - 1)) {
            push_value(s, flag);
            r.next_arg = j;
            return evaluate_argument(x, r);
        }
    }
    pop_value(s);
    x.in.scriptret = 0;
    r.state = kStateReturn;
}

void flow_next(Machine& x, ScriptRow& r) {
    switch (r.value) {
        case kFlowIf: return if_next(x, r);
        case kFlowWhile: return while_next(x, r);
        case kFlowFor: return for_next(x, r);
        case kFlowSwitch: return switch_next(x, r);
        default: return evaluate_argument(x, r);
    }
}

enum class Unwind { kBreak, kContinue };

// Leaves n do blocks, taking the values of every statement left off the
// stack, and goes on in the statement that holds the block reached: a
// break ends a loop reached, a continue starts its next pass, makes a
// switch fall through, and evaluates the block again in any other
// statement. Leaving the script's first statement ends the script.
void unwind(Machine& x, ScriptRow& r, int32_t n, Unwind how) {
    ValueStack& s = x.m.stack;
    while (n > 0) {
        if (--r.depth < 0) {
            r.state = kStateDone;
            return;
        }
        restore_statement(s, r);
        if (is_flow(r, kFlowDo)) {
            --n;
            drop(s, r.next_arg);
        } else if (is_flow(r, kFlowSwitch)) {
            drop(s, r.next_arg > 0 ? 2 : 0);
        } else {
            drop(s, r.next_arg);
        }
    }
    if (--r.depth < 0) {
        r.state = kStateDone;
        return;
    }
    restore_statement(s, r);
    const bool loop = is_flow(r, kFlowFor) || is_flow(r, kFlowWhile);
    if (how == Unwind::kContinue && !loop) {
        if (!is_flow(r, kFlowSwitch)) {
            r.state = kStateDoArg;
            return;
        }
        drop(s, 1);
        push_value(s, 2);
    }
    push_value(s, x.in.scriptret);
    ++r.next_arg;
    r.state = kStateNext;
    if (how == Unwind::kBreak && loop) yield_zero(x, r, r.next_arg);
}

// A flow statement whose arguments have all been evaluated.
void flow_done(Machine& x, ScriptRow& r) {
    ValueStack& s = x.m.stack;
    const int i = r.next_arg;
    switch (r.value) {
        case kFlowWhile:
            if (i != 2) return drop_all_scripts(x, "while fell out of bounds, landed on" + format_int(i));
            drop(s, 2);
            r.next_arg = 0;
            if (x.shortcut) while_next(x, r);  // the condition of the next pass at once
            return;
        case kFlowFor: {
            if (i != 5) return drop_all_scripts(x, "for fell out of bounds, landed on" + format_int(i));
            drop(s, 1);
            const int32_t variable = peek(s, 3), step = peek(s, 0);
            write_variable(x, variable, wrap_add(read_variable(x, variable), step));
            r.next_arg = 4;
            if (x.shortcut) for_next(x, r);  // the test of the next pass at once
            return;
        }
        case kFlowReturn:
            if (i > 0) r.return_value = peek(s, 0);
            drop(s, i);
            r.state = kStateReturn;
            return;
        case kFlowBreak:
        case kFlowContinue: {
            const int32_t count = i > 0 ? peek(s, 0) : 0;
            drop(s, i);
            return unwind(x, r, count, r.value == kFlowBreak ? Unwind::kBreak : Unwind::kContinue);
        }
        case kFlowExit:
        case kFlowExitReturn:
            if (r.value == kFlowExitReturn && i > 0) r.return_value = peek(s, 0);
            drop(s, i);
            return unwind(x, r, kUnwindAll, Unwind::kBreak);
        case kFlowSwitch: return yield_zero(x, r, i < 2 ? i : 3);
        default: return yield_zero(x, r, i);
    }
}

// Math or a command: the arguments into the argument array, then run.
void run_function(Machine& x, ScriptRow& r) {
    const int n = larger(r.arg_count, 0);
    if (n > kMaxFunctionArguments)
        return end_script(x, r, "too many arguments:" + format_int(n) + " in" + format_int(r.offset));
    for (int k = n - 1; k >= 0; --k) x.in.args[static_cast<std::size_t>(k)] = pop_value(x.m.stack);
    x.in.arg_count = n;
    x.in.scriptret = 0;
    if (r.kind == kKindMath) {
        run_math(x, r.value, x.in.args.data(), n, current_locals(x.m));
    } else {
        CommandCall call{x.game, x.clock, x.hooks, r, std::span<const int32_t>(x.in.args.data(), static_cast<std::size_t>(n)),
                         x.in.scriptret};
        run_command(call, r.value);
    }
    if (r.state == kStateNext) r.state = kStateReturn;
}

// A script call: the called script runs on top with the arguments in its
// locals, and this one goes on with its value when it ends.
void call_script(Machine& x, ScriptRow& r) {
    const int n = larger(r.arg_count, 0);
    if (run_script(x.game, x.hooks.error, r.value, x.m.current + 1, false, kIndirect) == kStarted) {
        for (int k = n - 1; k >= 0; --k) set_script_argument(x.m, k, pop_value(x.m.stack));
        top(x).stack_base = x.m.stack.size;
        return;
    }
    yield_zero(x, r, n);
}

// next: the next argument, or the statement's work once all are evaluated.
void next(Machine& x, ScriptRow& r) {
    if (r.next_arg < r.arg_count) {
        if (r.kind == kKindFlow) return flow_next(x, r);
        return evaluate_argument(x, r);
    }
    switch (r.kind) {
        case kKindMath:
        case kKindCommand: return run_function(x, r);
        case kKindCall: return call_script(x, r);
        case kKindFlow: return flow_done(x, r);
        case kKindNoop:
            return drop_all_scripts(x, "stnext encountered noop" + format_int(r.value) + " at" + format_int(r.offset) +
                                           " in" + format_int(x.m.current));
        default:
            return end_script(x, r, "illegal kind" + format_int(r.kind) + format_int(r.value) + " in stnext");
    }
}

enum class Finished { kNoneLeft, kResumed, kCallerGoesOn };

// done: the row's code released, and the script below goes on.
Finished finish_script(Machine& x) {
    ScriptRow& done = top(x);
    if (done.owned_words != 0) x.m.next_free = done.code_start;
    x.m.stack.size = clamp(done.stack_base, 0, x.m.stack.size);
    --x.m.current;
    if (x.m.current < 0) return Finished::kNoneLeft;
    ScriptRow& below = top(x);
    if (below.state < 0) {
        below.state = -below.state;
        return Finished::kResumed;
    }
    x.in.scriptret = done.return_value;
    below.state = kStateReturn;
    return Finished::kCallerGoesOn;
}

// Runs the top script until it waits or no script is left; true when a
// finished script let a suspended one go on.
bool run_loop(Machine& x) {
    for (;;) {
        if (x.m.current < 0) return false;
        if (++x.in.passes >= kLongRunPasses) {
            x.in.passes = 0;
            if (x.hooks.long_run) x.hooks.long_run();
        }
        if (!x.shortcut && stepping(x)) {
            script_debug_step(x.game, x.clock, x.clean_page);
            x.shortcut = x.in.shortcut_expressions && !stepping(x);
        }
        ScriptRow& r = top(x);
        switch (r.state) {
            case kStateRead: read_statement(x, r); break;
            case kStateReturn: ascend(x, r); break;
            case kStateNext: next(x, r); break;
            case kStateDoArg: descend(x, r); break;
            case kStateDone:
                switch (finish_script(x)) {
                    case Finished::kNoneLeft: return false;
                    case Finished::kResumed: return true;
                    case Finished::kCallerGoesOn: break;
                }
                break;
            default: return false;  // waiting
        }
    }
}

void carry_out_requests(Machine& x) {
    ScriptRequests& q = x.in.requests;
    const InterpreterHooks& h = x.hooks;
    if (int textbox = std::exchange(q.textbox, 0); textbox && h.show_textbox) h.show_textbox(textbox);
    if (int door = std::exchange(q.door, 0); door && h.use_door) h.use_door(door);
    if (int formation = std::exchange(q.battle, 0); formation && h.fight) x.in.scriptret = h.fight(formation);
    if (int teleport = std::exchange(q.teleport, 0); teleport && h.teleport) h.teleport(teleport);
    if (int npc = std::exchange(q.npc, 0); npc && h.use_npc) h.use_npc(npc);
}

}  // namespace

void interpret(ScriptGame& game, Clock& clock, const InterpreterHooks& hooks) {
    Machine x{game, clock, hooks, game.scripts, game.interpreter};
    x.shortcut = x.in.shortcut_expressions && !stepping(x);
    while (x.m.current >= 0) {
        ScriptRow& r = top(x);
        if (r.state < 0) {
            error(x, "illegally suspended script");
            r.state = -r.state;
            break;
        }
        if (r.state == kStateNone) {
            error(x, "script" + format_int(x.m.current) + " became stateless");
            break;
        }
        if (r.state == kStateWait) {
            if (!wait_ended(game, hooks, r)) break;
            r.state = kStateReturn;
        }
        if (!run_loop(x)) break;
    }
    carry_out_requests(x);
}

void draw_script_error(Video& video, std::span<const int32_t> ui, const std::string& message) {
    const int page = video.visible_page;
    clear_page(video, page);
    draw_box(video, ui, 160, 20, 310, 30, 3, page);
    set_text_colours(video, interface_colour(ui, kUiText), 0);
    print_text(video, "Script Error!", 108, 10, page);
    print_text(video, message, 160 - 4 * static_cast<int>(message.size()), 20, page);
    show_page(video, page);
}

void script_error(World& world, Clock& clock, const std::string& message) {
    set_palette(world.video, world.video.master);
    draw_script_error(world.video, world.interface.colours, message);
    wait_for_key(world.input, clock);
}

}  // namespace vn
