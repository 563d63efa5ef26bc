#pragma once
// The script commands about the party: its heroes and their slots,
// statistics and pictures, equipment and spells.
#include <span>

#include "script/script_commands.hpp"

namespace vn {

std::span<const ScriptCommand> party_commands();

}  // namespace vn
