// Seeds of the small-lump target: each seed is read as "archinym.lmp",
// "browse.txt", "binsize.bin" and ".efs" at once, so each is a good lump of
// one kind and a damaged one of the others.
#include <string>
#include <vector>

#include "gamekit/browse.hpp"
#include "gamekit/formations.hpp"
#include "gamekit/gamekit.hpp"
#include "seeds.hpp"

using gamekit::Bytes;
using gamekit::text_bytes;
using seeds::Seeds;

namespace {

// The parts follow one another without padding or separators, so record boundaries depend on the
// length of each part.
Bytes joined(const std::vector<Bytes>& parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Seeds small_lump_seeds() {
    std::vector<gamekit::FormationSet> sets;
    // Frequencies run from -40 to 722 in steps of 3, so the first 14 sets, up to s = 13 with -1,
    // are negative. The formation numbers cycle at different lengths, 7 and 11, to vary the pairs.
    for (int s = 0; s < 255; ++s) sets.push_back({s * 3 - 40, {s % 7, s % 11, 3}});
    Bytes all_sets = gamekit::formation_sets(sets);
    // Kept in a variable because both iterators of the 45-byte cut must come from the same object.
    Bytes short_browse = gamekit::browse_txt("Cut short");
    // Stated lengths disagree with the text in the browse seeds: 60 over 50 letters, 39 over one,
    // and 0xFFFB, which is -5 as a signed 16-bit word. binsize_odd.bin has three bytes, so it ends
    // halfway through a word.
    return {
        {"archinym.lmp", text_bytes("quest\r\nmade by the editor\n")},
        {"archinym_upper.lmp", text_bytes("QUEST")},
        {"archinym_nine.lmp", text_bytes("ninechars\n")},
        {"archinym_dotdot.lmp", text_bytes("..\n")},
        {"archinym_slash.lmp", text_bytes("a/b\n")},
        {"archinym_empty_line.lmp", text_bytes("\nquest\n")},
        {"browse.txt", gamekit::browse_txt("The Quest of the Fuzzer", "A description long enough to be cut at 38")},
        {"browse_length_60.txt",
         joined({gamekit::browse_record(std::string(50, 'L'), 60), gamekit::browse_record("d")})},
        {"browse_negative.txt", joined({gamekit::browse_record("negative", 0xFFFB), gamekit::browse_record("x", 39)})},
        {"browse_cut.txt", Bytes(short_browse.begin(), short_browse.begin() + 45)},
        {"binsize.bin", gamekit::binsize(std::vector<int>{120, 84, 32, 32})},
        {"binsize_one.bin", gamekit::binsize(std::vector<int>{200})},
        {"binsize_odd.bin", Bytes{0x40, 0x01, 0x07}},
        {"binsize_large.bin", gamekit::binsize(std::vector<int>{65535, 0, 40000, 1, 9, 9})},
        {"formations.efs", all_sets},
        {"formations_cut.efs", Bytes(all_sets.begin(), all_sets.begin() + 101)},
        {"empty", {}},
    };
}

const seeds::Register small_lump_set("fuzz_small_lumps", small_lump_seeds);

}  // namespace
