// Script memory: the value stack's 16-bit storage, starting scripts
// (sharing, loading, the cache of finished rows and what overwrites it),
// the limits of the code buffer, the heap and the instance table, and
// script arguments.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/archive.hpp"
#include "gamekit/script.hpp"
#include "script/script_code.hpp"
#include "script_world.hpp"

using namespace vn;
using vntest::ScriptWorld;

namespace {

using Messages = std::vector<std::string>;

// The code words of an assembled script.
int code_words(const std::string& source) {
    // An assembled script is a 6-byte header followed by words of 2 bytes, so 26 bytes mean 10
    // words. The result would be wrong for a script with a 4-byte header.
    return static_cast<int>((gamekit::assemble_script(source).vsx.size() - 6) / 2);
}

// A ".vsx" lump of `words` code words: a number literal, then zeros.
gamekit::Bytes literal_of_size(int words) {
    // Needs at least 2 words, since the literal's kind and value are stored in the first two
    // without a check.
    std::vector<int> code(static_cast<std::size_t>(words), 0);
    code[0] = kKindNumber;
    code[1] = 7;
    return gamekit::vsx_lump(6, 0, 0, code);
}

}  // namespace

// Each value keeps its low 16 bits and is read back with a sign: 65537 becomes 1, 32768 becomes
// -32768, 70000 becomes 4464 and -32769 becomes 32767. The depth counts two per value, hence 10
// after five pushes, and the values come back in reverse order.
TEST(ValueStack, ValuesAreStoredIn16Bits) {
    vntest::TempDir dir;
    ValueStack s;
    for (int32_t v : {65536 + 1, 32768, -1, 70000, -32769}) push_value(s, v);
    EXPECT_EQ(stack_depth(s), 10);
    EXPECT_EQ(pop_value(s), 32767);
    EXPECT_EQ(pop_value(s), 70000 - 65536);
    EXPECT_EQ(pop_value(s), -1);
    EXPECT_EQ(pop_value(s), -32768);
    EXPECT_EQ(pop_value(s), 1);
    EXPECT_TRUE(vntest::debug_lines().empty());
    // The stack is empty now. Popping still returns a usable 0 and leaves a line in the debug log.
    EXPECT_EQ(pop_value(s), 0);
    EXPECT_EQ(vntest::debug_lines(), Messages{"underflow"});
}

// The values 0 to 16382 fill the stack, and the 5 that follows is dropped, so the top is still
// 16382. A freed stack refuses pushes with the same message until it is created again, which
// accounts for the two lines in the log.
TEST(ValueStack, AFullOrFreedStackTakesNothing) {
    vntest::TempDir dir;
    ValueStack s;
    for (int k = 0; k < kStackEntries; ++k) push_value(s, k);
    push_value(s, 5);
    EXPECT_EQ(stack_depth(s), 2 * 16383);
    EXPECT_EQ(pop_value(s), 16382);
    free_script_stack(s);
    push_value(s, 5);
    EXPECT_EQ(stack_depth(s), 0);
    create_script_stack(s);
    push_value(s, 5);
    EXPECT_EQ(pop_value(s), 5);
    EXPECT_EQ(vntest::debug_lines(), (Messages{"overflow", "overflow"}));
}

TEST(RunScript, AnEventForTheScriptRunningNowStartsNothingUnlessRestartsAreAllowed) {
    ScriptWorld w("(script 4 (wait 5)) (script 6 (wait 5))");
    ASSERT_EQ(w.start(4), kStarted);
    EXPECT_EQ(w.start(4), kAlreadyRunning);
    EXPECT_EQ(w.memory.current, 0);
    EXPECT_EQ(w.row(0).state, kStateRead);  // not suspended
    EXPECT_EQ(w.start(6), kStarted);
    // A negative state marks a row as suspended; the sign is added to the state it had, so that
    // state is not lost.
    EXPECT_EQ(w.row(0).state, -kStateRead);
    w.game.gen[kGenOptions] = 1 << kOptScriptRestart;
    EXPECT_EQ(w.start(6), kStarted);
    // The restarted script gets a row of its own above the two already there.
    EXPECT_EQ(w.memory.current, 2);
    EXPECT_TRUE(w.errors.empty());
}

// Script 1 calls itself once: the argument 1 lands in local 0, so the inner instance takes the
// else branch and does not call again.
TEST(RunScript, AScriptCalledWhileItsCodeIsLoadedSharesIt) {
    const std::string source =
        "(script 1 :locals 1 :args 1 (if (eq (local 0) 0) (then (do (call 1 1) (wait 1))) (else (wait 1))))";
    ScriptWorld w(source);
    w.start(1);
    w.frame();
    ASSERT_EQ(w.memory.current, 1);
    const int size = code_words(source);
    // Only the row that loaded the code owns its words; the sharing row owns 0 and points to the
    // same start. That ownership decides what is given back: next_free stays at size when the
    // inner instance ends and falls to 0 only with the outer one.
    EXPECT_EQ(w.row(0).owned_words, size);
    EXPECT_EQ(w.row(1).owned_words, 0);
    EXPECT_EQ(w.row(1).code_start, w.row(0).code_start);
    // The next row's heap starts one entry past the declared locals: one local puts it at 2, just
    // as 2047 locals put it at 2048 in the heap test.
    EXPECT_EQ(w.row(1).heap_base, 2);
    EXPECT_EQ(w.memory.next_free, size);
    w.frame();  // the called script ends, the caller waits
    EXPECT_EQ(w.memory.current, 0);
    EXPECT_EQ(w.memory.next_free, size);
    w.frame();
    EXPECT_EQ(w.memory.current, -1);
    EXPECT_EQ(w.memory.next_free, 0);
}

TEST(RunScript, ArgumentsGoOnlyWhereTheScriptDeclaresThem) {
    struct Case {
        const char* rule;
        std::string source;
        std::vector<int> stored;  // locals 0..2 after arguments 11, 12, 13
    };
    // The 6-byte header states how many arguments are taken, and the others are dropped. With the
    // 4-byte header the number of locals is the only limit, so with two locals the 13 is not
    // stored.
    const Case cases[] = {
        {"a 6-byte header with one argument", "(script 2 :locals 3 :args 1 (wait 1))", {11, 0, 0}},
        {"a script that declares no arguments", "(script 2 :locals 3 (wait 1))", {0, 0, 0}},
        {"a 4-byte header: every local", "(script 2 :locals 3 :header 4 (wait 1))", {11, 12, 13}},
        {"never beyond the locals", "(script 2 :locals 2 :header 4 (wait 1))", {11, 12, 0}},
    };
    for (const Case& c : cases) {
        ScriptWorld w(c.source);
        // Cleared before the start, so that a 0 found later means no argument was written there.
        w.memory.heap.fill(0);
        ASSERT_EQ(w.start(2), kStarted) << c.rule;
        for (int k = 0; k < 3; ++k) set_script_argument(w.memory, k, 11 + k);
        // A negative index must store nothing; 99 appears in none of the expected lists.
        set_script_argument(w.memory, -1, 99);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(w.memory.heap[static_cast<std::size_t>(k)], c.stored[k]) << c.rule;
    }
}

// A missing lump gives one message, while the overflow failures below add a second that names the
// kind of script.
TEST(RunScript, AMissingLumpShowsOnlyItsMessage) {
    ScriptWorld w;
    EXPECT_EQ(w.start(5, "textbox"), kNotStarted);
    EXPECT_EQ(w.errors, Messages{"failed to unlump 5.vsx"});
    EXPECT_EQ(w.memory.current, -1);
}

TEST(RunScript, TheCodeBufferHolds4096Words) {
    std::string body = "(script 1 (do (wait 1)";
    for (int k = 0; k < 990; ++k) body += " 1";
    body += "))";
    const int used = code_words(body);
    for (int extra : {0, 1}) {
        ScriptWorld w(body);
        // Sized to fill exactly what script 1 leaves free, or one word more. If script 1 used 2000
        // words, these would be 2096 and 2097.
        gamekit::write_file(w.dir.file("5.vsx"), literal_of_size(4096 - used + extra));
        w.start(1);
        w.frame();  // script 1 waits with its code in place
        const int result = w.start(5, "textbox");
        if (extra == 0) {
            EXPECT_EQ(result, kStarted);
            EXPECT_EQ(w.memory.next_free, 4096);
            EXPECT_TRUE(w.errors.empty());
        } else {
            EXPECT_EQ(result, kNotStarted);
            EXPECT_EQ(w.errors, (Messages{"Script buffer overflow", "failed to load textbox script 5"}));
            EXPECT_EQ(w.memory.current, 0);
            EXPECT_EQ(w.row(0).state, kStateWait);  // the running script as it was
        }
    }
}

// 2047 locals are the most that fit, as an instance takes one entry more than it declares.
TEST(RunScript, TheHeapHolds2049Entries) {
    for (int locals : {2047, 2048}) {
        ScriptWorld w("(script 3 :locals " + std::to_string(locals) + " (wait 1))");
        const int result = w.start(3, "map");
        if (locals == 2047) {
            EXPECT_EQ(result, kStarted);
            EXPECT_EQ(w.row(1).heap_base, 2048);
        } else {
            EXPECT_EQ(result, kNotStarted);
            EXPECT_EQ(w.errors, (Messages{"Script heap overflow", "failed to load map script 3"}));
            EXPECT_EQ(w.memory.next_free, 0);  // its code given back
        }
    }
}

// Rows are numbered from 0, so 127 is the last one that can be used and the table holds 128.
TEST(RunScript, Row128IsOneTooMany) {
    ScriptWorld w("(script 2 (wait 1))");
    EXPECT_EQ(run_script(w.game, w.hooks.error, 2, 128, true, "NPC"), kNotStarted);
    EXPECT_EQ(w.errors, (Messages{"interpreter overloaded", "failed to load NPC script 2"}));
    w.errors.clear();
    EXPECT_EQ(run_script(w.game, w.hooks.error, 2, 127, false, "NPC"), kStarted);
}

TEST(RunScript, FinishedRowsKeepTheirCodeUntilItIsOverwritten) {
    const std::string waiter = "(script 1 (while 1 (wait 1)))";
    const std::string caller = "(script 2 (call 4))";
    const std::string longer = "(script 3 (do 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1))";
    const std::string called = "(script 4 (do (inc (global 4) 1) (set (global 5) 44)))";
    ScriptWorld w(waiter + caller + longer + called);
    w.start(1);
    w.frame();
    // The words held by the waiting script. next_free must come back to this mark whenever the
    // scripts above it have ended.
    const int live = w.memory.next_free;

    w.start(2);  // row 1, calling 4 in row 2; both end
    w.frame();
    EXPECT_EQ(w.global(4), 1);
    EXPECT_EQ(w.row(2).id, 4);
    // Code of finished rows lies above next_free, so it can be reused but is also the first thing
    // that the next load overwrites.
    EXPECT_EQ(w.memory.next_free, live);

    // Without their lumps they start again from the rows that kept them.
    std::remove(w.dir.file("2.vsx").c_str());
    // With both files gone, a start can only succeed from the code still in the buffer. Global 4
    // counts the runs of script 4 and so shows whether it really ran.
    std::remove(w.dir.file("4.vsx").c_str());
    w.start(2);
    w.frame();
    EXPECT_EQ(w.global(4), 2);
    EXPECT_TRUE(w.errors.empty());

    // Script 3 in row 1 overwrites where row 2 kept script 4.
    ASSERT_GT(code_words(longer), code_words(caller) + code_words(called));
    w.start(3);
    // The row loses its id as soon as script 3 is loaded, before a single frame runs, so later
    // calls cannot pick up the damaged code.
    EXPECT_EQ(w.row(2).id, -1);
    w.frame();
    // Script 2 loads again at the same place, just below row 2's old code:
    // script 4 has to come from its lump, which is gone.
    w.add(caller);
    w.start(2);
    w.frame();
    EXPECT_EQ(w.errors, Messages{"failed to unlump 4.vsx"});
    // Still 2, because the failed call ran nothing.
    EXPECT_EQ(w.global(4), 2);
    w.errors.clear();
    w.add(called);
    w.start(2);
    w.frame();
    EXPECT_TRUE(w.errors.empty());
    EXPECT_EQ(w.global(4), 3);
    EXPECT_EQ(w.row(2).id, 4);
}

// Releasing resets the current row, the code buffer and the stack, which stays usable, but row 0
// still names script 2. Clearing the table is a separate step that wipes the rows.
TEST(RunScript, ReleasingMemoryKeepsTheTableAndResettingClearsIt) {
    ScriptWorld w("(script 2 (wait 1))");
    w.start(2);
    push_value(w.memory.stack, 9);
    release_script_memory(w.memory);
    EXPECT_EQ(w.memory.current, -1);
    EXPECT_EQ(w.memory.next_free, 0);
    EXPECT_EQ(w.memory.stack.size, 0);
    EXPECT_TRUE(w.memory.stack.usable);
    EXPECT_EQ(w.row(0).id, 2);
    clear_script_table(w.memory);
    EXPECT_EQ(w.row(0).id, 0);
    EXPECT_EQ(w.row(0).owned_words, 0);
}

TEST(RunScript, TheScriptArchiveIsUnpackedAsStartUpDoes) {
    vntest::TempDir dir;
    gamekit::Kit kit("quest");
    gamekit::add_scripts(kit, "(script 12 (set (global 1) 12)) (script 300 (set (global 2) 300))");
    kit.write_directory(dir.file("game"));
    ScriptWorld w;
    // The world was made without scripts, so 12 and 300 can only come from the lumps unpacked into
    // its directory.
    unlump_archive(dir.file("game/quest.vsp"), "", w.dir.path() + "/");
    w.run(12);
    w.run(300);
    EXPECT_EQ(w.global(1), 12);
    EXPECT_EQ(w.global(2), 300);
    EXPECT_TRUE(w.errors.empty());
}
