// Unlumping a 100 MB archive of 2,000 lumps, beside copying the same file.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "gamekit/gamekit.hpp"
#include "ratio.hpp"
#include "core/archive.hpp"

namespace {

// Shared by the fixture and the file creation benchmark, so both deal with the same number of
// files.
constexpr int kLumps = 2000;
// Counts lump data alone. Both throughput figures are based on it, which keeps them comparable.
constexpr uint64_t kArchiveBytes = 100ull * 1024 * 1024;

// Members are initialised in the order they are declared, so dir must stay first: the other three
// paths are built from it.
struct Fixture {
    std::string dir = gamekit::make_temp_dir("vnbench");
    std::string archive = dir + "/big.rpg";
    std::string out = dir + "/out/";
    std::string copy = dir + "/copy.rpg";

    Fixture() {
        std::FILE* f = std::fopen(archive.c_str(), "wb");
        // Lump sizes vary between 1 and 2 times 0.5 of the mean; the last
        // lump takes what is left, so the whole data is 100 MB.
        uint32_t seed = 12345;
        uint64_t left = kArchiveBytes;
        const uint64_t mean = kArchiveBytes / kLumps;
        for (int i = 0; i < kLumps; ++i) {
            // Unsigned arithmetic wraps, and the seed is fixed, so every run gets the same
            // sequence of sizes.
            seed = seed * 1103515245u + 12345u;
            // The mean is 52,428 bytes, so a size drawn here lies between 26,214 and 78,641.
            // Taking the minimum with what is left keeps the unsigned subtraction below from
            // wrapping.
            uint64_t size = i == kLumps - 1 ? left : std::min<uint64_t>(left, mean / 2 + (seed >> 8) % mean);
            left -= size;
            gamekit::Bytes data(size, static_cast<uint8_t>(i));
            char name[16];
            std::snprintf(name, sizeof name, "L%04d.DAT", i);
            // Each lump is built as an archive of its own and appended, so the 100 MB never has to
            // be in memory at once.
            gamekit::Bytes lump = gamekit::archive_bytes({{name, std::move(data)}});
            std::fwrite(lump.data(), 1, lump.size(), f);
        }
        std::fclose(f);
        std::filesystem::create_directories(out);
    }
    ~Fixture() { gamekit::remove_tree(dir); }
    void clear_out() {
        std::filesystem::remove_all(out);
        std::filesystem::create_directories(out);
    }
};

// The first call writes the archive, before that benchmark's timed loop starts; later calls reuse
// it. The directory is removed when the static is destroyed at program exit.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_CopyArchiveFile(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        // copy_file without options reports an existing target as an error, so the last copy has
        // to go first. On the first pass there is nothing to remove, which is no error.
        std::filesystem::remove(f.copy);
        state.ResumeTiming();
        std::filesystem::copy_file(f.archive, f.copy);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kArchiveBytes));
}

void BM_UnlumpArchive(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.clear_out();
        state.ResumeTiming();
        vn::unlump_archive(f.archive, "", f.out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kArchiveBytes));
}

// The file system's own share: creating and closing the 2,000 empty files.
void BM_CreateLumpFiles(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.clear_out();
        state.ResumeTiming();
        for (int i = 0; i < kLumps; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "l%04d.dat", i);
            std::FILE* file = std::fopen((f.out + name).c_str(), "wb");
            if (file) std::fclose(file);
        }
    }
}

BENCHMARK(BM_CopyArchiveFile)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_UnlumpArchive)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_CreateLumpFiles)->Unit(benchmark::kMillisecond)->Iterations(10);

// The initialiser runs before main, and the comma expression ends in true to give the bool a
// value. The names carry "/iterations:10" because a fixed iteration count becomes part of the
// reported name; changing Iterations above means changing them here.
const bool registered =
    (vnbench::register_ratio("BM_UnlumpArchive/iterations:10", "BM_CopyArchiveFile/iterations:10", 1.5),
     vnbench::register_ratio("BM_CreateLumpFiles/iterations:10", "BM_CopyArchiveFile/iterations:10", 0), true);

}  // namespace
