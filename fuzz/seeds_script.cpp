/*
 * Builds the seeds of the script target from two sources and registers them as "fuzz_script".
 * Script text goes through gamekit's assembler, while code that is to be damaged or oddly headed
 * is mostly given word by word to vsx_lump. The last two seeds bypass both and are raw bytes.
 */
#include "gamekit/script.hpp"
#include "seeds.hpp"
#include "script/script_code.hpp"

using gamekit::Bytes;
using seeds::Seeds;

namespace {

// The script target runs each seed as scripts 1 and 2: good scripts of
// every flow statement, math function and wait, and damaged code.
Seeds script_seeds() {
    // Adjacent literals join with nothing between them, so the space that opens a continued line
    // is part of the script and keeps its words apart.
    auto script = [](const std::string& body) { return gamekit::assemble_script(body).vsx; };
    using namespace vn;
    // Some seeds rest on small details. In calls.vsx, call 2 passes local 0 on unchanged, and
    // since the same seed is also script 2, that recursion has no end of its own. In cycle.vsx the
    // only argument of the do is at offset 0, the do itself; in outside.vsx the arguments point to
    // 3000 and -7 in a five-word script. odd.vsx has nine bytes, so its last word is half there.
    return {
        {"loops.vsx", script("(script 1 :locals 2 (do (for (local 0) 1 30 1 (do (inc (global 1) (mod (mul (local 0)"
                             " 7) 5)) (if (eq (local 0) 20) (then (break 1))))) (while (lt (global 2) 9) (do (inc"
                             " (global 2) 1) (if (gt (global 2) 4) (then (continue 1))))) (exit-return (global 1))))")},
        {"switch.vsx", script("(script 1 :locals 1 (switch (random 1 4) 1 (do (set (global 3) 1) (continue 1)) 2"
                              " (do (set (global 4) 2)) 3 (do (break 1)) (do (set (global 5) (power 3 7)))))")},
        {"math.vsx", script("(script 1 (do (set (global 6) (add (sub 5 9) (div 100 7))) (set (global 7) (bit-xor"
                            " (bit-or 12 3) (bit-and -1 255))) (set (global 8) (and (not 0) (or 0 (xor 1 0))))"
                            " (set (global 9) (mod 5 0)) (set (global 10) (le (ge 3 2) (ne 1 1))) (math 40)))")},
        {"calls.vsx", script("(script 1 :locals 1 :args 1 (if (lt (local 0) 6) (then (return (add (call 1 (add"
                             " (local 0) 1)) (call 2 (local 0))))) (else (return 1))))")},
        {"waits.vsx", script("(script 1 (do (wait 2) (wait-for-all) (wait-for-hero 0) (wait-for-npc -1)"
                             " (wait-for-camera) (wait-for-textbox) (set (global 11) (wait-for-key 99)) (noop)))")},
        {"errors.vsx", script("(script 1 :locals 1 (do (set (global 2000) (local 0)) (if 0 (then 1) (else 2) 3)"
                              " (while 1) (stmt 9 1)))")},
        {"header4.vsx", script("(script 1 :locals 3 :header 4 (do (call 2 1 2 3 4) (return (local 2))))")},
        {"cycle.vsx", gamekit::vsx_lump(6, 0, 0, {kKindFlow, kFlowDo, 1, 0})},
        {"outside.vsx", gamekit::vsx_lump(6, 0, 0, {kKindFlow, kFlowDo, 2, 3000, -7})},
        {"noop.vsx", gamekit::vsx_lump(6, 0, 0, {kKindNoop, 0, 0})},
        {"huge_locals.vsx", gamekit::vsx_lump(6, 30000, 5, {kKindNumber, 1, 0})},
        {"negative_header.vsx", gamekit::vsx_lump(-2, -5, 0, {kKindNumber, 1, 0})},
        {"odd.vsx", Bytes{6, 0, 1, 0, 0, 0, 1, 0, 7}},
        {"empty.vsx", {}},
    };
}

const seeds::Register script_set("fuzz_script", script_seeds);

}  // namespace
