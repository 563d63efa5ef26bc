/*
 * Tests vn::debug_log through the g_debug.txt it leaves behind: lines are appended, unprintable
 * bytes are escaped and a link is not followed.
 */
#include "platform/debug_log.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "test_util.hpp"

namespace {

namespace fs = std::filesystem;

TEST(DebugLog, LinesAreAppendedAcrossRuns) {
    vntest::TempDir dir;
    gamekit::write_file("g_debug.txt", gamekit::text_bytes("earlier run\n"));
    vn::debug_log("first");
    vn::debug_log("second");
    EXPECT_EQ(vntest::debug_lines(), (std::vector<std::string>{"earlier run", "first", "second"}));
}

TEST(DebugLog, ControlCharactersAndBytesAbove126AreWrittenEscaped) {
    vntest::TempDir dir;
    // A byte below 32 or above 126 becomes \x and two lowercase hex digits, so a tab turns into
    // \x09; the tilde (126) and the backslash stay as they are.
    vn::debug_log("TRACE: a\x1b[31m\tb\r\nc\x7f\x80\xff~ \\ end");
    EXPECT_EQ(vntest::read_text("g_debug.txt"), "TRACE: a\\x1b[31m\\x09b\\x0d\\x0ac\\x7f\\x80\\xff~ \\ end\n");
}

TEST(DebugLog, ALinkInItsPlaceIsNotFollowed) {
    vntest::TempDir dir;
    gamekit::write_file(dir.file("kept.txt"), gamekit::text_bytes("kept"));
    for (const char* target : {"made.txt", "kept.txt"}) {
        // Clears the previous round's link, because create_symlink fails on a name that exists.
        fs::remove("g_debug.txt");
        fs::create_symlink(dir.file(target), "g_debug.txt");
        vn::debug_log("never written");
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.file("made.txt"))));
    EXPECT_EQ(vntest::read_text(dir.file("kept.txt")), "kept");
}

}  // namespace
