#pragma once
// Compiled scripts written in a small text notation, and read back into it.
//
// A source holds scripts as S-expressions:
//
//     (script 5 :locals 2
//       (do
//         (set (local 0) (add 1 2))
//         (wait 5)))
//
// script_notation_help() describes the notation in full (the names of the
// flow statements, math functions and commands come from the player's own
// tables). The assembler lays each script out as the player reads a
// ".vsx" lump: the header (size, locals, arguments), then the statement
// tree in pre-order from offset 0, each statement as kind, value, argument
// count and the offsets of its arguments.
#include <string>
#include <vector>

#include "gamekit/gamekit.hpp"

namespace gamekit {

struct AssembledScript {
    int number = 0;
    Bytes vsx;
};

// Every (script ...) of the source, in order. Throws std::runtime_error
// naming the line and column of a mistake.
std::vector<AssembledScript> assemble_scripts(const std::string& source);
// A source of exactly one script.
AssembledScript assemble_script(const std::string& source);

// The notation of a ".vsx" lump for script `number`. Throws
// std::runtime_error for code it cannot show: a header below 4 bytes, an
// offset outside the code, a statement that holds itself.
std::string disassemble_script(int number, const Bytes& vsx);

// A ".vsx" lump from its fields: the header size in bytes (the argument
// word is written when it is 6 or more, and the header padded with zeros
// or cut to its size), the locals, the arguments and the code words as given.
Bytes vsx_lump(int header, int locals, int arguments, const std::vector<int>& code);

// The ".vsp" archive of the scripts: one lump "<number>.VSX" each.
Bytes script_archive(const std::vector<AssembledScript>& scripts);
// The source's scripts as the kit's ".vsp" lump.
void add_scripts(Kit& kit, const std::string& source);
// The source's scripts as dir/<number>.vsx, as the player finds them in
// its workspace once the ".vsp" lump is unpacked.
void write_scripts(const std::string& dir, const std::string& source);

// The description of the notation (the script tool's help).
std::string script_notation_help();

}  // namespace gamekit
