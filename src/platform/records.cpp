/*
 * Moves 16-bit words and raw bytes between files and arrays, and picks bits, bytes and strings out
 * of arrays of such words. The four record transfers share one scheme: the record number times its
 * size gives a file offset, read_span or write_span moves the bytes, and a loop copies, packs or
 * unpacks them, words going low byte first. A word is sign-extended when its high byte is put in,
 * so it ends up in the range of a signed 16-bit value.
 */
#include "platform/records.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <vector>

#include "platform/debug_log.hpp"
#include "platform/error_screen.hpp"

namespace vn {

namespace {


// Reads `size` bytes at `offset` of the file; bytes past the end are 0.
std::vector<uint8_t> read_span(std::FILE* f, long long offset, int size) {
    std::vector<uint8_t> bytes(size > 0 ? static_cast<std::size_t>(size) : 0, 0);
    if (bytes.empty() || offset < 0) return bytes;
    if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) return bytes;
    std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    (void)got;
    return bytes;
}

void write_span(const std::string& file, long long offset, const std::vector<uint8_t>& bytes) {
    if (offset < 0) return;
    // "r+b" needs an existing file but keeps its other bytes, so a missing one is first created
    // with "wb". Writing past the end leaves a gap that reads as 0: record 3 of 64 bytes in a new
    // file starts at 192, after 192 zero bytes.
    StdioFile f(file, "r+b");
    if (!f) {
        StdioFile create(file, "wb");
        if (!create) return;
    }
    StdioFile g(file, "r+b");
    if (!g) return;
    if (std::fseek(g.f, static_cast<long>(offset), SEEK_SET) != 0) return;
    std::fwrite(bytes.data(), 1, bytes.size(), g.f);
}

}  // namespace

void load_record(const std::string& file, int record, std::span<int32_t> target, int size_bytes) {
    if (size_bytes <= 0) return;
    StdioFile f(file, "rb");
    if (!f) return;
    // A negative record passes -1 and so fills the target with zeros, unlike a missing file, which
    // leaves it alone. The product is taken in 64 bits because record times size can exceed an
    // int.
    std::vector<uint8_t> bytes = read_span(f.f, record < 0 ? -1 : static_cast<long long>(record) * size_bytes, size_bytes);
    for (int k = 0; k < size_bytes; ++k) {
        std::size_t i = static_cast<std::size_t>(k / 2);
        if (i >= target.size()) break;
        // The even byte replaces the whole word and the odd one completes it: bytes 254, 255 give
        // first 254, then -2. With an odd size the last word therefore stays in 0..255.
        if (k % 2 == 0)
            target[i] = bytes[k];
        else
            target[i] = sign_extend16((target[i] & 0xFF) | (bytes[k] << 8));
    }
}

void save_record(const std::string& file, int record, std::span<const int32_t> source, int size_bytes) {
    if (size_bytes <= 0 || record < 0) return;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size_bytes), 0);
    for (int k = 0; k < size_bytes; ++k) {
        std::size_t i = static_cast<std::size_t>(k / 2);
        int32_t v = i < source.size() ? source[i] : 0;
        bytes[k] = static_cast<uint8_t>(k % 2 == 0 ? (v & 0xFF) : ((v >> 8) & 0xFF));
    }
    write_span(file, static_cast<long long>(record) * size_bytes, bytes);
}

void load_record_bytes(const std::string& file, int record, std::span<uint8_t> target, std::size_t offset,
                       int size_bytes) {
    if (size_bytes <= 0) return;
    StdioFile f(file, "rb");
    if (!f) return;
    std::vector<uint8_t> bytes = read_span(f.f, record < 0 ? -1 : static_cast<long long>(record) * size_bytes, size_bytes);
    for (int k = 0; k < size_bytes; ++k) {
        std::size_t at = offset + static_cast<std::size_t>(k);
        if (at >= target.size()) break;
        target[at] = bytes[k];
    }
}

void save_record_bytes(const std::string& file, int record, std::span<const uint8_t> source,
                       std::size_t offset, int size_bytes) {
    if (size_bytes <= 0 || record < 0) return;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size_bytes), 0);
    for (int k = 0; k < size_bytes; ++k) {
        std::size_t at = offset + static_cast<std::size_t>(k);
        if (at < source.size()) bytes[k] = source[at];
    }
    write_span(file, static_cast<long long>(record) * size_bytes, bytes);
}

// A size found in the file is returned even when it is 0; the default stands in when the entry
// cannot be read. Kinds above 3 are looked up too, with 0 as their default.
int record_size(const std::string& workspace, int kind) {
    static constexpr std::array<int, 4> defaults = {0, 64, 0, 0};
    int fallback = (kind >= 0 && kind < 4) ? defaults[kind] : 0;
    if (kind < 0) return fallback;
    StdioFile f(workspace + "/binsize.bin", "rb");
    if (!f) return fallback;
    if (std::fseek(f.f, static_cast<long>(kind) * 2, SEEK_SET) != 0) return fallback;
    uint8_t b[2];
    if (std::fread(b, 1, 2, f.f) != 2) return fallback;
    return b[0] | (b[1] << 8);
}

int record_words(const std::string& workspace, int kind) {
    static constexpr std::array<int, 4> own = {120, 84, 32, 32};
    int mine = (kind >= 0 && kind < 4) ? own[kind] : 0;
    return larger(mine, record_size(workspace, kind)) / 2;
}

bool load_bsave_lump(const std::string& file, std::span<int32_t> array, const std::string& message) {
    std::vector<uint8_t> bytes;
    {
        StdioFile f(file, "rb");
        if (!f) {
            show_error_screen(message);
            return false;
        }
        // The header's byte count is a signed 16-bit value, so no lump holds
        // more than 7 + 32768 bytes that matter; a longer file is not read on.
        bytes.resize(7 + 32768);
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f.f));
    }
    // An empty file fails this test too; if the error screen returns, loading goes on, with
    // byte_at supplying 0 for bytes that are not there.
    if (bytes.empty() || bytes[0] != 253) show_error_screen(message);
    auto byte_at = [&](std::size_t i) -> int { return i < bytes.size() ? bytes[i] : 0; };
    // A length of 5 gives 2 words (2.5 to even) and 7 gives 4. The largest, 32767, gives 16384
    // words, the 32768 bytes allowed for above; a negative length gives none.
    int length = static_cast<int16_t>(byte_at(5) | (byte_at(6) << 8));
    // length / 2 words, rounded to nearest with halves to even.
    int words = length <= 0 ? 0 : (length / 2 + ((length % 2 == 1 && (length / 2) % 2 == 1) ? 1 : 0));
    int count = smaller(static_cast<int>(array.size()), words);
    for (int i = 0; i < count; ++i)
        array[i] = sign_extend16(byte_at(7 + 2 * static_cast<std::size_t>(i)) |
                                 (byte_at(8 + 2 * static_cast<std::size_t>(i)) << 8));
    return true;
}

void set_bit(std::span<int32_t> array, int word, int bit, int value) {
    // Bits run on across words: word 2, bit 35 is bit 3 of word 4.
    long long w = static_cast<long long>(word) + bit / 16;
    int ub = static_cast<int>(array.size()) - 1;
    if (word < 0 || bit < 0 || w > ub) {
        debug_log("setbit overflow: ub " + std::to_string(ub) + ", w " + std::to_string(word) + ", b " +
                  std::to_string(bit));
        return;
    }
    int32_t mask = 1 << (bit % 16);
    int32_t& v = array[static_cast<std::size_t>(w)];
    // Bit 15 is the sign bit: setting it in 0 gives 32768, which is stored as -32768. A value
    // other than 1 clears.
    v = sign_extend16(value == 1 ? (v | mask) : (v & ~mask));
}

int read_bit(std::span<const int32_t> array, int word, int bit) {
    if (word < 0 || bit < 0) return 0;
    long long w = static_cast<long long>(word) + bit / 16;
    if (w >= static_cast<long long>(array.size())) return 0;
    return (array[static_cast<std::size_t>(w)] >> (bit % 16)) & 1;
}

int read_packed_byte(std::span<const int32_t> array, std::size_t byte_offset) {
    std::size_t i = byte_offset / 2;
    if (i >= array.size()) return 0;
    return byte_offset % 2 == 0 ? (array[i] & 0xFF) : ((array[i] >> 8) & 0xFF);
}

void read_bytes_to_text(std::span<const int32_t> array, std::size_t byte_offset, std::string& text) {
    for (std::size_t k = 0; k < text.size(); ++k)
        text[k] = static_cast<char>(read_packed_byte(array, byte_offset + k));
}

void write_text_to_bytes(const std::string& text, std::span<int32_t> array, std::size_t byte_offset) {
    for (std::size_t k = 0; k < text.size(); ++k) {
        std::size_t at = byte_offset + k;
        std::size_t i = at / 2;
        if (i >= array.size()) break;
        // Through unsigned char, so characters above 127 do not turn negative and spill into the
        // other byte.
        int c = static_cast<unsigned char>(text[k]);
        if (at % 2 == 0)
            array[i] = c;
        else
            array[i] = sign_extend16((array[i] & 0xFF) | (c << 8));
    }
}

std::string read_counted_string(std::span<const int32_t> array, int index, int maximum) {
    if (index < 0 || static_cast<std::size_t>(index) >= array.size()) return {};
    int length = clamp(array[static_cast<std::size_t>(index)], 0, larger(maximum, 0));
    std::string out;
    out.reserve(static_cast<std::size_t>(length));
    // The index check above keeps index + 1 within the size, so this span may be empty but is
    // valid; characters past it come out as 0 bytes, keeping the length.
    std::span<const int32_t> chars = array.subspan(static_cast<std::size_t>(index) + 1);
    for (int k = 0; k < length; ++k) out.push_back(static_cast<char>(read_packed_byte(chars, static_cast<std::size_t>(k))));
    return out;
}

std::string read_wide_string(std::span<const int32_t> array, int index, int maximum, int gap) {
    if (index < 0 || static_cast<std::size_t>(index) >= array.size()) return {};
    int length = clamp(array[static_cast<std::size_t>(index)], 0, larger(maximum, 0));
    std::string out;
    for (int k = 1; k <= length; ++k) {
        long long at = static_cast<long long>(index) + gap + k;
        // Words outside the array are skipped rather than read as 0, so the result can be shorter
        // than the stored length.
        if (at < 0 || at >= static_cast<long long>(array.size())) continue;
        int32_t c = array[static_cast<std::size_t>(at)];
        if (c >= 0 && c <= 255) out.push_back(static_cast<char>(c));
    }
    return out;
}

}  // namespace vn
