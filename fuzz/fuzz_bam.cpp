// BAM songs of arbitrary bytes: the conversion ends, and either logs its
// failure or writes a well-formed MIDI file (checked here event by event),
// which the song check lets through exactly when it holds an event and
// lasts beyond tick 0.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio_files.hpp"
#include "platform/bam.hpp"

namespace {

std::vector<uint8_t> read_all(const std::string& path) {
    std::vector<uint8_t> out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    uint8_t buf[65536];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + got);
    std::fclose(f);
    return out;
}

// Header, track length equal to the rest of the file, deltas of at most four
// bytes, only note on/off and program change events with 7-bit data, and the
// end-of-track event last. Counts the events before the end and the ticks
// to it.
bool well_formed(const std::vector<uint8_t>& m, std::size_t max_track, long& events, uint64_t& ticks) {
    static const uint8_t header[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 37, 'M', 'T', 'r', 'k'};
    if (m.size() < 26 || std::memcmp(m.data(), header, sizeof header) != 0) return false;
    uint32_t length = (uint32_t{m[18]} << 24) | (m[19] << 16) | (m[20] << 8) | m[21];
    if (length != m.size() - 22 || length > max_track) return false;
    std::size_t pos = 22;
    events = 0;
    ticks = 0;
    while (pos < m.size()) {
        int groups = 0;
        uint32_t delta = 0;
        while (true) {
            if (pos >= m.size() || ++groups > 4) return false;
            delta = (delta << 7) | (m[pos] & 0x7F);
            if (!(m[pos++] & 0x80)) break;
        }
        ticks += delta;
        if (pos >= m.size()) return false;
        uint8_t status = m[pos];
        if (status == 0xFF) return m.size() - pos == 3 && m[pos + 1] == 0x2F && m[pos + 2] == 0;
        int kind = status & 0xF0;
        std::size_t size = kind == 0xC0 ? 2 : 3;
        if ((kind != 0x80 && kind != 0x90 && kind != 0xC0) || m.size() - pos < size) return false;
        for (std::size_t i = 1; i < size; ++i)
            if (m[pos + i] & 0x80) return false;
        pos += size;
        ++events;
    }
    return false;
}

std::string g_dir;
void remove_dir() { rmdir(g_dir.c_str()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The conversion logs into "g_debug.txt" in the current directory: work
    // in a directory of our own and drop the log after each input.
    if (g_dir.empty()) {
        g_dir = "/tmp/vornavel-fuzz-bam-" + std::to_string(getpid());
        mkdir(g_dir.c_str(), 0700);
        if (chdir(g_dir.c_str()) != 0) std::abort();
        std::atexit(remove_dir);
    }
    const std::string in = g_dir + "/in.bam";
    const std::string out = g_dir + "/out.mid";
    std::FILE* f = std::fopen(in.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    // Small limits: a runaway song reaches them in a moment, by the same
    // paths as the full ones.
    const vn::BamLimits limits{64 * 1024, 64 * 1024};
    bool written = vn::convert_bam(in, out, limits);
    bool is_bam = size >= 4 && std::memcmp(data, "CBMF", 4) == 0;
    if (written != is_bam) std::abort();
    if (written) {
        std::vector<uint8_t> midi = read_all(out);
        long events = 0;
        uint64_t ticks = 0;
        if (!well_formed(midi, limits.track_bytes, events, ticks)) std::abort();
        if (vn::playable_midi(midi) != (events > 0 && ticks > 0)) std::abort();
    }
    std::remove(in.c_str());
    std::remove(out.c_str());
    std::remove((g_dir + "/g_debug.txt").c_str());
    return 0;
}
