#pragma once
// Tags and globals: the game's 2048 numbered on/off flags, the signed tag
// condition that every data format uses to test them, the 1025 globals that
// scripts read and write, the tag names of ".tmn" and the state of the
// on-screen tag display.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "core/general_data.hpp"

namespace vn {

constexpr int kTagCount = limits::kTagWords * 16;  // tags 0..2047
constexpr int kLastGlobal = limits::kGlobals - 1;  // globals 0..1024
constexpr int kTagNameWords = 21;                  // one ".tmn" record
constexpr int kTagNameLength = 20;
constexpr int kTagDisplayLastTag = 1999;
constexpr int kTagDisplayLines = 5;

// The tag display (debug key F4): which tag the cursor is on and which tag
// is on the first of its five lines.
struct TagDisplay {
    bool on = false;
    int cursor = 0;  // 0..1999
    int top = 0;
    // A cache that drawing fills: the names on the five lines, read again
    // only when the window moves (names_top is the top they were read
    // for), and the line being drawn.
    mutable int names_top = -1;
    mutable std::array<std::string, kTagDisplayLines> names;
    mutable std::string line;
};

struct Tags {
    std::array<int32_t, limits::kTagWords> bits{};  // bit set: tag n is bit n
    std::array<int32_t, limits::kGlobals> globals{};
    TagDisplay display;
};

// Evaluates a tag condition: 0 gives the caller's default, 1 is never
// true, -1 always, n > 1 while tag n is on, n < -1 while tag -n is off.
// Tags beyond 2047 read as off. Returns -1 for true and 0 for false.
int check_tag(const Tags& tags, int condition, bool default_value);

// Turns one tag on or off. A tag outside 0..2047 changes nothing and is
// logged ("setbit overflow"). Callers applying a tag action a pass |a| and
// on = (a > 0).
void set_tag(Tags& tags, int tag, bool on);

// The raw bit of a tag, 1 or 0, with no reserved numbers (tag 1 can be on
// here while condition 1 stays false); outside 0..2047 it reads 0.
int read_tag(const Tags& tags, int tag);

// Shows a script problem to the player (the script error box).
using ScriptErrorBox = std::function<void(const std::string& message)>;

// The local variables of the script that is running: global -1 is local 0,
// global -2 local 1, and so on. Pass an empty span while no script runs;
// negative numbers then read 0 and writes to them are dropped, as are
// locals past the end of the span.
using ScriptLocals = std::span<int32_t>;

// Global n for 0..1024, a local of the running script for n < 0. Above
// 1024: the error box gets "Cannot read global <n>. out of range" (the
// number as format_int writes it) and the result is 0.
int32_t read_global(const Tags& tags, int n, ScriptLocals locals, const ScriptErrorBox& error);

// The same addressing for writing. Above 1024: the error box gets "Cannot
// write global <n>. out of range" and nothing is written.
void write_global(Tags& tags, int n, int32_t value, ScriptLocals locals, const ScriptErrorBox& error);

// The name of tag `tag` from lump_prefix + ".tmn": word 0 is the length
// (limited to 0..20), words 1..length one character each (limited to
// 0..255). A missing lump or record gives an empty name.
std::string read_tag_name(const std::string& lump_prefix, int tag);

// The keys of the tag display for one frame: minus (keypad minus or "-")
// moves the cursor up, or with Ctrl turns its tag off; plus (keypad plus or
// "=") moves it down, or with Ctrl turns its tag on. Then the top line is
// kept within cursor - 4 .. cursor.
void tag_display_keys(Tags& tags, bool minus_pressed, bool plus_pressed, bool ctrl_down);

}  // namespace vn
