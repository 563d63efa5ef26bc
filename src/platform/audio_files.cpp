/*
 * Checks MIDI and WAV bytes before they are played, and works out how large a sound becomes on the
 * device. playable_midi walks the header and the track chunks, handing each chunk to scan_track,
 * which steps through its events and reports where the last kept one lies. read_wav_format walks
 * the RIFF chunks until it meets the sample data, and its result feeds device_bytes. Lengths are
 * compared with the bytes left before a walk moves on.
 */
#include "platform/audio_files.hpp"

#include <algorithm>
#include <cstring>

namespace vn {

namespace {

// Does no bounds check: the caller must have made sure that count bytes, at most four, lie at
// `at`. The same holds for little_endian.
uint32_t big_endian(std::span<const uint8_t> bytes, std::size_t at, int count) {
    uint32_t v = 0;
    for (int i = 0; i < count; ++i) v = (v << 8) | bytes[at + static_cast<std::size_t>(i)];
    return v;
}

uint32_t little_endian(std::span<const uint8_t> bytes, std::size_t at, int count) {
    uint32_t v = 0;
    for (int i = count - 1; i >= 0; --i) v = (v << 8) | bytes[at + static_cast<std::size_t>(i)];
    return v;
}

bool tag_at(std::span<const uint8_t> bytes, std::size_t at, const char* tag) {
    return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

// A MIDI variable-length quantity of at most four bytes at pos.
bool read_quantity(std::span<const uint8_t> bytes, std::size_t& pos, uint32_t& out) {
    // Seven bits come from each byte, high bits first: 81 48 gives 1 * 128 + 72 = 200. A fourth
    // byte that still has its top bit set makes the quantity invalid.
    out = 0;
    for (int i = 0; i < 4; ++i) {
        if (pos >= bytes.size()) return false;
        uint8_t b = bytes[pos++];
        out = (out << 7) | (b & 0x7F);
        if (!(b & 0x80)) return true;
    }
    return false;
}

// Meta events whose data the synthesizer reads, with the length it needs.
bool meta_length_fits(uint8_t type, uint32_t length) {
    switch (type) {
        case 0x2F:
            return length == 0;  // end of track
        case 0x51:
            return length == 3;  // tempo
        case 0x54:
            return length == 5;  // SMPTE offset
        case 0x58:
            return length == 4;  // time signature
        case 0x59:
            return length == 2;  // key signature
        default:
            return true;
    }
}

// Meta events the synthesizer keeps as events of the track; it skips the
// others, and the time before them counts towards the next event it keeps.
bool meta_kept(uint8_t type) {
    return type == 0x01 || type == 0x05 || type == 0x2F || type == 0x51;  // text, lyric, end of track, tempo
}

struct TrackScan {
    bool has_event = false;  // a kept event besides the end of the track
    uint64_t ticks = 0;      // where the last kept event is
};

// Reads the events of one track chunk; false when one is damaged.
bool scan_track(std::span<const uint8_t> chunk, TrackScan& scan) {
    constexpr uint8_t kMeta = 0xFF, kSysex = 0xF0, kEndOfTrack = 0x2F;
    std::size_t pos = 0;
    uint64_t now = 0;
    uint8_t running = 0;  // the status of the last channel message; 0 when none is in force
    while (pos < chunk.size()) {
        uint32_t delta = 0;
        if (!read_quantity(chunk, pos, delta) || pos >= chunk.size()) return false;
        now += delta;
        uint8_t status = chunk[pos];
        // A byte without the top bit is the first data byte of a message that repeats the last
        // status, so it is left unread for the data step below.
        if (status & 0x80)
            ++pos;
        else if (running)
            status = running;
        else
            return false;

        bool kept = true;
        if (status == kMeta || status == kSysex) {
            // A meta or sysex event ends running status, so the next event must bring its own
            // status byte.
            running = 0;
            uint8_t type = 0;
            if (status == kMeta) {
                if (pos >= chunk.size()) return false;
                type = chunk[pos++];
            }
            uint32_t length = 0;
            if (!read_quantity(chunk, pos, length) || length > chunk.size() - pos) return false;
            pos += length;
            if (status == kMeta && !meta_length_fits(type, length)) return false;
            kept = status == kMeta ? meta_kept(type) : length > 0;
            if (status == kMeta && type == kEndOfTrack) {
                // The end of the track extends the length without counting as an event, and bytes
                // after it are ignored.
                scan.ticks = now;
                return true;
            }
        } else if (status > kSysex) {
            return false;
        } else {
            running = status;
            // Program change (Cn) and channel pressure (Dn) carry one data byte.
            std::size_t data = (status & 0xE0) == 0xC0 ? 1 : 2;
            if (data > chunk.size() - pos) return false;
            pos += data;
        }
        if (kept) {
            scan.has_event = true;
            scan.ticks = now;
        }
    }
    // A chunk that runs out without an end-of-track event is accepted too.
    return true;
}

}  // namespace

bool playable_midi(std::span<const uint8_t> file) {
    constexpr std::size_t kHeaderBytes = 14, kChunkHeader = 8;
    if (!tag_at(file, 0, "MThd") || file.size() < kHeaderBytes || big_endian(file, 4, 4) != 6) return false;
    uint32_t format = big_endian(file, 8, 2), tracks = big_endian(file, 10, 2), division = big_endian(file, 12, 2);
    // A division with its top bit set counts SMPTE frames instead of ticks per quarter note; it is
    // refused, as is 0.
    if (format > 2 || tracks < 1 || tracks > kMaxMidiTracks || division == 0 || (division & 0x8000)) return false;

    bool has_event = false;
    uint64_t ticks = 0;
    std::size_t pos = kHeaderBytes;
    for (uint32_t t = 0; t < tracks; ++t) {
        if (!tag_at(file, pos, "MTrk") || file.size() - pos < kChunkHeader) return false;
        uint32_t length = big_endian(file, pos + 4, 4);
        pos += kChunkHeader;
        if (length > file.size() - pos) return false;
        TrackScan scan;
        if (!scan_track(file.subspan(pos, length), scan)) return false;
        has_event = has_event || scan.has_event;
        ticks = std::max(ticks, scan.ticks);
        pos += length;
    }
    // The event and the length may come from different tracks. A lone tempo at 0 with the end of
    // track at 480 passes; an end of track at 480 alone does not.
    return has_event && ticks > 0;
}

std::optional<WavFormat> read_wav_format(std::span<const uint8_t> file) {
    constexpr std::size_t kRiffHeader = 12, kChunkHeader = 8, kFmtBytes = 16;
    if (!tag_at(file, 0, "RIFF") || !tag_at(file, 8, "WAVE")) return std::nullopt;
    std::optional<WavFormat> found;
    std::size_t pos = kRiffHeader;
    // The subtraction cannot wrap: the WAVE tag proves the first 12 bytes, and each turn checks
    // pos again after moving it.
    while (file.size() - pos >= kChunkHeader) {
        uint32_t length = little_endian(file, pos + 4, 4);
        std::size_t body = pos + kChunkHeader;
        std::size_t in_file = std::min<std::size_t>(length, file.size() - body);
        if (tag_at(file, pos, "data")) {
            if (!found || in_file < length) return std::nullopt;
            found->data_bytes = length;
            return found;
        }
        if (tag_at(file, pos, "fmt ")) {
            if (found || length < kFmtBytes || in_file < length) return std::nullopt;
            WavFormat f;
            f.format = static_cast<int>(little_endian(file, body, 2));
            f.channels = static_cast<int>(little_endian(file, body + 2, 2));
            f.rate = little_endian(file, body + 4, 4);
            f.byte_rate = little_endian(file, body + 8, 4);
            f.block_align = static_cast<int>(little_endian(file, body + 12, 2));
            f.bits = static_cast<int>(little_endian(file, body + 14, 2));
            // device_bytes divides by block_align and rate, so zeros must not get past here.
            if (f.channels < 1 || f.rate == 0 || f.byte_rate == 0 || f.block_align < 1) return std::nullopt;
            found = f;
        }
        if (in_file < length) return std::nullopt;
        // Chunks are padded to an even length: one at 36 with 5 bytes has its body at 44 and the
        // next chunk at 50.
        pos = body + length + (length & 1);
        if (pos > file.size()) return std::nullopt;
    }
    return std::nullopt;
}

uint64_t device_bytes(const WavFormat& format) {
    constexpr uint64_t kDeviceRate = 22050, kDeviceFrameBytes = 4;
    // A trailing part of a frame is dropped, while the result is rounded up. One second of 16-bit
    // mono at 44100 Hz is 88200 bytes, so 44100 frames, and takes 88200 device bytes; a single
    // frame at 8000 Hz comes to 11.025, so 12.
    uint64_t frames = format.data_bytes / static_cast<uint64_t>(format.block_align);
    return (frames * kDeviceFrameBytes * kDeviceRate + format.rate - 1) / format.rate;
}

}  // namespace vn
