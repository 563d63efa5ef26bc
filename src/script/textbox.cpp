#include "script/textbox.hpp"

#include <bitset>
#include <cstdlib>

#include "map/map_data.hpp"
#include "map/map_draw.hpp"
#include "map/npc.hpp"
#include "platform/audio.hpp"
#include "platform/input.hpp"
#include "platform/records.hpp"
#include "platform/utility.hpp"
#include "platform/video.hpp"
#include "script/script_game.hpp"
#include "world/party.hpp"
#include "world/tags.hpp"

namespace vn {

namespace {

constexpr int kRecordWords = say::kRecordBytes / 2;
using SayRecord = std::array<int32_t, kRecordWords>;

// Box numbers a redirect chain can pass (redirect targets are words).
constexpr int kBoxNumbers = 32768;
constexpr int kLastHeroSlot = limits::kPartySlots - 1;
constexpr int kLastActiveSlot = limits::kActiveSlots - 1;
// Codes name party slots 0-39.
constexpr int kLastCodeSlot = limits::kPartySlots - 2;
constexpr int kClearedControls = 8;

// Byte k of the record.
int byte_at(const SayRecord& record, int k) { return read_packed_byte(record, static_cast<std::size_t>(k)); }

// The signed word at byte b (b may be odd).
int32_t word_at(const SayRecord& record, int b) { return sign_extend16(byte_at(record, b) | byte_at(record, b + 1) << 8); }

std::string text_at(const SayRecord& record, int b, int length) {
    std::string text(static_cast<std::size_t>(length), '\0');
    read_bytes_to_text(record, static_cast<std::size_t>(b), text);
    return text;
}

// Record n of ".say", or for a number that names no box the text "Invalid
// textbox" on line 0 and zeros everywhere else.
SayRecord read_say_record(const ScriptGame& game, int n) {
    SayRecord record{};
    if (n < 0 || n > game.gen[kGenMaxTextbox] || n >= kBoxNumbers) {
        write_text_to_bytes("Invalid textbox", record, 0);
        return record;
    }
    load_record(game.files.prefix + ".say", n, record, say::kRecordBytes);
    return record;
}

void apply_tag_action(Tags& tags, int action) {
    if (std::abs(action) >= 2) set_tag(tags, std::abs(action), action > 0);
}

bool condition_holds(const ScriptGame& game, int word) {
    return check_tag(game.tags, game.textbox.conditions[static_cast<std::size_t>(word)], false) != 0;
}

// The backdrop of word 58 goes and page 3 shows the map (or the script's
// backdrop) again.
void remove_box_backdrop(ScriptGame& game) {
    game.gen[kGenTextboxBackdrop] = 0;
    load_map_page(game.video, game.gen, game.map, game.files.prefix);
}

// Steps 1 and 2 of loading: the record's lines and conditions.
void read_box(ScriptGame& game, int n, const SayRecord& record) {
    TextboxState& box = game.textbox;
    // A backdrop still up from a box that was not dismissed goes with it.
    if (game.gen[kGenTextboxBackdrop] != 0) remove_box_backdrop(game);
    box.choice = 0;
    box.number = n;
    std::array<std::string, kScriptStrings> strings;
    for (int n = 0; n < kScriptStrings; ++n)
        strings[static_cast<std::size_t>(n)] = game.strings[static_cast<std::size_t>(n)].text;
    for (int i = 0; i < say::kLines; ++i)
        box.lines[static_cast<std::size_t>(i)] =
            expand_codes(text_at(record, i * say::kLineBytes, say::kLineBytes), say::kLineBytes, game.party, game.tags,
                         strings);
    for (int k = 0; k < say::kConditions; ++k)
        box.conditions[static_cast<std::size_t>(k)] = word_at(record, say::kConditionsAt + 2 * k);
}

// Steps 5 to 8 of loading: choices, flags and appearance, the backdrop and
// the song; the box is then revealed.
void show_box(ScriptGame& game, const SayRecord& record) {
    TextboxState& box = game.textbox;
    for (int i = 0; i < say::kChoices; ++i) {
        std::string text = text_at(record, say::kChoiceAt[static_cast<std::size_t>(i)], say::kChoiceBytes);
        text.erase(text.find_last_not_of('\0') + 1);
        box.choices[static_cast<std::size_t>(i)] = text;
        box.choice_tags[static_cast<std::size_t>(i)] = word_at(record, say::kChoiceTagAt[static_cast<std::size_t>(i)]);
    }
    box.flags = word_at(record, say::kFlagsAt);
    for (int j = 0; j < say::kAppearance; ++j)
        box.appearance[static_cast<std::size_t>(j)] = word_at(record, say::kAppearanceAt + 2 * j);
    if (box.appearance[kBoxBackdrop] > 0) {
        game.gen[kGenTextboxBackdrop] = box.appearance[kBoxBackdrop];
        load_map_page(game.video, game.gen, game.map, game.files.prefix);
    }
    if (box.appearance[kBoxSong] > 0) play_song(game.audio, game.files, box.appearance[kBoxSong] - 1);
    box.reveal = kBoxRevealFrames;
}

// ---- the codes in a line ----

// The hero in party slot `slot`, or nothing.
std::string slot_name(const Party& party, long long slot) {
    if (slot < 0 || slot > kLastHeroSlot || party.party_heroes[static_cast<std::size_t>(slot)] == 0) return {};
    return party.hero_names[static_cast<std::size_t>(slot)];
}

// The value of code `letter` n, or false when the letter is no code.
bool code_value(char letter, long long n, const Party& party, const Tags& tags,
                std::span<const std::string> script_strings, std::string& value) {
    value.clear();
    switch (letter) {
        case 'H':
        case 'h':
            if (n < kBoxNumbers)
                value = slot_name(party, find_hero_slot(party, static_cast<int>(n) + 1, 0, kLastHeroSlot, 1));
            return true;
        case 'P':
        case 'p':
            if (n <= kLastCodeSlot) value = slot_name(party, n);
            return true;
        case 'C':
        case 'c':
            for (int slot = 0, k = 0; slot <= kLastActiveSlot; ++slot) {
                if (party.party_heroes[static_cast<std::size_t>(slot)] == 0) continue;
                if (k++ == n) value = party.hero_names[static_cast<std::size_t>(slot)];
            }
            return true;
        case 'V':
        case 'v':
            if (n <= kLastGlobal) value = std::to_string(tags.globals[static_cast<std::size_t>(n)]);
            return true;
        case 'S':
        case 's':
            if (n < static_cast<long long>(script_strings.size())) value = script_strings[static_cast<std::size_t>(n)];
            return true;
        default: return false;
    }
}

// The number of a code: its digits (a "-" first makes it negative), valid
// when it is 0 or more and either not 0 or written with zeros only.
bool code_number(const std::string& text, long long& n) {
    n = digits_number(text);
    const bool zeros = text.find_first_not_of('0') == std::string::npos;
    return n >= 0 && (n != 0 || zeros);
}

// ---- the effects of dismissing ----

void change_heroes(ScriptGame& game) {
    Party& party = game.party;
    const std::string& prefix = game.files.prefix;
    const int hero = game.textbox.conditions[kBoxHero];
    if (hero > 0) {
        const int empty = find_hero_slot(party, 0, 0, kLastHeroSlot, 1);
        // Hero naming has no screen yet: a hero that asks for a name keeps
        // the one of its record.
        if (empty >= 0) add_hero(party, prefix, hero, empty);
    } else if (hero < 0 && count_heroes(party, 0, kLastHeroSlot) > 1) {
        const int slot = find_hero_slot(party, -hero, 0, kLastHeroSlot, 1);
        if (slot >= 0) {
            party.party_heroes[static_cast<std::size_t>(slot)] = 0;
            if (count_heroes(party, 0, kLastActiveSlot) == 0) fill_active_party(party);
        }
    }
    load_party_walkabouts(game.video, party, prefix, game.interface.colours);

    const int move = game.textbox.conditions[kBoxHeroMove];
    if (move > 0) {
        const int slot = find_hero_slot(party, move, kLastHeroSlot, 0, -1);
        const int empty = find_hero_slot(party, 0, 0, kLastActiveSlot, 1);
        if (slot >= 0 && empty >= 0) swap_party_slots(party, slot, empty);
    } else if (move < 0) {
        const int slot = find_hero_slot(party, -move, 0, kLastHeroSlot, 1);
        const int empty = find_hero_slot(party, 0, kLastHeroSlot, limits::kActiveSlots, -1);
        if (slot >= 0 && empty >= 0) {
            swap_party_slots(party, slot, empty);
            if (count_heroes(party, 0, kLastActiveSlot) == 0) fill_active_party(party);
        }
    }

    const int lock = game.textbox.conditions[kBoxHeroLock];
    if (lock != 0) {
        const int slot = find_hero_slot(party, std::abs(lock), 0, kLastHeroSlot, 1);
        if (slot >= 0) set_bit(party.locked_slots, 0, slot, lock < 0 ? 1 : 0);
    }
}

// A shop, the inn or the heal, over the shown page kept on page 3.
void shop_inn_or_heal(ScriptGame& game, Clock& clock, const TextboxHooks& hooks) {
    Video& video = game.video;
    const int what = game.textbox.conditions[kBoxShop];
    copy_page(video, video.visible_page, kTilesetPage);
    bool stayed = false;
    if (what > 0 && hooks.shop) {
        hooks.shop(what - 1);
        load_npc_walkabouts(video, game.party, game.map, game.files.prefix, game.interface.colours);
    } else if (what < 0 && hooks.inn) {
        stayed = hooks.inn(-what);
    }
    if (stayed) {
        fade_out(video, clock, 0, 0, 20);
        game.flow.fade_in_countdown = 1;
    }
    if (what == 0 || stayed) restore_party(game.party, game.gen);
    load_party_walkabouts(video, game.party, game.files.prefix, game.interface.colours);
    load_map_page(video, game.gen, game.map, game.files.prefix);
}

// The box closes: tags, walkabouts and NPCs follow the party again, the
// talking NPC turns back, and the key press that closed it is forgotten.
void close_textbox(ScriptGame& game) {
    TextboxState& box = game.textbox;
    refresh_hero_tags(game.party, game.tags);
    refresh_item_tags(game.party, game.tags);
    load_party_walkabouts(game.video, game.party, game.files.prefix, game.interface.colours);
    refresh_npc_visibility(game.map, game.tags);
    release_talking_npc(game.map);
    if (box.appearance[kBoxBackdrop] > 0) remove_box_backdrop(game);
    box.appearance.fill(0);
    box.reveal = 0;
    update_keys(game.input);
    for (int i = 0; i < kClearedControls; ++i) game.input.controls[static_cast<std::size_t>(i)] = 0;
}

}  // namespace

bool textbox_open(const TextboxState& box) { return box.reveal > 0; }
bool textbox_fully_shown(const TextboxState& box) { return box.reveal == 1; }
bool textbox_has_choices(const TextboxState& box) { return (box.flags >> kBoxShowsChoices) & 1; }

bool load_textbox(ScriptGame& game, int n, const TextboxHooks& hooks) {
    TextboxState& box = game.textbox;
    std::bitset<kBoxNumbers> passed;
    bool follow = true;
    SayRecord record;
    for (;;) {
        record = read_say_record(game, n);
        read_box(game, n, record);
        if (!follow || !condition_holds(game, kBoxRedirectTag)) break;
        const int target = box.conditions[kBoxRedirect];
        if (target < 0) {
            if (hooks.start_script) hooks.start_script(-target, "instead");
            box.reveal = 0;
            return false;
        }
        if (target == n) break;
        // A box number read from a record names one of the kBoxNumbers.
        passed.set(static_cast<std::size_t>(n));
        follow = !passed.test(static_cast<std::size_t>(target));
        n = target;
    }
    if (condition_holds(game, kBoxShowTag)) {
        apply_tag_action(game.tags, box.conditions[kBoxShowAction1]);
        apply_tag_action(game.tags, box.conditions[kBoxShowAction2]);
    }
    show_box(game, record);
    return true;
}

std::string expand_codes(const std::string& text, int maximum, const Party& party, const Tags& tags,
                         std::span<const std::string> script_strings) {
    std::string out = text;
    std::string value;
    std::size_t from = 0;
    for (;;) {
        const std::size_t start = out.find("${", from);
        if (start == std::string::npos) break;
        const std::size_t close = out.find('}', start + 4);
        if (close == std::string::npos) break;
        long long n = 0;
        if (code_number(out.substr(start + 3, close - start - 3), n) &&
            code_value(out[start + 2], n, party, tags, script_strings, value)) {
            out.replace(start, close + 1 - start, value);
            from = start + value.size();
        } else {
            from = close + 1;
        }
    }
    if (out.size() > static_cast<std::size_t>(larger(maximum, 0))) out.resize(static_cast<std::size_t>(larger(maximum, 0)));
    return out;
}

void choose(TextboxState& box, const Input& in) {
    if (!textbox_fully_shown(box) || !textbox_has_choices(box)) return;
    if (in.controls[kControlUp] > 1) box.choice = 0;
    if (in.controls[kControlDown] > 1) box.choice = 1;
}

void advance_textbox(ScriptGame& game, Clock& clock, const TextboxHooks& hooks) {
    if (game.input.controls[kControlUse] > 1 && textbox_fully_shown(game.textbox) &&
        !game.gen.suspended(kSuspendBoxAdvance))
        dismiss_textbox(game, clock, hooks);
}

void dismiss_textbox(ScriptGame& game, Clock& clock, const TextboxHooks& hooks) {
    TextboxState& box = game.textbox;
    const auto& c = box.conditions;
    if (box.appearance[kBoxBackdrop] > 0) remove_box_backdrop(game);
    if (textbox_has_choices(box)) apply_tag_action(game.tags, box.choice_tags[static_cast<std::size_t>(box.choice)]);
    if ((box.flags >> kBoxRestoresMusic) & 1) {
        const int song = map_word(game.map, kMapMusic);
        if (song < 1)
            stop_song(game.audio);
        else
            play_song(game.audio, game.files, song - 1);
    }
    if (condition_holds(game, kBoxMoneyTag)) change_gold(game.party, c[kBoxMoney]);
    if (condition_holds(game, kBoxBattleTag) && hooks.battle) hooks.battle(c[kBoxBattle]);
    if (condition_holds(game, kBoxItemTag)) {
        int item = c[kBoxItem];
        int count = 1;
        if (item > 0) get_item(game.party, game.files.prefix, item, count);
        if (item < 0) lose_item(game.party, game.files.prefix, -item, count);
    }
    if (condition_holds(game, kBoxShopTag)) shop_inn_or_heal(game, clock, hooks);
    if (condition_holds(game, kBoxHeroTag)) change_heroes(game);
    if (condition_holds(game, kBoxDoorTag) && hooks.use_door) hooks.use_door(c[kBoxDoor]);
    if (condition_holds(game, kBoxAfterTag)) {
        const int next = c[kBoxAfter];
        // The box that follows stays open; one that turns into a script
        // leaves nothing open, and this box closes.
        if (next >= 0 && load_textbox(game, next, hooks)) return;
        if (next < 0 && hooks.start_script) hooks.start_script(-next, "textbox");
    }
    close_textbox(game);
}

}  // namespace vn
