#include <cstdio>
#include <string>
#include <vector>

#include "startup/options.hpp"

int main(int argc, char** argv) {
    vn::RunOptions options;
    int code = vn::take_long_options(std::vector<std::string>(argv, argv + argc), options, stdout, stderr);
    if (code >= 0) return code;
    std::fputs(vn::kUsage, stdout);
    return 0;
}
