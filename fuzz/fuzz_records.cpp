// Record lumps of arbitrary bytes: records of a size taken from the first
// byte, read into words and into page bytes near the page's end, and
// written back in place.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/records.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/vornavel-fuzz-records-" + std::to_string(getpid());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    int record_size = size > 0 ? data[0] * 3 + 1 : 1;
    std::array<int32_t, 105> words{};
    for (int record = -1; record < 4; ++record) {
        vn::load_record(path, record, words, record_size);
        vn::save_record(path, record + 1, words, record_size);
    }
    std::array<uint8_t, 64000> page{};
    vn::load_record_bytes(path, 1, page, 63990, record_size);
    vn::save_record_bytes(path, 2, page, 63990, record_size);
    std::remove(path.c_str());
    return 0;
}
