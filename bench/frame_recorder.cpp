/*
 * Turns a stream of present calls into pacing, CPU and memory figures. Each present is stamped,
 * and CPU and memory are read as the run passes its marks; the last mark pushes the quit event
 * that ends the loop. The report and the two files are worked out from those stored stamps and
 * readings, so they belong after the loop. Nothing here locks, so calls must not overlap.
 */
#include "frame_recorder.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "process_figures.hpp"

namespace {

double cpu_seconds_of(const std::vector<pid_t>& pids) {
    double total = 0;
    for (const pid_t pid : pids) {
        total += cpu_seconds_of_process(pid);
    }
    return total;
}

double unix_now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Takes a copy, so sorting leaves the caller's intervals in time order. The index is cut to a
// whole number without interpolation: for 300 values, 0.99 * 299 = 296.01 picks index 296.
double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

struct Span {
    std::vector<double> intervals_ms;
    double passes_per_second = 0;
};

// N presents make N - 1 intervals: 301 stamps over 5 s give 300 / 5 = 60 passes a second. With
// fewer than two stamps the rate stays 0.
Span span_of(const std::vector<FrameRecorder::Clock::time_point>& frames, std::size_t from) {
    Span span;
    for (std::size_t i = from + 1; i < frames.size(); ++i) {
        span.intervals_ms.push_back(
            std::chrono::duration<double, std::milli>(frames[i] - frames[i - 1]).count());
    }
    if (frames.size() > from + 1) {
        const double seconds = std::chrono::duration<double>(frames.back() - frames[from]).count();
        span.passes_per_second = static_cast<double>(span.intervals_ms.size()) / seconds;
    }
    return span;
}

double per_pass_ms(double seconds, std::size_t passes) {
    return passes == 0 ? 0 : 1000.0 * seconds / static_cast<double>(passes);
}

}  // namespace

// The first server reading uses servers_, which must stay declared before x_cpu_at_start_ to be
// filled by then.
FrameRecorder::FrameRecorder(double warmup_seconds, double measure_seconds,
                             double spawned_at_unix_seconds, std::vector<pid_t> servers)
    : warmup_(warmup_seconds),
      measure_(measure_seconds),
      spawned_at_(spawned_at_unix_seconds),
      servers_(std::move(servers)),
      x_cpu_at_start_(cpu_seconds_of(servers_)) {
    frames_.reserve(static_cast<std::size_t>((warmup_seconds + measure_seconds) * 200));
    shown_at_.reserve(frames_.capacity());
}

void FrameRecorder::frame_presented(std::string_view screen, bool shown) {
    // The loop may present again before it reads the quit event; such passes would fall after the
    // final CPU readings.
    if (stop_sent_) {
        return;
    }
    if (shown) {
        shown_at_.push_back(unix_now());
    }
    if (screen_.empty()) {
        screen_ = screen;
        // Blanks would split the report's fields: "window surface" becomes window_surface.
        std::replace(screen_.begin(), screen_.end(), ' ', '_');
    }
    const auto now = Clock::now();
    // Negative until the first present, from which the warm-up counts, so the start-up isn't part
    // of it.
    if (first_frame_after_spawn_ < 0) {
        first_frame_after_spawn_ = unix_now() - spawned_at_;
        started_ = now;
    }
    const double since = std::chrono::duration<double>(now - started_).count();
    frames_.push_back(now);
    // Index 0 stands for not reached yet. CPU is read at this same present, so time and passes
    // cover one span.
    if (since >= warmup_ && steady_from_ == 0) {
        steady_from_ = frames_.size() - 1;
        cpu_at_steady_ = own_cpu_seconds();
        x_cpu_at_steady_ = cpu_seconds_of(servers_);
    }
    if (since >= 5.0 && rss_at_5s_mib_ == 0) {
        rss_at_5s_mib_ = own_resident_mib();
    }
    if (since >= warmup_ + measure_) {
        cpu_at_end_ = own_cpu_seconds();
        x_cpu_at_end_ = cpu_seconds_of(servers_);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        stop_sent_ = true;
    }
}

std::string FrameRecorder::report(const std::string& variant) const {
    const Span whole = span_of(frames_, 0);
    const Span steady = span_of(frames_, steady_from_);
    const std::size_t steady_passes = steady.intervals_ms.size();
    char line[1024];
    std::snprintf(
        line, sizeof line,
        "variant=%s screen=%s passes_per_second=%.3f whole_passes_per_second=%.3f median_ms=%.3f "
        "p99_ms=%.3f whole_p99_ms=%.3f cpu_ms_per_pass=%.3f whole_cpu_ms_per_pass=%.3f "
        "x_cpu_ms_per_pass=%.3f whole_x_cpu_ms_per_pass=%.3f first_frame_ms=%.1f "
        "rss_at_5s_mib=%.1f peak_rss_mib=%.1f passes=%zu",
        variant.c_str(), screen_.c_str(), steady.passes_per_second, whole.passes_per_second,
        percentile(steady.intervals_ms, 0.5), percentile(steady.intervals_ms, 0.99),
        percentile(whole.intervals_ms, 0.99),
        per_pass_ms(cpu_at_end_ - cpu_at_steady_, steady_passes),
        // From the process's start: the start-up is part of what the whole run costs.
        per_pass_ms(cpu_at_end_, frames_.size()),
        per_pass_ms(x_cpu_at_end_ - x_cpu_at_steady_, steady_passes),
        per_pass_ms(x_cpu_at_end_ - x_cpu_at_start_, frames_.size()),
        1000.0 * first_frame_after_spawn_, rss_at_5s_mib_, own_peak_resident_mib(), steady_passes);
    return line;
}

void FrameRecorder::write_intervals(const std::string& path) const {
    std::ofstream out(path);
    for (const double interval : span_of(frames_, steady_from_).intervals_ms) {
        out << interval << '\n';
    }
}

void FrameRecorder::write_shown(const std::string& path) const {
    std::ofstream out(path);
    // Unix times have ten digits before the point; the default six significant digits would lose
    // even the seconds.
    out.precision(17);
    for (const double at : shown_at_) {
        out << at << '\n';
    }
}
