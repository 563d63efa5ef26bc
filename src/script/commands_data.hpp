#pragma once
// The script commands about data: tags, globals and the random seed; money
// and items; the script strings, the names fetched into them, the map's
// value display and the trace line.
#include <span>

#include "script/script_commands.hpp"

namespace vn {

std::span<const ScriptCommand> data_commands();

}  // namespace vn
