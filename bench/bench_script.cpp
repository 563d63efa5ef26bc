// The script interpreter on a counting loop with arithmetic and global
// writes, beside the same loop in Lua 5.4, in the same run: two nested
// loops of 1 .. 1,000 adding (i x j) mod 7 into a global.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <string>

#include "game/game.hpp"
#include "gamekit/gamekit.hpp"
#include "gamekit/script.hpp"
#include "platform/clock.hpp"
#include "platform/utility.hpp"
#include "ratio.hpp"
#include "script/interpreter.hpp"
#include "script/script_memory.hpp"

namespace {

constexpr const char* kScript =
    "(script 1 :locals 2"
    "  (for (local 0) 1 1000 1"
    "    (for (local 1) 1 1000 1"
    "      (inc (global 0) (mod (mul (local 0) (local 1)) 7)))))";

constexpr const char* kLua =
    "g = 0\n"
    "for i = 1, 1000 do\n"
    "  for j = 1, 1000 do\n"
    "    g = g + (i * j) % 7\n"
    "  end\n"
    "end\n";

// What the script must leave: its product passes the value stack, so it
// is cut to 16 bits before the modulo.
int32_t expected_sum() {
    int32_t sum = 0;
    for (int i = 1; i <= 1000; ++i)
        for (int j = 1; j <= 1000; ++j) sum += vn::sign_extend16(i * j) % 7;
    return sum;
}

void BM_script_counting_loop(benchmark::State& state) {
    const std::string dir = gamekit::make_temp_dir("vnbench-script");
    gamekit::write_scripts(dir, kScript);
    auto platform = std::make_unique<vn::Platform>();
    auto game = std::make_unique<vn::Game>(*platform);
    game->files.workspace = dir;
    vn::VirtualClock clock;
    const vn::InterpreterHooks hooks;
    const int32_t want = expected_sum();
    for (auto _ : state) {
        game->tags.globals[0] = 0;
        vn::run_script(*game, hooks.error, 1, game->scripts.current + 1, true, "bench");
        vn::interpret(*game, clock, hooks);
        if (game->tags.globals[0] != want) state.SkipWithError("the script's sum is wrong");
    }
    gamekit::remove_tree(dir);
}
BENCHMARK(BM_script_counting_loop)->Unit(benchmark::kMillisecond);

void BM_lua_counting_loop(benchmark::State& state) {
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    for (auto _ : state) {
        if (luaL_dostring(lua, kLua) != LUA_OK) state.SkipWithError("the Lua loop failed");
        lua_getglobal(lua, "g");
        if (lua_tointeger(lua, -1) != 2576574) state.SkipWithError("Lua's sum is wrong");
        lua_pop(lua, 1);
    }
    lua_close(lua);
}
BENCHMARK(BM_lua_counting_loop)->Unit(benchmark::kMillisecond);

const bool registered = (vnbench::register_ratio("BM_script_counting_loop", "BM_lua_counting_loop", 2), true);

}  // namespace
