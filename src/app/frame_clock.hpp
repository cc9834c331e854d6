#pragma once

#include <chrono>

namespace platterfall {

// Deadline-based pacing: each tick sleeps until one period after the previous deadline, so passes
// average exactly the cap; after a stall it starts a fresh deadline instead of bursting to catch
// up.
class FrameClock {
  public:
    using Clock = std::chrono::steady_clock;

    FrameClock();

    // Sleeps (never spins) until the next deadline at `fps` passes a second.
    void tick(int fps);

  private:
    Clock::time_point deadline_;
};

}  // namespace platterfall
