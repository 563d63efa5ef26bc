/*
 * Checks the interface data: default colours, the text strings kept in a ".stt" lump, the table of
 * stat and item names, and the play time clock. The string tests write lumps with known bytes into
 * a temporary directory and read them back through a path prefix, so the file has to be written
 * before each group of reads that depends on it. The clock tests pass in the time as a number or
 * through a VirtualClock, so their results do not depend on how fast they run.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "alloc_count.hpp"

#include "gamekit/party.hpp"
#include "world/interface.hpp"
#include "test_util.hpp"

using namespace vn;

TEST(InterfaceColours, BuiltInDefaults) {
    InterfaceData ui;
    // 99 is none of the expected colours, so an entry the defaults leave untouched shows up as a
    // failure.
    ui.colours.fill(99);
    load_default_colours(ui);
    struct Case {
        int entry, colour;
    } cases[] = {
        {kUiBackground, 0}, {kUiMenuItem, 7},  {kUiSelectedItem, 14}, {kUiSelectedItem + 1, 15},
        {kUiHighlight, 1},  {kUiText, 15},     {kUiOutline, 240},     {kUiShadow, 240},
        {box_fill_colour(1), 18}, {box_border_colour(1), 28}, {box_fill_colour(15), 242},
        {box_border_colour(15), 252}, {48, 0}, {-1, 0},
    };
    // box_fill_colour and box_border_colour yield entries, not colours. For box 1 the colours are
    // 16 + 2 = 18 and 16 + 12 = 28; for box 15 they are 240 + 2 and 240 + 12.
    for (const Case& c : cases) EXPECT_EQ(interface_colour(ui.colours, c.entry), c.colour) << "entry " << c.entry;
}

TEST(InterfaceStrings, DefaultsLengthsAndLimits) {
    vntest::TempDir dir;
    const std::string prefix = dir.file("game");
    // Without the lump every string is its default.
    EXPECT_EQ(read_interface_string(prefix, 35, "DONE", 10), "DONE");
    EXPECT_EQ(interface_string(prefix, 60), "Items");
    EXPECT_EQ(interface_string(prefix, 55), "Quit Playing?");

    gamekit::InterfaceStrings stt;
    stt.put(34, "Thing").put(0, "Health").put(2, "");
    // A record has 11 bytes, a length byte and 10 characters. With its length byte this text takes
    // 16 bytes, so it runs 5 bytes into record 56, which must therefore stay free.
    stt.put_length(55, 15, "Really quit now?");  // 15 of 16 characters, into record 56
    stt.put(60, "Goods").put(70, "Purchase things");
    stt.put_length(80, 0, "ignored");
    // Exactly 385 bytes: records 0 to 34.
    gamekit::write_file(prefix + ".stt", stt.bytes(385));
    struct Case {
        int n;
        const char* default_text;
        int limit;
        std::string expected;
    } short_cases[] = {
        {34, "Item", 10, "Thing"},
        {35, "DONE", 10, "DONE"},  // record 35 starts at the lump's end
        {36, "AUTOSORT", 10, "AUTOSORT"},
        {0, "", 10, "Health"},
        {0, "", 3, "Hea"},
        {2, "x", 10, ""},  // a length of 0 is empty, not the default
        {1, "MP", 10, ""},
    };
    // The default stands in only for a record that is not in the lump. Record 1 was never put, yet
    // it reads as empty and not as "MP", because its length byte is there and is 0.
    for (const Case& c : short_cases)
        EXPECT_EQ(read_interface_string(prefix, c.n, c.default_text, c.limit), c.expected) << c.n;

    // The same strings again, now without the cut at 385 bytes, so the records from 35 on can be
    // read.
    gamekit::write_file(prefix + ".stt", stt.bytes());
    Case long_cases[] = {
        {55, "Quit Playing?", 20, "Really quit now"},
        {55, "Quit Playing?", 10, "Really qui"},
        {70, "Buy", 10, "Purchase t"},  // "Buy" has a limit of 10
        {70, "Buy", 255, "Purchase things"},
        {80, "x", 10, ""},
        {-1, "dflt", 10, "dflt"},
    };
    for (const Case& c : long_cases)
        EXPECT_EQ(read_interface_string(prefix, c.n, c.default_text, c.limit), c.expected) << c.n;
    // interface_string takes the default and the limit from the built-in table, so "Purchase
    // things" is cut to 10 characters here as well.
    EXPECT_EQ(interface_string(prefix, 60), "Goods");
    EXPECT_EQ(interface_string(prefix, 70), "Purchase t");

    // A length byte that runs past the lump's end gives the characters there are.
    gamekit::InterfaceStrings cut;
    cut.put_length(3, 9, "abc");
    // Record 3 starts at byte 33: its length byte says 9, but only bytes 34 to 36 follow before
    // the end at 37.
    gamekit::write_file(prefix + ".stt", cut.bytes(37));
    EXPECT_EQ(read_interface_string(prefix, 3, "x", 10), "abc");
}

TEST(InterfaceStrings, AHugeLumpIsNotReadWhole) {
    // A damaged 3 GB lump (sparse on disk): only the record asked for is read.
    vntest::TempDir dir;
    const std::string prefix = dir.file("game");
    gamekit::InterfaceStrings stt;
    stt.put(0, "HP").put(60, "Goods");
    gamekit::write_file(prefix + ".stt", stt.bytes());
    // Growing the file leaves a hole that reads as zeros. If this failed, record 200,000,000 would
    // lie past the end and the later checks would mean nothing.
    ASSERT_EQ(truncate((prefix + ".stt").c_str(), 3'000'000'000LL), 0);
    NameTable names;
    vntest::start_counting_allocations();
    std::string goods = interface_string(prefix, 60);
    // The record starts at byte 2,200,000,000, beyond a signed 32-bit offset but still inside the
    // 3,000,000,000 bytes.
    std::string late = read_interface_string(prefix, 200'000'000, "dflt", 10);
    load_name_table(prefix, names);
    // Counting stops before the text comparisons, so that memory used by the test framework for
    // them is not counted.
    EXPECT_LE(vntest::stop_counting_allocations(), 64u * 1024);
    EXPECT_EQ(goods, "Goods");
    EXPECT_EQ(late, "");  // inside the lump, a length of 0
    EXPECT_EQ(names[0], "HP");
}

TEST(InterfaceStrings, TheTableKnowsEveryDefault) {
    const InterfaceStringInfo* quit = interface_string_info(55);
    ASSERT_NE(quit, nullptr);
    EXPECT_STREQ(quit->default_text, "Quit Playing?");
    EXPECT_EQ(quit->limit, 20);
    ASSERT_NE(interface_string_info(39), nullptr);
    EXPECT_EQ(interface_string_info(39)->limit, 8);
    EXPECT_STREQ(interface_string_info(159)->default_text, "minutes");
    // String 55 may have 20 characters and takes 21 bytes, so it covers records 55 and 56, and 56
    // has no string of its own.
    EXPECT_EQ(interface_string_info(56), nullptr);
    EXPECT_EQ(interface_string_info(160), nullptr);
}

TEST(InterfaceStrings, NameTable) {
    vntest::TempDir dir;
    const std::string prefix = dir.file("game");
    NameTable names;
    // The old names must vanish even when there is no lump: loading clears the table instead of
    // leaving it as it was.
    names.fill("old");
    load_name_table(prefix, names);
    for (const std::string& n : names) EXPECT_EQ(n, "");

    gamekit::InterfaceStrings stt;
    stt.put(0, "HP").put(29, "Agility").put(32, "Gold");
    stt.put_length(17, 14, "Fireblastxxxxx");  // limited to 10
    stt.put(33, "Exp").put(35, "DONE");
    gamekit::write_file(prefix + ".stt", stt.bytes());
    names.fill("old");
    load_name_table(prefix, names);
    EXPECT_EQ(names[0], "HP");
    EXPECT_EQ(names[29], "Agility");
    EXPECT_EQ(names[32], "Gold");
    EXPECT_EQ(names[17], "Fireblastx");
    EXPECT_EQ(names[1], "");
    // Records 33 and 35 do hold text in this lump, but they are not names, so their places in the
    // table stay empty.
    for (int n = 33; n <= 40; ++n) EXPECT_EQ(names[static_cast<std::size_t>(n)], "") << n;
    // Stat numbers are not string numbers: stat 6 is named by string 29 and stat 11 by string 4.
    // Stat 12 does not exist and gives -1.
    EXPECT_EQ(names[stat_name_string(6)], "Agility");
    EXPECT_EQ(stat_name_string(11), 4);
    EXPECT_EQ(stat_name_string(12), -1);
}

TEST(PlayClock, OneSecondAtATimeWithCarries) {
    struct Time {
        int days, hours, minutes, seconds;
        bool operator==(const Time&) const = default;
    };
    // A call adds at most one second, and the stamp then drops the fraction of the current time:
    // 11.5 leaves 11, so the half second counts towards the next one. A long gap is skipped, not
    // made up for, as 500.2 shows. At the final second of day 32767 the stamp still moves on
    // although the time does not.
    struct Case {
        const char* name;
        Time before;
        double stamp, now;
        Time after;
        double stamp_after;
    } cases[] = {
        {"a second passed", {0, 0, 0, 0}, 10, 11.5, {0, 0, 0, 1}, 11},
        {"less than a second", {0, 0, 0, 0}, 10, 10.99, {0, 0, 0, 0}, 10},
        {"many seconds still add one", {0, 0, 0, 5}, 10, 500.2, {0, 0, 0, 6}, 500},
        {"seconds into a minute", {0, 0, 0, 59}, 0, 1, {0, 0, 1, 0}, 1},
        {"minutes into an hour", {0, 0, 59, 59}, 0, 1, {0, 1, 0, 0}, 1},
        {"23:59:59 rolls over to the next day", {4, 23, 59, 59}, 0, 1, {5, 0, 0, 0}, 1},
        {"the last day still runs", {32767, 3, 0, 0}, 0, 1, {32767, 3, 0, 1}, 1},
        {"the clock stops at day 32767, 23:59:59", {32767, 23, 59, 59}, 0, 1, {32767, 23, 59, 59}, 1},
        {"the clock went round midnight", {0, 0, 0, 0}, 86399, 2.5, {0, 0, 0, 1}, 2},
        {"slightly backwards is not a wrap", {0, 0, 0, 0}, 5000, 1500, {0, 0, 0, 0}, 5000},
    };
    for (const Case& c : cases) {
        GeneralData gen;
        gen[kGenDays] = c.before.days;
        gen[kGenHours] = c.before.hours;
        gen[kGenMinutes] = c.before.minutes;
        gen[kGenSeconds] = c.before.seconds;
        PlayClock clock{c.stamp};
        advance_play_clock(gen, clock, c.now);
        Time after{gen[kGenDays], gen[kGenHours], gen[kGenMinutes], gen[kGenSeconds]};
        // Time has no stream output, so the message spells out its fields; gtest alone could only
        // print its bytes.
        EXPECT_TRUE(after == c.after) << c.name << ": " << after.days << " " << after.hours << ":" << after.minutes
                                      << ":" << after.seconds;
        EXPECT_EQ(clock.stamp, c.stamp_after) << c.name;
    }
}

TEST(PlayClock, RunsOnTheClockSeam) {
    VirtualClock clock;
    GeneralData gen;
    PlayClock play;
    for (int frame = 0; frame < 100; ++frame) {  // 100 frames of 55 ms
        // The clock is read before the sleep, so the last of the 100 sleeps is not seen: 99 * 55
        // ms = 5.445 s. The fifth second is added at 91 * 55 ms = 5.005 s.
        advance_play_clock(gen, play, clock);
        clock.sleep_ms(55);
    }
    EXPECT_EQ(gen[kGenSeconds], 5);  // 5.445 s of clock time
}
