/*
 * Parses the command line; a result of 0 or more is the exit code, a negative one starts the
 * program.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "game/options.hpp"
#include "game/startup.hpp"

int main(int argc, char** argv) {
    vn::RunOptions options;
    int code = vn::take_long_options(std::vector<std::string>(argv, argv + argc), options, stdout, stderr);
    if (code >= 0) return code;
    return vn::run_program(options);
}
