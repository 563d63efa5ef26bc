#pragma once
// The script command that runs another script by its number, as a call
// whose number is computed.
#include <span>

#include "script/script_commands.hpp"

namespace vn {

std::span<const ScriptCommand> script_call_commands();

}  // namespace vn
