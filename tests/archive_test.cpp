/*
 * Checks the unpacking and building of lump archives, the reading of the archinym and the listing
 * of files, on real files in temporary directories. Most archive tests build bytes with gamekit,
 * pass them to an Unlump, which writes them out and calls unlump_archive, and then compare the
 * names and contents found in the output directory. Damage inside an archive is expected as logged
 * lines from debug_lines, while a file that cannot be created or written comes back as an
 * UnpackFailure with its path and errno value. Unlump::run drops that result, so the tests that
 * need it call unlump_archive themselves.
 */
#include "core/archive.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>

#include "alloc_count.hpp"
#include "gamekit/archives.hpp"
#include "run_util.hpp"
#include "test_util.hpp"

using namespace vn;
using gamekit::Bytes;
using gamekit::concat;
using gamekit::lump_header;
using gamekit::text_bytes;
namespace fs = std::filesystem;

namespace {

// The names of the entries of a directory.
std::set<std::string> entries(const std::string& dir) {
    std::set<std::string> out;
    // With the error code a directory that cannot be opened gives an empty set instead of an
    // exception. Subdirectories are listed like files, which the tests that plant a directory in
    // the way rely on.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) out.insert(e.path().filename().string());
    return out;
}

// An archive written into the test directory and a fresh "out/" to unlump into.
struct Unlump {
    // The order of the members matters: archive and out are built from dir. The closing slash of
    // out is needed because lump names are appended to it directly.
    vntest::TempDir dir{"vnarchive"};
    std::string archive = dir.file("game.rpg");
    std::string out = dir.file("out") + "/";
    Unlump() { fs::create_directory(out); }
    void write(const Bytes& bytes) { gamekit::write_file(archive, bytes); }
    std::set<std::string> run(const Bytes& bytes, const std::string& pattern = "") {
        write(bytes);
        unlump_archive(archive, pattern, out);
        return entries(out);
    }
    Bytes lump(const std::string& name) const { return gamekit::read_file(out + name); }
};

// Takes 15 bytes: 5 for the name, 1 for the zero that ends it, 4 for the size and 5 for the data.
const Bytes kFirst = gamekit::archive_bytes({{"A.TXT", text_bytes("first")}});

}  // namespace

TEST(Archive, SizeBytesStoreTheHighHalfFirst) {
    // 74565 is 0x00012345: the high half 0x0001 comes first as 01 00, then the low half 0x2345 as
    // 45 23, each half with its low byte first.
    EXPECT_EQ(gamekit::lump_size_bytes(74565), (std::array<uint8_t, 4>{0x01, 0x00, 0x45, 0x23}));
    struct Case {
        Bytes size_bytes;
        std::size_t size;
    };
    for (const Case& c : {Case{{0x01, 0x00, 0x45, 0x23}, 74565}, Case{{0x00, 0x00, 0x10, 0x00}, 16},
                          Case{{0x01, 0x00, 0x00, 0x00}, 65536}}) {
        Unlump u;
        Bytes data(c.size + 3);
        // Neighbouring bytes differ, so a lump that starts a byte too early or too late does not
        // compare equal.
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
        // The data runs on past the stated size into what reads as the next
        // entry; only the stated size belongs to the lump.
        Bytes archive = concat({text_bytes("L.BIN"), Bytes{0}, c.size_bytes, data});
        u.run(archive, "l.bin");
        EXPECT_EQ(u.lump("l.bin"), Bytes(data.begin(), data.begin() + static_cast<long>(c.size))) << c.size;
    }
}

TEST(Archive, ExtractsEveryLumpUnderItsLowerCaseName) {
    Unlump u;
    gamekit::Kit kit("quest");
    kit.add("browse.txt", text_bytes("long name"));
    kit.add("empty.bin", {});
    kit.add_game(".dt0", Bytes(1000, 9));
    // The kit supplies archinym.lmp and quest.gen itself; add_game puts the game's name before the
    // extension it is given.
    EXPECT_EQ(u.run(gamekit::archive_bytes(kit.lumps())),
              (std::set<std::string>{"archinym.lmp", "quest.gen", "browse.txt", "empty.bin", "quest.dt0"}));
    EXPECT_EQ(u.lump("archinym.lmp"), text_bytes("quest\r\n"));
    EXPECT_EQ(u.lump("quest.dt0"), Bytes(1000, 9));
    EXPECT_EQ(u.lump("browse.txt"), text_bytes("long name"));
    // An empty lump must still leave a file behind, so its existence is checked as well as its
    // size.
    EXPECT_TRUE(fs::is_regular_file(u.out + "empty.bin"));
    EXPECT_EQ(fs::file_size(u.out + "empty.bin"), 0u);
    EXPECT_TRUE(vntest::debug_lines().empty());
}

TEST(Archive, ManyLargeLumpsArriveWhole) {
    // Enough big lumps that the copying runs beside the reading.
    Unlump u;
    std::vector<std::pair<std::string, Bytes>> lumps;
    for (int i = 0; i < 60; ++i) {
        Bytes data(20000 + static_cast<std::size_t>(i) * 1500);
        // At the same offset any two lumps hold different bytes, as i stays below 60, so data that
        // lands in the wrong file shows up. The sizes run from 20000 to 108500 bytes.
        for (std::size_t k = 0; k < data.size(); ++k) data[k] = static_cast<uint8_t>(k * 31 + static_cast<std::size_t>(i));
        lumps.emplace_back("L" + std::to_string(i) + ".BIN", std::move(data));
    }
    u.run(gamekit::archive_bytes(lumps));
    for (const auto& [name, data] : lumps) {
        // Cuts the number out of the name: "L12.BIN" has 7 characters, so 2 are taken from
        // position 1, which gives "l12.bin".
        std::string lower = "l" + name.substr(1, name.size() - 5) + ".bin";
        EXPECT_EQ(u.lump(lower), data) << lower;
    }
}

TEST(Archive, ALumpNamedAgainReplacesTheEarlierOne) {
    // The earlier lump is big enough to be copied beside the reading; the
    // later one of the same name must still be what the file holds.
    Unlump u;
    const Bytes later = text_bytes("the later lump");
    u.run(gamekit::archive_bytes({{"A.BIN", Bytes(3000000, 1)}, {"A.BIN", later}, {"B.BIN", Bytes(200000, 3)}}));
    // Comparing the whole file also proves that nothing of the 3000000 earlier bytes remains
    // behind the 14 later ones.
    EXPECT_EQ(u.lump("a.bin"), later);
    EXPECT_EQ(u.lump("b.bin"), Bytes(200000, 3));
}

TEST(Archive, EmptyOrMissingArchiveExtractsNothingSilently) {
    Unlump u;
    EXPECT_TRUE(u.run({}).empty());
    // A missing archive gives a result that tests false and no log line, so a caller cannot tell
    // it from an empty archive by either.
    EXPECT_FALSE(unlump_archive(u.dir.file("missing.rpg"), "", u.out));
    EXPECT_FALSE(unlump_archive(u.out, "", u.out));  // a directory is not an archive
    EXPECT_TRUE(entries(u.out).empty());
    EXPECT_FALSE(fs::exists(u.dir.file("g_debug.txt")));
}

TEST(Archive, NamesOfFiftyCharactersAreTheLongestAccepted) {
    Unlump u;
    // 46 letters and the 4 of ".TXT" make exactly 50 characters; the next name has 51. The
    // accepted one comes first because the overlong name ends the reading.
    std::string fifty = std::string(46, 'N') + ".TXT";
    std::string fifty_one = std::string(47, 'N') + ".TXT";
    Bytes archive = gamekit::archive_bytes({{fifty, text_bytes("50")}, {fifty_one, text_bytes("51")}});
    EXPECT_EQ(u.run(archive), std::set<std::string>{std::string(46, 'n') + ".txt"});
    EXPECT_EQ(vntest::debug_lines(), std::vector<std::string>{"corrupt lump file: lump name too long"});
}

TEST(Archive, FailuresLogTheirLineAndKeepWhatWasExtracted) {
    // Each archive is a good lump "A.TXT", the damage, and (where reading
    // could go on) a good lump "Z.TXT" that a stop leaves out.
    const Bytes last = gamekit::archive_bytes({{"Z.TXT", text_bytes("last")}});
    // The logged source size is that of the whole archive, not of what is left to read. For
    // BIG.BIN it is 15 + 22 + 14 = 51, so the line ends in "source size51".
    auto length_with = [&](std::size_t damage) { return std::to_string(kFirst.size() + damage + last.size()); };
    struct Case {
        const char* what;
        Bytes damage;
        // Set where a good lump follows the damage: z.txt is in none of the expected sets, which
        // proves that the reading stopped. The truncated cases must end the archive themselves,
        // since following bytes would be taken for the part that was cut off.
        bool then_last;
        std::vector<std::string> log;
        std::set<std::string> files;
    };
    const std::set<std::string> first = {"a.txt"};
    // Unsafe names are logged in lower case with control and high bytes written as \x and two hex
    // digits, so a name cannot break the line. Sizes are unsigned: 0x80000010 is reported as
    // 2147483664. SHORT.BIN states 30 bytes but has 20; as 30 is below the archive's 49 bytes, no
    // size error is logged and the 20 bytes are kept.
    const std::vector<Case> cases = {
        {"name without end", Bytes(70, 'Q'), true, {"corrupt lump file: lump name too long"}, first},
        {"slash", gamekit::archive_bytes({{"SUB/B.TXT", text_bytes("x")}}), true, {"unsafe lump name sub/b.txt"}, first},
        {"backslash", gamekit::archive_bytes({{"..\\B.TXT", text_bytes("x")}}), true, {"unsafe lump name ..\\b.txt"},
         first},
        {"dot", gamekit::archive_bytes({{".", text_bytes("x")}}), true, {"unsafe lump name ."}, first},
        {"dot dot", gamekit::archive_bytes({{"..", text_bytes("x")}}), true, {"unsafe lump name .."}, first},
        {"empty name", concat({lump_header("", 1), Bytes{1}}), true, {"unsafe lump name "}, first},
        {"control character", gamekit::archive_bytes({{"B\tC.TXT", text_bytes("x")}}), true,
         {"unsafe lump name b\\x09c.txt"}, first},
        {"terminal codes, a line break and high bytes", gamekit::archive_bytes({{"B\x1b[2J\n\xC9\x7f.TXT", text_bytes("x")}}),
         true, {"unsafe lump name b\\x1b[2j\\x0a\\xc9\\x7f.txt"}, first},
        {"size beyond the archive", concat({lump_header("BIG.BIN", 1000), Bytes(10, 2)}), true,
         {"corrupt lump size1000 exceeds source size" + length_with(22)}, first},
        {"size with the top bit", concat({lump_header("NEG.BIN", 0x80000010u), Bytes(16, 4)}), true,
         {"corrupt lump size2147483664 exceeds source size" + length_with(28)}, first},
        {"truncated data", concat({lump_header("SHORT.BIN", 30), Bytes(20, 3)}), false, {}, {"a.txt", "short.bin"}},
        {"cut after the name", Bytes{'C', 0}, false, {}, first},
        // Size bytes past the end read as 0: an empty lump.
        {"cut inside the size", Bytes{'C', 0, 0}, false, {}, {"a.txt", "c"}},
        {"name cut", text_bytes("CUT"), false, {}, first},
    };
    for (const Case& c : cases) {
        Unlump u;
        EXPECT_EQ(u.run(concat({kFirst, c.damage, c.then_last ? last : Bytes{}})), c.files) << c.what;
        EXPECT_EQ(vntest::debug_lines(), c.log) << c.what;
        EXPECT_EQ(u.lump("a.txt"), text_bytes("first")) << c.what;
        if (c.files.count("short.bin")) {
            EXPECT_EQ(u.lump("short.bin"), Bytes(20, 3));
        }
    }
}

TEST(Archive, AFileThatCannotBeCreatedStopsExtraction) {
    Unlump u;
    // A directory already bearing the lump's name makes creating the file fail, even for a user
    // whom file permissions would not stop.
    fs::create_directory(u.out + "b.txt");
    Bytes archive = gamekit::archive_bytes(
        {{"A.TXT", text_bytes("a")}, {"B.TXT", text_bytes("b")}, {"C.TXT", text_bytes("c")}});
    EXPECT_EQ(u.run(archive), (std::set<std::string>{"a.txt", "b.txt"}));
    EXPECT_TRUE(vntest::debug_lines().empty());
    // This second unpacking into the same directory gets past a.txt, which exists by now, and
    // fails at b.txt again.
    UnpackFailure failure = unlump_archive(u.archive, "", u.out);
    EXPECT_EQ(failure.file, u.out + "b.txt");
    EXPECT_EQ(failure.error, EISDIR);
    // Nor does a missing destination directory get anything written.
    failure = unlump_archive(u.archive, "", u.dir.file("nowhere") + "/");
    EXPECT_FALSE(fs::exists(u.dir.file("nowhere")));
    EXPECT_EQ(failure.file, u.dir.file("nowhere") + "/a.txt");
    EXPECT_EQ(failure.error, ENOENT);
}

TEST(Archive, AFailedWriteStopsExtractionAndNamesTheLump) {
    // Files may grow to a limit only, as on a disk that fills up: the lump
    // that does not fit is named with the cause, and the reading stops
    // there (while a lump is copied beside the reading, the lumps after it
    // may already be out). A big lump is copied beside the reading, a small
    // one straight from the read-ahead, a single one by the reading.
    struct Case {
        const char* what;
        rlim_t limit;
        std::vector<std::pair<std::string, Bytes>> lumps;
        std::string pattern;
        std::string failed;
        // True where later lumps may already have been written when the failure is noticed, so
        // that z.txt is not checked.
        bool beside;
    };
    const Bytes big(300000, 5);
    const std::vector<Case> cases = {
        {"copied beside the reading", 100000, {{"A.TXT", text_bytes("a")}, {"BIG.TIL", big}, {"Z.TXT", text_bytes("z")}},
         "", "big.til", true},
        {"the one lump asked for", 100000, {{"A.TXT", text_bytes("a")}, {"BIG.TIL", big}}, "big.til", "big.til", false},
        {"from the read-ahead", 500, {{"A.TXT", text_bytes("a")}, {"B.TXT", Bytes(600, 2)}, {"Z.TXT", text_bytes("z")}},
         "", "b.txt", false},
    };
    for (const Case& c : cases) {
        Unlump u;
        // Written before the limit is set, since the archive itself is larger than the limit.
        u.write(gamekit::archive_bytes(c.lumps));
        // The signal setting and the size limit hold for a whole process, so they are made in a
        // child and leave the other tests alone.
        vntest::Ended r = vntest::run_in_child([&] {
            // By default SIGXFSZ ends a process that writes past the limit; when it is ignored,
            // the write fails with EFBIG, the error expected below.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{c.limit, RLIM_INFINITY};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(102);
            UnpackFailure failure = unlump_archive(u.archive, c.pattern, u.out);
            std::printf("%s %d\n", failure.file.c_str(), failure.error);
        });
        EXPECT_EQ(r.out, u.out + c.failed + " " + std::to_string(EFBIG) + "\n") << c.what;
        if (!c.beside) {
            EXPECT_FALSE(fs::exists(u.out + "z.txt")) << c.what;
        }
    }
}

TEST(Archive, NeverWritesThroughALinkInTheDestination) {
    Unlump u;
    std::string outside = u.dir.file("outside.txt");
    gamekit::write_file(outside, text_bytes("keep"));
    fs::create_symlink(outside, u.out + "b.txt");
    u.run(gamekit::archive_bytes({{"B.TXT", text_bytes("overwritten")}}));
    // Only the file outside is checked; whether the link is replaced or stays is left open here.
    EXPECT_EQ(gamekit::read_file(outside), text_bytes("keep"));
}

TEST(Archive, PatternsChooseLumps) {
    // The bad name at the end shows how far the reading went: it is logged even when the pattern
    // does not match it.
    const Bytes archive = concat({gamekit::archive_bytes({{"A.TXT", text_bytes("a")},
                                                         {"BROWSE.TXT", text_bytes("first")},
                                                         {"C.BIN", text_bytes("c")},
                                                         {"BROWSE.TXT", text_bytes("second")},
                                                         {"D.TXT", text_bytes("d")}}),
                                  // Reading on past here would log a line.
                                  gamekit::archive_bytes({{"BAD/NAME", text_bytes("x")}})});
    struct Case {
        std::string pattern;
        std::set<std::string> files;
        bool logged;
    };
    // A pattern without wildcards ends the reading at its first match, so "browse.txt" yields the
    // first of the two lumps and logs nothing. "none.txt" never matches and therefore reads to the
    // end. The pattern may be in either case here, though lump_name_matches itself is case
    // sensitive.
    for (const Case& c : {Case{"browse.txt", {"browse.txt"}, false}, Case{"BROWSE.TXT", {"browse.txt"}, false},
                          Case{"*.txt", {"a.txt", "browse.txt", "d.txt"}, true},
                          Case{"?.*", {"a.txt", "c.bin", "d.txt"}, true}, Case{"none.txt", {}, true},
                          Case{"", {"a.txt", "browse.txt", "c.bin", "d.txt"}, true}}) {
        Unlump u;
        EXPECT_EQ(u.run(archive, c.pattern), c.files) << c.pattern;
        EXPECT_EQ(vntest::debug_lines().size(), c.logged ? 1u : 0u) << c.pattern;
        if (c.pattern == "browse.txt") {
            EXPECT_EQ(u.lump("browse.txt"), text_bytes("first"));
        }
    }
}

TEST(Archive, LumpNameMatchesIsACaseSensitiveGlob) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    // An empty pattern matches every name. "abcabc" against "*abc" needs the star to try again
    // after the first "abc" turns out not to be the end, and "*a*a*a*a*a" fails because it asks
    // for five letters and "aaaa" has four.
    for (const Case& c : {Case{"anything", "", true}, Case{"", "", true}, Case{"", "*", true}, Case{"", "?", false},
                          Case{"a.txt", "*.txt", true}, Case{"a.txt", "*.TXT", false}, Case{"a.txt", "a.tx", false},
                          Case{"a.txt", "a.txt*", true}, Case{"a.txt", "a.txt**", true}, Case{"a.txt", "?.t?t", true},
                          Case{"ab.txt", "?.txt", false}, Case{"a.b.c", "*.c", true}, Case{"abcabc", "*abc", true},
                          Case{"abcab", "*abc", false}, Case{"x.vsx", "*.vsx", true}, Case{"aaaa", "*a*a*a*a*a", false}})
        EXPECT_EQ(lump_name_matches(c.name, c.pattern), c.match) << c.name << " / " << c.pattern;
}

TEST(Archive, SkippedAndCopiedLumpsUseOnlyTheOneBuffer) {
    Unlump u;
    u.write(gamekit::archive_bytes({{"SKIP.BIN", Bytes(3000000, 1)},
                                    {"TAKE.BIN", Bytes(2000000, 2)},
                                    {"TAKE2.BIN", Bytes(100, 3)}}));
    // Counting starts after the archive has been built and written, so that only the unpacking is
    // measured.
    vntest::start_counting_allocations();
    unlump_archive(u.archive, "take*", u.out);
    std::size_t allocated = vntest::stop_counting_allocations();
    EXPECT_EQ(fs::file_size(u.out + "take.bin"), 2000000u);
    // The count adds up every allocation and never subtracts what is freed, so even short-lived
    // buffers must fit into these 20479 bytes. Holding either big lump in memory would exceed them
    // by far.
    EXPECT_LE(allocated, 16383u + 4096u);
}

TEST(Archinym, FirstLineLowerCasedWhenUsable) {
    struct Case {
        std::string lump;  // contents of archinym.lmp; "-" = no such lump
        std::string archinym;
    };
    // Eight characters are accepted and nine are not. An unusable or missing name falls back to
    // the archive's file name, without directory and extension and in lower case; the dot in
    // "v1.2" must not be taken for the start of the extension.
    for (const Case& c : {Case{"QUEST\r\nsecond line", "quest"}, Case{"abcdefgh\n", "abcdefgh"},
                          Case{"abcdefghi\r\n", "mygame"}, Case{"-", "mygame"}, Case{"a/b\r\n", "mygame"},
                          Case{"a\\b", "mygame"}, Case{".\r\n", "mygame"}, Case{"..", "mygame"},
                          Case{"a\tb", "mygame"}, Case{"Q", "q"}}) {
        vntest::TempDir dir;
        if (c.lump != "-") gamekit::write_file(dir.file("archinym.lmp"), text_bytes(c.lump));
        EXPECT_EQ(read_archinym(dir.path(), "/games/v1.2/MyGame.RPG"), c.archinym) << c.lump;
    }
    EXPECT_EQ(lump_prefix("/tmp/vornavel-1/playing.tmp", "quest"), "/tmp/vornavel-1/playing.tmp/quest");
}

TEST(Archinym, AnUnpackedGameNamesItsLumps) {
    Unlump u;
    gamekit::Kit kit("Hero");
    u.run(gamekit::archive_bytes(kit.lumps()));
    // lump_prefix adds the slash itself, so the one at the end of out is taken off.
    std::string ws = u.out.substr(0, u.out.size() - 1);
    std::string arch = read_archinym(ws, u.archive);
    // The archive is called game.rpg, so "hero" can only come from the lump and not from the
    // fallback.
    EXPECT_EQ(arch, "hero");
    EXPECT_TRUE(fs::exists(lump_prefix(ws, arch) + ".gen"));
}

TEST(ListFiles, MasksSelectEntries) {
    vntest::TempDir dir;
    std::string d = dir.file("d");
    fs::create_directories(d + "/sub");
    fs::create_directories(d + "/.hdir");
    fs::create_directories(d + "/maps.rpgdir");
    for (const char* f : {"a.txt", "B.RPG", "c.rpg", ".hidden", "vs"}) gamekit::write_file(d + "/" + f, {});
    struct Case {
        std::string glob;
        int mask;
        std::string listing;
    };
    // In these cases a mask with 16 in it lists directories and one without it lists files; 239 is
    // 255 without 16. 23 is 21 plus 2 and adds the names that start with a dot. "*.*" also takes
    // names without a dot, such as "vs", and "*.rpg" finds "B.RPG" too. The listing is in byte
    // order, capitals before small letters.
    for (const Case& c : {Case{"*.*", 0, ".hidden\nB.RPG\na.txt\nc.rpg\nvs\n"},
                          Case{"*.*", 239, ".hidden\nB.RPG\na.txt\nc.rpg\nvs\n"},
                          Case{"*.*", 16, "maps.rpgdir\nsub\n"}, Case{"*.*", 21, "maps.rpgdir\nsub\n"},
                          Case{"*.*", 23, ".\n..\n.hdir\nmaps.rpgdir\nsub\n"}, Case{"*.rpg", 237, "B.RPG\nc.rpg\n"},
                          Case{"*.rpgdir", 21, "maps.rpgdir\n"}, Case{"*", 0, ".hidden\nB.RPG\na.txt\nc.rpg\nvs\n"},
                          Case{"?s", 0, "vs\n"}}) {
        std::string out = dir.file("list.txt");
        // A case that writes no file would otherwise be compared with the listing of the case
        // before it.
        fs::remove(out);
        list_files(d + "/" + c.glob, c.mask, out);
        EXPECT_EQ(vntest::read_text(out), c.listing) << c.glob << " " << c.mask;
    }
    // Nothing found: no output file at all.
    list_files(d + "/*.sav", 0, dir.file("none.txt"));
    list_files(dir.file("missing") + "/*.*", 0, dir.file("none.txt"));
    EXPECT_FALSE(fs::exists(dir.file("none.txt")));
    // Also shows that no working file is left beside the listing.
    EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"d", "list.txt"}));
}

TEST(LumpFileList, BuildsTheArchiveThatUnlumpingReads) {
    Unlump u;
    std::string src = u.dir.file("src") + "/";
    fs::create_directory(src);
    gamekit::write_file(src + "a.txt", text_bytes("alpha"));
    gamekit::write_file(src + "browse.txt", Bytes(40000, 'b'));
    gamekit::write_file(src + "empty.bin", {});
    gamekit::write_file(src + "longname9.txt", text_bytes("x"));
    gamekit::write_file(src + "x.html", text_bytes("x"));
    // Mixes both kinds of line end, a blank line and a last line without an end. The blank line
    // and the missing file are passed over without a log line.
    gamekit::write_file(u.dir.file("list.txt"),
                        text_bytes("a.txt\nbrowse.txt\r\nlongname9.txt\nx.html\nmissing.txt\n\nempty.bin"));
    lump_file_list(u.dir.file("list.txt"), u.archive, src);
    // The extension is counted with its dot: ".html" is 5 and too long, while ".txt" is 4. Such
    // files are left out and the rest of the list is still packed.
    EXPECT_EQ(vntest::debug_lines(), (std::vector<std::string>{"name too long: longname9.txt", " name = 9, ext = 4",
                                                                "name too long: x.html", " name = 1, ext = 5"}));
    // The archive must match byte for byte, with names in capitals and lumps in the order of the
    // list.
    EXPECT_EQ(gamekit::read_file(u.archive),
              gamekit::archive_bytes(
                  {{"A.TXT", text_bytes("alpha")}, {"BROWSE.TXT", Bytes(40000, 'b')}, {"EMPTY.BIN", {}}}));
    unlump_archive(u.archive, "", u.out);
    EXPECT_EQ(entries(u.out), (std::set<std::string>{"a.txt", "browse.txt", "empty.bin"}));
    EXPECT_EQ(u.lump("browse.txt"), Bytes(40000, 'b'));
}
