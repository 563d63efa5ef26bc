/*
 * Two implementations of Clock: one reads the system's steady and wall clocks and really sleeps,
 * the other only adds up microseconds.
 */
#include "platform/clock.hpp"

#include <chrono>
#include <thread>

namespace vn {

double SystemClock::now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleep_ms(int ms) {
    if (pump) pump();
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::tm SystemClock::local_time() {
    std::time_t t = std::time(nullptr);
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

void VirtualClock::sleep_ms(int ms) {
    if (pump) pump();
    // Widened before the multiplication, which would overflow an int from about 2.1 million ms.
    if (ms > 0) micros_ += static_cast<long long>(ms) * 1000;
}

std::tm VirtualClock::local_time() {
    std::tm base{};
    base.tm_year = 100;
    base.tm_mon = 0;
    base.tm_mday = 1;
    // All the elapsed time goes in as seconds, so 3661 of them read as 01:01:01.
    base.tm_sec = static_cast<int>(micros_ / 1000000);
    base.tm_isdst = 0;
    // timegm normalises the seconds into minutes, hours and days.
    std::time_t t = timegm(&base);
    std::tm out{};
    gmtime_r(&t, &out);
    return out;
}

}  // namespace vn
