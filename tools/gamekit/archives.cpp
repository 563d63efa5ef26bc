#include "gamekit/archives.hpp"

namespace gamekit {

Bytes lump_header(const std::string& name, uint32_t declared_size) {
    Bytes out(name.begin(), name.end());
    out.push_back(0);
    auto size = lump_size_bytes(declared_size);
    out.insert(out.end(), size.begin(), size.end());
    return out;
}

Bytes concat(const std::vector<Bytes>& parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<std::pair<std::string, Bytes>> sample_archives() {
    Kit kit("quest");
    kit.add("browse.txt", Bytes(80, 'b'));
    kit.add("binsize.bin", binsize(std::vector<int>{120, 84, 32, 32}));
    kit.add_game(".dt0", Bytes(636 * 2, 7));
    kit.add_game(".vsp", archive_bytes({{"SCRIPTS.TXT", text_bytes("1 main\n")}, {"0.VSX", Bytes(40, 1)}}));
    Bytes good = archive_bytes(kit.lumps());
    Bytes first = archive_bytes({{"A.TXT", text_bytes("first")}});
    return {
        {"game.rpg", good},
        {"empty.rpg", {}},
        {"zero_size.rpg", archive_bytes({{"EMPTY.BIN", {}}, {"B.TXT", text_bytes("b")}})},
        {"name_50.rpg", archive_bytes({{std::string(46, 'N') + ".TXT", text_bytes("fifty")}})},
        {"name_51.rpg", concat({first, archive_bytes({{std::string(47, 'N') + ".TXT", text_bytes("x")}})})},
        {"name_unended.rpg", concat({first, Bytes(70, 'Q')})},
        {"unsafe_slash.rpg", concat({first, archive_bytes({{"../EVIL.TXT", text_bytes("x")}})})},
        {"unsafe_backslash.rpg", concat({first, archive_bytes({{"..\\EVIL.TXT", text_bytes("x")}})})},
        {"unsafe_dotdot.rpg", concat({first, archive_bytes({{"..", text_bytes("x")}})})},
        {"unsafe_empty.rpg", concat({first, lump_header("", 1), Bytes{1}})},
        {"size_too_big.rpg", concat({first, lump_header("BIG.BIN", 1000000), Bytes(10, 2)})},
        {"truncated.rpg", concat({first, lump_header("SHORT.BIN", 500), Bytes(100, 3)})},
        {"size_high_bit.rpg", concat({first, lump_header("NEG.BIN", 0x80000010u), Bytes(16, 4)})},
        {"header_cut.rpg", concat({first, Bytes{'C', 0, 0}})},
    };
}

}  // namespace gamekit
