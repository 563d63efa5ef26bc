#pragma once
// Textbox records (".say") with named fields, laid out as the player reads
// them:
//
//   gamekit::Textbox box;
//   box.lines[0] = "Shall I come along?";
//   box.show_choices = true;
//   box.choices = {"Yes", "No"};
//   box.choice_tags = {10, 0};  // "Yes" turns tag 10 on
//   box.hero_tag = 10;          // and then hero definition 1 joins
//   box.hero = 2;
#include <array>
#include <string>
#include <vector>

#include "gamekit/gamekit.hpp"

namespace gamekit {

struct Textbox {
    std::array<std::string, 8> lines;    // up to 38 characters each, codes as written
    std::array<std::string, 2> choices;  // up to 15 characters each
    std::array<int, 2> choice_tags{};    // tag actions of the choices

    // The flags.
    bool show_choices = false;
    bool no_frame = false;
    bool opaque = false;
    bool restore_music = false;  // the map's music again when dismissed

    // The conditions: each tag condition and what it guards.
    int redirect_tag = 0;
    int redirect = 0;  // n >= 0 textbox n instead; n < 0 script -n instead
    int show_tag = 0;
    std::array<int, 2> show_actions{};  // tag actions on showing
    int battle_tag = 0;
    int battle = 0;  // formation
    int shop_tag = 0;
    int shop = 0;  // n > 0 shop n - 1; n < 0 inn at price -n; 0 heal
    int hero_tag = 0;
    int hero = 0;       // n > 0 adds hero definition n - 1; n < 0 removes definition -n - 1
    int hero_move = 0;  // n > 0 definition n - 1 into the active party; n < 0 into the reserve
    int hero_lock = 0;  // n > 0 unlocks definition n - 1; n < 0 locks definition -n - 1
    int after_tag = 0;
    int after = 0;  // n >= 0 textbox n follows; n < 0 script -n
    int money_tag = 0;
    int money = 0;
    int door_tag = 0;
    int door = 0;
    int item_tag = 0;
    int item = 0;  // n > 0 gives item n - 1; n < 0 takes item -n - 1

    // The appearance.
    int position = 0;     // top edge at y = 4 + 4 x position
    int shrink = 0;       // 88 - 4 x shrink pixels high
    int text_colour = 0;  // 0: interface colour 13
    int style = 0;        // box style - 1
    int backdrop = 0;     // backdrop + 1
    int song = 0;         // song + 1
    int unused_look = 0;  // appearance word 6, which the player does not read

    // The 400-byte record.
    Bytes bytes() const;
};

// ".say": box n is record n.
Bytes textbox_lump(const std::vector<Textbox>& boxes);

}  // namespace gamekit
