// Record lumps and BSAVE lumps of arbitrary bytes.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/records.hpp"
#include "startup/error_screen.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/vornavel-fuzz-records-" + std::to_string(getpid());
    static bool quiet = (vn::set_error_screen_handler([](const std::string&) {}), true);
    (void)quiet;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    std::array<int32_t, 105> small{};
    vn::load_bsave_lump(path, small, "fuzz");
    std::array<int32_t, 16385> big{};
    vn::load_bsave_lump(path, big, "fuzz");
    int record_size = size > 0 ? data[0] * 3 + 1 : 1;
    for (int record = -1; record < 4; ++record) vn::load_record(path, record, small, record_size);
    std::array<uint8_t, 64000> page{};
    vn::load_record_bytes(path, 1, page, 63990, record_size);
    std::remove(path.c_str());
    return 0;
}
