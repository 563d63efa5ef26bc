/*
 * Encodes words, BSAVE lumps, archives and record sizes as bytes, and keeps a game's lumps in a
 * map under lower-case names until they are written out. Both Kit writers start from lumps(),
 * which builds a new list on each call, so general data words, flags and lumps may change at any
 * time before writing. The archive writer joins that list into one file, while the directory
 * writer makes one file per lump.
 */
#include "gamekit/gamekit.hpp"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace gamekit {

// Keeps the low 16 bits of each int, so -1 becomes FF FF and 65536 becomes 00 00.
Bytes words_to_bytes(std::span<const int> words) {
    Bytes out;
    out.reserve(words.size() * 2);
    for (int w : words) {
        out.push_back(static_cast<uint8_t>(w & 0xFF));
        out.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
    }
    return out;
}

Bytes bsave(std::span<const int> words) {
    Bytes data = words_to_bytes(words);
    std::size_t n = data.size();
    Bytes out;
    out.reserve(7 + n);
    // The byte count has only 16 bits, so a lump can describe at most 32767 words. The 105 general
    // data words make 210 bytes, stored as D2 00.
    for (uint8_t b : {uint8_t{253}, uint8_t{0x00}, uint8_t{0x99}, uint8_t{0x00}, uint8_t{0x00},
                      static_cast<uint8_t>(n & 0xFF), static_cast<uint8_t>((n >> 8) & 0xFF)})
        out.push_back(b);
    for (uint8_t b : data) out.push_back(b);
    return out;
}

// Size 0x00012345 comes out as 01 00 45 23.
std::array<uint8_t, 4> lump_size_bytes(uint32_t size) {
    return {static_cast<uint8_t>((size >> 16) & 0xFF), static_cast<uint8_t>((size >> 24) & 0xFF),
            static_cast<uint8_t>(size & 0xFF), static_cast<uint8_t>((size >> 8) & 0xFF)};
}

Bytes archive_bytes(const std::vector<std::pair<std::string, Bytes>>& lumps) {
    Bytes out;
    for (const auto& [name, data] : lumps) {
        // Entries follow one another with no table or count: a name runs up to its zero byte, and
        // the size is what leads to the next entry. A name therefore must not contain a zero byte.
        out.insert(out.end(), name.begin(), name.end());
        out.push_back(0);
        auto size = lump_size_bytes(static_cast<uint32_t>(data.size()));
        out.insert(out.end(), size.begin(), size.end());
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

Bytes binsize(std::span<const int> sizes) {
    Bytes out;
    for (int s : sizes) {
        out.push_back(static_cast<uint8_t>(s & 0xFF));
        out.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
    }
    return out;
}

Bytes text_bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

void write_file(const std::string& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("gamekit: cannot write " + path);
    // An empty lump still leaves an empty file behind, because opening with "wb" creates or
    // truncates it.
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

Bytes read_file(const std::string& path) {
    Bytes out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened gives the same empty result as an empty file, so callers cannot
    // tell the two apart.
    if (!f) return out;
    uint8_t buf[65536];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + got);
    std::fclose(f);
    return out;
}

namespace {
std::string lower(std::string s) {
    // The cast matters because tolower is undefined for negative values, which a plain char above
    // 127 can have.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

Kit::Kit(std::string archinym) : archinym_(std::move(archinym)) {
    gen_[95] = 6;  // a current file-format version
}

// Hands out a reference, so an assignment to gen(102) changes the stored word itself. Numbers
// outside 0..104 throw.
int& Kit::gen(int word) {
    if (word < 0 || word >= 105) throw std::out_of_range("gamekit: general data word");
    return gen_[static_cast<std::size_t>(word)];
}

// The lower-case key makes names that differ only in case the same lump, and a second add replaces
// the first.
void Kit::add(const std::string& name, Bytes data) { lumps_[lower(name)] = std::move(data); }
void Kit::add_game(const std::string& extension, Bytes data) { add(archinym_ + extension, std::move(data)); }
void Kit::remove(const std::string& name) { lumps_.erase(lower(name)); }
bool Kit::has(const std::string& name) const { return lumps_.count(lower(name)) != 0; }

std::vector<std::pair<std::string, Bytes>> Kit::lumps() const {
    std::vector<std::pair<std::string, Bytes>> out;
    std::string arch_name = "archinym.lmp";
    std::string gen_name = lower(archinym_ + ".gen");
    // The has() tests let a lump added by hand take the place of the generated one; without them
    // the name would appear twice.
    if (with_archinym_lump && !has(arch_name)) out.emplace_back(arch_name, text_bytes(archinym_ + "\r\n"));
    if (with_general_data && !has(gen_name)) out.emplace_back(gen_name, bsave(gen_));
    for (const auto& [name, data] : lumps_) out.emplace_back(name, data);
    // Comes last so that the generated names change too. Only the copies in out are renamed, so
    // the map keys stay lower-case for lookups.
    if (upper_case_names)
        for (auto& [name, data] : out) name = upper(name);
    return out;
}

void Kit::write_archive(const std::string& path) const { write_file(path, archive_bytes(lumps())); }

void Kit::write_directory(const std::string& dir) const {
    std::filesystem::create_directories(dir);
    // lumps() may have put the names in upper case, so they are lowered again here.
    for (const auto& [name, data] : lumps()) write_file(dir + "/" + lower(name), data);
}

std::string make_temp_dir(const std::string& tag) {
    std::string base = std::filesystem::temp_directory_path().string() + "/" + tag + "-XXXXXX";
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer with its own
    // terminator.
    std::vector<char> buf(base.begin(), base.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("gamekit: mkdtemp failed");
    return std::string(buf.data());
}

void remove_tree(const std::string& path) {
    std::error_code ec;
    // Passing an error code keeps a filesystem failure from throwing; the code is ignored, so a
    // missing path is no error.
    std::filesystem::remove_all(path, ec);
}

}  // namespace gamekit
