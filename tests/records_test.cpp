/*
 * Checks the file and data helpers against files built byte by byte in a temporary directory:
 * fixed-size records, BSAVE lumps, bits and text packed into 16-bit words, frame timing, and path
 * and file functions. Arrays are filled with a marker value before many loads, which tells a word
 * that was written from one left alone. Bad input is expected to give a default, an error message
 * or a debug line, and the test then checks what the target holds.
 */
#include <gtest/gtest.h>

#include <array>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "alloc_count.hpp"
#include "platform/records.hpp"
#include "platform/error_screen.hpp"
#include "test_util.hpp"

using namespace vn;
using gamekit::Bytes;
using vntest::ErrorRecorder;

TEST(Records, WordsAreSignedLittleEndian) {
    vntest::TempDir dir;
    // Low byte first: 01 80 is 0x8001, or 32769 - 65536 = -32767, and FF 7F is 0x7FFF, the largest
    // positive word.
    Bytes bytes = {0x01, 0x80, 0xFF, 0x7F};
    bytes.resize(16, 0);
    gamekit::write_file(dir.file("r.bin"), bytes);
    std::array<int32_t, 8> a{};
    // With 99 everywhere, the zero found in a[2] must come from the file.
    a.fill(99);
    load_record(dir.file("r.bin"), 0, a, 16);
    EXPECT_EQ(a[0], -32767);
    EXPECT_EQ(a[1], 32767);
    EXPECT_EQ(a[2], 0);
}

TEST(Records, PastTheEndReadsAsZero) {
    vntest::TempDir dir;
    // 2.5 records of 8 bytes.
    Bytes bytes(20, 0x11);
    gamekit::write_file(dir.file("r.bin"), bytes);
    std::array<int32_t, 4> a{};
    a.fill(7);
    // Record 3 would start at byte 24, beyond the 20 bytes, so the whole target is zeroed.
    load_record(dir.file("r.bin"), 3, a, 8);
    EXPECT_EQ(a, (std::array<int32_t, 4>{0, 0, 0, 0}));
    a.fill(7);
    // Record 2 starts at byte 16 and has 4 bytes left: two words are read and the other two become
    // zero.
    load_record(dir.file("r.bin"), 2, a, 8);
    EXPECT_EQ(a, (std::array<int32_t, 4>{0x1111, 0x1111, 0, 0}));
}

TEST(Records, MissingFileLeavesTargetAlone) {
    vntest::TempDir dir;
    std::array<int32_t, 2> a = {5, 6};
    // Unlike a file that is too short, a missing one must not zero the target, so values set
    // beforehand stay as defaults.
    load_record(dir.file("none.bin"), 0, a, 4);
    EXPECT_EQ(a, (std::array<int32_t, 2>{5, 6}));
}

TEST(Records, SaveChangesOnlyTheRecord) {
    vntest::TempDir dir;
    gamekit::write_file(dir.file("r.bin"), Bytes(12, 0xAA));
    std::array<int32_t, 2> w = {-2, 0x1234};
    // Record 1 of 3 bytes covers bytes 3 to 5: -2 gives FE FF, and 0x1234 gives just 34.
    save_record(dir.file("r.bin"), 1, w, 3);  // odd size: low byte of the last word only
    Bytes got = gamekit::read_file(dir.file("r.bin"));
    Bytes want = {0xAA, 0xAA, 0xAA, 0xFE, 0xFF, 0x34, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(got, want);
    // A missing file is created.
    save_record(dir.file("new.bin"), 1, w, 4);
    // Record 1 starts at byte 4, so the space of record 0 before it is filled with zeros.
    EXPECT_EQ(gamekit::read_file(dir.file("new.bin")), (Bytes{0, 0, 0, 0, 0xFE, 0xFF, 0x34, 0x12}));
}

TEST(Records, RecordSizeDefaults) {
    vntest::TempDir dir;
    // Without "binsize.bin": sizes 0, 64, 0, 0; arrays hold the program's
    // own layouts of 120, 84, 32 and 32 bytes.
    const int kinds[] = {kAttackRecord, kShopStockRecord, kSongRecord, kFourthRecord};
    const int want_size[] = {0, 64, 0, 0};
    const int want_words[] = {60, 42, 16, 16};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(record_size(dir.path(), kinds[k]), want_size[k]) << k;
        // The word count comes from the larger of the file's size and the program's layout,
        // halved: shop stock has a size of 64 but a layout of 84 bytes, hence 42 words.
        EXPECT_EQ(record_words(dir.path(), kinds[k]), want_words[k]) << k;
    }
    // Sizes are stored as two bytes each, in the order of the kinds. These two bytes cover the
    // attack record alone, so shop stock keeps its default of 64.
    gamekit::write_file(dir.file("binsize.bin"), Bytes{120, 0});
    EXPECT_EQ(record_size(dir.path(), kAttackRecord), 120);
    EXPECT_EQ(record_size(dir.path(), kShopStockRecord), 64);
    EXPECT_EQ(record_words(dir.path(), kShopStockRecord), 42);
    EXPECT_EQ(record_words(dir.path(), kAttackRecord), 60);
    // Too short for the song record's size: the default again.
    gamekit::write_file(dir.file("binsize.bin"), Bytes{120, 0, 64, 0, 40});
    EXPECT_EQ(record_size(dir.path(), kSongRecord), 0);
    EXPECT_EQ(record_words(dir.path(), kSongRecord), 16);
    // A size larger than the program's own layout makes the arrays larger.
    gamekit::write_file(dir.file("binsize.bin"), gamekit::binsize(std::vector<int>{0, 64, 40}));
    EXPECT_EQ(record_size(dir.path(), kSongRecord), 40);
    // 40 bytes exceed the layout's 32, so the array needs 40 / 2 = 20 words.
    EXPECT_EQ(record_words(dir.path(), kSongRecord), 20);
}

TEST(Records, BsaveLoadsWordsIntoTheArray) {
    vntest::TempDir dir;
    ErrorRecorder errors;
    std::vector<int> words = {1, -1, 300};
    gamekit::write_file(dir.file("a.bin"), gamekit::bsave(words));
    std::array<int32_t, 5> a = {9, 9, 9, 9, 9};
    EXPECT_TRUE(load_bsave_lump(dir.file("a.bin"), a, "msg"));
    // Elements past the lump's three words keep their 9, where load_record would have zeroed them.
    EXPECT_EQ(a, (std::array<int32_t, 5>{1, -1, 300, 9, 9}));
    std::array<int32_t, 2> small{};
    // An array smaller than the lump takes the words that fit, and this counts as no error.
    load_bsave_lump(dir.file("a.bin"), small, "msg");
    EXPECT_EQ(small, (std::array<int32_t, 2>{1, -1}));
    EXPECT_TRUE(errors.messages.empty());
}

TEST(Records, BsaveFailuresShowTheCallersMessage) {
    vntest::TempDir dir;
    ErrorRecorder errors;
    std::array<int32_t, 2> a = {4, 4};
    EXPECT_FALSE(load_bsave_lump(dir.file("gone.mas"), a, "master palette missing from x"));
    EXPECT_EQ(a, (std::array<int32_t, 2>{4, 4}));
    Bytes bad = gamekit::bsave(std::vector<int>{7, 8});
    // Spoils the first header byte only; the word count and the words stay intact, which is why
    // they can still be read below.
    bad[0] = 0;
    gamekit::write_file(dir.file("bad.bin"), bad);
    load_bsave_lump(dir.file("bad.bin"), a, "damaged");
    EXPECT_EQ(a, (std::array<int32_t, 2>{7, 8}));  // read on as if it were good
    EXPECT_EQ(errors.messages, (std::vector<std::string>{"master palette missing from x", "damaged"}));
}

TEST(Records, BsaveReadsNoMoreThanTheHeaderCanCount) {
    vntest::TempDir dir;
    ErrorRecorder errors;
    // A 2 GB lump (sparse on disk) whose header counts 4 words.
    gamekit::write_file(dir.file("big.gen"), gamekit::bsave(std::vector<int>{1, 2, 3, 4}));
    ASSERT_EQ(truncate(dir.file("big.gen").c_str(), 2'000'000'000), 0);
    std::array<int32_t, 6> a = {9, 9, 9, 9, 9, 9};
    vntest::start_counting_allocations();
    load_bsave_lump(dir.file("big.gen"), a, "msg");
    // The bound depends on the header, not on the file: a loader that sized its buffer by the file
    // would ask for 2 GB here.
    EXPECT_LE(vntest::stop_counting_allocations(), 64u * 1024);
    EXPECT_EQ(a, (std::array<int32_t, 6>{1, 2, 3, 4, 9, 9}));
    EXPECT_TRUE(errors.messages.empty());
}

TEST(Bits, SetAndReadAcrossWords) {
    vntest::TempDir dir;
    std::array<int32_t, 4> a{};
    // Bit 17 is bit 1 of the word after the base, 17 = 16 + 1, so a[1] becomes 2. Reading from
    // base word 1 with bit 1 reaches the same bit.
    set_bit(a, 0, 17, 1);
    EXPECT_EQ(a[1], 2);
    EXPECT_EQ(read_bit(a, 1, 1), 1);
    set_bit(a, 0, 15, 1);
    EXPECT_EQ(a[0], -32768);  // words stay 16-bit values
    set_bit(a, 0, 17, 0);
    EXPECT_EQ(a[1], 0);
    // Bit 16 from base word 3 falls in word 4, past the last element. The write is dropped with a
    // debug line, and the matching read gives 0.
    set_bit(a, 3, 16, 1);
    EXPECT_EQ(vntest::debug_lines(), std::vector<std::string>{"setbit overflow: ub 3, w 3, b 16"});
    EXPECT_EQ(read_bit(a, 3, 16), 0);
}

TEST(Strings, PackedBytesAndCountedStrings) {
    std::array<int32_t, 6> a{};
    // Offsets count bytes, two to a word with the low half first. Offset 1 is the high half of
    // a[0], so 'H' lands there and "er" shares a[1].
    write_text_to_bytes("Hero", a, 1);
    EXPECT_EQ(a[0], 'H' << 8);
    EXPECT_EQ(a[1], 'e' | ('r' << 8));
    EXPECT_EQ(a[2], 'o');
    // The target's length sets how many bytes are read, here three of the four letters.
    std::string text(3, ' ');
    read_bytes_to_text(a, 1, text);
    EXPECT_EQ(text, "Her");
    std::array<int32_t, 4> counted = {3, 'A' | ('B' << 8), 'C', 0};
    // The first word is the length and the packed characters follow it; the last argument caps the
    // result, as the limit of 2 shows.
    EXPECT_EQ(read_counted_string(counted, 0, 8), "ABC");
    EXPECT_EQ(read_counted_string(counted, 0, 2), "AB");
    counted[0] = -4;
    EXPECT_EQ(read_counted_string(counted, 0, 8), "");
    // Here each character has a word of its own. The count is 4, one word is skipped before the
    // text, and 300 is left out because it is no byte value.
    std::array<int32_t, 6> wide = {4, 0, 'x', 300, 'y', 'z'};
    EXPECT_EQ(read_wide_string(wide, 0, 10, 1), "xyz");
}

TEST(FrameTimer, RoundsDownToMultiplesOf55) {
    vntest::TempDir dir;
    struct Case {
        int ms;
        double wait;
    };
    // Whole multiples of 55 ms: 109 / 55 gives 1, so 55 ms, while 110 gives 2. Anything under 55
    // means no wait at all.
    for (Case c : {Case{80, 0.055}, Case{109, 0.055}, Case{110, 0.110}, Case{54, 0.0}}) {
        VirtualClock clock;
        FrameTimer t;
        set_frame_wait(t, clock, c.ms);
        frame_wait(t, clock);
        EXPECT_NEAR(clock.now(), c.wait, 0.0051) << c.ms;
    }
    VirtualClock clock;
    FrameTimer t;
    frame_wait(t, clock);
    EXPECT_EQ(vntest::debug_lines(), std::vector<std::string>{"dowait called without setwait"});
}

TEST(Helpers, ClampWrapAndPaths) {
    EXPECT_EQ(vn::clamp(5, 0, 3), 3);
    EXPECT_EQ(vn::clamp(-1, 0, 3), 0);
    EXPECT_EQ(vn::clamp(1, 5, 3), 3);  // high wins
    EXPECT_EQ(wrap_step(5, 0, 5, 1), 0);
    EXPECT_EQ(wrap_step(0, 0, 5, -1), 5);
    EXPECT_EQ(strip_extension("/games/quest.rpg"), "/games/quest");
    // The dot belongs to a directory name, so it starts no extension.
    EXPECT_EQ(strip_extension("/g/v1.2/quest"), "/g/v1.2/quest");
    EXPECT_EQ(file_name_part("/games/quest.rpg"), "quest.rpg");
}

TEST(Helpers, LetterCaseChangesOnlyTheLettersAToZ) {
    // The bytes C4 and E4 are an upper and lower case pair in Latin-1. They must pass unchanged,
    // or names would depend on a character set.
    const std::string mixed = "Quest-1.RPG \x80\xC4\xE4z";
    EXPECT_EQ(lower_case(mixed), "quest-1.rpg \x80\xC4\xE4z");
    EXPECT_EQ(upper_case(mixed), "QUEST-1.RPG \x80\xC4\xE4Z");
    EXPECT_TRUE(ends_with_nocase("/g/QUEST.Rpg", ".rpg"));
    EXPECT_FALSE(ends_with_nocase("rpg", ".rpg"));
    EXPECT_FALSE(ends_with_nocase("x.\xC4", ".\xE4"));
}

TEST(Helpers, ReadFileGivesTheWholeContent) {
    vntest::TempDir dir;
    Bytes big(100000);
    // 31 is odd, so the bytes run through all 256 values before repeating, which makes a lost or
    // shifted part visible.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 31);
    gamekit::write_file(dir.file("big.bin"), big);
    EXPECT_EQ(read_file_bytes(dir.file("big.bin")), std::optional<Bytes>(big));
    gamekit::write_file(dir.file("empty.txt"), {});
    EXPECT_EQ(read_file_text(dir.file("empty.txt")), std::optional<std::string>(""));
    EXPECT_EQ(read_file_text(dir.file("none.txt")), std::nullopt);
    ::mkdir(dir.file("d").c_str(), 0700);
    // On Linux a directory can be opened for reading though not read, so a successful open alone
    // must not count as an empty file.
    EXPECT_EQ(read_file_bytes(dir.file("d")), std::nullopt);
}

TEST(Helpers, CopyFileCopiesPlainFilesOnly) {
    vntest::TempDir dir;
    gamekit::write_file(dir.file("a.bin"), Bytes(40000, 5));
    EXPECT_TRUE(copy_file(dir.file("a.bin"), dir.file("b.bin")));
    EXPECT_EQ(gamekit::read_file(dir.file("b.bin")), Bytes(40000, 5));
    EXPECT_FALSE(copy_file(dir.file("none.bin"), dir.file("c.bin")));
    EXPECT_FALSE(file_exists(dir.file("c.bin")));

    // A directory or a pipe is no file to copy; a pipe must not make the
    // copy wait for a writer.
    ::mkdir(dir.file("d").c_str(), 0700);
    EXPECT_FALSE(copy_file(dir.file("d"), dir.file("e.bin")));
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    // Opening a pipe for reading normally blocks until a writer opens it. Running the copy on
    // another thread turns such a hang into a failure after two seconds.
    auto copied = std::async(std::launch::async, [&] { return copy_file(dir.file("pipe"), dir.file("f.bin")); });
    if (copied.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
        // The test must go on after this failure: the future's destructor waits for the copy, so
        // the pipe has to be released first.
        ADD_FAILURE() << "copy_file waits on a pipe";
        ::close(::open(dir.file("pipe").c_str(), O_WRONLY));  // lets it go
    }
    EXPECT_FALSE(copied.get());
    EXPECT_FALSE(file_exists(dir.file("e.bin")));
    EXPECT_FALSE(file_exists(dir.file("f.bin")));
}
