#pragma once

#include <chrono>
#include <string>
#include <vector>

// Times each presented frame; after a warm-up it measures for a fixed span, then asks the loop
// to stop with an ordinary quit event, so the run ends through the program's own stop path.
class FrameRecorder {
  public:
    using Clock = std::chrono::steady_clock;

    FrameRecorder(double warmup_seconds, double measure_seconds, double spawned_at_unix_seconds);

    // Call right after each present.
    void frame_presented();

    // One line of key=value figures.
    [[nodiscard]] std::string report(const std::string& variant) const;

  private:
    double warmup_;
    double measure_;
    double spawned_at_;
    double first_frame_after_spawn_ = -1;
    Clock::time_point started_ = Clock::now();
    std::vector<Clock::time_point> frames_;  // presents inside the measured span
    double cpu_at_start_ = 0;
    double cpu_at_end_ = 0;
    bool stop_sent_ = false;
};
