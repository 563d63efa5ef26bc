/*
 * Builds BAM songs with the gamekit::Bam builder, adds short, foreign and empty inputs, and
 * registers them for one fuzz target.
 */
#include "platform/bam.hpp"
#include "gamekit/audio.hpp"
#include "seeds.hpp"

using gamekit::Bytes;
using gamekit::text_bytes;
using seeds::Seeds;

namespace {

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
    // Both jumps go back to label 0, so the second replays the stretch that holds the first. The
    // notes last 0, so looping adds no playing time, and end() is not called.
    runaway_notes.label(0).notes(0, {60}, 0).jump(0, 2).jump(0, 2);
    gamekit::Bam runaway_silence;
    runaway_silence.label(0).delay(512).jump(0, 2).jump(0, 2);
    Bytes cut = song.bytes();
    // Cutting the copy leaves song whole for song.bam.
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

const seeds::Register bam_set("fuzz_bam", bam_seeds);

}  // namespace
