/*
 * Exercises the tag set, the script globals, the tag-name lump and the debug display that steps
 * through tags. A Tags value carries the tag bits, the globals and the display's cursor, and each
 * test builds its own, so no state passes between tests. Tags are written with set_tag or the
 * display keys, then read back raw through read_tag or as a script condition through check_tag,
 * which answers -1 for true and 0 for false. Refused accesses are told apart by where they
 * surface: the debug log, the error box callback or nowhere.
 */
#include <gtest/gtest.h>

#include <climits>

#include "gamekit/party.hpp"
#include "world/tags.hpp"
#include "test_util.hpp"

using namespace vn;

TEST(Tags, ConditionsAgainstTheTagSet) {
    Tags tags;
    set_tag(tags, 5, true);
    set_tag(tags, 2047, true);
    set_tag(tags, 0, true);  // the raw bits of the reserved tags are on
    set_tag(tags, 1, true);
    struct Case {
        int condition;
        bool default_value;
        int expected;
    } cases[] = {
        {0, true, -1},   {0, false, 0},        // the caller's default
        {1, true, 0},    {1, false, 0},        // never, even with bit 1 on
        {-1, true, -1},  {-1, false, -1},      // always
        {5, false, -1},  {-5, true, 0},        // tag 5 is on
        {6, true, 0},    {-6, false, -1},      // tag 6 is off
        {2047, false, -1}, {-2047, true, 0},   // the last tag
        {2048, true, 0}, {30000, true, 0},     // beyond the set: off
        {-2048, false, -1}, {INT_MIN, false, -1},
    };
    // INT_MIN has no positive counterpart in int, so check_tag has to reach -1 for it without
    // relying on a plain negation.
    for (const Case& c : cases)
        EXPECT_EQ(check_tag(tags, c.condition, c.default_value), c.expected)
            << "condition " << c.condition << " default " << c.default_value;
}

TEST(Tags, SetAndReadRawBits) {
    // Must come before the refused set_tag calls below: they log to g_debug.txt in the current
    // directory, which this object makes a fresh one.
    vntest::TempDir dir;
    Tags tags;
    set_tag(tags, 1, true);
    EXPECT_EQ(read_tag(tags, 1), 1);
    set_tag(tags, 17, true);
    // Words hold 16 tags each: 17 / 16 is word 1, 17 % 16 is bit 1, and 1 << 1 is 2.
    EXPECT_EQ(tags.bits[1], 2);  // tag 17 is bit 1 of word 1
    set_tag(tags, 17, false);
    EXPECT_EQ(read_tag(tags, 17), 0);

    Tags before = tags;
    set_tag(tags, 2048, true);
    set_tag(tags, -3, true);
    EXPECT_EQ(tags.bits, before.bits);
    EXPECT_EQ(read_tag(tags, 2048), 0);
    EXPECT_EQ(read_tag(tags, -3), 0);
    auto lines = vntest::debug_lines();
    // Two refused writes give two lines, so the out-of-range reads log nothing. The assertion also
    // guards the index below.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("setbit overflow", 0), 0u);
}

TEST(Globals, ReadAndWriteInRange) {
    Tags tags;
    std::vector<std::string> errors;
    ScriptErrorBox box = [&](const std::string& m) { errors.push_back(m); };
    write_global(tags, 0, 7, {}, box);
    // The value needs more than 16 bits, so a global has to keep a full 32-bit integer with its
    // sign.
    write_global(tags, 1024, -123456789, {}, box);
    EXPECT_EQ(read_global(tags, 0, {}, box), 7);
    EXPECT_EQ(read_global(tags, 1024, {}, box), -123456789);
    EXPECT_TRUE(errors.empty());
}

TEST(Globals, OutOfRangeShowsTheScriptErrorBox) {
    Tags tags;
    std::vector<std::string> errors;
    ScriptErrorBox box = [&](const std::string& m) { errors.push_back(m); };
    // With every global at 3, a stray write of 7 shows up, and the 0 read back can't be a stored
    // value.
    tags.globals.fill(3);
    Tags before = tags;
    write_global(tags, 1025, 7, {}, box);
    EXPECT_EQ(tags.globals, before.globals);
    EXPECT_EQ(read_global(tags, 1025, {}, box), 0);
    EXPECT_EQ(read_global(tags, INT_MAX, {}, box), 0);
    // One message for each refused call, in call order: the write first, then the two reads.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "Cannot write global 1025. out of range");
    EXPECT_EQ(errors[1], "Cannot read global 1025. out of range");
    EXPECT_EQ(errors[2], "Cannot read global 2147483647. out of range");
}

TEST(Globals, NegativeNumbersAddressTheRunningScriptsLocals) {
    Tags tags;
    std::vector<std::string> errors;
    ScriptErrorBox box = [&](const std::string& m) { errors.push_back(m); };
    std::array<int32_t, 2> locals = {11, 22};
    // Number -n stands for locals[n - 1], so -1 is the first local and -2 the second.
    EXPECT_EQ(read_global(tags, -1, locals, box), 11);
    EXPECT_EQ(read_global(tags, -2, locals, box), 22);
    write_global(tags, -2, 99, locals, box);
    EXPECT_EQ(locals[1], 99);
    // Past the script's locals, or with no script running: 0, nothing written.
    EXPECT_EQ(read_global(tags, -3, locals, box), 0);
    write_global(tags, -3, 5, locals, box);
    EXPECT_EQ(read_global(tags, -1, {}, box), 0);
    write_global(tags, -1, 5, {}, box);
    write_global(tags, INT_MIN, 5, locals, box);
    EXPECT_EQ(locals, (std::array<int32_t, 2>{11, 99}));
    EXPECT_EQ(tags.globals, Tags{}.globals);
    // Bad local numbers fail silently, unlike globals above 1024, which report through the box.
    EXPECT_TRUE(errors.empty());
}

TEST(Tags, NamesFromTheTagNameLump) {
    vntest::TempDir dir;
    gamekit::Bytes lump = gamekit::tag_names_lump({{2, "Met the king"}, {4, "Bridge"}});
    // Record 5 by hand: a length of 25 (limited to 20) and codes out of range.
    std::vector<int> record(21, 'x');
    record[0] = 25;
    record[1] = 300;
    record[2] = -4;
    gamekit::Bytes extra = gamekit::words_to_bytes(record);
    // The lump ends with record 4, so the appended words become record 5.
    lump.insert(lump.end(), extra.begin(), extra.end());
    gamekit::write_file(dir.file("game.tmn"), lump);
    const std::string prefix = dir.file("game");
    EXPECT_EQ(read_tag_name(prefix, 2), "Met the king");
    EXPECT_EQ(read_tag_name(prefix, 3), "");
    EXPECT_EQ(read_tag_name(prefix, 4), "Bridge");
    std::string five = read_tag_name(prefix, 5);
    ASSERT_EQ(five.size(), 20u);
    // Codes are clamped to 0-255 and not wrapped: 300 gives 255 where its low byte would be 44,
    // and -4 gives 0.
    EXPECT_EQ(static_cast<unsigned char>(five[0]), 255);
    EXPECT_EQ(five[1], '\0');
    EXPECT_EQ(five.substr(2), std::string(18, 'x'));
    EXPECT_EQ(read_tag_name(prefix, 6), "");  // past the end
    EXPECT_EQ(read_tag_name(prefix, -1), "");
    EXPECT_EQ(read_tag_name(dir.file("none"), 2), "");
}

TEST(TagDisplay, KeysMoveTheCursorAndChangeTags) {
    struct Step {
        bool minus, plus, ctrl;
        int cursor, top;
    };
    struct Case {
        const char* name;
        int cursor, top;
        std::vector<Step> steps;
    } cases[] = {
        {"minus at 0 stays", 0, 0, {{true, false, false, 0, 0}}},
        {"plus at 1999 stays", 1999, 1995, {{false, true, false, 1999, 1995}}},
        {"the window scrolls only when the cursor leaves it",
         0,
         0,
         {{false, true, false, 1, 0},
          {false, true, false, 2, 0},
          {false, true, false, 3, 0},
          {false, true, false, 4, 0},
          {false, true, false, 5, 1},
          {true, false, false, 4, 1},
          {true, false, false, 3, 1},
          {true, false, false, 2, 1},
          {true, false, false, 1, 1},
          {true, false, false, 0, 0}}},
        {"ctrl keeps the cursor", 7, 5, {{false, true, true, 7, 5}, {true, false, true, 7, 5}}},
    };
    // Steps within a case build on each other, while each case starts from fresh Tags. The window
    // covers top to top + 4: cursor 5 pushes top from 0 to 1, and top returns to 0 only when the
    // cursor gets back to 0.
    for (const Case& c : cases) {
        Tags tags;
        tags.display.cursor = c.cursor;
        tags.display.top = c.top;
        for (const Step& s : c.steps) {
            tag_display_keys(tags, s.minus, s.plus, s.ctrl);
            EXPECT_EQ(tags.display.cursor, s.cursor) << c.name;
            EXPECT_EQ(tags.display.top, s.top) << c.name;
        }
    }
}

TEST(TagDisplay, CtrlPlusTurnsTheTagOnAndCtrlMinusOff) {
    Tags tags;
    tags.display.cursor = 1;
    tag_display_keys(tags, false, true, true);
    // The raw bit does change, which only read_tag can show for a reserved tag.
    EXPECT_EQ(read_tag(tags, 1), 1);
    EXPECT_EQ(check_tag(tags, 1, true), 0);  // condition 1 stays never-true
    tags.display.cursor = 9;
    tag_display_keys(tags, false, true, true);
    EXPECT_EQ(check_tag(tags, 9, false), -1);
    tag_display_keys(tags, true, false, true);
    EXPECT_EQ(check_tag(tags, 9, false), 0);
}
