// Hero, item, tag-name and interface-string lumps of arbitrary bytes, put
// through the party operations that read them.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "world/interface.hpp"
#include "world/party.hpp"
#include "world/tags.hpp"

namespace {

// A private directory that is also the current one, so the debug log of
// tags out of range lands inside it too.
struct Root {
    std::string dir;
    // mkdtemp fills in the X's in place, so the name must be a writable array, and chdir can use
    // it only afterwards.
    Root() {
        char name[] = "/tmp/vornavel-fuzz-party-XXXXXX";
        if (!mkdtemp(name)) std::abort();
        dir = name;
        if (chdir(name) != 0) std::abort();
    }
    // The error_code overload reports a failed removal through ec instead of throwing out of the
    // destructor.
    ~Root() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Opening with "wb" empties an old file first, so a zero-size input still leaves an empty lump.
void write(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

}  // namespace

// Gives all four lumps the same bytes, then adds heroes before the item, spell and tag calls that
// work on them. The party and tags are static, so their state carries over between inputs, while
// gen is new each time.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Root root;
    const std::string prefix = root.dir + "/game";
    for (const char* ext : {".dt0", ".itm", ".stt", ".tmn"}) write(prefix + ext, data, size);

    static vn::Party party;
    static vn::Tags tags;
    vn::GeneralData gen;
    // Missing bytes count as 0, so even an empty input runs every call.
    int pick = size > 0 ? data[0] : 0;
    gen[vn::kGenMaxHero] = size > 1 ? data[1] : 0;
    gen[vn::kGenStatCaps + 2] = size > 2 ? data[2] : 0;
    vn::load_tag_tables(party, prefix, gen);
    // The remainders bound both numbers, to 1-5 and 0-40: a pick of 200 gives 1 and 36.
    vn::add_hero(party, prefix, pick % 5 + 1, pick % 41);
    vn::add_hero(party, prefix, 1, 0);
    int item = pick % 7 + 1;
    vn::get_item(party, prefix, item, pick);
    // The default weapon is read from the hero's current stats again for each call, so unequipping
    // uses whatever equipping left there.
    vn::equip_item(party, prefix, gen, pick % 7 + 1, 0, pick % 5, party.hero_stats[0][vn::kCurrent][vn::kStatDefaultWeapon]);
    vn::unequip_slot(party, prefix, gen, 0, 0, party.hero_stats[0][vn::kCurrent][vn::kStatDefaultWeapon], true);
    vn::teach_spell(party, prefix, 0, pick, pick % 3);
    vn::restore_party(party, gen);
    vn::refresh_hero_tags(party, tags);
    vn::refresh_item_tags(party, tags);
    vn::read_tag_name(prefix, pick);
    vn::read_interface_string(prefix, pick, "x", 255);
    vn::NameTable names;
    vn::load_name_table(prefix, names);
    for (const char* ext : {".dt0", ".itm", ".stt", ".tmn"}) std::remove((prefix + ext).c_str());
    return 0;
}
