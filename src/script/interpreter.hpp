#pragma once
// The script interpreter: a state machine that runs the top script of the
// instance table one step at a time, with the nesting of statements kept on
// the value stack, so that a script can stop inside any expression to wait
// for the game and go on in a later frame. Once per map frame `interpret`
// looks at a waiting script, runs the top script until it waits or none is
// left (a script that never waits runs to its end within the frame), and
// then carries out the map actions that commands asked for.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "core/general_data.hpp"
#include "script/script_memory.hpp"
#include "world/tags.hpp"

namespace vn {

struct ScriptGame;
struct World;
struct Video;
class Clock;

// The map actions that commands leave for after the run (0: none). The
// commands that set them say what their numbers mean.
struct ScriptRequests {
    int textbox = 0;
    int door = 0;
    int battle = 0;
    int teleport = 0;
    int npc = 0;
};

// One step of an expression that cannot wait, evaluated at once: a number,
// a variable, or math on the values of the steps before it.
struct ExpressionStep {
    int8_t kind = 0;   // a number, global, local or math statement
    int8_t count = 0;  // math: its arguments, the last values
    // The stack room (beyond its size when the expression starts) that
    // the passes would need before this step; 0 when they test nothing.
    int16_t room = 0;
    int32_t value = 0;
};
constexpr int kExpressionSteps = 4096;

// What is known of the statement at a code position: its expression's
// steps (count 0: it is none) and the largest stack room they need, for
// the script whose code starts at code_start - 1 (0: not yet known).
struct KnownExpression {
    int16_t code_start = 0;
    int16_t first = 0;
    int16_t count = 0;
    int16_t room = 0;
};

struct Interpreter {
    // The result register: literals, variables, math, commands and finished
    // scripts leave their value here.
    int32_t scriptret = 0;
    // The evaluated arguments of the command or math function being run.
    std::array<int32_t, limits::kScriptArgs> args{};
    int arg_count = 0;
    ScriptRequests requests;
    // Statements that cannot wait (numbers, variables and math on them)
    // are evaluated at once rather than pass by pass, with the same values,
    // variables, boxes and result; the debug display's step mode shows
    // every pass instead.
    bool shortcut_expressions = true;
    // Passes since the last long-run check.
    int passes = 0;
    // Such expressions compiled into steps, found by their code position
    // while `known_loads` scripts have been loaded.
    std::array<ExpressionStep, kExpressionSteps> steps{};
    int expression_steps = 0;
    std::array<KnownExpression, kCodeWords> expressions{};
    uint32_t known_loads = 0;
};

// What the interpreter hands to the rest of the game. An empty hook does
// nothing.
struct InterpreterHooks {
    // The script error box.
    ScriptErrorBox error;
    // The deferred map actions, in the order they are carried out.
    std::function<void(int textbox)> show_textbox;
    std::function<void(int door)> use_door;
    std::function<int(int formation)> fight;  // the battle's result
    std::function<void(int request)> teleport;
    std::function<void(int npc)> use_npc;
    // Called after every kLongRunPasses passes of the interpreter's loop,
    // so that a script that never waits cannot keep the program from
    // leaving when a signal asks it to.
    std::function<void()> long_run;
};
constexpr int kLongRunPasses = 1 << 16;

// One frame of the interpreter: a waiting script's condition, the run of
// the top script (again when a finished script lets a suspended one go
// on), then the deferred map actions.
void interpret(ScriptGame& game, Clock& clock, const InterpreterHooks& hooks);

// The script error box on the shown page: the page cleared, a style 3 box
// 310 x 30 around (160, 20), "Script Error!" at (108, 10) and the message
// at y 20 from x = 160 - 4 x its length, plain text in interface colour
// 13; then the page is shown.
void draw_script_error(Video& video, std::span<const int32_t> ui, const std::string& message);
// The box in the master palette, then the next key.
void script_error(World& world, Clock& clock, const std::string& message);

}  // namespace vn
