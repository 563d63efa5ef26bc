// The script interpreter on small assembled scripts, their results seen
// through globals: every flow statement, every math function, the 16-bit
// values of the stack, script calls, nesting, suspension, waits and the
// errors that end one script or all of them. Every table runs both with
// expressions evaluated at once and pass by pass.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "alloc_count.hpp"
#include "gamekit/map_game.hpp"
#include "gamekit/script.hpp"
#include "platform/input.hpp"
#include "platform/program_exit.hpp"
#include "script/script_code.hpp"
#include "script/script_commands.hpp"
#include "script/script_waits.hpp"
#include "script_world.hpp"

using namespace vn;
using vntest::ScriptWorld;

namespace {

// One row of a table for check. A row that leaves out errors expects none, because the error list
// is compared as a whole and not only searched.
struct Case {
    const char* rule;
    std::string source;  // script 1 starts; others are called
    std::vector<std::pair<int, int>> globals;
    std::vector<std::string> errors = {};
};

// Runs script 1 of each case in one frame, in both ways of evaluating.
void check(const std::vector<Case>& cases) {
    for (bool shortcut : {true, false}) {
        for (const Case& c : cases) {
            // A new world for each row and each mode: globals start at 0 again and no error or
            // script is left over. Rows that expect 0 for something that must not happen rely on
            // this.
            ScriptWorld w(c.source);
            // The switch must be set before the run, since the whole script is evaluated within
            // that one frame. Both modes have to give the same globals, errors and stack.
            w.game.interpreter.shortcut_expressions = shortcut;
            w.run(1);
            const std::string what = std::string(c.rule) + (shortcut ? "" : " (pass by pass)");
            // -1 means that no script is left, so a script that still waits or hangs in a
            // suspended state fails here even if its globals are right.
            EXPECT_EQ(w.memory.current, -1) << what;
            for (const auto& [g, value] : c.globals) EXPECT_EQ(w.global(g), value) << what << ": global " << g;
            EXPECT_EQ(w.errors, c.errors) << what;
            // Values pushed and not popped would pile up from script to script, so the stack has
            // to be back at 0 even after a break, an exit or an error.
            EXPECT_EQ(w.memory.stack.size, 0) << what;
        }
    }
}

// Wraps one statement as script 1. Rows with several statements need a do block around them, and
// rows that use locals have to ask for them, as the default is none.
std::string script1(const std::string& body, int locals = 0) {
    return "(script 1 :locals " + std::to_string(locals) + " " + body + ")";
}

}  // namespace

// Many rows first set a global to 9 and then assign the result of a statement to it. The expected
// 0 then proves that the statement yielded 0 and was stored, since a global that was never written
// would read 9. Loops written as "while 1" end only through their break or exit.
TEST(Interpreter, FlowStatements) {
    // break counts do blocks only; then, if and while are not counted. In "nested break 2" the
    // inner loop's do is the first and the outer loop's do the second, so global 3 stays 0 while
    // the do around both loops goes on and sets global 4. A for loop leaves its variable one step
    // past the end: odd numbers from 1 to 5 add up to 1 + 3 + 5 = 9, and the variable ends at 6.
    check({
        {"do runs its statements in order", script1("(do (set (global 1) 5) (set (global 2) (global 1)))"),
         {{1, 5}, {2, 5}}},
        {"if with a true condition runs only the then block",
         script1("(if 1 (then (set (global 1) 1)) (else (set (global 2) 1)))"), {{1, 1}, {2, 0}}},
        {"if with a false condition runs only the else block",
         script1("(if 0 (then (set (global 1) 1)) (else (set (global 2) 1)))"), {{1, 0}, {2, 1}}},
        {"both branches yield 0",
         script1("(do (set (global 1) 9) (set (global 2) 9)"
                 " (set (global 1) (if 1 (then 5) (else 6))) (set (global 2) (if 0 (then 5) (else 6))))"),
         {{1, 0}, {2, 0}}},
        {"an if without else and a false condition evaluates nothing more",
         script1("(do (set (global 2) 4) (set (global 1) 9) (set (global 1) (if 0 (then (set (global 2) 5)))))"),
         {{1, 0}, {2, 4}}},
        {"an if of only a condition yields 0", script1("(do (set (global 1) 9) (set (global 1) (if 0)))"), {{1, 0}}},
        {"for 1 to 3 step 1 runs three times and leaves 4",
         script1("(for (global 1) 1 3 1 (do (inc (global 2) 1)))"), {{1, 4}, {2, 3}}},
        {"for 3 to 1 step -1 runs three times and leaves 0",
         script1("(for (global 1) 3 1 -1 (do (inc (global 2) (global 1))))"), {{1, 0}, {2, 6}}},
        {"for whose start is beyond its end never runs",
         script1("(for (global 1) 5 3 1 (do (inc (global 2) 1)))"), {{1, 5}, {2, 0}}},
        {"for over a local", script1("(for (local 0) 1 4 1 (inc (global 2) (local 0)))", 1), {{2, 10}}},
        {"while runs while its condition holds",
         script1("(while (lt (global 1) 5) (do (inc (global 1) 1) (inc (global 2) 2)))"), {{1, 5}, {2, 10}}},
        {"break 1 counts only do blocks and ends the loop",
         script1("(while 1 (do (inc (global 1) 1) (if (eq (global 1) 3) (then (break 1)))))"), {{1, 3}}},
        {"break ends a for loop",
         script1("(for (global 1) 1 10 1 (do (if (eq (global 1) 4) (then (break 1))) (inc (global 2) 1)))"),
         {{1, 4}, {2, 3}}},
        {"nested break 2 leaves both loops",
         script1("(do (while 1 (do (inc (global 1) 1) (while 1 (do (inc (global 2) 1) (break 2)))"
                 " (set (global 3) 1))) (set (global 4) 1))"),
         {{1, 1}, {2, 1}, {3, 0}, {4, 1}}},
        {"continue starts the next pass of a for",
         script1("(for (global 1) 1 5 1 (do (if (eq (mod (global 1) 2) 0) (then (continue 1)))"
                 " (inc (global 2) (global 1))))"),
         {{1, 6}, {2, 9}}},
        {"continue starts the next pass of a while",
         script1("(while (lt (global 1) 6) (do (inc (global 1) 1) (if (gt (global 1) 3) (then (continue 1)))"
                 " (inc (global 2) 1)))"),
         {{1, 6}, {2, 3}}},
        {"continue elsewhere evaluates the block again",
         script1("(if 1 (then (do (inc (global 1) 1) (if (lt (global 1) 3) (then (continue 1))))))"), {{1, 3}}},
        {"switch runs only the block of the matching case",
         script1("(switch 2 1 (do (inc (global 1) 1)) 2 (do (inc (global 2) 1)) 3 (do (inc (global 3) 1))"
                 " (do (inc (global 4) 1)))"),
         {{1, 0}, {2, 1}, {3, 0}, {4, 0}}},
        {"continue at the end of a case block falls through to the next block only",
         script1("(switch 2 1 (do (inc (global 1) 1)) 2 (do (inc (global 2) 1) (continue 1))"
                 " 3 (do (inc (global 3) 1)) (do (inc (global 4) 1)))"),
         {{1, 0}, {2, 1}, {3, 1}, {4, 0}}},
        {"continue in the last case block falls into the default",
         script1("(switch 3 1 (do (inc (global 1) 1)) 3 (do (inc (global 3) 1) (continue 1))"
                 " (do (inc (global 4) 1)))"),
         {{1, 0}, {3, 1}, {4, 1}}},
        {"no case matches: the default block runs",
         script1("(switch 9 1 (do (inc (global 1) 1)) 2 (do (inc (global 2) 1)) (do (inc (global 4) 1)))"),
         {{1, 0}, {2, 0}, {4, 1}}},
        {"without a default the last block is scanned as one",
         script1("(switch 9 1 (do (inc (global 1) 1)) 2 (do (inc (global 2) 1)))"), {{1, 0}, {2, 1}}},
        {"break in a case block leaves the switch",
         script1("(do (switch 1 1 (do (inc (global 1) 1) (break 1) (inc (global 1) 1)) (do (inc (global 4) 1)))"
                 " (set (global 5) 1))"),
         {{1, 1}, {4, 0}, {5, 1}}},
        {"return sets the value the caller receives and the script goes on",
         "(script 1 (set (global 1) (call 2))) (script 2 (do (return 7) (set (global 2) 1)))", {{1, 7}, {2, 1}}},
        {"exit-return stops the script",
         "(script 1 (set (global 1) (call 2))) (script 2 (do (exit-return 8) (set (global 2) 1)))",
         {{1, 8}, {2, 0}}},
        {"exit inside loops ends the script with the value returned so far",
         "(script 1 (set (global 1) (call 2)))"
         "(script 2 (do (return 5) (while 1 (do (for (global 3) 1 9 1 (exit)))) (set (global 2) 1)))",
         {{1, 5}, {2, 0}, {3, 1}}},
        {"a flow id without special handling evaluates its arguments and yields 0",
         script1("(do (set (global 1) 9) (set (global 1) (flow 9 (set (global 2) 3) 4)))"), {{1, 0}, {2, 3}}},
    });
}

TEST(Interpreter, MathFunctions) {
    // Stores the value of a single expression in global 1, so a row needs to give only the
    // expression and its result.
    auto of = [](const std::string& expression) { return script1("(set (global 1) " + expression + ")"); };
    // Division cuts towards zero, -7 / 2 = -3, but power rounds: 2 to the power of -1 is 0.5 and
    // goes to the even 0. The bitwise rows use 12 = 1100 and 10 = 1010, so xor gives 0110 = 6 and
    // or gives 1110 = 14. The logical xor looks only at true or false, so 1 and -1 cancel out. set
    // on a bad global shows one box, while inc shows two, because it reads before it writes. A
    // variable statement shows none: 2000 becomes 1024 and -5 becomes 0.
    check({
        {"random from a to a", of("(random 7 7)"), {{1, 7}}},
        {"power", of("(power 2 10)"), {{1, 1024}}},
        {"power 0", of("(power 3 0)"), {{1, 1}}},
        {"power of a negative base", of("(power -3 3)"), {{1, -27}}},
        {"power rounds halves to even", of("(power 2 -1)"), {{1, 0}}},
        {"modulo", of("(mod 7 3)"), {{1, 1}}},
        {"modulo takes the sign of a", of("(mod -7 3)"), {{1, -1}}},
        {"modulo by a negative", of("(mod 7 -3)"), {{1, 1}}},
        {"modulo by 0 shows its box and yields 0", of("(mod 7 0)"), {{1, 0}}, {"division by zero"}},
        {"division truncates", of("(div -7 2)"), {{1, -3}}},
        {"division by 0 shows its box, yields 0 and the script goes on",
         script1("(do (set (global 1) 9) (set (global 1) (div 5 0)) (set (global 2) 1))"), {{1, 0}, {2, 1}},
         {"division by zero"}},
        {"multiply", of("(mul -4 5)"), {{1, -20}}},
        {"subtract", of("(sub 3 10)"), {{1, -7}}},
        {"add", of("(add 3 10)"), {{1, 13}}},
        {"bitwise xor", of("(bit-xor 12 10)"), {{1, 6}}},
        {"bitwise or", of("(bit-or 12 10)"), {{1, 14}}},
        {"bitwise and", of("(bit-and -1 255)"), {{1, 255}}},
        {"equal", of("(eq 3 3)"), {{1, 1}}},
        {"not equal when equal", of("(ne 3 3)"), {{1, 0}}},
        {"less", of("(lt 2 3)"), {{1, 1}}},
        {"less when greater", of("(lt 3 2)"), {{1, 0}}},
        {"greater", of("(gt 3 2)"), {{1, 1}}},
        {"less or equal", of("(le 3 3)"), {{1, 1}}},
        {"greater or equal when less", of("(ge 2 3)"), {{1, 0}}},
        {"not 0", of("(not 0)"), {{1, 1}}},
        {"not 5", of("(not 5)"), {{1, 0}}},
        {"and", of("(and 2 3)"), {{1, 1}}},
        {"and with a 0", of("(and 2 0)"), {{1, 0}}},
        {"or", of("(or 0 4)"), {{1, 1}}},
        {"or of zeros", of("(or 0 0)"), {{1, 0}}},
        {"xor of two true values", of("(xor 1 -1)"), {{1, 0}}},
        {"xor of one", of("(xor 0 3)"), {{1, 1}}},
        {"unsupported math shows its box and yields 0", of("(math 23 1 2)"), {{1, 0}}, {"unsupported math"}},
        {"set, inc and dec reach globals",
         script1("(do (set (global 1) 5) (inc (global 1) 10) (dec (global 2) 4))"), {{1, 15}, {2, -4}}},
        {"set reaches locals", script1("(do (set (local 1) 7) (inc (local 1) 1) (set (global 1) (local 1)))", 2),
         {{1, 8}}},
        {"a global above 1024 shows its boxes",
         script1("(do (set (global 1025) 7) (inc (global 2000) 1))"), {},
         {"Cannot write global 1025. out of range", "Cannot read global 2000. out of range",
          "Cannot write global 2000. out of range"}},
        {"a variable statement reads its global limited to 0-1024",
         script1("(do (set (global 1024) 77) (set (global 0) 5) (set (global 1) (stmt 3 2000))"
                 " (set (global 2) (stmt 3 -5)))"),
         {{1, 77}, {2, 5}}},
    });
}

// The cut applies to values that travel over the stack, not to the globals themselves. A sum kept
// in a global can therefore be right while reading it back in a script gives another number.
TEST(Interpreter, ValuesPassedThroughTheStackAreCutTo16Bits) {
    // 300 * 300 = 90000, and 90000 - 65536 = 24464. 3 to the power of 21 is 10460353203, whose
    // lowest 16 bits are 21171. A global of 60000 reads back as 60000 - 65536 = -5536. The loop
    // goes 32760, 32765, 32770 and stops, since 32770 is above 32767; a sum cut to 16 bits would
    // be -32766 and the loop would go on.
    check({
        {"a product beyond 16 bits", script1("(set (global 1) (mul 300 300))"), {{1, 24464}}},
        {"32767 + 1", script1("(set (global 1) (add 32767 1))"), {{1, -32768}}},
        {"a power of 2 to 16", script1("(set (global 1) (power 2 16))"), {{1, 0}}},
        {"a power beyond 32 bits", script1("(set (global 1) (power 3 21))"), {{1, 21171}}},
        {"globals keep 32 bits", script1("(do (inc (global 1) 30000) (inc (global 1) 30000))"), {{1, 60000}}},
        {"a global read back is cut",
         script1("(do (inc (global 1) 30000) (inc (global 1) 30000) (set (global 2) (global 1)))"),
         {{1, 60000}, {2, -5536}}},
        {"a for loop adds its step in 32 bits", script1("(for (global 1) 32760 32767 5 (do))"), {{1, 32770}}},
    });
}

// Stores the draw in a local first, because it is used as the number of the global to raise. Draws
// of 3 to 6 are counted in globals 13 to 16.
TEST(Interpreter, RandomStaysWithinItsRange) {
    // Each value v drawn counts in global 10 + v.
    ScriptWorld w(script1("(for (global 1) 1 300 1 (do (set (local 0) (random 3 6))"
                          " (inc (add 10 (local 0)) 1)))", 1));
    w.run(1);
    int total = 0;
    for (int v = 3; v <= 6; ++v) {
        // Both ends of the range have to turn up. With even odds the chance of missing a given
        // value in 300 draws is 0.75 to the power of 300, which is next to nothing.
        EXPECT_GT(w.global(10 + v), 0) << v;
        total += w.global(10 + v);
    }
    // The four counters together hold all 300 draws, so none fell outside 3 to 6.
    EXPECT_EQ(total, 300);
}

// Covers how arguments reach the locals of the called script and how its value comes back into the
// expression of the caller.
TEST(Interpreter, ScriptCalls) {
    // In the recursive row the inner call is evaluated before the local it is multiplied by, so
    // that local must still belong to the caller: 6 * 5 * 4 * 3 * 2 * 1 = 720. In the last row
    // global 2 gets 4 only if the called script has run to its end before the caller's next
    // statement.
    check({
        {"arguments beyond the declared ones are dropped",
         "(script 1 (call 2 5 6)) (script 2 :locals 3 :args 1 (do (set (global 1) (local 0))"
         " (set (global 2) (local 1))))",
         {{1, 5}, {2, 0}}},
        {"a 4-byte header gives every local an argument",
         "(script 1 (call 2 5 6 7)) (script 2 :locals 2 :header 4 (do (set (global 1) (local 0))"
         " (set (global 2) (local 1))))",
         {{1, 5}, {2, 6}}},
        {"recursion gives every call fresh locals",
         "(script 1 (set (global 1) (call 2 6)))"
         "(script 2 :locals 1 :args 1 (if (le (local 0) 1) (then (return 1))"
         " (else (return (mul (call 2 (sub (local 0) 1)) (local 0))))))",
         {{1, 720}}},
        {"a call that cannot load yields 0", script1("(do (set (global 1) 9) (set (global 1) (call 99 1)))"),
         {{1, 0}}, {"failed to unlump 99.vsx"}},
        {"the caller goes on with the called script's value once it has ended",
         "(script 1 (do (set (global 1) (add (call 2) 1)) (set (global 2) (global 3))))"
         "(script 2 (do (set (global 3) 4) (return 10)))",
         {{1, 11}, {2, 4}}},
    });
}

TEST(Interpreter, OneHundredAndTwentyEightNestedScripts) {
    // Script 1 takes row 0 and passes 1, so the local of script 2 equals the number of its row.
    // Global 1 counts the scripts that began, and global 3 those that went on after their own
    // call.
    ScriptWorld w("(script 1 (call 2 1))"
                  "(script 2 :locals 1 :args 1 (do (inc (global 1) 1) (set (global 2) (local 0))"
                  " (call 2 (add (local 0) 1)) (inc (global 3) 1)))");
    w.run(1);
    // Rows 1 to 127 run script 2; the call from row 127 finds no row left.
    EXPECT_EQ(w.global(1), 127);
    EXPECT_EQ(w.global(2), 127);
    // The failed call yields control back to row 127, and from there each caller finishes in turn,
    // so as many scripts end as began.
    EXPECT_EQ(w.global(3), 127);
    EXPECT_EQ(w.errors, (std::vector<std::string>{"interpreter overloaded", "failed to load indirect script 2"}));
    EXPECT_EQ(w.memory.current, -1);
    // The rows have been given back too; otherwise later scripts would find fewer free ones.
    EXPECT_EQ(w.memory.next_free, 0);
}

TEST(Interpreter, ASuspendedScriptGoesOnAfterTheOneTriggeredAboveIt) {
    ScriptWorld w("(script 1 (do (set (global 1) 1) (wait 1) (set (global 1) 2)))"
                  "(script 3 (do (set (global 2) (global 1)) (set (global 3) 1)))");
    w.start(1);
    w.frame();
    // "wait 1" ends at the check in the next frame, so after this frame the script is still
    // waiting in row 0.
    EXPECT_EQ(w.row(0).state, kStateWait);
    ASSERT_EQ(w.start(3), kStarted);
    // Suspending flips the sign of the state instead of replacing it, which keeps the kind of wait
    // for when the script goes on.
    EXPECT_EQ(w.row(0).state, -kStateWait);
    w.frame();
    // The triggered script ran first, then the suspended one went on with
    // its wait in the same frame.
    EXPECT_EQ(w.global(2), 1);
    EXPECT_EQ(w.global(3), 1);
    // Global 2 got 1, the value before this write, which shows that script 3 read it before script
    // 1 went on.
    EXPECT_EQ(w.global(1), 2);
    EXPECT_EQ(w.memory.current, -1);
}

TEST(Interpreter, AScriptTriggeredWhileAnotherWaitsForAKeyRunsToItsEndFirst) {
    ScriptWorld w("(script 1 (do (set (global 1) (wait-for-key 99)) (set (global 2) (global 3))))"
                  "(script 3 (do (wait 1) (set (global 3) 5)))");
    // Gives the controls their usual keys, since a newly created world is not relied on to have
    // them.
    load_default_controls(w.game.input);
    w.start(1);
    w.frame();
    w.start(3);
    // The test writes the snapshot values directly, with no poll involved. They are stored one
    // place above the scan code, and nothing clears the 3 between frames.
    w.game.input.keys.values[static_cast<std::size_t>(kScanA + 1)] = 3;  // A newly pressed in every frame
    w.frame();
    // The key is already there in this frame. If script 1 were checked now, it would take it and
    // read global 3 before script 3 has set it.
    EXPECT_EQ(w.global(1), 0);  // script 3 waits: script 1 stays suspended
    w.frame();
    // In this frame the wait of script 3 ends, it writes global 3 and finishes; only then does
    // script 1 check its key and copy the 5.
    EXPECT_EQ(w.global(1), kScanA);
    EXPECT_EQ(w.global(2), 5);
}

TEST(Interpreter, WaitCommands) {
    // hold sets up a reason to wait before the script starts, and release takes away just that
    // reason. A wait that ignores its condition fails in the first half, one that never ends in
    // the second.
    struct WaitCase {
        const char* rule;
        std::string wait;
        std::function<void(Game&)> hold;     // the condition that keeps it waiting
        std::function<void(Game&)> release;  // and what lets it go
    };
    // A negative NPC number names an instance, -3 being instance 2, while a positive one names a
    // definition, stored in id one higher, so 4 matches id 5. Two rows end the wait while x_go is
    // still set: one clears the id so that the instance no longer matches, the other lifts the
    // suspension of NPCs. The control row holds by doing nothing, because no control is pressed at
    // the start.
    const std::vector<WaitCase> cases = {
        {"wait for a hero", "(wait-for-hero 2)", [](Game& g) { g.movement.heroes[2].x_go = 20; },
         [](Game& g) { g.movement.heroes[2].x_go = 0; }},
        {"wait for an NPC instance", "(wait-for-npc -3)", [](Game& g) { g.map.npcs.instances[2].y_go = 20; },
         [](Game& g) { g.map.npcs.instances[2].y_go = 0; }},
        {"wait for the first NPC of a definition", "(wait-for-npc 4)",
         [](Game& g) {
             g.map.npcs.instances[7].id = 5;
             g.map.npcs.instances[7].x_go = -4;
         },
         [](Game& g) { g.map.npcs.instances[7].id = 0; }},
        {"wait for all: a hero", "(wait-for-all)", [](Game& g) { g.movement.heroes[3].y_go = 4; },
         [](Game& g) { g.movement.heroes[3].y_go = 0; }},
        {"wait for all: a camera pan", "(wait-for-all)", [](Game& g) { g.gen[kGenCameraMode] = 2; },
         [](Game& g) { g.gen[kGenCameraMode] = 1; }},
        {"wait for all: NPC 0 while NPCs are suspended", "(wait-for-all)",
         [](Game& g) {
             g.gen[kGenSuspend] = 1 << kSuspendNpcs;
             g.map.npcs.instances[0].x_go = 20;
         },
         [](Game& g) { g.gen[kGenSuspend] = 0; }},
        {"wait for the camera", "(wait-for-camera)", [](Game& g) { g.gen[kGenCameraMode] = 3; },
         [](Game& g) { g.gen[kGenCameraMode] = 0; }},
        {"wait for the textbox", "(wait-for-textbox)", [](Game& g) { g.textbox.reveal = 1; },
         [](Game& g) { g.textbox.reveal = 0; }},
        {"wait for a control", "(wait-for-key 4)", [](Game&) {},
         [](Game& g) { g.input.controls[kControlUse] = 2; }},
    };
    for (const WaitCase& c : cases) {
        ScriptWorld w("(script 1 (do " + c.wait + " (set (global 1) 1)))");
        // The condition comes before the start of the script; set later, the wait could already
        // have ended.
        c.hold(w.game);
        w.start(1);
        // One frame begins the wait and two more check it, so the wait has to hold more than once.
        for (int f = 0; f < 3; ++f) w.frame();
        EXPECT_EQ(w.global(1), 0) << c.rule;
        // Global 1 would also be 0 if the script had been dropped; the state shows that it is
        // really waiting.
        EXPECT_EQ(w.row(0).state, kStateWait) << c.rule;
        c.release(w.game);
        w.frame();
        EXPECT_EQ(w.global(1), 1) << c.rule;
        EXPECT_TRUE(w.errors.empty()) << c.rule;
    }
}

TEST(Interpreter, WaitForFramesAndArgumentsOutsideTheirRange) {
    ScriptWorld w("(script 1 (do (wait 3) (set (global 1) 1)))"
                  "(script 2 (do (wait 0) (wait-for-hero 4) (wait-for-npc -301) (set (global 2) 1)))"
                  "(script 3 (do (wait-for-textbox) (set (global 3) 1)))");
    w.start(1);
    for (int f = 1; f <= 3; ++f) {
        w.frame();
        EXPECT_EQ(w.global(1), 0) << "frame " << f;
    }
    w.frame();  // the third check after the frame it began
    EXPECT_EQ(w.global(1), 1);
    // Started and finished within one frame: "wait 0", hero 4 and NPC -301 must not hold the
    // script at all.
    w.run(2);
    EXPECT_EQ(w.global(2), 1);
    w.game.gen[kGenSuspend] = 1 << kSuspendBoxAdvance;
    // The textbox is still revealing its text, the very condition that holds the script in the
    // wait table above, so only the suspended box advance can let it pass.
    w.game.textbox.reveal = 1;
    w.run(3);
    EXPECT_EQ(w.global(3), 1);  // no wait while box advance is suspended
}

TEST(Interpreter, WaitingForAnyKeyYieldsItsCode) {
    ScriptWorld w("(script 1 (set (global 1) (wait-for-key 99)))");
    load_default_controls(w.game.input);
    w.start(1);
    w.frame();
    // A second frame without a key checks that the wait does not end by itself with a code of 0.
    w.frame();
    EXPECT_EQ(w.global(1), 0);
    auto& values = w.game.input.keys.values;
    values[static_cast<std::size_t>(kScanA + 1)] = 3;
    values[static_cast<std::size_t>(kScanZ + 1)] = 2;
    values[static_cast<std::size_t>(kScanQ + 1)] = 1;  // held, not new
    w.frame();
    EXPECT_EQ(w.global(1), kScanZ);  // the highest newly pressed

    // Only a control newly pressed (by a joystick): its key.
    ScriptWorld j("(script 1 (set (global 1) (wait-for-key -1)))");
    // The wait for a control yields the key assigned to it, so the default keys must be loaded for
    // Cancel to give Esc.
    load_default_controls(j.game.input);
    j.start(1);
    j.frame();
    // Only the control table is filled and the key values stay untouched, so the code found must
    // come from the control. With Up pressed as well, Cancel is the one that counts.
    j.game.input.controls[kControlCancel] = 3;
    j.game.input.controls[kControlUp] = 2;
    j.frame();
    EXPECT_EQ(j.global(1), kScanEsc);
}

TEST(Interpreter, EveryRowOfTheWaitTable) {
    struct Row {
        int command;
        int argument;
        bool ends;
        std::string error;
    };
    // Calls wait_ended directly for waits that are awkward to reach through a script. An
    // impossible argument or an unknown command shows a box and ends the wait, since a script
    // could otherwise stay stuck on it for good. Game over and the load menu keep waiting here.
    const Row rows[] = {
        {kCmdUseDoor, 0, true, ""},          {kCmdFight, 0, true, ""},
        {kCmdUseNpc, 0, true, ""},           {kCmdTeleport, 0, true, ""},
        {kCmdGameOver, 0, false, ""},        {kCmdLoadMenu, 1, false, ""},
        {kCmdWaitForScanCode, kScanA, false, ""},
        {kCmdWaitForHero, 7, true, "waiting for nonexistant hero 7"},
        {174, 1, true, "illegal wait substate 174"},
        {100, 0, true, "illegal wait substate 100"},
    };
    for (const Row& r : rows) {
        ScriptWorld w;
        ScriptRow row;
        // The row is filled in by hand and belongs to no running script; value carries the command
        // waited for and wait_arg its argument.
        row.state = kStateWait;
        row.value = r.command;
        row.wait_arg = r.argument;
        EXPECT_EQ(wait_ended(w.game, w.hooks, row), r.ends) << r.command;
        // An empty error string stands for an empty list, so a row without an error also fails
        // when a box does appear.
        EXPECT_EQ(w.errors, r.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{r.error})
            << r.command;
    }
    ScriptWorld w;
    ScriptRow row;
    row.value = kCmdWaitForScanCode;
    row.wait_arg = kScanA;
    w.game.input.keys.values[static_cast<std::size_t>(kScanA + 1)] = 3;
    // The same wait as in the table, now with its key newly pressed: here it has to end.
    EXPECT_TRUE(wait_ended(w.game, w.hooks, row));
}

TEST(Interpreter, ErrorsThatDropEveryScript) {
    // The number in the message is the argument that was looked for. A while has its condition at
    // 0 and its body at 1; a for has variable, start, end and step at 0 to 3 and its body at 4.
    // The for row still leaves 1 in global 1, because the start value is stored before the missing
    // body is noticed.
    const Case cases[] = {
        {"a noop statement", "(script 1 (do (call 2) (set (global 3) 1)))"
                             "(script 2 (do (set (global 1) 1) (stmt 0 0) (set (global 2) 1)))",
         {{1, 1}, {2, 0}, {3, 0}}, {"interpretloop encountered noop"}},
        {"a while without its body", script1("(do (while 1) (set (global 2) 1))"), {{2, 0}},
         {"while fell out of bounds, landed on 1"}},
        {"a for without its body", script1("(do (for (global 1) 1 3 1) (set (global 2) 1))"), {{1, 1}, {2, 0}},
         {"for fell out of bounds, landed on 4"}},
    };
    for (const Case& c : cases) {
        ScriptWorld w(c.source);
        w.start(1);
        w.frame();
        // In the first row global 3 stays 0 because the caller is dropped together with the script
        // that failed.
        for (const auto& [g, value] : c.globals) EXPECT_EQ(w.global(g), value) << c.rule;
        EXPECT_EQ(w.errors, c.errors) << c.rule;
        EXPECT_EQ(w.memory.current, -1) << c.rule;
        EXPECT_EQ(w.memory.stack.size, 0) << c.rule;
        // Until an event starts a script, none runs.
        w.errors.clear();
        w.add("(script 5 (set (global 5) 1))");
        // Dropping the scripts must leave the interpreter usable: the next start has to find a
        // free row and run normally.
        EXPECT_EQ(w.start(5), kStarted) << c.rule;
        w.frame();
        EXPECT_EQ(w.global(5), 1) << c.rule;
    }
}

// In contrast to the errors above, these end the called script alone. Scripts that the assembler
// would not write are built from raw numbers.
TEST(Interpreter, ABadStatementEndsOnlyItsScript) {
    struct Bad {
        const char* rule;
        gamekit::Bytes script2;
        std::string error;
    };
    // The code is a kind, an id, a count and then one offset for each argument, counted from the
    // start of the code.
    auto lump = [](std::vector<int> code, int locals = 0) { return gamekit::vsx_lump(6, locals, 0, code); };
    auto assembled = [](const std::string& s) { return gamekit::assemble_script(s).vsx; };
    // A header of 3 values and 33 offsets fills places 0 to 35, so the literal appended after them
    // starts at 36. All 33 arguments can share it, which keeps the lump small.
    std::vector<int> many(3 + 33, 0);
    many[0] = kKindMath;
    many[1] = kMathAdd;
    many[2] = 33;
    for (int k = 0; k < 33; ++k) many[static_cast<std::size_t>(3 + k)] = 36;  // every argument the literal below
    many.insert(many.end(), {kKindNumber, 1, 0});
    // In the last row the do block has one argument at offset 0, which is the block itself.
    // Evaluation goes deeper until the script stack is full, and that must end in an error and not
    // in a crash.
    const Bad cases[] = {
        {"an illegal statement type", assembled("(script 2 (do (set (global 1) 1) (stmt 9 0) (set (global 2) 1)))"),
         "Illegal statement type 9"},
        {"a local the script does not have", assembled("(script 2 :locals 1 (do (set (global 1) 1)"
                                                       " (set (global 2) (local 5))))"),
         "Cannot read local 5. out of range"},
        {"an argument offset outside the code buffer", lump({kKindFlow, kFlowDo, 1, 5000}),
         "script code out of bounds at 5000"},
        {"a statement offset before the code buffer", lump({kKindFlow, kFlowDo, 1, -100}),
         "script code out of bounds at-100"},
        {"a math function of 33 arguments", lump(many), "too many arguments: 33 in 0"},
        {"a statement that holds itself", lump({kKindFlow, kFlowDo, 1, 0}), "Script stack overflow"},
    };
    for (bool shortcut : {true, false}) {
        for (const Bad& c : cases) {
            ScriptWorld w("(script 1 (do (set (global 3) (call 2)) (set (global 4) 1)))");
            // Script 2 is written to the world's directory before script 1 starts, because the
            // call loads it from there.
            gamekit::write_file(w.dir.file("2.vsx"), c.script2);
            w.game.interpreter.shortcut_expressions = shortcut;
            w.start(1);
            w.frame();
            EXPECT_EQ(w.errors, std::vector<std::string>{c.error}) << c.rule;
            // Global 2 is set only by statements that come at or after the bad one, so a 0 shows
            // that the script stopped there.
            EXPECT_EQ(w.global(2), 0) << c.rule;
            EXPECT_EQ(w.global(4), 1) << c.rule << ": the caller goes on";
            EXPECT_EQ(w.memory.current, -1) << c.rule;
            // The stack has to be cut back to the caller's level. Leftovers would be most visible
            // in the row that fills it completely.
            EXPECT_EQ(w.memory.stack.size, 0) << c.rule;
        }
    }
}

TEST(Interpreter, AnIfWithTooManyArgumentsShowsItsBoxAndTheScriptGoesOn) {
    // The if has a condition, a then block, an else block and a fourth argument that does not
    // belong there. Unlike the bad statements above, it yields 0 and the next statement still
    // runs.
    check({{"if overstepping its bounds", script1("(do (set (global 1) 9) (set (global 1) (if 0 (then 1) (else 2) 4))"
                                                  " (set (global 2) 1))"),
            {{1, 0}, {2, 1}}, {"if statement overstepped bounds"}}});
}

TEST(Interpreter, CommandsWithoutAHandlerDoNothingAndYield0) {
    // The 9 in each global must be replaced by 0, so an unknown command still has to deliver a
    // value to the expression it stands in. The noop command only shows a box; it is not the noop
    // statement, type 0, which drops the running scripts.
    check({{"numbers that are not commands", script1("(do (set (global 1) 9) (set (global 2) 9) (set (global 3) 9)"
                                                     " (set (global 1) (cmd 14 1)) (set (global 2) (cmd 236))"
                                                     " (set (global 3) (cmd -5 2)))"),
            {{1, 0}, {2, 0}, {3, 0}}},
           {"the clean noop", script1("(noop)"), {}, {"encountered clean noop"}}});
}

// The script goes through a for, a nested expression, a script call, a switch, a continue and a
// wait, so that one frame touches the main paths of the interpreter.
TEST(Interpreter, AFrameInWhichScriptsRunAllocatesNothing) {
    ScriptWorld w("(script 1 :locals 1 (while 1 (do (for (local 0) 1 50 1 (inc (global 1) (mod (local 0) 7)))"
                  " (set (global 2) (call 2 (global 1) 3)) (switch (mod (global 1) 3) 0 (do (inc (global 3) 1))"
                  " (do (continue 1))) (wait 1))))"
                  "(script 2 :locals 2 :args 2 (return (add (local 0) (local 1))))");
    w.start(1);
    w.frame();
    // Two frames run uncounted, so that loading script 2 and whatever is set up on first use are
    // over before the counting starts.
    w.frame();
    vntest::start_counting_allocations();
    for (int f = 0; f < 20; ++f) w.frame();
    EXPECT_EQ(vntest::stop_counting_allocations(), 0u);
    // One pass of the loop a frame, each adding 1 mod 7 + ... + 50 mod 7.
    EXPECT_EQ(w.global(1), 22 * 148);
    // Before the count there were 2 passes and during it 20, so 22 in all. 1 to 49 holds seven
    // full rounds of 0 to 6, 7 * 21 = 147, and 50 mod 7 adds 1, which makes 148 a pass. Script 2
    // adds its second argument, 3, to the total of 3256.
    EXPECT_EQ(w.global(2), 22 * 148 + 3);
}

// Evaluating expressions at once could use less of the stack than going pass by pass; this test
// makes sure that no script can tell the difference.
TEST(Interpreter, ExpressionsMeetAFullStackWhereThePassesWould) {
    // With the stack nearly full the room runs out somewhere inside the
    // expression: both ways end the script at the same place, after the
    // same writes.
    const std::string source = script1(
        "(do (set (global 1) (add (set (global 2) 1) (mul (add (set (global 3) 2) (add (set (global 4) 3) 1)) 2)))"
        " (set (global 5) 1))");
    // Each room is one more free entry, so over the loop the stack runs out at one point after
    // another. The nested set statements write globals 2, 3 and 4 in that order and record how far
    // the evaluation came.
    for (int room = 0; room <= 40; ++room) {
        std::vector<int> outcome[2];
        std::vector<std::string> errors[2];
        for (bool shortcut : {true, false}) {
            ScriptWorld w(source);
            w.game.interpreter.shortcut_expressions = shortcut;
            // The filler goes in before the script starts and stays below its own values, so it
            // must still be there afterwards.
            for (int k = 0; k < kStackEntries - room; ++k) push_value(w.memory.stack, 0);
            w.run(1);
            for (int g = 1; g <= 5; ++g) outcome[shortcut].push_back(w.global(g));
            // The stack size is part of the outcome, so a mode that ends with the right globals
            // but leaves values behind fails too.
            outcome[shortcut].push_back(w.memory.stack.size);
            errors[shortcut] = w.errors;
        }
        EXPECT_EQ(outcome[true], outcome[false]) << room;
        EXPECT_EQ(errors[true], errors[false]) << room;
        if (room == 40) {
            // Equal results alone could mean that both modes always fail; here the script must
            // finish. A set yields 0, so the sum is 0 + (0 + (0 + 1)) * 2 = 2, and of the stack
            // only the filler is left.
            EXPECT_EQ(outcome[true], (std::vector<int>{2, 1, 2, 3, 1, kStackEntries - 40}));
        }
    }
}

TEST(Interpreter, AScriptThatNeverWaitsStillLetsTheProgramLeave) {
    for (bool shortcut : {true, false}) {
        ScriptWorld w(script1("(while 1 (do (inc (global 1) 1)))"));
        w.game.interpreter.shortcut_expressions = shortcut;
        int checks = 0;
        // A loop without a wait never gives the frame back, so leaving depends on this hook, which
        // the interpreter calls from time to time. It throws on the third call, so the test also
        // sees that the calls go on.
        w.hooks.long_run = [&checks] {
            if (++checks == 3) throw ProgramExit{143};
        };
        w.start(1);
        // The exception has to pass through the interpreter up to the caller of frame, without
        // being turned into a script error on the way.
        EXPECT_THROW(w.frame(), ProgramExit);
        EXPECT_EQ(checks, 3);
        // More than 1000 passes for three calls shows that the hook is called rarely compared with
        // the work done and does not slow down each statement.
        EXPECT_GT(w.global(1), 1000);
    }
}
