#pragma once
// A battle pack: the input of the battle fuzz target. Eleven 16-bit lengths
// (0xFFFF leaves that lump out) for "dt1.tmp", "for.tmp", ".efs", ".dt6",
// "attack.bin", "binsize.bin", ".pal", ".pt1", ".pt2", ".pt3" and the
// control words, followed by their bytes in that order. The control words
// choose the formation, the attack, the heroes' HP and the rng seed.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace battlepack {

inline const std::array<std::string, 10> kLumps = {"dt1.tmp",    "for.tmp",     "game.efs", "game.dt6",
                                                   "attack.bin", "binsize.bin", "game.pal", "game.pt1",
                                                   "game.pt2",   "game.pt3"};
constexpr std::size_t kParts = kLumps.size() + 1;  // the lumps and the control words

// The control words, word k of the last part; words it does not hold are 0.
struct Control {
    std::vector<uint8_t> bytes;
    int word(std::size_t k) const {
        int lo = 2 * k < bytes.size() ? bytes[2 * k] : 0;
        int hi = 2 * k + 1 < bytes.size() ? bytes[2 * k + 1] : 0;
        return static_cast<int16_t>(lo | (hi << 8));
    }
};

// Writes the lumps of a pack into the workspace (lumps left out are
// deleted) and returns its control words.
inline Control write_battle_pack(const std::string& workspace, const uint8_t* data, size_t size) {
    size_t at = 2 * kParts;
    Control control;
    for (size_t k = 0; k < kParts; ++k) {
        int length = 2 * k + 1 < size ? data[2 * k] | (data[2 * k + 1] << 8) : 0xFFFF;
        size_t n = length != 0xFFFF && at < size ? std::min<size_t>(static_cast<size_t>(length), size - at) : 0;
        if (k == kLumps.size()) {
            control.bytes.assign(data + at, data + at + n);
            break;
        }
        std::string path = workspace + "/" + kLumps[k];
        std::remove(path.c_str());
        if (length == 0xFFFF) continue;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) continue;
        if (n) std::fwrite(data + at, 1, n, f);
        std::fclose(f);
        at += n;
    }
    return control;
}

// A pack of the given parts; parts beyond them are left out.
inline std::vector<uint8_t> pack(const std::vector<std::vector<uint8_t>>& parts) {
    std::vector<uint8_t> out;
    for (std::size_t k = 0; k < kParts; ++k) {
        int n = k < parts.size() ? static_cast<int>(parts[k].size()) : 0xFFFF;
        out.push_back(static_cast<uint8_t>(n & 0xFF));
        out.push_back(static_cast<uint8_t>((n >> 8) & 0xFF));
    }
    for (const auto& b : parts) out.insert(out.end(), b.begin(), b.end());
    return out;
}

}  // namespace battlepack
