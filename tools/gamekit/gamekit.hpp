#pragma once
// gamekit writes game archives and the lumps inside them, so that tests and
// the demo build every game they play from source.
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace gamekit {

using Bytes = std::vector<uint8_t>;

// Words as signed 16-bit little-endian values.
Bytes words_to_bytes(std::span<const int> words);
// A BSAVE lump: byte 253, segment, offset, byte count, then the words.
Bytes bsave(std::span<const int> words);
// The four size bytes of an archive entry (high half first, each half
// least-significant byte first).
std::array<uint8_t, 4> lump_size_bytes(uint32_t size);
// A whole archive of the given lumps, names written exactly as given.
Bytes archive_bytes(const std::vector<std::pair<std::string, Bytes>>& lumps);
// "binsize.bin" from record sizes per kind.
Bytes binsize(std::span<const int> sizes);
// Text as bytes (no terminator).
Bytes text_bytes(const std::string& text);

void write_file(const std::string& path, const Bytes& bytes);
Bytes read_file(const std::string& path);

// A game under construction: general data words and named lumps.
class Kit {
public:
    explicit Kit(std::string archinym = "game");

    const std::string& archinym() const { return archinym_; }
    // General data word n (0..104).
    int& gen(int word);

    // A lump with a plain name ("binsize.bin", "browse.txt").
    void add(const std::string& name, Bytes data);
    // A per-game lump: archinym + extension (".dt0").
    void add_game(const std::string& extension, Bytes data);
    void remove(const std::string& name);
    bool has(const std::string& name) const;

    // The lumps as they go into the archive: "archinym.lmp" and the general
    // data first unless left out or replaced, then the others by name.
    std::vector<std::pair<std::string, Bytes>> lumps() const;
    void write_archive(const std::string& path) const;
    // An unpacked game directory (lower-case names).
    void write_directory(const std::string& dir) const;

    // Leave out "archinym.lmp" or the general data when the test wants it.
    bool with_archinym_lump = true;
    bool with_general_data = true;
    // Names in the archive in upper case, as the engine's editor writes them.
    bool upper_case_names = true;

private:
    std::string archinym_;
    std::array<int, 105> gen_{};
    std::map<std::string, Bytes> lumps_;
};

// A fresh private temporary directory for a test, removed by the caller.
std::string make_temp_dir(const std::string& tag = "gamekit");
void remove_tree(const std::string& path);

}  // namespace gamekit
