/*
 * Brings the game's files into memory and sets the defaults that are needed around them. Most
 * lumps are found by the prefix, while the browse text and the battle copies have fixed names in
 * the workspace.
 */
#include "game/game_data.hpp"

#include <array>

#include "browser/browser_list.hpp"
#include "platform/records.hpp"

namespace vn {

void set_start_palette(std::span<int32_t> colours) {
    // Bits 4, 2 and 1 of the index switch the three components on, and bit 8 brightens all of
    // them: colour 9 becomes 16, 16, 48. Colour 0 is left alone, and a short span ends the loop
    // early.
    for (std::size_t i = 1; i < 16 && 3 * i + 2 < colours.size(); ++i) {
        int bright = (i & 8) ? 16 : 0;
        colours[3 * i] = ((i & 4) ? 32 : 0) + bright;
        colours[3 * i + 1] = ((i & 2) ? 32 : 0) + bright;
        colours[3 * i + 2] = ((i & 1) ? 32 : 0) + bright;
    }
}

void copy_battle_data(const GameFiles& files) {
    copy_file(files.prefix + ".dt1", files.workspace + "/dt1.tmp");
    copy_file(files.prefix + ".for", files.workspace + "/for.tmp");
}

void load_encounter_frequencies(const std::string& prefix, std::span<int32_t> frequencies) {
    for (std::size_t set = 0; set < frequencies.size(); ++set) {
        // Declared inside the loop so that each set starts from 0 and cannot inherit the previous
        // set's value.
        std::array<int32_t, 1> word{};
        load_record(prefix + ".efs", static_cast<int>(set), word, 50);
        frequencies[set] = word[0];
    }
}

std::string game_window_title(const GameFiles& files) {
    std::string name = read_browse_text(files.workspace + "/browse.txt", 0);
    return name.empty() ? files.game_path : name;
}

void load_game_data(Game& game) {
    const std::string& prefix = game.files.prefix;
    load_master_palette(prefix, game.video.master);
    load_bsave_lump(prefix + ".fnt", game.font, "font missing from " + prefix);
    // Must follow the font load, so that the game's glyphs are the ones set.
    set_font(game.video, game.font);
    load_general_data(prefix, game.gen, "general data missing from " + prefix);
}

}  // namespace vn
