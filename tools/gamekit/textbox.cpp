/*
 * Packs textboxes into binary records of one fixed size and joins them into a lump.
 * Textbox::bytes() starts from a zeroed record and fills it by section: text lines, condition
 * words, the flags byte, choices with their tags, then appearance words. The offsets and counts
 * come from the vn constants, so the layout is not repeated here.
 */
#include "gamekit/textbox.hpp"

#include <stdexcept>

#include "script/textbox.hpp"

namespace gamekit {

namespace {

// Stores the low 16 bits, low byte first: 300 becomes 2C 01 and -1 becomes FF FF.
void put_word(Bytes& record, int at, int value) {
    record[static_cast<std::size_t>(at)] = static_cast<uint8_t>(value & 0xFF);
    record[static_cast<std::size_t>(at + 1)] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// Writes neither a length nor a terminator; the rest of the field keeps the record's zeros.
// Without the limit a long text would run into the field behind it.
void put_text(Bytes& record, int at, const std::string& text, int limit) {
    if (static_cast<int>(text.size()) > limit)
        throw std::invalid_argument("gamekit: textbox text longer than " + std::to_string(limit));
    for (std::size_t k = 0; k < text.size(); ++k) record[static_cast<std::size_t>(at) + k] = static_cast<uint8_t>(text[k]);
}

}  // namespace

Bytes Textbox::bytes() const {
    namespace say = vn::say;
    Bytes record(say::kRecordBytes, 0);
    for (int i = 0; i < say::kLines; ++i)
        put_text(record, i * say::kLineBytes, lines[static_cast<std::size_t>(i)], say::kLineBytes);

    // The constants choose the word for each value, so the order of these assignments does not
    // matter.
    std::array<int, say::kConditions> conditions{};
    conditions[vn::kBoxRedirectTag] = redirect_tag;
    conditions[vn::kBoxRedirect] = redirect;
    conditions[vn::kBoxShowTag] = show_tag;
    conditions[vn::kBoxShowAction1] = show_actions[0];
    conditions[vn::kBoxShowAction2] = show_actions[1];
    conditions[vn::kBoxBattleTag] = battle_tag;
    conditions[vn::kBoxBattle] = battle;
    conditions[vn::kBoxShopTag] = shop_tag;
    conditions[vn::kBoxShop] = shop;
    conditions[vn::kBoxHeroTag] = hero_tag;
    conditions[vn::kBoxHero] = hero;
    conditions[vn::kBoxAfterTag] = after_tag;
    conditions[vn::kBoxAfter] = after;
    conditions[vn::kBoxMoneyTag] = money_tag;
    conditions[vn::kBoxMoney] = money;
    conditions[vn::kBoxDoorTag] = door_tag;
    conditions[vn::kBoxDoor] = door;
    conditions[vn::kBoxItemTag] = item_tag;
    conditions[vn::kBoxItem] = item;
    conditions[vn::kBoxHeroMove] = hero_move;
    conditions[vn::kBoxHeroLock] = hero_lock;
    for (int k = 0; k < say::kConditions; ++k)
        put_word(record, say::kConditionsAt + 2 * k, conditions[static_cast<std::size_t>(k)]);

    // Only the low byte of the flags word is written: its high byte is the
    // first character of choice 0.
    record[say::kFlagsAt] = static_cast<uint8_t>(show_choices << vn::kBoxShowsChoices | no_frame << vn::kBoxNoFrame |
                                                 opaque << vn::kBoxOpaque | restore_music << vn::kBoxRestoresMusic);
    for (int i = 0; i < say::kChoices; ++i) {
        // A choice's text and its tag have separate offset tables, both indexed by choice number.
        put_text(record, say::kChoiceAt[static_cast<std::size_t>(i)], choices[static_cast<std::size_t>(i)],
                 say::kChoiceBytes);
        put_word(record, say::kChoiceTagAt[static_cast<std::size_t>(i)], choice_tags[static_cast<std::size_t>(i)]);
    }

    // Here, unlike the conditions, the order of the list is the stored order, so a value must not
    // be moved or left out.
    const std::array<int, say::kAppearance> look = {position, shrink, text_colour, style, backdrop, song, unused_look};
    for (int j = 0; j < say::kAppearance; ++j)
        put_word(record, say::kAppearanceAt + 2 * j, look[static_cast<std::size_t>(j)]);
    return record;
}

// Records have equal length, so box n starts at byte n * kRecordBytes and its place in the vector
// is its number.
Bytes textbox_lump(const std::vector<Textbox>& boxes) {
    Bytes out;
    for (const Textbox& box : boxes) {
        Bytes record = box.bytes();
        out.insert(out.end(), record.begin(), record.end());
    }
    return out;
}

}  // namespace gamekit
