// Writes the seed inputs of every fuzz target into DIR/<target>/, made
// with gamekit: good lumps and the damaged ones the readers must survive.
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "gamekit/archives.hpp"
#include "gamekit/audio.hpp"
#include "gamekit/party.hpp"
#include "gamekit/gamekit.hpp"

using gamekit::Bytes;
using gamekit::concat;
using gamekit::lump_header;
using gamekit::text_bytes;
using Seeds = std::vector<std::pair<std::string, Bytes>>;

namespace {

Seeds archive_seeds() {
    gamekit::Kit kit("quest");
    kit.add("browse.txt", Bytes(80, 'b'));
    kit.add("binsize.bin", gamekit::binsize(std::vector<int>{120, 84, 32, 32}));
    kit.add_game(".dt0", Bytes(636 * 2, 7));
    kit.add_game(".vsp", gamekit::archive_bytes({{"SCRIPTS.TXT", text_bytes("1 main\n")}, {"0.VSX", Bytes(40, 1)}}));
    Bytes first = gamekit::archive_bytes({{"A.TXT", text_bytes("first")}});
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

Seeds record_seeds() {
    std::vector<int> gen(105);
    for (int i = 0; i < 105; ++i) gen[static_cast<std::size_t>(i)] = i * 311 - 16000;
    Bytes bad_marker = gamekit::bsave(std::vector<int>{1, 2, 3});
    bad_marker[0] = 0;
    Bytes odd_length = gamekit::bsave(std::vector<int>{4, 5});
    odd_length[5] = 3;
    Bytes negative_length = gamekit::bsave(std::vector<int>{6});
    negative_length[6] = 0x80;
    Bytes long_length = gamekit::bsave(std::vector<int>{7});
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
        {"records.bin", concat({Bytes{0x01, 0x80, 0xFF, 0x7F}, Bytes(37, 0x11)})},
    };
}

// The party target writes one input as every lump it reads, so each seed is
// a plausible hero, item, tag-name or string lump.
Seeds party_seeds() {
    gamekit::Hero bob;
    bob.name = "Bob";
    bob.stat(0, 30, 300).learns(0, 4, 3);
    gamekit::Item sword;
    sword.name = "Sword";
    return {
        {"heroes.dt0", gamekit::hero_lump({bob, bob})},
        {"items.itm", gamekit::item_lump({sword})},
        {"tags.tmn", gamekit::tag_names_lump({{2, "door open"}, {5, "has key"}})},
        {"empty.bin", {}},
    };
}

// BAM songs: every command, and the damaged and runaway ones.
Seeds bam_seeds() {
    gamekit::Bam song;
    song.program(0, 40)
        .instrument(1, vn::instrument_table_b()[7])
        .label(2)
        .notes(0, {64, 67}, 32)
        .subroutine_end()
        .label(1)
        .notes(1, {60, 62}, 516)
        .jump(1, 2)
        .jump(2, 255)
        .raw({0x4C, 0x1C, 70, 0x2C})
        .jump(1, 254)
        .end();
    gamekit::Bam runaway_notes;
    runaway_notes.label(0).notes(0, {60}, 0).jump(0, 2).jump(0, 2);
    gamekit::Bam runaway_silence;
    runaway_silence.label(0).delay(512).jump(0, 2).jump(0, 2);
    Bytes cut = song.bytes();
    cut.resize(cut.size() / 2);
    return {
        {"song.bam", song.bytes()},
        {"six_bytes.bam", Bytes{'C', 'B', 'M', 'F', 0x81, 0x00}},
        {"cut.bam", cut},
        {"not_bam.bam", text_bytes("MThd not a BAM")},
        {"runaway_notes.bam", runaway_notes.bytes()},
        {"runaway_silence.bam", runaway_silence.bytes()},
        {"empty.bam", {}},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_corpus DIR\n");
        return 2;
    }
    const std::string root = argv[1];
    for (const auto& [target, seeds] : {std::pair{"fuzz_archive", archive_seeds()}, {"fuzz_records", record_seeds()}, {"fuzz_party", party_seeds()}, {"fuzz_bam", bam_seeds()}}) {
        std::string dir = root + "/" + target;
        std::filesystem::create_directories(dir);
        for (const auto& [name, bytes] : seeds) gamekit::write_file(dir + "/" + name, bytes);
    }
    return 0;
}
