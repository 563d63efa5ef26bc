/*
 * Writes songs and sound effects as bytes in memory, and reads back one narrow kind of MIDI file.
 * The put helpers append to a buffer, high byte first for MIDI and low byte first for RIFF and
 * song names. midi_layout and riff_file accept lengths that do not match the data, so damaged
 * files can be made, while midi_file, midi_tune and wav_tone leave those unset and get matching
 * ones. A Bam keeps one growing buffer and its commands return the object, so the order of the
 * calls is the order of the song.
 */
#include "gamekit/audio.hpp"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace gamekit {

namespace {

// Just the low 16 bits are written, so negative samples come out in two's complement: -2 becomes
// FE FF.
void put16le(Bytes& out, int v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void put32le(Bytes& out, uint32_t v) {
    put16le(out, static_cast<int>(v & 0xFFFF));
    put16le(out, static_cast<int>(v >> 16));
}
void put16be(Bytes& out, int v) {
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    out.push_back(static_cast<uint8_t>(v & 0xFF));
}
void put32be(Bytes& out, uint32_t v) {
    put16be(out, static_cast<int>(v >> 16));
    put16be(out, static_cast<int>(v & 0xFFFF));
}
void put_text(Bytes& out, const char* text) { out.insert(out.end(), text, text + std::strlen(text)); }
// A tag takes exactly four bytes: a shorter one is filled with spaces, a longer one cut.
void put_tag(Bytes& out, const std::string& tag) {
    Bytes four(4, ' ');
    std::memcpy(four.data(), tag.data(), tag.size() < 4 ? tag.size() : 4);
    out.insert(out.end(), four.begin(), four.end());
}

// A variable-length quantity in at least `width` bytes.
void put_vlq(Bytes& out, uint32_t v, int width = 0) {
    // Groups of 7 bits are collected lowest first and written highest first, with the top bit set
    // on all but the last. 200 gives 81 48, and with a width of 3 it gives 80 81 48.
    std::vector<uint8_t> groups;
    // The body runs at least once, so that 0 still writes one byte.
    do {
        groups.push_back(static_cast<uint8_t>(v & 0x7F));
        v >>= 7;
    } while (v != 0);
    while (static_cast<int>(groups.size()) < width) groups.push_back(0);
    for (std::size_t i = groups.size(); i-- > 0;) out.push_back(static_cast<uint8_t>(groups[i] | (i > 0 ? 0x80 : 0)));
}

// Labels are checked here too. The number shares a byte with the command, so a value above 15
// would change the command itself.
uint8_t channel_byte(int channel) {
    if (channel < 0 || channel > 15) throw std::out_of_range("gamekit: BAM channel");
    return static_cast<uint8_t>(channel);
}

}  // namespace

Bytes songdata(const std::vector<std::string>& names, int record_size) {
    Bytes out;
    for (const std::string& name : names) {
        Bytes record;
        put16le(record, static_cast<int>(name.size()));
        record.insert(record.end(), name.begin(), name.end());
        // This pads or cuts. A name longer than record_size - 2 loses its end, while the length
        // word still gives its full length.
        record.resize(static_cast<std::size_t>(record_size), 0);
        out.insert(out.end(), record.begin(), record.end());
    }
    return out;
}

// ---- BAM ----------------------------------------------------------------------

Bam::Bam() { put_text(bytes_, "CBMF"); }

// One delay byte covers 1 to 128 units of 4 ticks, stored as 128 to 255. delay(1000) is 250 units
// and writes 255 and 249; fewer than 4 ticks write nothing.
Bam& Bam::delay(int ticks) {
    for (int left = ticks / 4; left > 0;) {
        int step = left > 128 ? 128 : left;
        bytes_.push_back(static_cast<uint8_t>(127 + step));
        left -= step;
    }
    return *this;
}

Bam& Bam::note_on(int channel, int note) {
    bytes_.push_back(static_cast<uint8_t>(0x10 | channel_byte(channel)));
    bytes_.push_back(static_cast<uint8_t>(note));
    return *this;
}

Bam& Bam::note_off(int channel) {
    bytes_.push_back(static_cast<uint8_t>(0x20 | channel_byte(channel)));
    return *this;
}

Bam& Bam::instrument(int channel, const vn::FmInstrument& voice) {
    bytes_.push_back(static_cast<uint8_t>(0x30 | channel_byte(channel)));
    bytes_.insert(bytes_.end(), voice.begin(), voice.end());
    return *this;
}

// The mask keeps the table index within 0 to 127, so program 128 gives voice 0.
Bam& Bam::program(int channel, int program) {
    return instrument(channel, vn::instrument_table_a()[static_cast<std::size_t>(program & 127)]);
}

Bam& Bam::label(int label) {
    bytes_.push_back(static_cast<uint8_t>(0x50 | channel_byte(label)));
    bytes_.push_back(0x40);
    return *this;
}

Bam& Bam::jump(int label, int count) {
    bytes_.push_back(static_cast<uint8_t>(0x60 | channel_byte(label)));
    bytes_.push_back(static_cast<uint8_t>(count));
    // Just the subroutine jump gets the filler; repeats and the endless jump are two bytes long.
    if (count == 255) bytes_.push_back(0x40);
    return *this;
}

Bam& Bam::subroutine_end() {
    bytes_.push_back(0x70);
    return *this;
}

Bam& Bam::end() {
    bytes_.push_back(0x00);
    return *this;
}

Bam& Bam::raw(std::initializer_list<uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

// With fewer than 4 ticks the delay writes nothing, and the note ends as soon as it starts.
Bam& Bam::notes(int channel, const std::vector<int>& notes, int ticks) {
    for (int n : notes) note_on(channel, n).delay(ticks).note_off(channel);
    return *this;
}

// ---- MIDI -----------------------------------------------------------------------

Bytes meta_event(int type, const Bytes& data) {
    Bytes out{0xFF, static_cast<uint8_t>(type)};
    put_vlq(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes midi_track(const std::vector<MidiEvent>& events, std::optional<uint32_t> end_delta) {
    Bytes track;
    for (const MidiEvent& e : events) {
        put_vlq(track, e.delta, e.delta_bytes);
        track.insert(track.end(), e.data.begin(), e.data.end());
    }
    // This asks whether a delta was given, not whether it is non-zero: the default 0 writes the
    // end event, and std::nullopt leaves it out.
    if (end_delta) {
        put_vlq(track, *end_delta);
        Bytes end = meta_event(0x2F, {});
        track.insert(track.end(), end.begin(), end.end());
    }
    return track;
}

Bytes midi_layout(const MidiLayout& layout) {
    Bytes out;
    put_text(out, "MThd");
    put32be(out, layout.header_length);
    put16be(out, layout.format);
    put16be(out, layout.tracks ? *layout.tracks : static_cast<int>(layout.chunks.size()));
    put16be(out, layout.division);
    // A length below 6 is written as given, but the three fields still follow in full. A length of
    // 8 adds two zero bytes.
    if (layout.header_length > 6) out.resize(out.size() + layout.header_length - 6, 0);
    for (const MidiChunk& chunk : layout.chunks) {
        put_tag(out, chunk.tag);
        put32be(out, chunk.length ? *chunk.length : static_cast<uint32_t>(chunk.body.size()));
        out.insert(out.end(), chunk.body.begin(), chunk.body.end());
    }
    return out;
}

Bytes midi_file(const std::vector<MidiEvent>& events, int division) {
    MidiLayout layout;
    layout.division = division;
    layout.chunks.push_back({"MTrk", midi_track(events), {}});
    return midi_layout(layout);
}

// Each note starts at delta 0 after the end of the one before, so the tune has no gaps. Numbers
// are masked to 7 bits because a data byte with its top bit set would read as a status byte.
Bytes midi_tune(int program, const std::vector<int>& notes, int ticks, int division) {
    std::vector<MidiEvent> events;
    events.push_back({0, {0xC0, static_cast<uint8_t>(program & 127)}});
    for (int n : notes) {
        events.push_back({0, {0x90, static_cast<uint8_t>(n & 127), 100}});
        events.push_back({static_cast<uint32_t>(ticks), {0x80, static_cast<uint8_t>(n & 127), 64}});
    }
    return midi_file(events, division);
}

// Succeeds only at an empty end-of-track event that ends the file. After a failure, events may
// hold what was read so far and division may have changed.
bool read_midi(const Bytes& file, int& division, std::vector<MidiEvent>& events) {
    events.clear();
    auto be = [&](std::size_t at, int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = (v << 8) | file[at + static_cast<std::size_t>(i)];
        return v;
    };
    // The size test comes first, so the reads after it stay inside the 14 header bytes and the 8
    // that start the track.
    if (file.size() < 22 || std::memcmp(file.data(), "MThd", 4) != 0 || be(4, 4) != 6 || be(8, 2) != 0 ||
        be(10, 2) != 1 || std::memcmp(file.data() + 14, "MTrk", 4) != 0 || be(18, 4) != file.size() - 22)
        return false;
    division = static_cast<int>(be(12, 2));
    std::size_t pos = 22;
    // Takes at most four bytes, 28 bits of value. A fourth byte that still asks for more is a
    // failure.
    auto vlq = [&](uint32_t& out) {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            if (pos >= file.size()) return false;
            uint8_t b = file[pos++];
            out = (out << 7) | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        return false;
    };
    while (pos < file.size()) {
        // delta_bytes stays 0, so an event written with a padded delta does not compare equal once
        // read back.
        MidiEvent e;
        if (!vlq(e.delta) || pos >= file.size()) return false;
        uint8_t status = file[pos];
        std::size_t length = 0;
        if (status == 0xFF) {
            uint32_t n = 0;
            std::size_t start = pos;
            // Steps over FF and the type. The position is tested before the length is read, and
            // the length against the bytes left, so the subtraction cannot wrap.
            pos += 2;
            if (pos > file.size() || !vlq(n) || n > file.size() - pos) return false;
            pos += n;
            e.data.assign(file.begin() + static_cast<long>(start), file.begin() + static_cast<long>(pos));
            events.push_back(e);
            if (file[start + 1] == 0x2F) return pos == file.size() && n == 0;
            continue;
        }
        // Below 80 would be running status; F0 and above, apart from the meta events handled
        // earlier, are not accepted.
        if (status < 0x80 || status >= 0xF0) return false;
        // Program change and channel pressure have one data byte, the other channel messages two.
        length = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 2 : 3;
        if (length > file.size() - pos) return false;
        for (std::size_t i = 1; i < length; ++i)
            if (file[pos + i] & 0x80) return false;
        e.data.assign(file.begin() + static_cast<long>(pos), file.begin() + static_cast<long>(pos + length));
        pos += length;
        events.push_back(e);
    }
    // The bytes ran out without an end-of-track event.
    return false;
}

// ---- WAV and MOD ---------------------------------------------------------------

Bytes wav_tone(double hertz, int milliseconds, bool square, int amplitude, int rate) {
    const double kPi = 3.14159265358979323846;
    // The product is formed in 64 bits, since 22050 x 100000 milliseconds would already overflow
    // an int. 100 milliseconds give 2205 samples.
    int samples = static_cast<int>(static_cast<long long>(rate) * milliseconds / 1000);
    Bytes data;
    for (int i = 0; i < samples; ++i) {
        double s = std::sin(2.0 * kPi * hertz * i / rate);
        // Zero counts as the high half, so a square tone starts at +amplitude.
        if (square) s = s >= 0 ? 1.0 : -1.0;
        put16le(data, static_cast<int>(std::lround(s * amplitude)));
    }
    WavFormatFields mono;
    mono.rate = static_cast<uint32_t>(rate);
    return riff_file({{"fmt ", wav_format_chunk_body(mono), {}}, {"data", data, {}}});
}

Bytes wav_format_chunk_body(const WavFormatFields& f) {
    // The byte rate uses this result, so a block alignment given by the caller changes it too
    // unless a byte rate is also given. Mono 16-bit at 22050 gives 2 and 44100.
    int block_align = f.block_align ? *f.block_align : f.channels * f.bits / 8;
    Bytes out;
    put16le(out, f.format);
    put16le(out, f.channels);
    put32le(out, f.rate);
    put32le(out, f.byte_rate ? *f.byte_rate : f.rate * static_cast<uint32_t>(block_align));
    put16le(out, block_align);
    put16le(out, f.bits);
    out.resize(out.size() + static_cast<std::size_t>(f.extra_bytes), 0);
    return out;
}

Bytes riff_file(const std::vector<RiffChunk>& chunks, const std::string& form) {
    Bytes body;
    put_tag(body, form);
    for (const RiffChunk& chunk : chunks) {
        put_tag(body, chunk.tag);
        put32le(body, chunk.length ? *chunk.length : static_cast<uint32_t>(chunk.body.size()));
        body.insert(body.end(), chunk.body.begin(), chunk.body.end());
        // The pad byte is not part of the chunk's own length, but it does count in the RIFF size,
        // which is taken from the whole body afterwards.
        if (chunk.body.size() % 2) body.push_back(0);
    }
    Bytes out;
    put_text(out, "RIFF");
    put32le(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes mod_tune(const std::vector<int>& notes) {
    // Periods of the lowest octave; each octave up halves them. Note 14 is 762 >> 1 = 381.
    static constexpr int kOctaveOne[12] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453};
    constexpr int kSampleBytes = 32;
    Bytes out(20, 0);  // title
    for (int s = 0; s < 31; ++s) {
        Bytes header(22, 0);
        if (s == 0) {
            put16be(header, kSampleBytes / 2);  // length in words
            header.push_back(0);                // finetune
            header.push_back(64);               // volume
            put16be(header, 0);                 // loop start
            put16be(header, kSampleBytes / 2);  // loop length
        } else {
            put16be(header, 0);
            header.push_back(0);
            header.push_back(0);
            put16be(header, 0);
            // An unused sample has length 0 but a loop length of one word.
            put16be(header, 1);
        }
        out.insert(out.end(), header.begin(), header.end());
    }
    // One note every four rows makes 16 to a pattern of 64 rows, so 17 notes need two patterns. An
    // empty tune still gets one silent pattern.
    int patterns = static_cast<int>((notes.size() + 15) / 16);
    if (patterns == 0) patterns = 1;
    out.push_back(static_cast<uint8_t>(patterns));
    out.push_back(127);
    for (int i = 0; i < 128; ++i) out.push_back(static_cast<uint8_t>(i < patterns ? i : 0));
    put_text(out, "M.K.");
    Bytes cells(static_cast<std::size_t>(patterns) * 64 * 4 * 4, 0);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        int n = notes[i] < 0 ? 0 : (notes[i] > 35 ? 35 : notes[i]);
        int period = kOctaveOne[n % 12] >> (n / 12);
        // Note 17 goes to row 4 of pattern 1: row 68, byte 1088, as a row has four cells of four
        // bytes.
        std::size_t row = (i % 16) * 4 + (i / 16) * 64;
        std::size_t at = row * 16;  // channel 0 of the row
        cells[at] = static_cast<uint8_t>((period >> 8) & 0x0F);  // sample 1: high bits 0
        cells[at + 1] = static_cast<uint8_t>(period & 0xFF);
        cells[at + 2] = 0x10;  // sample 1, no effect
    }
    out.insert(out.end(), cells.begin(), cells.end());
    // Samples are signed bytes: half the loop at 100, half at -100.
    for (int i = 0; i < kSampleBytes; ++i) out.push_back(static_cast<uint8_t>(i < kSampleBytes / 2 ? 100 : -100));
    return out;
}

}  // namespace gamekit
