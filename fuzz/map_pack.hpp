#pragma once
// A map pack: the input of the map fuzz targets. Twelve 16-bit lengths
// (0xFFFF leaves that lump out) for "t", "p", "e", "l", "n", "d", ".map",
// ".mn", ".dox" and ".tap" of map 5, the vehicles ".veh" and the formation
// sets ".efs", followed by their bytes in that order.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "game/game_data.hpp"
#include "platform/error_screen.hpp"

namespace mappack {

inline const std::array<std::string, 12> kLumps = {"game.t05", "game.p05", "game.e05", "game.l05",
                                                   "game.n05", "game.d05", "game.map", "game.mn",
                                                   "game.dox", "game.tap", "game.veh", "game.efs"};

// Writes the lumps of a pack into the workspace; lumps left out are deleted.
inline void write_map_pack(const std::string& workspace, const uint8_t* data, size_t size) {
    size_t at = 2 * kLumps.size();
    for (size_t k = 0; k < kLumps.size(); ++k) {
        std::string path = workspace + "/" + kLumps[k];
        std::remove(path.c_str());
        int length = 2 * k + 1 < size ? data[2 * k] | (data[2 * k + 1] << 8) : 0xFFFF;
        if (length == 0xFFFF) continue;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) continue;
        size_t n = at < size ? std::min<size_t>(static_cast<size_t>(length), size - at) : 0;
        if (n) std::fwrite(data + at, 1, n, f);
        std::fclose(f);
        at += n;
    }
}

// A working directory of this process for one target, made once and
// removed when the process ends; error screens are silenced for the run.
inline const std::string& fuzz_workspace(const std::string& target) {
    struct Workspace {
        std::string dir;
        explicit Workspace(std::string d) : dir(std::move(d)) {
            vn::set_error_screen_handler([](const std::string&) {});
            std::filesystem::create_directories(dir);
        }
        ~Workspace() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    };
    static const Workspace ws("/tmp/vornavel-" + target + "-" + std::to_string(getpid()));
    return ws.dir;
}

// A fresh game whose files are the pack's lumps in the workspace, its
// encounter frequencies read from them.
struct PackGame {
    std::unique_ptr<vn::Platform> platform = std::make_unique<vn::Platform>();
    std::unique_ptr<vn::Game> game = std::make_unique<vn::Game>(*platform);
};

inline PackGame map_pack_game(const std::string& workspace) {
    PackGame pack;
    pack.game->files = {"", workspace, "game", workspace + "/game"};
    pack.game->gen[vn::kGenVersion] = 6;
    vn::load_encounter_frequencies(pack.game->files.prefix, pack.game->encounter_frequency);
    return pack;
}

// A pack of the given lumps; lumps beyond them are left out.
inline std::vector<uint8_t> pack(const std::vector<std::vector<uint8_t>>& lumps) {
    std::vector<uint8_t> out;
    for (std::size_t k = 0; k < kLumps.size(); ++k) {
        int n = k < lumps.size() ? static_cast<int>(lumps[k].size()) : 0xFFFF;
        out.push_back(static_cast<uint8_t>(n & 0xFF));
        out.push_back(static_cast<uint8_t>((n >> 8) & 0xFF));
    }
    for (const auto& b : lumps) out.insert(out.end(), b.begin(), b.end());
    return out;
}

}  // namespace mappack
