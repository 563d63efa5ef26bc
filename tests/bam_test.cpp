/*
 * Checks convert_bam, which turns a BAM song into a MIDI file, and the tables that match FM
 * instruments to MIDI programs. The command cases go through converted_track: a command list gets
 * the signature in front, is written to a scratch directory and converted, and the bytes behind
 * the MIDI headers are compared with a track worked out by hand. One test builds a song with
 * gamekit::Bam and reads the result back with gamekit::read_midi. The others cover failures and
 * their log lines, jumps that would never end, and the lookup from instrument bytes to a program
 * number.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "gamekit/audio.hpp"
#include "platform/bam.hpp"
#include "platform/records.hpp"
#include "test_util.hpp"

using namespace vn;
using gamekit::Bytes;

namespace {

// Converts a BAM file of the given bytes; returns the track events after
// the 22 header bytes, or a note of what went wrong.
Bytes converted_track(const vntest::TempDir& dir, const Bytes& bam) {
    gamekit::write_file(dir.file("in.bam"), bam);
    // Each call reuses the same two file names, and a failed conversion can leave the old out.mid
    // in place. Without this check a case could be judged by the track of the case before it.
    EXPECT_TRUE(convert_bam(dir.file("in.bam"), dir.file("out.mid")));
    Bytes midi = gamekit::read_file(dir.file("out.mid"));
    // The 22 bytes are 14 for the MThd chunk and 8 for the name and length of MTrk. The guard also
    // keeps midi.size() - 22 below from wrapping round. ASSERT macros can't be used in a function
    // that returns a value, so a short file gives an empty track, which matches no expected one.
    if (midi.size() < 22) return {};
    // MIDI lengths are stored high byte first. The top byte is widened before its shift, since
    // 0x80 or more shifted by 24 would not fit a signed int.
    uint32_t length = (uint32_t{midi[18]} << 24) | (midi[19] << 16) | (midi[20] << 8) | midi[21];
    EXPECT_EQ(length, midi.size() - 22);
    return Bytes(midi.begin() + 22, midi.end());
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

const Bytes kSig = {'C', 'B', 'M', 'F'};
const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};

// Builds one instrument command: 0x30 plus the channel, then the voice bytes in order. Channel 2
// gives 0x32 and 11 more bytes. A channel above 15 would run into the commands from 0x40 up.
Bytes instrument_bytes(int channel, const FmInstrument& voice) {
    Bytes out(1 + voice.size());
    out[0] = static_cast<uint8_t>(0x30 + channel);
    std::copy(voice.begin(), voice.end(), out.begin() + 1);
    return out;
}

}  // namespace

TEST(Bam, SixByteSongIsOnlyTheEndOfTrack) {
    vntest::TempDir dir;
    gamekit::write_file(dir.file("in.bam"), Bytes{'C', 'B', 'M', 'F', 0x81, 0x00});
    ASSERT_TRUE(convert_bam(dir.file("in.bam"), dir.file("out.mid")));
    // Format 0, one track, 37 ticks to the quarter note. The delay 0x81 is (0x81 - 0x7F) * 4 = 8
    // ticks; no event is there to carry it, so it becomes the delta of the end of track.
    Bytes want = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 37,
                  'M', 'T', 'r', 'k', 0, 0, 0, 4, 0x08, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(gamekit::read_file(dir.file("out.mid")), want);
}

TEST(Bam, CommandsConvertByteForByte) {
    // These bytes must stay absent from both instrument tables, or the case that expects program 0
    // tests something else.
    const FmInstrument unknown = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    struct Case {
        const char* what;
        // Given without the signature, which the loop adds. The 0x40 behind a label is filler: a
        // jump back resumes one byte past it. In the 0x51 case a delay stands there instead, so
        // the first note comes after 8 ticks and the repeated one after 0.
        Bytes commands;
        Bytes track;
    };
    // The low four bits of a command are a channel or a label: 0x1n note on, 0x2n note off, 0x3n
    // instrument, 0x5n label, 0x6n jump with a count. A byte b from 0x80 up is a delay of (b -
    // 0x7F) * 4 ticks: 0xFF gives 512, written 0x84 0x00, and a following 0x81 brings it to 520,
    // written 0x84 0x08. Notes go on with velocity 96 and off with 64.
    const Case cases[] = {
        {"delay 0xFF is 512 ticks", {0xFF, 0x10, 60}, {0x84, 0x00, 0x90, 60, 96, 0x00, 0xFF, 0x2F, 0x00}},
        {"two delays add up", {0xFF, 0x81, 0x10, 60}, {0x84, 0x08, 0x90, 60, 96, 0x00, 0xFF, 0x2F, 0x00}},
        {"delays after the last event go to the end of track", {0x10, 60, 0x80, 0x80}, {0x00, 0x90, 60, 96, 0x08, 0xFF, 0x2F, 0x00}},
        {"note off names the channel's last note",
         {0x13, 64, 0x10, 50, 0x23, 0x20},
         {0x00, 0x93, 64, 96, 0x00, 0x90, 50, 96, 0x00, 0x83, 64, 64, 0x00, 0x80, 50, 64, 0x00, 0xFF, 0x2F, 0x00}},
        {"note off before any note names note 0", {0x25}, {0x00, 0x85, 0, 64, 0x00, 0xFF, 0x2F, 0x00}},
        {"channels 9-15 keep no note: their note off names note 0",
         {0x1C, 70, 0x2C},
         {0x00, 0x9C, 70, 96, 0x00, 0x8C, 0, 64, 0x00, 0xFF, 0x2F, 0x00}},
        {"command 0x4c does nothing, the delta keeps growing", {0x81, 0x47, 0x81, 0x10, 1}, {0x10, 0x90, 1, 96, 0x00, 0xFF, 0x2F, 0x00}},
        {"jump count 2 plays the section three times",
         {0x50, 0x40, 0x10, 1, 0x60, 2, 0x10, 9},
         {0, 0x90, 1, 96, 0, 0x90, 1, 96, 0, 0x90, 1, 96, 0, 0x90, 9, 96, 0x00, 0xFF, 0x2F, 0x00}},
        {"jump count 0 plays it once", {0x50, 0x40, 0x10, 1, 0x60, 0, 0x10, 9}, {0, 0x90, 1, 96, 0, 0x90, 9, 96, 0x00, 0xFF, 0x2F, 0x00}},
        {"jump count 254 plays it once", {0x50, 0x40, 0x10, 1, 0x60, 254, 0x10, 9}, {0, 0x90, 1, 96, 0, 0x90, 9, 96, 0x00, 0xFF, 0x2F, 0x00}},
        {"a repeat skips the byte after the label",
         {0x51, 0x81, 0x10, 1, 0x61, 1},
         {0x08, 0x90, 1, 96, 0, 0x90, 1, 96, 0x00, 0xFF, 0x2F, 0x00}},
        {"a jump to a label not yet set is ignored", {0x62, 3, 0x10, 1}, {0, 0x90, 1, 96, 0x00, 0xFF, 0x2F, 0x00}},
        {"end of song stops reading", {0x10, 1, 0x00, 0x10, 2}, {0, 0x90, 1, 96, 0x00, 0xFF, 0x2F, 0x00}},
        {"a note cut off by the end of the file", {0x10}, {0x00, 0xFF, 0x2F, 0x00}},
        {"a note is seven bits", {0x10, 0xC5}, {0, 0x90, 0x45, 96, 0x00, 0xFF, 0x2F, 0x00}},
        {"an instrument in neither table is program 0", cat({instrument_bytes(2, unknown)}), {0, 0xC2, 0, 0x00, 0xFF, 0x2F, 0x00}},
        {"table A row 1 is program 1", cat({instrument_bytes(0, instrument_table_a()[1])}), {0, 0xC0, 1, 0x00, 0xFF, 0x2F, 0x00}},
        {"table B row 0 maps to program 1", cat({instrument_bytes(4, instrument_table_b()[0])}), {0, 0xC4, 1, 0x00, 0xFF, 0x2F, 0x00}},
        {"table B row 5 maps to program 2", cat({instrument_bytes(1, instrument_table_b()[5])}), {0, 0xC1, 2, 0x00, 0xFF, 0x2F, 0x00}},
        {"an instrument cut off by the end of the file", {0x30, 1, 2, 3}, {0x00, 0xFF, 0x2F, 0x00}},
    };
    vntest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(converted_track(dir, cat({kSig, c.commands})), c.track);
    }
}

TEST(Bam, SubroutineJumpPlaysTheSectionAndComesBack) {
    // Section at label 3 is a subroutine: 0x63 255 jumps there, 0x70 returns
    // one byte past the count.
    vntest::TempDir dir;
    // On the way through, 9 plays and the 0x70 is passed over because no call is open; then 1
    // plays. The jump plays 9 again, and this time 0x70 returns behind the count, skipping the
    // 0x40, so 2 plays last.
    Bytes song = cat({kSig, {0x53, 0x40, 0x10, 9, 0x70, 0x10, 1, 0x63, 255, 0x40, 0x10, 2, 0x00}});
    EXPECT_EQ(converted_track(dir, song), (Bytes{0, 0x90, 9, 96, 0, 0x90, 1, 96, 0, 0x90, 9, 96, 0, 0x90, 2, 96,
                                                 0x00, 0xFF, 0x2F, 0x00}));
}

TEST(Bam, SongWithLabelsJumpsAndSubroutineParsesBack) {
    vntest::TempDir dir;
    gamekit::Bam bam;
    // The note lengths are multiples of 4, the step in which BAM delays count, so they come back
    // from the MIDI file unrounded.
    bam.program(0, 40)
        .label(2)  // the refrain, played on the way and called below
        .notes(0, {64, 67}, 32)
        .subroutine_end()
        .label(1)
        .notes(0, {60, 62}, 16)
        .jump(1, 1)    // 60 62 once more
        .jump(2, 255)  // the refrain, then back here
        .notes(0, {72}, 8)
        .end();
    gamekit::write_file(dir.file("song.bam"), bam.bytes());
    ASSERT_TRUE(convert_bam(dir.file("song.bam"), dir.file("song.mid")));
    int division = 0;
    std::vector<gamekit::MidiEvent> events;
    ASSERT_TRUE(gamekit::read_midi(gamekit::read_file(dir.file("song.mid")), division, events));
    EXPECT_EQ(division, 37);
    std::vector<int> notes;
    std::vector<uint32_t> note_deltas;
    int program = -1;
    for (const auto& e : events) {
        if (e.data[0] == 0xC0) program = e.data[1];
        if (e.data[0] == 0x90) notes.push_back(e.data[1]);
        // The delta of a note off is the time since its note on, so these deltas are the note
        // lengths given to the builder.
        if (e.data[0] == 0x80) note_deltas.push_back(e.delta);
    }
    EXPECT_EQ(program, 40);
    EXPECT_EQ(notes, (std::vector<int>{64, 67, 60, 62, 60, 62, 64, 67, 72}));
    EXPECT_EQ(note_deltas, (std::vector<uint32_t>{32, 32, 16, 16, 16, 16, 32, 32, 8}));
}

TEST(Bam, FailuresAreLoggedAndWriteNothing) {
    vntest::TempDir dir;
    EXPECT_FALSE(convert_bam(dir.file("missing.bam"), dir.file("a.mid")));
    gamekit::write_file(dir.file("bad.bam"), Bytes{'C', 'B', 'M', 'X', 0x00});
    // An output file that exists beforehand shows that the signature is checked before the output
    // is opened for writing.
    gamekit::write_file(dir.file("b.mid"), Bytes{1, 2, 3});
    EXPECT_FALSE(convert_bam(dir.file("bad.bam"), dir.file("b.mid")));
    gamekit::write_file(dir.file("short.bam"), Bytes{'C', 'B'});
    EXPECT_FALSE(convert_bam(dir.file("short.bam"), dir.file("c.mid")));
    gamekit::write_file(dir.file("good.bam"), Bytes{'C', 'B', 'M', 'F', 0x00});
    EXPECT_FALSE(convert_bam(dir.file("good.bam"), dir.file("no/such/dir.mid")));
    // One line for each failure, in the order of the calls above.
    EXPECT_EQ(vntest::debug_lines(), (std::vector<std::string>{
                                         "File " + dir.file("missing.bam") + " could not be opened.",
                                         "File " + dir.file("bad.bam") + " is not a BAM.",
                                         "File " + dir.file("short.bam") + " is not a BAM.",
                                         "Output file " + dir.file("no/such/dir.mid") + " could not be opened.",
                                     }));
    EXPECT_FALSE(file_exists(dir.file("a.mid")));
    EXPECT_EQ(gamekit::read_file(dir.file("b.mid")), (Bytes{1, 2, 3}));  // not a BAM: the old file stays
    EXPECT_FALSE(file_exists(dir.file("c.mid")));
}

TEST(Bam, RunawayJumpsEndAtTheSizeLimit) {
    // Two jumps to label 0 keep resetting each other's counter: with notes
    // the track fills up, with delays alone the delta saturates; both end.
    vntest::TempDir dir;
    struct Case {
        const char* what;
        Bytes body;
        std::size_t min_size;
        Bytes tail;  // the last bytes of the track
    };
    // Each pass of the first case adds a note on and a note off, 8 bytes, until the limit stops
    // it. The second adds no bytes, so its delta stops at the largest a MIDI file can hold,
    // 0x0FFFFFFF, written FF FF FF 7F; with the end event that makes 7 bytes.
    const Case cases[] = {
        {"notes", {0x50, 0x40, 0x10, 60, 0x20, 0x60, 2, 0x60, 2}, kMaxTrackBytes - 32, {0x00, 0xFF, 0x2F, 0x00}},
        {"delays", {0x50, 0x40, 0xFF, 0x60, 2, 0x60, 2}, 7, {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x2F, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is compared as a whole, so the message of the case before must be gone.
        std::remove("g_debug.txt");
        Bytes track = converted_track(dir, cat({kSig, c.body}));
        EXPECT_LE(track.size(), kMaxTrackBytes);
        EXPECT_GE(track.size(), c.min_size);
        // An ASSERT, because with a shorter track the iterator below would point before the
        // beginning.
        ASSERT_GE(track.size(), c.tail.size());
        EXPECT_EQ(Bytes(track.end() - static_cast<long>(c.tail.size()), track.end()), c.tail);
        EXPECT_EQ(vntest::debug_lines(), (std::vector<std::string>{"File " + dir.file("in.bam") +
                                                                   " converts to too long a song; the track was ended."}));
    }
}

TEST(Bam, InstrumentTablesHoldTheGivenRowsAndNoTwoRowsAlike) {
    EXPECT_EQ(instrument_table_a()[0], (FmInstrument{0x21, 0x31, 0x4F, 0x80, 0xF2, 0x72, 0x52, 0x73, 0x00, 0x00, 0x06}));
    EXPECT_EQ(instrument_table_a()[1], (FmInstrument{0x01, 0x01, 0x4B, 0x83, 0xF2, 0x92, 0x50, 0x76, 0x00, 0x00, 0x06}));
    EXPECT_EQ(instrument_table_b()[0], (FmInstrument{0x02, 0x01, 0x50, 0x0E, 0xF1, 0xD2, 0x50, 0x76, 0x00, 0x00, 0x06}));
    auto map = instrument_map_b();
    EXPECT_EQ(map[0], 1);
    EXPECT_EQ(map[8], 16);
    EXPECT_EQ(map[63], 104);
    EXPECT_EQ(map[127], 123);
    // instrument_program finds a row by its bytes alone. If two rows were alike, one lookup would
    // have to give two programs, so the set must end up with as many entries as both tables have
    // rows.
    std::set<FmInstrument> rows;
    for (int i = 0; i < kInstrumentRows; ++i) {
        rows.insert(instrument_table_a()[static_cast<std::size_t>(i)]);
        rows.insert(instrument_table_b()[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(rows.size(), 2u * kInstrumentRows);
    // A row of table A is its own program number, while a row of table B goes through the map: row
    // 0 gives program 1, row 8 gives 16.
    for (int i = 0; i < kInstrumentRows; ++i) {
        EXPECT_EQ(instrument_program(instrument_table_a()[static_cast<std::size_t>(i)]), i);
        EXPECT_EQ(instrument_program(instrument_table_b()[static_cast<std::size_t>(i)]), map[static_cast<std::size_t>(i)]);
    }
}
