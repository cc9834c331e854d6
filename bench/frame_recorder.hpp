#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

// Times each presented frame from the first on; after a warm-up it measures for a fixed span,
// then asks the loop to stop with an ordinary quit event, so the run ends through the program's
// own stop path. Figures come for the measured span (the steady state) and for the whole run.
class FrameRecorder {
  public:
    using Clock = std::chrono::steady_clock;

    // `servers` are the process ids of the X server and the compositor, if any, whose CPU time is
    // counted too.
    FrameRecorder(double warmup_seconds, double measure_seconds, double spawned_at_unix_seconds,
                  std::vector<pid_t> servers);

    // Call right after each pass's present, with the name of the screen drawn on, and whether
    // the pass showed a picture (none while nobody can see the window).
    void frame_presented(std::string_view screen, bool shown = true);

    // True once the measured span is over and the stop has been asked for.
    [[nodiscard]] bool stop_asked() const { return stop_sent_; }

    // One line of key=value figures.
    [[nodiscard]] std::string report(const std::string& variant) const;

    // The steady span's pass intervals in ms, one a line, into `path`.
    void write_intervals(const std::string& path) const;

    // When each pass that showed a picture ended, in seconds since the epoch, one a line.
    void write_shown(const std::string& path) const;

  private:
    double warmup_;
    double measure_;
    double spawned_at_;
    std::vector<pid_t> servers_;
    std::string screen_;
    double first_frame_after_spawn_ = -1;
    Clock::time_point started_ = Clock::now();
    std::vector<Clock::time_point> frames_;  // every present until the stop was asked for
    std::vector<double> shown_at_;           // of the passes that showed a picture, unix time
    std::size_t steady_from_ = 0;            // index of the first present after the warm-up
    double cpu_at_steady_ = 0;
    double cpu_at_end_ = 0;
    double x_cpu_at_start_ = 0;
    double x_cpu_at_steady_ = 0;
    double x_cpu_at_end_ = 0;
    double rss_at_5s_mib_ = 0;
    bool stop_sent_ = false;
};
