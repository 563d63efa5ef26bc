// Command 176 runs a script by a number computed at run time, as a call.
#include <gtest/gtest.h>

#include "script_world.hpp"

namespace {

TEST(RunScriptById, RunsTheScriptAsACallWithTheRestAsItsArguments) {
    vntest::ScriptWorld w(
        "(script 1 :locals 1 (do (set (local 0) 4) (set (global 1) (cmd 176 (add (local 0) 1) 20 3))"
        " (set (global 2) 7)))"
        "(script 5 :locals 2 :args 2 (do (set (global 3) (local 0)) (set (global 4) (local 1))"
        " (wait 1) (return (add (local 0) (local 1)))))");
    w.run(1, 5);
    EXPECT_EQ(w.global(3), 20);
    EXPECT_EQ(w.global(4), 3);
    EXPECT_EQ(w.global(1), 23);  // the called script's return value
    EXPECT_EQ(w.global(2), 7);   // the caller went on once it ended
    EXPECT_TRUE(w.errors.empty());
}

TEST(RunScriptById, AScriptWithoutItsLumpYieldsMinusOne) {
    vntest::ScriptWorld w("(script 1 (do (set (global 1) (cmd 176 9 1)) (set (global 2) 7)))");
    w.run(1, 2);
    EXPECT_EQ(w.global(1), -1);
    EXPECT_EQ(w.global(2), 7);
    EXPECT_TRUE(w.errors.empty());
}

}  // namespace
