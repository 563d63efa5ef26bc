/*
 * Carries out the script commands for tags, globals, money, items, strings and names, and for the
 * value on display. Handlers read their arguments with call.arg, work directly on call.game and
 * answer through call.result; where one returns early, the result stays as it was. The table at
 * the end ties each command number to its argument ranges and its handler. Those ranges matter for
 * memory access: string_arg and the hero-name commands index arrays without a test of their own,
 * so a range must not be widened alone.
 */
#include "script/commands_data.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "map/map_data.hpp"
#include "map/npc.hpp"
#include "platform/audio.hpp"
#include "platform/debug_log.hpp"
#include "platform/text.hpp"
#include "script/interpreter.hpp"
#include "script/script_game.hpp"
#include "world/interface.hpp"
#include "world/party.hpp"
#include "world/tags.hpp"

namespace vn {

namespace {

// Sets no limit in the table; a handler that needs one, such as trace_string or global_in_range,
// applies it itself.
constexpr ArgRange kAnyValue{};
constexpr ArgRange kStringNumber{0, kScriptStrings - 1};
constexpr ArgRange kCharacter{0, 255};
constexpr ArgRange kFlagBit{0, 15};
constexpr int kFirstSettableTag = 2;
constexpr int kLastColour = 255;
// Stops one short of the last slot, so the hero-name commands do not reach slot kPartySlots - 1.
constexpr ArgRange kNamedSlot{0, limits::kPartySlots - 2};
constexpr ArgRange kItemNumber{0, kItemCount - 1};
constexpr ArgRange kGlobalText{0, 80};

// The hook is optional; without one the message is dropped and the command simply has no effect.
void show_error(CommandCall& call, const std::string& message) {
    if (call.hooks.error) call.hooks.error(message);
}

// ---- tags, globals and the random seed --------------------------------------

void check_tag_command(CommandCall& call) { call.result = check_tag(call.game.tags, call.arg(0), false) ? 1 : 0; }

// Tags 0 and 1 are fixed; only a value of 1 turns a tag on.
void set_tag_command(CommandCall& call) {
    const int tag = call.arg(0);
    if (tag < kFirstSettableTag) return;
    set_tag(call.game.tags, tag, call.arg(1) == 1);
    // Visibility is worked out from the tags, so this has to follow the change; called earlier, it
    // would still see the old value.
    refresh_npc_visibility(call.game.map, call.game.tags);
}

void seed_random(CommandCall& call) {
    const int32_t seed = call.arg(0);
    // Seed 0 asks for a start taken from the clock in milliseconds. A negative seed is
    // sign-extended, so -1 becomes the largest 64-bit value.
    call.game.rng = Rng(seed != 0 ? static_cast<uint64_t>(seed) : static_cast<uint64_t>(call.clock.now() * 1000.0));
}

// Accepts 0 to kLastGlobal and reports anything else. Both callers index the globals only when
// this returns true, since the table puts no limit on the number.
bool global_in_range(CommandCall& call, const char* what) {
    const int32_t n = call.arg(0);
    if (n >= 0 && n <= kLastGlobal) return true;
    // format_int puts a space before a value of 0 or more, which is why `what` ends without one.
    show_error(call, std::string(what) + format_int(n) + ". out of range");
    return false;
}

void read_global_command(CommandCall& call) {
    if (global_in_range(call, "Cannot read global"))
        call.result = call.game.tags.globals[static_cast<std::size_t>(call.arg(0))];
}

void write_global_command(CommandCall& call) {
    if (global_in_range(call, "Cannot write global"))
        call.game.tags.globals[static_cast<std::size_t>(call.arg(0))] = call.arg(1);
}

// ---- money and items ---------------------------------------------------------
// Scripts number items by their record from 0; the inventory's operations
// take the number + 1.

void give_gold(CommandCall& call) { change_gold(call.game.party, call.arg(0)); }

// The amount is widened before the sign changes, because -(-2147483648) does not fit in 32 bits.
void take_gold(CommandCall& call) { change_gold(call.game.party, -static_cast<int64_t>(call.arg(0))); }

// Pays a0 when the party has that much: -1, or 0 with the gold unchanged.
void pay_gold(CommandCall& call) {
    const int32_t amount = call.arg(0);
    if (call.game.party.gold < amount) return;
    change_gold(call.game.party, -static_cast<int64_t>(amount));
    call.result = -1;
}

void give_item(CommandCall& call) {
    const int count = call.arg(1);
    // A count of 0 or less ends here, so a negative gift never reaches the inventory as a loss.
    if (count < 1) return;
    int item = call.arg(0) + 1;
    get_item(call.game.party, call.game.files.prefix, item, count);
}

void take_item(CommandCall& call) {
    int count = call.arg(1);
    // The mirror case of give_item: a negative count must not turn a loss into a gain.
    if (count < 1) return;
    lose_item(call.game.party, call.game.files.prefix, call.arg(0) + 1, count);
}

void count_item_command(CommandCall& call) { call.result = count_item(call.game.party, call.arg(0) + 1); }

// ---- script strings --------------------------------------------------------

// String a`k`; the command's range keeps it within 0..31.
ScriptString& string_arg(CommandCall& call, int k) {
    // Returns a reference into the game's own array, so handlers change the stored string in
    // place.
    return call.game.strings[static_cast<std::size_t>(call.arg(k))];
}

// Cuts the text to 40 characters and yields how many were cut off.
void limit_text(CommandCall& call, std::string& text) {
    // The result is written only when something is cut. Appending 12345 to 38 characters makes 43:
    // the string keeps "12" of the number and the result is 3.
    if (static_cast<int>(text.size()) <= kScriptStringLength) return;
    call.result = static_cast<int32_t>(text.size()) - kScriptStringLength;
    text.resize(kScriptStringLength);
}

// The character at position a`k` (1 = first), or nullptr beyond the text.
char* character_at(CommandCall& call, std::string& text, int k) {
    // Positions count from 1, so in a text of 4 characters 1 to 4 are valid, while 0 and 5 give
    // nullptr. The pointer leads into the text itself and holds only until its length changes.
    const int32_t position = call.arg(k);
    if (position < 1 || position > static_cast<int32_t>(text.size())) return nullptr;
    return &text[static_cast<std::size_t>(position - 1)];
}

void clear_string(CommandCall& call) { string_arg(call, 0).text.clear(); }

void append_character(CommandCall& call) {
    std::string& text = string_arg(call, 0).text;
    // Codes 128 to 255 may turn negative in a char; ascii_from_string undoes that when reading. On
    // a string that is already full the new character is the one cut off, and the result is 1.
    text.push_back(static_cast<char>(call.arg(1)));
    limit_text(call, text);
}

void append_number(CommandCall& call) {
    std::string& text = string_arg(call, 0).text;
    // std::to_string adds no leading space, unlike format_int, so numbers join the text directly.
    text += std::to_string(call.arg(1));
    limit_text(call, text);
}

void copy_string(CommandCall& call) { string_arg(call, 0).text = string_arg(call, 1).text; }

void concatenate_strings(CommandCall& call) {
    // The source is copied before the destination changes, so one string may be given for both: 25
    // characters added to themselves make 50, of which 40 stay and the result is 10.
    const std::string source = string_arg(call, 1).text;
    std::string& text = string_arg(call, 0).text;
    text += source;
    limit_text(call, text);
}

void string_length(CommandCall& call) { call.result = static_cast<int32_t>(string_arg(call, 0).text.size()); }

void delete_character(CommandCall& call) {
    std::string& text = string_arg(call, 0).text;
    // The pointer is turned back into an index for erase. A position outside the text deletes
    // nothing.
    if (char* c = character_at(call, text, 1)) text.erase(static_cast<std::size_t>(c - text.data()), 1);
}

void replace_character(CommandCall& call) {
    if (char* c = character_at(call, string_arg(call, 0).text, 1)) *c = static_cast<char>(call.arg(2));
}

void ascii_from_string(CommandCall& call) {
    // Going through unsigned char yields code 200 as 200 and not as -56 where char is signed.
    if (const char* c = character_at(call, string_arg(call, 0).text, 1))
        call.result = static_cast<unsigned char>(*c);
}

void position_string(CommandCall& call) {
    ScriptString& s = string_arg(call, 0);
    s.x = call.arg(1);
    s.y = call.arg(2);
}

void set_string_bit(CommandCall& call) {
    ScriptString& s = string_arg(call, 0);
    // kFlagBit holds the bit number within 0..15, which keeps the shift defined. With bits = 5,
    // setting bit 1 gives 7 and clearing bit 0 gives 4; the other bits stay.
    const int32_t mask = 1 << call.arg(1);
    s.bits = call.arg(2) != 0 ? (s.bits | mask) : (s.bits & ~mask);
}

void get_string_bit(CommandCall& call) { call.result = (string_arg(call, 0).bits >> call.arg(1)) & 1; }

void string_colour(CommandCall& call) {
    ScriptString& s = string_arg(call, 0);
    // The table lets any number through for colours, so they are limited here: 300 becomes 255 and
    // -1 becomes 0.
    s.colour = std::clamp(call.arg(1), 0, kLastColour);
    s.background = std::clamp(call.arg(2), 0, kLastColour);
}

void string_x(CommandCall& call) { call.result = string_arg(call, 0).x; }

void string_y(CommandCall& call) { call.result = string_arg(call, 0).y; }

// Compares byte for byte, so letter case counts; equal texts yield -1, different ones 0.
void string_compare(CommandCall& call) { call.result = string_arg(call, 0).text == string_arg(call, 1).text ? -1 : 0; }

// ---- names into strings, and the value display --------------------------------

// The commands that fetch a name yield 1.
void set_text(CommandCall& call, std::string text) {
    string_arg(call, 0).text = std::move(text);
    call.result = 1;
}

void hero_name_to_string(CommandCall& call) {
    // kNamedSlot in the table is what keeps this index inside the array; the same holds for the
    // write below.
    set_text(call, call.game.party.hero_names[static_cast<std::size_t>(call.arg(1))]);
}

void string_to_hero_name(CommandCall& call) {
    call.game.party.hero_names[static_cast<std::size_t>(call.arg(1))] = string_arg(call, 0).text;
    call.result = 1;
}

void item_name_to_string(CommandCall& call) { set_text(call, item_name(call.game.files.prefix, call.arg(1))); }

void map_name_to_string(CommandCall& call) {
    const int32_t map = call.arg(1);
    // The highest map number comes from the game's own data and not from a constant, so the test
    // is made here and not in the table. A number outside it leaves both string and result
    // untouched.
    if (map < 0 || map > call.game.gen[kGenMaxMap]) return;
    set_text(call, read_map_name(call.game.files, map));
}

void global_text_to_string(CommandCall& call) {
    set_text(call, interface_string(call.game.files.prefix, call.arg(1)));
}

void song_name_to_string(CommandCall& call) {
    string_arg(call, 0).text = song_name(call.game.files.workspace, call.arg(1));
}

// One text is shared by the three show commands, so the latest call replaces what an earlier one
// put there, and an empty text means that no value is set.
std::string& displayed_value(CommandCall& call) { return call.game.map_mode.view.displayed_value; }

void show_number(CommandCall& call) { displayed_value(call) = std::to_string(call.arg(0)); }

void show_no_value(CommandCall& call) { displayed_value(call).clear(); }

// The text is copied, so later changes to the script string do not alter what is displayed.
void show_string(CommandCall& call) { displayed_value(call) = string_arg(call, 0).text; }

void trace_string(CommandCall& call) {
    // Limited here because the table allows any value: -1 traces string 0, and 40 traces the last
    // one.
    const int32_t n = std::clamp(call.arg(0), 0, kScriptStrings - 1);
    debug_log("TRACE: " + call.game.strings[static_cast<std::size_t>(n)].text);
}

// A row holds the command number, its name, the argument count, one range per argument and the
// handler. The count must agree with the ranges listed and with the highest call.arg index the
// handler uses. Rows are grouped by subject and not sorted by number (77 follows 115), so a lookup
// must not rely on their order.
constexpr ScriptCommand kDataCommands[] = {
    {12, "check-tag", 1, {kAnyValue}, check_tag_command},
    {13, "set-tag", 2, {kAnyValue, kAnyValue}, set_tag_command},
    {17, "get-item", 2, {kAnyValue, kAnyValue}, give_item},
    {18, "lose-item", 2, {kAnyValue, kAnyValue}, take_item},
    {20, "get-money", 1, {kAnyValue}, give_gold},
    {21, "lose-money", 1, {kAnyValue}, take_gold},
    {22, "pay-money", 1, {kAnyValue}, pay_gold},
    {82, "inventory", 1, {kAnyValue}, count_item_command},
    {108, "seed-random", 1, {kAnyValue}, seed_random},
    {114, "read-global", 1, {kAnyValue}, read_global_command},
    {115, "write-global", 2, {kAnyValue, kAnyValue}, write_global_command},
    {77, "show-value", 1, {kAnyValue}, show_number},
    {79, "show-no-value", 0, {}, show_no_value},
    {204, "get-hero-name", 2, {kStringNumber, kNamedSlot}, hero_name_to_string},
    {205, "set-hero-name", 2, {kStringNumber, kNamedSlot}, string_to_hero_name},
    {206, "get-item-name", 2, {kStringNumber, kItemNumber}, item_name_to_string},
    {207, "get-map-name", 2, {kStringNumber, kAnyValue}, map_name_to_string},
    {209, "get-global-string", 2, {kStringNumber, kGlobalText}, global_text_to_string},
    {210, "show-string", 1, {kStringNumber}, show_string},
    {211, "clear-string", 1, {kStringNumber}, clear_string},
    {212, "append-ascii", 2, {kStringNumber, kCharacter}, append_character},
    {213, "append-number", 2, {kStringNumber, kAnyValue}, append_number},
    {214, "copy-string", 2, {kStringNumber, kStringNumber}, copy_string},
    {215, "concatenate-strings", 2, {kStringNumber, kStringNumber}, concatenate_strings},
    {216, "string-length", 1, {kStringNumber}, string_length},
    {217, "delete-char", 2, {kStringNumber, kAnyValue}, delete_character},
    {218, "replace-char", 3, {kStringNumber, kAnyValue, kCharacter}, replace_character},
    {219, "ascii-from-string", 2, {kStringNumber, kAnyValue}, ascii_from_string},
    {220, "position-string", 3, {kStringNumber, kAnyValue, kAnyValue}, position_string},
    {221, "set-string-bit", 3, {kStringNumber, kFlagBit, kAnyValue}, set_string_bit},
    {222, "get-string-bit", 2, {kStringNumber, kFlagBit}, get_string_bit},
    {223, "string-color", 3, {kStringNumber, kAnyValue, kAnyValue}, string_colour},
    {224, "string-x", 1, {kStringNumber}, string_x},
    {225, "string-y", 1, {kStringNumber}, string_y},
    {229, "string-compare", 2, {kStringNumber, kStringNumber}, string_compare},
    {232, "trace", 1, {kAnyValue}, trace_string},
    {233, "get-song-name", 2, {kStringNumber, kAnyValue}, song_name_to_string},
};

}  // namespace

// The span points at a constant array with static lifetime, so it stays valid for the whole run
// and callers need no copy.
std::span<const ScriptCommand> data_commands() { return kDataCommands; }

}  // namespace vn
