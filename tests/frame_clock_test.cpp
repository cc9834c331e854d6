#include "app/frame_clock.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using platterfall::FrameClock;

// The clock's own period at 60 a second, in its own ticks: a whole number of nanoseconds.
constexpr auto PERIOD = std::chrono::duration<double>(
    std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0)));

// User plus system time of this process, all threads.
std::chrono::duration<double> cpu_time() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return std::chrono::duration<double>(seconds(usage.ru_utime) + seconds(usage.ru_stime));
}

// A clock's k-th deadline is k periods after it was made, or later once it has started a fresh
// schedule, and no tick returns before its deadline: so k ticks of a new clock take at least k
// periods, however late any one of them wakes.
TEST(FrameClock, HoldsTheCapBySleepingNotSpinning) {
    constexpr int ticks = 45;
    const auto wall_start = Clock::now();
    const auto cpu_start = cpu_time();
    FrameClock clock;
    for (int i = 0; i < ticks; ++i) {
        clock.tick(60);
    }
    const std::chrono::duration<double> wall = Clock::now() - wall_start;
    const auto cpu = cpu_time() - cpu_start;

    EXPECT_GE(wall.count(), ticks * PERIOD.count()) << "passes came faster than 60 a second";
    EXPECT_LT(cpu.count(), 0.1 * wall.count()) << "the clock must sleep, not busy-wait";
}

TEST(FrameClock, StartsAFreshScheduleAfterAStall) {
    FrameClock clock;
    clock.tick(60);
    std::this_thread::sleep_for(200ms);  // a stall of twelve periods
    // The late tick sleeps not at all and starts the fresh schedule inside itself, after this.
    const auto before_late_tick = Clock::now();
    clock.tick(60);
    clock.tick(60);
    clock.tick(60);
    clock.tick(60);
    const std::chrono::duration<double> four = Clock::now() - before_late_tick;
    // Catching up on the old schedule, whose deadlines are all past, would take no time at all.
    EXPECT_GE(four.count(), 3 * PERIOD.count()) << "a burst of short passes to catch up";
}

TEST(FrameClock, APassLongerThanAPeriodIsNotSleptFurther) {
    FrameClock clock;
    clock.tick(60);
    auto quickest = std::chrono::duration<double>::max();
    for (int i = 0; i < 4; ++i) {
        std::this_thread::sleep_for(25ms);  // a slow pass
        const auto before = Clock::now();
        clock.tick(60);
        quickest = std::min<std::chrono::duration<double>>(quickest, Clock::now() - before);
    }
    // A tick that slept would wait for the next deadline, a period away at the least.
    EXPECT_LT(quickest.count(), PERIOD.count());
}

}  // namespace
