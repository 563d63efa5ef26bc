// Writes the seed inputs of every fuzz target into DIR/<target>/, made
// with gamekit: good lumps and the damaged ones the readers must survive.
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "gamekit/archives.hpp"
#include "gamekit/gamekit.hpp"
#include "seeds.hpp"

using gamekit::Bytes;
using gamekit::concat;
using gamekit::lump_header;
using gamekit::text_bytes;
using seeds::Seeds;

namespace {

Seeds archive_seeds() {
    // A good game to build from: its ".vsp" lump is itself an archive, so the seed nests one
    // archive inside another.
    gamekit::Kit kit("quest");
    kit.add("browse.txt", Bytes(80, 'b'));
    kit.add("binsize.bin", gamekit::binsize(std::vector<int>{120, 84, 32, 32}));
    kit.add_game(".dt0", Bytes(636 * 2, 7));
    kit.add_game(".vsp", gamekit::archive_bytes({{"SCRIPTS.TXT", text_bytes("1 main\n")}, {"0.VSX", Bytes(40, 1)}}));
    // One good lump put in front of most damaged ones, so that a reader has already taken a whole
    // entry and must find the damage at the second.
    Bytes first = gamekit::archive_bytes({{"A.TXT", text_bytes("first")}});
    // The name seeds sit on both sides of a length: 46 letters and ".TXT" make 50 characters, 47
    // make 51. The size seeds claim more than follows, as SHORT.BIN does with 500 against 100
    // bytes. NEG.BIN's size has its top bit set, which a signed 32-bit reading takes as negative,
    // while its low bits (0x10) match the 16 bytes present.
    return {
        {"game.rpg", gamekit::archive_bytes(kit.lumps())},
        {"empty.rpg", {}},
        {"zero_size.rpg", gamekit::archive_bytes({{"EMPTY.BIN", {}}, {"B.TXT", text_bytes("b")}})},
        {"name_50.rpg", gamekit::archive_bytes({{std::string(46, 'N') + ".TXT", text_bytes("fifty")}})},
        {"name_51.rpg", concat({first, gamekit::archive_bytes({{std::string(47, 'N') + ".TXT", text_bytes("x")}})})},
        {"name_unended.rpg", concat({first, Bytes(70, 'Q')})},
        {"unsafe_slash.rpg", concat({first, gamekit::archive_bytes({{"../EVIL.TXT", text_bytes("x")}})})},
        {"unsafe_backslash.rpg", concat({first, gamekit::archive_bytes({{"..\\EVIL.TXT", text_bytes("x")}})})},
        {"unsafe_dotdot.rpg", concat({first, gamekit::archive_bytes({{"..", text_bytes("x")}})})},
        {"unsafe_empty.rpg", concat({first, lump_header("", 1), Bytes{1}})},
        {"size_too_big.rpg", concat({first, lump_header("BIG.BIN", 1000000), Bytes(10, 2)})},
        {"truncated.rpg", concat({first, lump_header("SHORT.BIN", 500), Bytes(100, 3)})},
        {"size_high_bit.rpg", concat({first, lump_header("NEG.BIN", 0x80000010u), Bytes(16, 4)})},
        {"header_cut.rpg", concat({first, Bytes{'C', 0, 0}})},
        {"big_lumps.rpg", gamekit::archive_bytes({{"BROWSE.TXT", Bytes(3000, 5)}, {"X.TXT", Bytes(2500, 6)}})},
    };
}

Seeds bsave_seeds() {
    std::vector<int> gen(105);
    // Runs from -16000 to 16344 (104 x 311 - 16000), so both signs occur and each value fits a
    // signed 16-bit word.
    for (int i = 0; i < 105; ++i) gen[static_cast<std::size_t>(i)] = i * 311 - 16000;
    // Each damaged lump starts as a good one and has only header bytes changed: byte 0 is the
    // marker, bytes 5 and 6 the data length, low byte first.
    Bytes bad_marker = gamekit::bsave(std::vector<int>{1, 2, 3});
    bad_marker[0] = 0;
    Bytes odd_length = gamekit::bsave(std::vector<int>{4, 5});
    // Two words take 4 bytes; a length of 3 ends in the middle of the second.
    odd_length[5] = 3;
    Bytes negative_length = gamekit::bsave(std::vector<int>{6});
    negative_length[6] = 0x80;
    Bytes long_length = gamekit::bsave(std::vector<int>{7});
    // Claims 0x7FFF (32767) bytes where one word follows.
    long_length[5] = 0xFF;
    long_length[6] = 0x7F;
    return {
        {"general.bin", gamekit::bsave(gen)},
        {"bad_marker.bin", bad_marker},
        {"odd_length.bin", odd_length},
        {"negative_length.bin", negative_length},
        {"long_length.bin", long_length},
        {"header_only.bin", Bytes{253, 0, 0}},
        {"empty.bin", {}},
    };
}

Seeds record_seeds() {
    // The first two words, low byte first, are -32767 and 32767; with the 37 bytes after them the
    // lump has an odd length, 41.
    return {
        {"words.bin", concat({Bytes{0x01, 0x80, 0xFF, 0x7F}, Bytes(37, 0x11)})},
        {"two_and_a_half.bin", concat({Bytes{2}, Bytes(16, 0x22)})},
        {"one_byte.bin", Bytes{0}},
        {"page_rows.bin", Bytes(3000, 0x33)},
        {"empty.bin", {}},
    };
}


// These objects are set up before main runs, which then finds the sets in the registry. The string
// becomes the directory name under DIR.
const seeds::Register archive_set("fuzz_archive", archive_seeds);
const seeds::Register bsave_set("fuzz_bsave", bsave_seeds);
const seeds::Register record_set("fuzz_records", record_seeds);

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_corpus DIR\n");
        return 2;
    }
    const std::string root = argv[1];
    for (const seeds::SeedSet& set : seeds::registry()) {
        std::string dir = root + "/" + set.target;
        // A directory already there is no error, and nothing in it is deleted, so seeds since
        // renamed or dropped stay until removed by hand.
        std::filesystem::create_directories(dir);
        for (const auto& [name, bytes] : set.make()) gamekit::write_file(dir + "/" + name, bytes);
    }
    return 0;
}
