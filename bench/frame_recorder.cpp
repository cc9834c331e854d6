#include "frame_recorder.hpp"

#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double unix_now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

}  // namespace

FrameRecorder::FrameRecorder(double warmup_seconds, double measure_seconds,
                             double spawned_at_unix_seconds)
    : warmup_(warmup_seconds), measure_(measure_seconds), spawned_at_(spawned_at_unix_seconds) {
    frames_.reserve(static_cast<std::size_t>(measure_seconds * 200));
}

void FrameRecorder::frame_presented() {
    const auto now = Clock::now();
    if (first_frame_after_spawn_ < 0) {
        first_frame_after_spawn_ = unix_now() - spawned_at_;
        started_ = now;
    }
    const double since = std::chrono::duration<double>(now - started_).count();
    if (since < warmup_) {
        return;
    }
    if (frames_.empty()) {
        cpu_at_start_ = cpu_seconds();
    }
    if (stop_sent_) {
        return;
    }
    frames_.push_back(now);
    if (since >= warmup_ + measure_) {
        cpu_at_end_ = cpu_seconds();
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        stop_sent_ = true;
    }
}

std::string FrameRecorder::report(const std::string& variant) const {
    std::vector<double> intervals;
    for (std::size_t i = 1; i < frames_.size(); ++i) {
        intervals.push_back(
            std::chrono::duration<double, std::milli>(frames_[i] - frames_[i - 1]).count());
    }
    const double span =
        frames_.size() < 2
            ? 0
            : std::chrono::duration<double>(frames_.back() - frames_.front()).count();
    const double passes_per_second = span > 0 ? static_cast<double>(intervals.size()) / span : 0;
    const double cpu_ms_per_pass = intervals.empty() ? 0
                                                     : 1000.0 * (cpu_at_end_ - cpu_at_start_) /
                                                           static_cast<double>(intervals.size());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    char line[512];
    std::snprintf(line, sizeof line,
                  "variant=%s passes_per_second=%.3f median_ms=%.3f p99_ms=%.3f "
                  "cpu_ms_per_pass=%.3f first_frame_ms=%.1f peak_rss_mib=%.1f passes=%zu",
                  variant.c_str(), passes_per_second, percentile(intervals, 0.5),
                  percentile(intervals, 0.99), cpu_ms_per_pass, 1000.0 * first_frame_after_spawn_,
                  static_cast<double>(usage.ru_maxrss) / 1024.0, intervals.size());
    return line;
}
