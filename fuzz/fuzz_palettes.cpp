// Sixteen-colour palette lumps (".pal") of arbitrary bytes, in either
// layout, loaded into palette slots for palette numbers in and out of range.
//
// Checked against the two layouts: when word 0 is 4444, palette n (0 to word
// 1) is the 16-byte record n + 1 and any other number gives zeros, with no
// error screen; otherwise the lump is a BSAVE file whose byte count (a
// signed word at byte 5) holds that many bytes / 2 words (rounded, halves
// to even), palette n is words 8n to 8n + 7 of them and words beyond are 0,
// and a first byte other than 253 shows the error screen. Only the slot's
// eight words change; a slot outside the table changes nothing.
#include <array>
#include <climits>
#include <cstdint>
#include <string>

#include "platform/graphics.hpp"
#include "scratch.hpp"

namespace {

using scratch::check;
using scratch::word_at;

constexpr int kSentinel = 0x7700;

// Word k (0-7) of palette n as the lump's layout gives it.
int expected_word(const uint8_t* data, size_t size, long long n, int k) {
    if (word_at(data, size, 0) == 4444) {
        int last = word_at(data, size, 2);
        if (n < 0 || n > last) return 0;
        return word_at(data, size, 16 * (n + 1) + 2 * k);
    }
    int length = word_at(data, size, 5);
    long long words = length <= 0 ? 0 : length / 2 + ((length % 2 == 1 && (length / 2) % 2 == 1) ? 1 : 0);
    long long index = 8 * n + k;
    if (n < 0 || index >= words) return 0;
    return word_at(data, size, 7 + 2 * index);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const scratch::Root root("palettes");
    const std::string prefix = root.dir + "/game";
    scratch::write_file(prefix + ".pal", data, size);
    const bool current_layout = word_at(data, size, 0) == 4444;
    const bool bad_marker = !current_layout && (size == 0 || data[0] != 253);

    const int last = word_at(data, size, 2);
    const long long numbers[] = {-1, 0, 1, 2, 3, last - 1LL, last, last + 1LL, 255, 2047, 2048, INT_MIN, INT_MAX};
    const int slots[] = {0, 1, 17, 39, 55};
    vn::PaletteSlots table{};
    int call = 0;
    for (long long number : numbers) {
        if (number < INT_MIN || number > INT_MAX) continue;
        const int n = static_cast<int>(number);
        const int slot = slots[call++ % std::size(slots)];
        for (std::size_t w = 0; w < table.size(); ++w) table[w] = kSentinel + static_cast<int>(w);
        const int screens = scratch::error_screens();
        vn::load_palette16(prefix, table, slot, n);
        const int shown = scratch::error_screens() - screens;
        if (bad_marker ? shown == 0 : shown != 0) scratch::fail("the error screen for palette " + std::to_string(n));
        for (std::size_t w = 0; w < table.size(); ++w) {
            long long k = static_cast<long long>(w) - 8LL * slot;
            int want =
                k >= 0 && k < 8 ? expected_word(data, size, n, static_cast<int>(k)) : kSentinel + static_cast<int>(w);
            if (table[w] != want)
                scratch::fail("word " + std::to_string(w) + " after palette " + std::to_string(n) + " into slot " +
                              std::to_string(slot));
        }
    }
    // A slot before the table changes nothing.
    for (std::size_t w = 0; w < table.size(); ++w) table[w] = kSentinel + static_cast<int>(w);
    vn::load_palette16(prefix, table, -1, 0);
    for (std::size_t w = 0; w < table.size(); ++w) check(table[w] == kSentinel + static_cast<int>(w), "slot -1 wrote");
    return 0;
}
