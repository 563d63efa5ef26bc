#pragma once
// Textboxes: the game's message window of up to eight lines over the map,
// with an optional two-way choice, a backdrop and a song. Each box is one
// record of ".say"; besides its text a record carries effects, each guarded
// by a tag condition: a redirect to another box or a script before it is
// shown, tags set when it is shown, and, when the player dismisses it,
// money, a battle, an item, a shop, inn or heal, heroes joining, leaving or
// moving, a door, and the box or script that follows.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace vn {

struct ScriptGame;
struct Party;
struct Tags;
struct Input;
class Clock;

// The ".say" record as it lies in the file, offsets in bytes. Several words
// sit at odd offsets, and the first character of choice 0 is the high byte
// of the flags word.
namespace say {
constexpr int kRecordBytes = 400;
constexpr int kLines = 8;
constexpr int kLineBytes = 38;  // line i at 38 i; characters after the text are 0
constexpr int kConditions = 21;
constexpr int kConditionsAt = 305;  // condition word k at 305 + 2k
constexpr int kFlagsAt = 348;
constexpr int kChoices = 2;
constexpr int kChoiceBytes = 15;
constexpr std::array<int, kChoices> kChoiceAt = {349, 367};
constexpr std::array<int, kChoices> kChoiceTagAt = {364, 382};
constexpr int kAppearance = 7;
constexpr int kAppearanceAt = 386;  // appearance word j at 386 + 2j
}  // namespace say

// The condition words: a tag condition and what it guards.
enum TextboxCondition : int {
    kBoxRedirectTag = 0,
    kBoxRedirect = 1,  // n >= 0 shows textbox n instead; n < 0 runs script -n instead
    kBoxShowTag = 2,
    kBoxShowAction1 = 3,  // tag actions on showing, applied when their magnitude is 2 or more
    kBoxShowAction2 = 4,
    kBoxBattleTag = 5,
    kBoxBattle = 6,  // formation number
    kBoxShopTag = 7,
    kBoxShop = 8,  // n > 0 shop n - 1; n < 0 inn at price -n; 0 heal the party
    kBoxHeroTag = 9,
    kBoxHero = 10,  // n > 0 adds hero definition n - 1; n < 0 removes definition -n - 1
    kBoxAfterTag = 11,
    kBoxAfter = 12,  // n >= 0 textbox n follows; n < 0 script -n
    kBoxMoneyTag = 13,
    kBoxMoney = 14,
    kBoxDoorTag = 15,
    kBoxDoor = 16,
    kBoxItemTag = 17,
    kBoxItem = 18,      // n > 0 gives one of item n - 1; n < 0 takes one of item -n - 1
    kBoxHeroMove = 19,  // n > 0 definition n - 1 into the active party; n < 0 into the reserve
    kBoxHeroLock = 20,  // n > 0 unlocks definition n - 1; n < 0 locks definition -n - 1
};

// Bits of the flags word (only its low byte carries flags).
enum TextboxFlag : int { kBoxShowsChoices = 0, kBoxNoFrame = 1, kBoxOpaque = 2, kBoxRestoresMusic = 3 };

// The appearance words.
enum TextboxLook : int {
    kBoxPosition = 0,    // the box's top edge at y = 4 + 4 x value
    kBoxShrink = 1,      // the box is 88 - 4 x value pixels high
    kBoxTextColour = 2,  // 0: interface colour 13
    kBoxStyle = 3,       // box style - 1
    kBoxBackdrop = 4,    // backdrop + 1 shown while the box is open; 0 none
    kBoxSong = 5,        // song + 1 played when the box is loaded; 0 none
};

constexpr int kBoxRevealFrames = say::kLines;

// The open textbox. The NPC that opened it is the map's talking NPC.
struct TextboxState {
    int number = 0;
    // 0 no box; 8 down to 2 while its lines appear, one more each frame; 1
    // fully shown.
    int reveal = 0;
    std::array<std::string, say::kLines> lines;  // with their codes expanded
    std::array<std::string, say::kChoices> choices;
    std::array<int32_t, say::kChoices> choice_tags{};
    int choice = 0;  // the selected choice
    int32_t flags = 0;
    std::array<int32_t, say::kAppearance> appearance{};
    std::array<int32_t, say::kConditions> conditions{};
};

// A box is open from its loading until it is dismissed (or the party dies).
bool textbox_open(const TextboxState& box);
// Every line of the open box is visible.
bool textbox_fully_shown(const TextboxState& box);
bool textbox_has_choices(const TextboxState& box);

// What the effects of a box hand to parts of the game above this layer or
// not built yet. An empty hook does nothing.
struct TextboxHooks {
    // Starts script `script` with the trigger name ("instead" in place of a
    // box, "textbox" after one).
    std::function<void(int script, std::string_view trigger)> start_script;
    // The battle after a box: the map's layers released, formation
    // `formation` fought, the map entered again as after any battle, the
    // random-encounter countdown reset and a fade-in on the next frame.
    std::function<void(int formation)> battle;
    // Shop `shop` (record number) over the shown page.
    std::function<void(int shop)> shop;
    // The inn at `price`; true when the party stayed.
    std::function<bool(int price)> inn;
    // Door `door` taken as when the party steps onto it.
    std::function<void(int door)> use_door;
};

// Loads and prepares box n (numbers beyond general data word 39, and
// negative ones, read as "Invalid textbox"): backdrop word 58 and the choice
// cleared, the lines read and expanded; a redirect whose condition holds
// goes on with its box (a chain that comes back to a box it passed ends at
// that box) or starts its "instead" script in place of a box; the tag
// actions on showing; choices, flags and appearance; the backdrop and the
// song. Returns whether a box is shown (its reveal counter then 8).
bool load_textbox(ScriptGame& game, int n, const TextboxHooks& hooks);

// The text with its codes "${" letter number "}" replaced: H n the name of
// hero definition n if it is in the party, P n the hero in party slot n
// (0-39), C n the n-th hero of the active party, V n global n (0-1024)
// without a leading space, S n script string n (0-31); a number outside
// those ranges gives an empty text. A code whose number is not a
// non-negative whole number, or whose letter is none of these, stays as
// written. Then the text is cut to `maximum` characters.
std::string expand_codes(const std::string& text, int maximum, const Party& party, const Tags& tags,
                         std::span<const std::string> script_strings);

// While the box is fully shown and has choices: up newly pressed selects
// choice 0, down newly pressed choice 1.
void choose(TextboxState& box, const Input& in);

// The textbox step of a map frame: a new use press dismisses a fully shown
// box, unless box advance is suspended (general data word 44 bit 7).
void advance_textbox(ScriptGame& game, Clock& clock, const TextboxHooks& hooks);

// The effects of the open box, in this order: its backdrop goes, the
// selected choice's tag action, the map's music back, money, a battle, an
// item, a shop, inn or heal, hero changes, a door, then either the box that
// follows (which stays open) or the script that follows and the close: hero
// and item tags, walkabouts and NPC visibility refreshed, the talking NPC
// turned back by its facing rule, the key press that dismissed it
// forgotten.
void dismiss_textbox(ScriptGame& game, Clock& clock, const TextboxHooks& hooks);

}  // namespace vn
