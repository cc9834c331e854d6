#include "app/startup_watchdog.hpp"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <iterator>

#include "app/console.hpp"

namespace platterfall {

namespace {

using Handler = void (*)(int);

constexpr int WATCHED_SIGNALS[] = {SIGINT, SIGTERM};
constexpr std::size_t WATCHED = std::size(WATCHED_SIGNALS);
constexpr auto LOOK_EVERY = std::chrono::milliseconds(50);

volatile std::sig_atomic_t quit_signalled = 0;
std::atomic<Handler> previous_handlers[WATCHED] = {};

void note_quit(int signal_number) {
    quit_signalled = 1;
    for (std::size_t i = 0; i < WATCHED; ++i) {
        if (WATCHED_SIGNALS[i] == signal_number) {
            if (const Handler previous = previous_handlers[i].load(); previous != nullptr) {
                previous(signal_number);  // SDL's: it queues the quit for the first pass
            }
        }
    }
}

// Puts note_quit before a handler that SDL installed; the default and ignoring are left alone,
// so that SDL, which installs its own only over the default, still does.
void hook_signals() {
    for (std::size_t i = 0; i < WATCHED; ++i) {
        const Handler current = std::signal(WATCHED_SIGNALS[i], note_quit);
        if (current == note_quit) {
            continue;
        }
        if (current == SIG_DFL || current == SIG_IGN || current == SIG_ERR) {
            std::signal(WATCHED_SIGNALS[i], current);
        } else {
            previous_handlers[i] = current;
        }
    }
}

// SDL's handler is put back before note_quit forgets it: a signal in between still reaches SDL.
void unhook_signals() {
    for (std::size_t i = 0; i < WATCHED; ++i) {
        if (const Handler previous = previous_handlers[i].load(); previous != nullptr) {
            std::signal(WATCHED_SIGNALS[i], previous);
            previous_handlers[i] = nullptr;
        }
    }
}

}  // namespace

StartupWatchdog::StartupWatchdog() : thread_([this] { watch(); }) {}

StartupWatchdog::~StartupWatchdog() {
    done();
}

void StartupWatchdog::expect(const char* failure) {
    hook_signals();
    const std::lock_guard lock(mutex_);
    failure_ = failure;
    deadline_ = std::chrono::steady_clock::now() + STEP_BOUND;
}

void StartupWatchdog::rest() {
    const std::lock_guard lock(mutex_);
    failure_ = nullptr;
}

void StartupWatchdog::done() {
    {
        const std::lock_guard lock(mutex_);
        if (over_) {
            return;
        }
        over_ = true;
    }
    wake_.notify_one();
    thread_.join();
    unhook_signals();
}

void StartupWatchdog::watch() {
    using Clock = std::chrono::steady_clock;
    std::unique_lock lock(mutex_);
    Clock::time_point quit_seen{};
    while (!wake_.wait_for(lock, LOOK_EVERY, [this] { return over_; })) {
        const auto now = Clock::now();
        if (quit_signalled != 0 && quit_seen == Clock::time_point{}) {
            quit_seen = now;
        }
        if (failure_ == nullptr) {
            continue;  // the loader: a stop waits for the first pass
        }
        if (quit_seen != Clock::time_point{} &&
            now >= std::max(quit_seen, deadline_ - STEP_BOUND) + QUIT_GRACE) {
            std::_Exit(0);  // a stop, while start-up waits where nothing can take it
        }
        if (now >= deadline_) {
            write_error_line(std::string("platterfall: ") + failure_ + " within " +
                             std::to_string(STEP_BOUND.count()) +
                             " s: the window system did not answer");
            std::_Exit(1);
        }
    }
}

}  // namespace platterfall
