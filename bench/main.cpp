// Runs every benchmark, then prints each registered ratio of real times.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <vector>

#include "ratio.hpp"

namespace vnbench {

namespace {

struct Ratio {
    std::string measured, floor;
    double limit;
};

// Benchmark files register from static initialisers, whose order across files is unspecified. A
// function-local static exists from the first call, whichever file comes first.
std::vector<Ratio>& ratios() {
    static std::vector<Ratio> list;
    return list;
}

// The console output as usual, plus the real time per iteration of each run.
class Recorder : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Failed runs and aggregates are left out, and a repeated name keeps its last time.
        // Dividing by the unit's multiplier gives seconds, so 25 ms is stored as 0.025 and
        // benchmarks with different units can be compared.
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                seconds[r.benchmark_name()] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

}  // namespace

void register_ratio(const std::string& measured, const std::string& floor, double limit) {
    ratios().push_back({measured, floor, limit});
}

}  // namespace vnbench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    vnbench::Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();
    int over = 0;
    for (const auto& r : vnbench::ratios()) {
        auto m = recorder.seconds.find(r.measured);
        auto f = recorder.seconds.find(r.floor);
        // A pair is skipped without counting as over when either side has no time, for instance
        // because a filter left it out. The last test prevents a division by zero.
        if (m == recorder.seconds.end() || f == recorder.seconds.end() || f->second <= 0) continue;
        double ratio = m->second / f->second;
        if (r.limit <= 0) {
            std::printf("ratio %s / %s = %.3f\n", r.measured.c_str(), r.floor.c_str(), ratio);
            continue;
        }
        bool ok = ratio <= r.limit;
        std::printf("ratio %s / %s = %.3f (limit %.2f) %s\n", r.measured.c_str(), r.floor.c_str(), ratio, r.limit,
                    ok ? "ok" : "OVER");
        if (!ok) ++over;
    }
    // The exit status lets a calling script notice a broken limit.
    return over == 0 ? 0 : 1;
}
