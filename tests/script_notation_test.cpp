// gamekit's script notation: the ".vsx" layout it writes, the names it
// takes from the player's tables, its round trips from text to lumps and
// back, its mistakes, and the vnscript tool.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/archive.hpp"
#include "gamekit/script.hpp"
#include "script/script_code.hpp"
#include "script/script_commands.hpp"
#include "test_util.hpp"

using namespace vn;
using gamekit::assemble_script;
using gamekit::disassemble_script;
using gamekit::vsx_lump;

namespace {

// The kind, value and argument count of the root statement of a source.
std::vector<int> root_of(const std::string& statement) {
    // Without :header the assembler writes a header of 6 bytes, so the root statement's first word
    // starts at byte 6. Reading three words needs no bounds check, because the smallest statement
    // is three words long.
    gamekit::Bytes b = assemble_script("(script 1 " + statement + ")").vsx;
    // Words are little-endian, and the cast restores the sign: word 1 of -32768 is the bytes 00 80
    // at offsets 8 and 9, which join to 32768 and become -32768.
    auto word = [&](std::size_t k) { return static_cast<int16_t>(b[6 + 2 * k] | (b[7 + 2 * k] << 8)); };
    return {word(0), word(1), word(2)};
}

// The message of the runtime_error that assembling throws, or an empty string when the source
// assembles. An exception of another type passes through and fails the calling test.
std::string error_of(const std::string& source) {
    try {
        gamekit::assemble_scripts(source);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// Collects what a shell command writes to standard output. Its exit status is dropped, so checks
// for success or failure go through std::system instead. When popen fails the result is empty.
std::string run_output(const std::string& command) {
    std::string out;
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

}  // namespace

// Offsets count words from the end of the header. The do takes 3 words and 2 offsets, so its first
// argument starts at 5. The set there takes 5 words and its two numbers 3 each, 11 in all, which
// puts the 7 at 5 + 11 = 16.
TEST(ScriptNotation, WritesTheLayoutThePlayerReads) {
    // Header: size, locals, arguments. Code in pre-order from offset 0:
    // kind, value, argument count, then the arguments' offsets.
    EXPECT_EQ(assemble_script("(script 5 :locals 2 :args 1 (do (set (local 0) 3) 7))").vsx,
              vsx_lump(6, 2, 1,
                       {kKindFlow, kFlowDo, 2, 5, 16,                  // 0: do
                        kKindMath, kMathSetVariable, 2, 10, 13,        // 5: set
                        kKindNumber, -1, 0,                            // 10: local 0 as a variable
                        kKindNumber, 3, 0,                             // 13
                        kKindNumber, 7, 0}));                          // 16
    // A header of 4 bytes has room for the size and the locals but not for the argument count. The
    // script's number is not part of the lump; it comes back beside it in the result.
    gamekit::AssembledScript s = assemble_script("(script 300 :locals 1 :header 4 (global 9))");
    EXPECT_EQ(s.number, 300);
    EXPECT_EQ(s.vsx, vsx_lump(4, 1, 0, {kKindGlobal, 9, 0}));
    EXPECT_EQ(s.vsx.size(), 4u + 6u);
    // A longer header moves the code: here it starts at byte 8, while the offsets inside it still
    // count from 0.
    EXPECT_EQ(assemble_script("(script 1 :header 8 :args 3 (local 2))").vsx, vsx_lump(8, 0, 3, {kKindLocal, 2, 0}));
}

TEST(ScriptNotation, NamesComeFromThePlayersTables) {
    EXPECT_EQ(root_of("-32768"), (std::vector<int>{kKindNumber, -32768, 0}));
    // The raw forms take the value first and count what follows as arguments, so (call 12 1 2) has
    // the value 12 and two arguments.
    EXPECT_EQ(root_of("(call 12 1 2)"), (std::vector<int>{kKindCall, 12, 2}));
    EXPECT_EQ(root_of("(cmd 200)"), (std::vector<int>{kKindCommand, 200, 0}));
    EXPECT_EQ(root_of("(math 30 1)"), (std::vector<int>{kKindMath, 30, 1}));
    EXPECT_EQ(root_of("(flow 9)"), (std::vector<int>{kKindFlow, 9, 0}));
    // stmt also takes the kind as a number, ahead of the value: kind 0, value 4, no arguments.
    EXPECT_EQ(root_of("(stmt 0 4)"), (std::vector<int>{kKindNoop, 4, 0}));
    for (int id = 0; id < kFlowIds; ++id) {
        // Flow ids may have gaps, for which flow_name returns null. They are skipped here and can
        // be written with the raw flow form.
        if (const char* name = flow_name(id)) {
            EXPECT_EQ(root_of("(" + std::string(name) + " 1)"), (std::vector<int>{kKindFlow, id, 1})) << name;
        }
    }
    // Unlike the flow ids, these are turned into strings without a null test, so each id below
    // kMathFunctions must have a name.
    for (int id = 0; id < kMathFunctions; ++id)
        EXPECT_EQ(root_of("(" + std::string(math_name(id)) + " 1 2)"), (std::vector<int>{kKindMath, id, 2})) << id;
    // Counts the commands tried, so that a table without names cannot pass by skipping the whole
    // loop.
    int named = 0;
    for (const ScriptCommand& c : script_commands()) {
        if (!c.name) continue;
        ++named;
        // A command that takes any number of arguments is tried with two.
        const int count = c.arguments == kAnyArgumentCount ? 2 : c.arguments;
        // A named command is checked against its argument count, so the source must hold exactly
        // that many: a count of 3 gives " 1 1 1".
        std::string args;
        for (int k = 0; k < count; ++k) args += " 1";
        EXPECT_EQ(root_of("(" + std::string(c.name) + args + ")"), (std::vector<int>{kKindCommand, c.number, count}))
            << c.name;
    }
    EXPECT_GE(named, 8);
}

// The lumps are compared, not the first source with the text, because the disassembler may spell a
// statement differently: (set 5 0) comes back as (set (global 5) 0). Its own text must be stable,
// so a second trip has to give the same text again.
TEST(ScriptNotation, TextToLumpToTextToLump) {
    // The last source mixes raw forms with names and gives set and dec targets that are a plain
    // number, a computed value and a raw statement.
    const std::string sources[] = {
        "(script 1 (wait 1))",
        "(script 7 :locals 3 :args 2 (do (for (local 2) 1 10 1 (do (inc (global 0) (mod (mul (local 0) (local 1))"
        " 7)) (if (eq (local 2) 5) (then (continue 1)) (else (break 1))))) (switch (global 4) 1 (do (exit)) 2"
        " (do (exit-return 5)) (do (return (call 3 (random 1 6) -2))))))",
        "(script 2 :header 4 :locals 1 (while (lt (local 0) 3) (do (set (local 0) (add (local 0) 1))"
        " (wait-for-key 99))))",
        "(script 9 (do (stmt 9 1 2 3) (math 40 1) (flow 2) (cmd 14 1 2) (cmd 1) (set 5 (global 5))"
        " (dec (add 1 2) 3) (set (stmt 3 4) 1) (noop)))",
    };
    for (const std::string& source : sources) {
        gamekit::AssembledScript first = assemble_script(source);
        const std::string text = disassemble_script(first.number, first.vsx);
        gamekit::AssembledScript second = assemble_script(text);
        EXPECT_EQ(second.number, first.number) << text;
        EXPECT_EQ(second.vsx, first.vsx) << text;
        EXPECT_EQ(disassemble_script(second.number, second.vsx), text);
    }
}

TEST(ScriptNotation, ShowsScriptsReadably) {
    // The source gives one set a plain number as its target, to see it come back as a global.
    gamekit::AssembledScript s = assemble_script(
        "(script 4 :locals 1 (do (set (global 3) (add 1 2)) (wait 5) (for (local 0) 1 3 1 (inc (global 2) 2))"
        " (stmt 9 1) (set 5 0) (if (eq (global 3) 3) (then (wait-for-textbox)) (else (cmd 1)))))");
    // The do puts each of its statements on a line of its own, two spaces further in, and those
    // that fit stay whole. The header size of 6 and the argument count of 0 are defaults and are
    // left out.
    EXPECT_EQ(disassemble_script(4, s.vsx),
              "(script 4 :locals 1\n"
              "  (do\n"
              "    (set (global 3) (add 1 2))\n"
              "    (wait 5)\n"
              "    (for (local 0) 1 3 1 (inc (global 2) 2))\n"
              "    (stmt 9 1)\n"
              "    (set (global 5) 0)\n"
              "    (if (eq (global 3) 3) (then (wait-for-textbox)) (else (cmd 1)))))\n");
    // A script that fits on one line is not broken up, and a header size other than 6 is written
    // out.
    EXPECT_EQ(disassemble_script(2, assemble_script("(script 2 :header 4 (return 1))").vsx),
              "(script 2 :header 4 (return 1))\n");
    // A long statement keeps its leading arguments that are no flow
    // statements on its first line.
    s = assemble_script("(script 5 (for (local 1) 1 10 1 (do (if (eq (mod (local 1) 2) 0) (then (continue 1))"
                        " (else (inc (global 3) (local 1)))))))");
    EXPECT_EQ(disassemble_script(5, s.vsx),
              "(script 5\n"
              "  (for (local 1) 1 10 1\n"
              "    (do\n"
              "      (if (eq (mod (local 1) 2) 0)\n"
              "        (then (continue 1))\n"
              "        (else (inc (global 3) (local 1)))))))\n");
}

// These lumps hold shapes that the named forms would refuse or lose: a noop with an argument, a
// wait with two arguments where the name takes one, a number with an argument, a negative count of
// locals and a kind of 20. The text must fall back to a form that keeps every word.
TEST(ScriptNotation, LumpToTextToLump) {
    // Code the assembler would lay out the same way, with statements no
    // name covers.
    const std::vector<gamekit::Bytes> lumps = {
        vsx_lump(6, 0, 0, {kKindNoop, 3, 1, 4, kKindNumber, 5, 0}),
        vsx_lump(6, 2, 999, {kKindCommand, kCmdWait, 2, 5, 8, kKindLocal, 7, 0, kKindNumber, -4, 0}),
        vsx_lump(4, -3, 0, {kKindMath, kMathIncrement, 1, 4, kKindGlobal, 5, 0}),
        vsx_lump(10, 1, 2, {kKindNumber, 5, 1, 4, kKindCall, -2, 0}),
        vsx_lump(6, 0, 0, {20, -7, 0}),
    };
    for (const gamekit::Bytes& lump : lumps) {
        // The lump does not hold its number, so 3 is arbitrary and does not affect the comparison.
        const std::string text = disassemble_script(3, lump);
        EXPECT_EQ(assemble_script(text).vsx, lump) << text;
    }
}

TEST(ScriptNotation, TheDisassemblerRefusesCodeItCannotShow) {
    // The argument's offset is 0, the do itself, so following it would never end.
    EXPECT_THROW(disassemble_script(1, vsx_lump(6, 0, 0, {kKindFlow, kFlowDo, 1, 0})), std::runtime_error);
    // The code is 4 words long, so offset 40 lies past its end.
    EXPECT_THROW(disassemble_script(1, vsx_lump(6, 0, 0, {kKindFlow, kFlowDo, 1, 40})), std::runtime_error);
    // Five arguments are announced, but there is one offset word.
    EXPECT_THROW(disassemble_script(1, vsx_lump(6, 0, 0, {kKindFlow, kFlowDo, 5, 3})), std::runtime_error);
    // The code ends after the kind, before the value and the argument count.
    EXPECT_THROW(disassemble_script(1, vsx_lump(6, 0, 0, {kKindNumber})), std::runtime_error);
    // A header size of 2 does not even cover the locals word, and the two words after it are fewer
    // than the three a statement needs.
    EXPECT_THROW(disassemble_script(1, gamekit::Bytes{2, 0, 1, 0, 0, 0}), std::runtime_error);
}

// Lines and columns count from 1. An unknown name or a bad number is reported where it stands
// itself, a wrong argument count at the statement's opening parenthesis, and a missing ) at the
// parenthesis left open.
TEST(ScriptNotation, MistakesNameTheirPlace) {
    struct Case {
        std::string source;
        std::string error;
    };
    const Case cases[] = {
        {"(script 1 (wiat 1))", "line 1, column 12: unknown name \"wiat\""},
        {"(script 1\n  (wait 1 2))", "line 2, column 3: (wait ...) takes 1 argument(s)"},
        {"(script 1 40000)", "line 1, column 11: 40000 is outside -32768 .. 32767"},
        {"(script 1 (global x))", "line 1, column 19: \"x\" is not a number"},
        {"(script 1 (do 1)", "line 1, column 1: ( without its )"},
        {"(script 1 (do)) )", "line 1, column 17: unexpected )"},
        {"(script 1 :header 4 :args 2 (do))", "line 1, column 1: :args needs a header of 6 bytes or more"},
        {"(script 1 :size 4 (do))", "line 1, column 11: unknown option :size"},
        {"(script 1 (do) (do))", "line 1, column 1: a script holds one statement (use do for more)"},
        {"(do)", "line 1, column 1: a script is written (script NUMBER ... STATEMENT)"},
        {"(script -1 (do))", "line 1, column 9: -1 is outside 0 .. 32767"},
    };
    // The table leaves out the prefix shared by the messages, which is added here.
    for (const Case& c : cases) EXPECT_EQ(error_of(c.source), "script notation, " + c.error) << c.source;
    // A comment runs from ; to the end of its line, before or after a script, and the empty result
    // means that nothing was thrown.
    EXPECT_EQ(error_of("; a comment\n(script 1 (do)) ; another\n"), "");
}

TEST(ScriptNotation, TheHelpNamesEverything) {
    const std::string help = gamekit::script_notation_help();
    for (int id = 0; id < kFlowIds; ++id) {
        if (flow_name(id)) {
            // The space in front makes the name start a word, so that the end of a longer name
            // does not count as a match.
            EXPECT_NE(help.find(std::string(" ") + flow_name(id) + " " + std::to_string(id)), std::string::npos);
        }
    }
    for (int id = 0; id < kMathFunctions; ++id)
        EXPECT_NE(help.find(std::string(" ") + math_name(id) + " " + std::to_string(id)), std::string::npos);
    for (const ScriptCommand& c : script_commands()) {
        if (c.name) {
            EXPECT_NE(help.find(std::string("  ") + c.name + " " + std::to_string(c.number)), std::string::npos);
        }
    }
}

// The test and the shell commands name the same files by relative paths, so both must run in the
// same working directory.
TEST(ScriptNotation, TheToolAssemblesPacksAndShows) {
    vntest::TempDir dir;
    const std::string tool = std::string(VORNAVEL_BUILD_DIR) + "/vnscript";
    const std::string source = "(script 3 (wait 2)) (script 41 :locals 1 (set (local 0) 4))";
    gamekit::write_file("scripts.txt", gamekit::text_bytes(source));
    // With && the result is 0 only when both steps succeed. asm writes one file per script, named
    // by its number, and pack puts the scripts into one archive.
    ASSERT_EQ(std::system((tool + " asm scripts.txt . && " + tool + " pack scripts.txt all.vsp").c_str()), 0);
    EXPECT_EQ(gamekit::read_file("41.vsx"), assemble_script("(script 41 :locals 1 (set (local 0) 4))").vsx);
    std::filesystem::create_directory("out");
    // Unpacking goes to a directory of its own. Beside the files from asm it would overwrite
    // 3.vsx, and the comparison below would read one file twice.
    unlump_archive("all.vsp", "", "out/");
    EXPECT_EQ(gamekit::read_file("out/3.vsx"), gamekit::read_file("3.vsx"));
    // The numbers 3 and 41 are not in the lumps, so the tool has to take them from the file names.
    EXPECT_EQ(run_output(tool + " disasm 3.vsx 41.vsx"),
              "(script 3 (wait 2))\n(script 41 :locals 1 (set (local 0) 4))\n");
    EXPECT_NE(run_output(tool + " help").find("Script notation"), std::string::npos);
    // A missing source must give a nonzero exit status; the message it prints is kept out of the
    // test's output.
    EXPECT_NE(std::system((tool + " asm missing.txt . 2>/dev/null").c_str()), 0);
}
