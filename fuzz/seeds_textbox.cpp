// Seeds of the textbox target: boxes with codes in their lines, every
// effect, a chain of boxes that follow one another, redirects that loop,
// a script in place of a box, every word at its largest and its smallest,
// and lumps cut short or empty.
#include <string>
#include <vector>

#include "gamekit/textbox.hpp"
#include "seeds.hpp"

using gamekit::Bytes;
using gamekit::Textbox;
using seeds::Seeds;

namespace {

// The target's input: the box to open, general data word 39, the choice
// and inn byte, then the lump.
Bytes input(int box, int last_box, int choice_and_inn, const Bytes& lump) {
    const std::vector<int> header = {box & 0xFF, (box >> 8) & 0xFF, last_box & 0xFF, (last_box >> 8) & 0xFF,
                                     choice_and_inn};
    Bytes out;
    out.reserve(header.size() + lump.size());
    for (int b : header) out.push_back(static_cast<uint8_t>(b));
    out.insert(out.end(), lump.begin(), lump.end());
    return out;
}

// Every field at `value`, the lines and choices full of codes.
Textbox every_word(int value) {
    Textbox b;
    for (std::string& line : b.lines) line = "${V99999999999}${P-1}${C4}${H32767}${";
    b.choices = {"${V5}xxxxxxxxxx", "yyyyyyyyyyyyyyy"};
    b.choice_tags = {value, value};
    b.show_choices = b.no_frame = b.opaque = b.restore_music = true;
    for (int* w : {&b.redirect_tag, &b.redirect, &b.show_tag, &b.show_actions[0], &b.show_actions[1], &b.battle_tag,
                   &b.battle, &b.shop_tag, &b.shop, &b.hero_tag, &b.hero, &b.hero_move, &b.hero_lock, &b.after_tag,
                   &b.after, &b.money_tag, &b.money, &b.door_tag, &b.door, &b.item_tag, &b.item, &b.position,
                   &b.shrink, &b.text_colour, &b.style, &b.backdrop, &b.song, &b.unused_look})
        *w = value;
    return b;
}

Seeds textbox_seeds() {
    Textbox coded;
    coded.lines = {"${V5} ${v5} ${V007} ${V-5} ${X1}", "[${P0}] ${P2} ${H2} ${C1}", "${S0}${V1025}${V",
                   std::string(38, 'L')};
    Textbox effects;
    effects.lines[0] = "Everything happens.";
    effects.show_choices = true;
    effects.choices = {"Yes", "No"};
    effects.choice_tags = {10, -10};
    effects.show_tag = -1;
    effects.show_actions = {11, -12};
    effects.battle_tag = effects.shop_tag = effects.hero_tag = effects.money_tag = effects.door_tag =
        effects.item_tag = effects.after_tag = -1;
    effects.battle = 3;
    effects.shop = -40;
    effects.hero = 2;
    effects.hero_move = -1;
    effects.hero_lock = -3;
    effects.money = -500;
    effects.door = 4;
    effects.item = 1;
    effects.after = 3;
    effects.backdrop = 2;
    effects.song = 1;
    Textbox next = coded;
    next.after_tag = -1;
    next.after = 1;  // back to the first: the target stops after a few boxes
    Textbox loop_a, loop_b;
    loop_a.redirect_tag = loop_b.redirect_tag = -1;
    loop_a.redirect = 5;
    loop_b.redirect = 4;
    Textbox instead;
    instead.redirect_tag = -1;
    instead.redirect = -9;
    const Bytes lump = gamekit::textbox_lump({Textbox{}, coded, effects, next, loop_a, loop_b, instead});
    const Bytes largest = gamekit::textbox_lump({every_word(32767), every_word(32767)});
    const Bytes smallest = gamekit::textbox_lump({every_word(-32768), every_word(-32768)});
    return {
        {"codes.bin", input(1, 6, 0, lump)},
        {"effects_chain.bin", input(2, 6, 1, lump)},
        {"effects_inn_stay.bin", input(2, 6, 3, lump)},
        {"redirect_loop.bin", input(4, 6, 0, lump)},
        {"instead.bin", input(6, 6, 0, lump)},
        {"invalid.bin", input(40, 6, 0, lump)},
        {"negative.bin", input(-7, 6, 0, lump)},
        {"largest.bin", input(1, 32767, 1, largest)},
        {"smallest.bin", input(1, 32767, 0, smallest)},
        {"cut_short.bin", input(2, 6, 0, Bytes(lump.begin(), lump.begin() + 950))},
        {"empty_lump.bin", input(0, 0, 0, {})},
    };
}

const seeds::Register textbox_set("fuzz_textbox", textbox_seeds);

}  // namespace
