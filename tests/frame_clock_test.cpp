#include "app/frame_clock.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using platterfall::FrameClock;

constexpr auto PERIOD = std::chrono::duration<double>(1.0 / 60.0);

// User plus system time of this process, all threads.
std::chrono::duration<double> cpu_time() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return std::chrono::duration<double>(seconds(usage.ru_utime) + seconds(usage.ru_stime));
}

TEST(FrameClock, HoldsTheCapBySleepingNotSpinning) {
    constexpr int ticks = 45;
    FrameClock clock;
    clock.tick(60);  // the first tick sets the schedule
    const auto wall_start = Clock::now();
    const auto cpu_start = cpu_time();
    for (int i = 0; i < ticks; ++i) {
        clock.tick(60);
    }
    const std::chrono::duration<double> wall = Clock::now() - wall_start;
    const auto cpu = cpu_time() - cpu_start;

    EXPECT_GE(wall.count(), (ticks - 1) * PERIOD.count()) << "passes came faster than 60 a second";
    EXPECT_LT(cpu.count(), 0.1 * wall.count()) << "the clock must sleep, not busy-wait";
}

TEST(FrameClock, StartsAFreshScheduleAfterAStall) {
    FrameClock clock;
    clock.tick(60);
    std::this_thread::sleep_for(200ms);  // a stall of twelve periods
    clock.tick(60);                      // late: no sleep, and the missed passes are forgotten
    const auto after_stall = Clock::now();
    clock.tick(60);
    clock.tick(60);
    clock.tick(60);
    const std::chrono::duration<double> three = Clock::now() - after_stall;
    EXPECT_GE(three.count(), 3 * PERIOD.count() - 0.001) << "no burst of short passes to catch up";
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
    EXPECT_LT(quickest.count(), 0.005);
}

}  // namespace
