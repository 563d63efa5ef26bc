// vnscript: compiled scripts from the script notation and back.
//
//   vnscript asm SOURCE DIRECTORY      every script of SOURCE as DIRECTORY/<number>.vsx
//   vnscript pack SOURCE ARCHIVE       every script of SOURCE in one ".vsp" archive
//   vnscript disasm FILE.vsx ...       each lump back in the notation
//   vnscript help                      the notation
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "gamekit/gamekit.hpp"
#include "gamekit/script.hpp"

namespace {

constexpr const char* kUsage =
    "usage: vnscript asm SOURCE DIRECTORY   write every script of SOURCE as DIRECTORY/<number>.vsx\n"
    "       vnscript pack SOURCE ARCHIVE    write every script of SOURCE into one .vsp archive\n"
    "       vnscript disasm FILE.vsx ...    show each lump in the notation\n"
    "       vnscript help                   describe the notation\n";

std::string read_source(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The script number of a lump's file name: the digits before ".vsx".
int number_of(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    return std::stoi(name.substr(0, name.find('.')));
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 1 && (args[0] == "help" || args[0] == "--help" || args[0] == "-h")) {
            std::fputs(kUsage, stdout);
            std::fputs("\n", stdout);
            std::fputs(gamekit::script_notation_help().c_str(), stdout);
            return 0;
        }
        if (args.size() == 3 && args[0] == "asm") {
            gamekit::write_scripts(args[2], read_source(args[1]));
            return 0;
        }
        if (args.size() == 3 && args[0] == "pack") {
            gamekit::write_file(args[2], gamekit::script_archive(gamekit::assemble_scripts(read_source(args[1]))));
            return 0;
        }
        if (args.size() >= 2 && args[0] == "disasm") {
            for (std::size_t k = 1; k < args.size(); ++k)
                std::fputs(gamekit::disassemble_script(number_of(args[k]), gamekit::read_file(args[k])).c_str(), stdout);
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vnscript: %s\n", e.what());
        return 1;
    }
    std::fputs(kUsage, stderr);
    return 2;
}
