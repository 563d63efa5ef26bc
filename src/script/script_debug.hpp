#pragma once
// The script debug display (debug key F10): how full the code buffer and
// the heap are, and a line for each running script from the newest down.
// In step mode it is drawn at every pass of the interpreter, which waits
// for a key each time; Esc switches the display off.
#include <cstdint>
#include <span>

namespace vn {

struct ScriptGame;
struct ScriptMemory;
struct Video;
class Clock;

// On `page`: a 320 x 4 bar in interface colour 0 with the code buffer's use
// (next free x 0.078125 pixels, colour 3) in its upper two rows and the
// heap's (the next heap base x 0.15625, colour 4) in its lower two; the
// header " #     ID    Rtval CmdKn CmdID State" at (0, 192); then from
// y 184 up, 8 pixels a line, at most 24 scripts from the current one
// down: row, script number, return value, kind, value and state at x 0,
// 48, 96, 144, 192 and 240, outlined in interface colour 13. With
// `stepping`, the current script's statement by name at (0, 8).
void draw_script_debug(Video& video, std::span<const int32_t> ui, const ScriptMemory& memory, bool stepping,
                       int page);

// One pass in step mode: the display drawn over a copy of the page that
// was shown when stepping began (`clean_page`, -1 before the first pass),
// shown, and the next key waited for; Esc switches the display off.
void script_debug_step(ScriptGame& game, Clock& clock, int& clean_page);

}  // namespace vn
