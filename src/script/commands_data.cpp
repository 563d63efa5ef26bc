#include "script/commands_data.hpp"

#include <cstdint>
#include <string>

#include "map/npc.hpp"
#include "platform/text.hpp"
#include "script/interpreter.hpp"
#include "script/script_game.hpp"
#include "world/party.hpp"
#include "world/tags.hpp"

namespace vn {

namespace {

constexpr ArgRange kAnyValue{};
constexpr int kFirstSettableTag = 2;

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
    refresh_npc_visibility(call.game.map, call.game.tags);
}

void seed_random(CommandCall& call) {
    const int32_t seed = call.arg(0);
    call.game.rng = Rng(seed != 0 ? static_cast<uint64_t>(seed) : static_cast<uint64_t>(call.clock.now() * 1000.0));
}

bool global_in_range(CommandCall& call, const char* what) {
    const int32_t n = call.arg(0);
    if (n >= 0 && n <= kLastGlobal) return true;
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
    if (count < 1) return;
    int item = call.arg(0) + 1;
    get_item(call.game.party, call.game.files.prefix, item, count);
}

void take_item(CommandCall& call) {
    int count = call.arg(1);
    if (count < 1) return;
    lose_item(call.game.party, call.game.files.prefix, call.arg(0) + 1, count);
}

void count_item_command(CommandCall& call) { call.result = count_item(call.game.party, call.arg(0) + 1); }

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
};

}  // namespace

std::span<const ScriptCommand> data_commands() { return kDataCommands; }

}  // namespace vn
