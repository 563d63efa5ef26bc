#pragma once
// Budgets of the form "this costs at most k times that floor", both
// measured in the same run: a benchmark file registers the pair, and the
// benchmark main prints every ratio after the run and fails when one is
// over its limit.
#include <string>

namespace vnbench {

// `measured` and `floor` are benchmark names as Google Benchmark reports
// them (for example "BM_Unlump/iterations:5"). A limit of 0 only reports.
void register_ratio(const std::string& measured, const std::string& floor, double limit);

}  // namespace vnbench
