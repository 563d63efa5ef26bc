#pragma once
// Counts the bytes that operator new hands out between start and stop, on
// every thread (the test binary replaces the global operator new).
#include <cstddef>

namespace vntest {

void start_counting_allocations();
// The bytes allocated since start_counting_allocations.
std::size_t stop_counting_allocations();

}  // namespace vntest
