/*
 * Turns the numbers in compiled statements and script states into names by bounds-checked table
 * lookup, and tells which statements take a variable as their first argument.
 */
#include "script/script_code.hpp"

namespace vn {

namespace {

// N is deduced from the table, so the bound follows its length; a gap inside the table gives
// nullptr just as a number outside it does.
template <int N>
const char* name_in(const char* const (&names)[N], int n) {
    return n >= 0 && n < N ? names[n] : nullptr;
}

constexpr const char* kKindNames[kStatementKinds] = {"noop",  "number", "flow",    "global",
                                                     "local", "math",   "command", "call"};

// The nullptr entries hold places 1, 2, 8 and 9, so that "while" stays at index 10, its flow id.
constexpr const char* kFlowNames[kFlowIds] = {
    "do",    nullptr, nullptr, "return", "if",    "then",     "else", "for",
    nullptr, nullptr, "while", "break",  "continue", "exit", "exit-return", "switch"};

constexpr const char* kMathNames[kMathFunctions] = {
    "random", "power", "mod", "div", "mul", "sub", "add", "bit-xor", "bit-or", "bit-and", "eq", "ne",
    "lt",     "gt",    "le",  "ge",  "set", "inc", "dec", "not",     "and",    "or",      "xor"};

// Indexed by the plain state: the negative state of a suspended script gives nullptr unless the
// caller negates it first.
constexpr const char* kStateNames[] = {"none", "wait", "read", "return", "next", "doarg", "done"};

}  // namespace

const char* kind_name(int kind) { return name_in(kKindNames, kind); }
const char* flow_name(int id) { return name_in(kFlowNames, id); }
const char* math_name(int id) { return name_in(kMathNames, id); }
const char* state_name(int state) { return name_in(kStateNames, state); }

bool first_argument_is_variable(int kind, int value) {
    // The kind must be tested first, since the numbers overlap: 7 is a for loop as a flow id but
    // bit-xor as a math function.
    if (kind == kKindFlow) return value == kFlowFor;
    return kind == kKindMath && (value == kMathSetVariable || value == kMathIncrement || value == kMathDecrement);
}

}  // namespace vn
