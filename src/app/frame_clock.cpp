#include "app/frame_clock.hpp"

#include <thread>

namespace platterfall {

FrameClock::FrameClock() : deadline_(Clock::now()) {}

void FrameClock::tick(int fps) {
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / static_cast<double>(fps)));
    deadline_ += period;

    const auto now = Clock::now();
    if (now < deadline_) {
        std::this_thread::sleep_until(deadline_);
    } else if (now - deadline_ > period) {
        // More than a whole pass late: the old schedule is lost, so start a new one from here.
        deadline_ = now;
    }
    // A pass that is late by less than a period is not slept; the next one makes up the time,
    // which keeps the average exact without more than one short pass.
}

}  // namespace platterfall
