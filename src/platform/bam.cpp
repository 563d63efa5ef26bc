#include "platform/bam.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/debug_log.hpp"
#include "platform/utility.hpp"

namespace vn {

namespace {

// ---- instrument tables ----------------------------------------------------

// Our General MIDI bank of FM voices: one voice for each family of eight
// programs (pianos, chromatic percussion, organs, guitars, basses, strings,
// ensembles, brass, reeds, pipes, synth leads, synth pads, synth effects,
// ethnic, percussive, sound effects). Program k of a family lowers the
// modulator's output level by k steps and raises its frequency multiple
// every two programs, so every row differs from every other.
constexpr std::array<FmInstrument, 16> kFamilyVoices = {{
    {0x01, 0x11, 0x50, 0x00, 0xF3, 0xF3, 0x43, 0x35, 0x00, 0x00, 0x08},
    {0x07, 0x12, 0x58, 0x00, 0xF8, 0xF5, 0x33, 0x25, 0x00, 0x00, 0x04},
    {0x22, 0x21, 0x18, 0x00, 0xC1, 0xA0, 0x07, 0x07, 0x00, 0x00, 0x0B},
    {0x03, 0x01, 0x48, 0x02, 0xF1, 0xF4, 0x53, 0x46, 0x00, 0x00, 0x0C},
    {0x00, 0x01, 0x10, 0x00, 0xF8, 0xF6, 0x67, 0x49, 0x00, 0x00, 0x0A},
    {0x31, 0x21, 0x18, 0x00, 0x63, 0x61, 0x14, 0x17, 0x00, 0x00, 0x0E},
    {0x71, 0x61, 0x20, 0x00, 0x72, 0x71, 0x24, 0x16, 0x00, 0x00, 0x0C},
    {0x21, 0x21, 0x18, 0x02, 0x75, 0x87, 0x16, 0x17, 0x00, 0x00, 0x0E},
    {0x31, 0x22, 0x20, 0x00, 0x55, 0x66, 0x28, 0x17, 0x00, 0x00, 0x0A},
    {0xE1, 0xE1, 0x28, 0x00, 0x66, 0x65, 0x26, 0x16, 0x00, 0x00, 0x0F},
    {0x22, 0x21, 0x08, 0x00, 0xF1, 0xF1, 0x0A, 0x0A, 0x00, 0x00, 0x0C},
    {0xA1, 0x21, 0x10, 0x02, 0x31, 0x42, 0x03, 0x05, 0x00, 0x00, 0x06},
    {0x42, 0x44, 0x20, 0x03, 0x33, 0x43, 0x02, 0x04, 0x00, 0x00, 0x0A},
    {0x05, 0x01, 0x28, 0x00, 0xD2, 0xF5, 0x43, 0x37, 0x00, 0x00, 0x02},
    {0x10, 0x00, 0x08, 0x00, 0xF9, 0xF8, 0x2F, 0x38, 0x00, 0x00, 0x04},
    {0x0E, 0x00, 0x08, 0x02, 0xF2, 0x22, 0xF0, 0x3F, 0x00, 0x00, 0x0E},
}};

constexpr FmInstrument kTableARow0 = {0x21, 0x31, 0x4F, 0x80, 0xF2, 0x72, 0x52, 0x73, 0x00, 0x00, 0x06};
constexpr FmInstrument kTableARow1 = {0x01, 0x01, 0x4B, 0x83, 0xF2, 0x92, 0x50, 0x76, 0x00, 0x00, 0x06};
constexpr FmInstrument kTableBRow0 = {0x02, 0x01, 0x50, 0x0E, 0xF1, 0xD2, 0x50, 0x76, 0x00, 0x00, 0x06};

constexpr std::array<uint8_t, kInstrumentRows> kMapB = {
    1,   0,   1,   4,   5,   2,   4,   3,   16,  17,  18,  20,  19,  20,  19,  21,  6,   6,   6,   7,   7,  7,
    8,   8,   62,  63,  62,  63,  38,  39,  38,  39,  90,  22,  52,  98,  97,  99,  112, 54,  112, 96,  68, 89,
    80,  53,  112, 80,  49,  44,  49,  45,  40,  41,  42,  42,  43,  46,  46,  24,  25,  27,  29,  104, 32, 32,
    33,  33,  36,  37,  35,  35,  73,  73,  72,  72,  74,  75,  64,  65,  66,  67,  71,  71,  68,  69,  70, 22,
    56,  59,  57,  57,  60,  60,  58,  61,  61,  11,  11,  10,  15,  9,   14,  13,  12,  107, 106, 77,  78, 78,
    76,  121, 47,  117, 118, 114, 127, 116, 116, 119, 107, 13,  55,  116, 123, 105, 94,  123};

struct InstrumentTables {
    std::array<FmInstrument, kInstrumentRows> a{};
    std::array<FmInstrument, kInstrumentRows> b{};
};

constexpr InstrumentTables make_tables() {
    InstrumentTables t;
    for (int p = 0; p < kInstrumentRows; ++p) {
        FmInstrument row = kFamilyVoices[static_cast<std::size_t>(p / 8)];
        int k = p % 8;
        row[0] = static_cast<uint8_t>((row[0] & 0xF0) | ((row[0] & 0x0F) + k / 2));
        row[2] = static_cast<uint8_t>((row[2] & 0xC0) | ((row[2] & 0x3F) + k));
        t.a[static_cast<std::size_t>(p)] = row;
    }
    t.a[0] = kTableARow0;
    t.a[1] = kTableARow1;
    // Table B holds a second voice for the program its map names: the table A
    // voice with another modulator wave (1, 2, 3 for the first, second, third
    // row that names the same program), so no row of B equals a row of A.
    for (int j = 0; j < kInstrumentRows; ++j) {
        int seen = 0;
        for (int i = 0; i < j; ++i)
            if (kMapB[static_cast<std::size_t>(i)] == kMapB[static_cast<std::size_t>(j)]) ++seen;
        FmInstrument row = t.a[kMapB[static_cast<std::size_t>(j)]];
        row[8] = static_cast<uint8_t>(1 + seen);
        t.b[static_cast<std::size_t>(j)] = row;
    }
    t.b[0] = kTableBRow0;
    return t;
}

constexpr InstrumentTables kTables = make_tables();

// Every row of both tables with its program, sorted by the instrument bytes
// for a binary search. Of equal rows only the first in table order (A before
// B, lower rows first) is kept, so the search finds what a scan would.
struct ProgramIndex {
    struct Entry {
        FmInstrument instrument{};
        int order = 0;  // p for row p of table A, 128 + j for row j of table B
        uint8_t program = 0;
    };
    std::array<Entry, 2 * kInstrumentRows> entries{};
    std::size_t count = 0;
};

constexpr ProgramIndex make_index() {
    ProgramIndex index;
    std::array<ProgramIndex::Entry, 2 * kInstrumentRows> all{};
    for (int p = 0; p < kInstrumentRows; ++p)
        all[static_cast<std::size_t>(p)] = {kTables.a[static_cast<std::size_t>(p)], p, static_cast<uint8_t>(p)};
    for (int j = 0; j < kInstrumentRows; ++j)
        all[static_cast<std::size_t>(kInstrumentRows + j)] = {kTables.b[static_cast<std::size_t>(j)], kInstrumentRows + j,
                                                              kMapB[static_cast<std::size_t>(j)]};
    std::sort(all.begin(), all.end(), [](const ProgramIndex::Entry& x, const ProgramIndex::Entry& y) {
        return x.instrument != y.instrument ? x.instrument < y.instrument : x.order < y.order;
    });
    for (const ProgramIndex::Entry& e : all)
        if (index.count == 0 || index.entries[index.count - 1].instrument != e.instrument) index.entries[index.count++] = e;
    return index;
}

constexpr ProgramIndex kProgramIndex = make_index();

// ---- conversion -------------------------------------------------------------

constexpr uint8_t kMidiHeader[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 37, 'M', 'T', 'r', 'k'};
// Room kept for one more event and the end of the track: a four-byte delta
// and three event bytes each.
constexpr std::size_t kEventRoom = 14;

struct Track {
    std::vector<uint8_t> bytes;
    uint32_t delta = 0;

    void delay(uint32_t ticks) { delta = std::min<uint32_t>(delta + ticks, kMaxMidiDelta); }

    void emit(std::initializer_list<uint8_t> event) {
        uint8_t groups[4];
        int n = 0;
        uint32_t d = delta;
        do {
            groups[n++] = static_cast<uint8_t>(d & 0x7F);
            d >>= 7;
        } while (d != 0 && n < 4);
        for (int i = n - 1; i >= 0; --i) bytes.push_back(static_cast<uint8_t>(groups[i] | (i > 0 ? 0x80 : 0)));
        bytes.insert(bytes.end(), event.begin(), event.end());
        delta = 0;
    }
};

// Runs the commands from byte 4 on. Returns false when a size limit ended
// the track.
bool convert_commands(const std::vector<uint8_t>& bam, const BamLimits& limits, Track& track) {
    constexpr long long kUnset = -1;
    std::array<uint8_t, 9> last_note{};
    std::array<long long, 16> label{};
    label.fill(kUnset);
    std::array<int, 16> counter{};
    counter.fill(-1);
    long long return_to = kUnset;
    const long long size = static_cast<long long>(bam.size());
    long long pos = 4;
    long commands = 0;

    while (pos < size) {
        if (++commands > limits.commands || track.bytes.size() + kEventRoom > limits.track_bytes) return false;
        uint8_t b = bam[static_cast<std::size_t>(pos++)];
        if (b >= 0x80) {
            track.delay(4u * (b - 127u));
            continue;
        }
        int c = b & 0x0F;
        uint8_t channel = static_cast<uint8_t>(c);
        switch (b >> 4) {
            case 0x0:
                return true;
            case 0x1: {
                if (pos >= size) return true;
                // A note is a MIDI data byte: seven bits.
                uint8_t note = bam[static_cast<std::size_t>(pos++)] & 0x7F;
                track.emit({static_cast<uint8_t>(0x90 + channel), note, 96});
                if (c < static_cast<int>(last_note.size())) last_note[static_cast<std::size_t>(c)] = note;
                break;
            }
            case 0x2: {
                // Channels 9-15 have no note memory: their note off names note 0.
                uint8_t note = c < static_cast<int>(last_note.size()) ? last_note[static_cast<std::size_t>(c)] : 0;
                track.emit({static_cast<uint8_t>(0x80 + channel), note, 64});
                break;
            }
            case 0x3: {
                if (size - pos < 11) return true;
                FmInstrument instrument;
                std::memcpy(instrument.data(), bam.data() + pos, instrument.size());
                pos += 11;
                track.emit({static_cast<uint8_t>(0xC0 + channel), static_cast<uint8_t>(instrument_program(instrument))});
                break;
            }
            case 0x4:
                break;
            case 0x5:
                label[static_cast<std::size_t>(c)] = pos + 1;
                break;
            case 0x6: {
                if (pos >= size) return true;
                int count = bam[static_cast<std::size_t>(pos++)];
                long long target = label[static_cast<std::size_t>(c)];
                if (target == kUnset) break;
                if (count == 255) {
                    if (return_to == kUnset) {
                        return_to = pos + 1;
                        pos = target;
                    }
                } else if (count < 254) {
                    int& left = counter[static_cast<std::size_t>(c)];
                    if (left == -1) left = count;
                    if (left != 0) {
                        --left;
                        pos = target;
                    } else {
                        left = -1;
                    }
                }
                break;
            }
            case 0x7:
                if (return_to != kUnset) {
                    pos = return_to;
                    return_to = kUnset;
                }
                break;
        }
    }
    return true;
}

void put_be32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>((v >> shift) & 0xFF));
}

}  // namespace

std::span<const FmInstrument, kInstrumentRows> instrument_table_a() { return kTables.a; }
std::span<const FmInstrument, kInstrumentRows> instrument_table_b() { return kTables.b; }
std::span<const uint8_t, kInstrumentRows> instrument_map_b() { return kMapB; }

int instrument_program(const FmInstrument& instrument) {
    auto begin = kProgramIndex.entries.begin();
    auto end = begin + static_cast<long>(kProgramIndex.count);
    auto found = std::lower_bound(begin, end, instrument,
                                  [](const ProgramIndex::Entry& e, const FmInstrument& i) { return e.instrument < i; });
    return found != end && found->instrument == instrument ? found->program : 0;
}

bool convert_bam(const std::string& bam_path, const std::string& midi_path, const BamLimits& limits) {
    std::optional<std::vector<uint8_t>> read = read_file_bytes(bam_path);
    if (!read) {
        debug_log("File " + bam_path + " could not be opened.");
        return false;
    }
    const std::vector<uint8_t>& bam = *read;
    if (bam.size() < 4 || std::memcmp(bam.data(), "CBMF", 4) != 0) {
        debug_log("File " + bam_path + " is not a BAM.");
        return false;
    }
    std::remove(midi_path.c_str());
    std::FILE* out = std::fopen(midi_path.c_str(), "wb");
    if (!out) {
        debug_log("Output file " + midi_path + " could not be opened.");
        return false;
    }

    Track track;
    if (!convert_commands(bam, limits, track)) debug_log("File " + bam_path + " converts to too long a song; the track was ended.");
    track.emit({0xFF, 0x2F, 0x00});

    std::vector<uint8_t> file(std::begin(kMidiHeader), std::end(kMidiHeader));
    put_be32(file, static_cast<uint32_t>(track.bytes.size()));
    file.insert(file.end(), track.bytes.begin(), track.bytes.end());
    bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    written = std::fclose(out) == 0 && written;
    if (!written) debug_log("Output file " + midi_path + " could not be written.");
    return written;
}

}  // namespace vn
