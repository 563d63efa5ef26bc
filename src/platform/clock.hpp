#pragma once
// The clock seam: every timer and wait of the program goes through a Clock.
// The system clock is monotonic for waits and uses the wall clock only for
// the date and time of day; the virtual clock advances only when something
// sleeps, so scripted runs cost no real time and repeat exactly.
#include <cstdint>
#include <ctime>
#include <functional>

namespace vn {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds on a monotonic scale with sub-millisecond resolution.
    virtual double now() = 0;
    // Sleeps for ms milliseconds (0 or less returns at once); the pump, when
    // set, runs first, so waiting code keeps window events flowing.
    virtual void sleep_ms(int ms) = 0;
    // The local date and time of day.
    virtual std::tm local_time() = 0;

    // Called at every sleep; the window back end sets it to pump events.
    std::function<void()> pump;
};

class SystemClock final : public Clock {
public:
    double now() override;
    void sleep_ms(int ms) override;
    std::tm local_time() override;
};

// Starts at 2000-01-01 00:00:00 and moves only when something sleeps.
class VirtualClock final : public Clock {
public:
    // Whole microseconds are counted, so that a run of sleeps reads exactly
    // their sum (0.005 added eleven times is not 0.055).
    double now() override { return static_cast<double>(micros_) / 1e6; }
    void sleep_ms(int ms) override;
    std::tm local_time() override;
    void advance(double seconds) { micros_ += static_cast<long long>(seconds * 1e6 + 0.5); }

private:
    long long micros_ = 0;
};

}  // namespace vn
