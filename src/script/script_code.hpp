#pragma once
// The vocabulary of compiled script code: the kinds of statement, the flow
// ids and math functions among them, and the states of a running script,
// with the names that the script debug display and the script notation
// use for them.
namespace vn {

// A statement's kind (word 0 of the statement).
enum StatementKind : int {
    kKindNoop = 0,     // never valid
    kKindNumber = 1,   // value: the number
    kKindFlow = 2,     // value: a flow id
    kKindGlobal = 3,   // value: the global (read limited to 0-1024)
    kKindLocal = 4,    // value: the local index
    kKindMath = 5,     // value: a math function id
    kKindCommand = 6,  // value: a command number
    kKindCall = 7,     // value: the script called
};
constexpr int kStatementKinds = 8;

// Flow ids with special handling, and the two blocks an if holds. Every
// other flow id evaluates its arguments in order and yields 0.
enum FlowId : int {
    kFlowDo = 0,
    kFlowReturn = 3,
    kFlowIf = 4,
    kFlowThen = 5,
    kFlowElse = 6,
    kFlowFor = 7,
    kFlowWhile = 10,
    kFlowBreak = 11,
    kFlowContinue = 12,
    kFlowExit = 13,
    kFlowExitReturn = 14,
    kFlowSwitch = 15,
};
constexpr int kFlowIds = 16;

// Math functions: a is the first argument, b the second.
enum MathId : int {
    kMathRandom = 0,    // a .. b
    kMathPower = 1,     // a to the power b, rounded
    kMathModulo = 2,    // sign of a
    kMathDivide = 3,    // truncated
    kMathMultiply = 4,
    kMathSubtract = 5,
    kMathAdd = 6,
    kMathBitXor = 7,
    kMathBitOr = 8,
    kMathBitAnd = 9,
    kMathEqual = 10,
    kMathNotEqual = 11,
    kMathLess = 12,
    kMathGreater = 13,
    kMathLessOrEqual = 14,
    kMathGreaterOrEqual = 15,
    kMathSetVariable = 16,  // variable a (a global, or a local when negative) = b
    kMathIncrement = 17,    // variable a + b
    kMathDecrement = 18,    // variable a - b
    kMathNot = 19,
    kMathAnd = 20,
    kMathOr = 21,
    kMathXor = 22,
};
constexpr int kMathFunctions = 23;

// The state of a script instance (instance table field 2); a negative
// state marks a script suspended by one triggered above it.
enum ScriptState : int {
    kStateNone = 0,
    kStateWait = 1,
    kStateRead = 2,
    kStateReturn = 3,
    kStateNext = 4,
    kStateDoArg = 5,
    kStateDone = 6,
};

// The names of kinds ("number", "flow", ...), flow ids ("do", "while",
// ...), math functions ("add", "mod", ...) and states ("wait", "read",
// ...); nullptr for a number that has none.
const char* kind_name(int kind);
const char* flow_name(int id);
const char* math_name(int id);
const char* state_name(int state);

// Whether the first argument of a flow statement or math function names a
// variable (a global's number, or -(local + 1)) rather than a value: the
// variable of a for loop and of math 16, 17 and 18.
bool first_argument_is_variable(int kind, int value);

}  // namespace vn
