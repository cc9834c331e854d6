#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace platterfall {

// Start-up never hangs: each step that waits on the window system must end within STEP_BOUND, or
// the process ends with status 1 and one line that says what did not happen. A quit signal during
// start-up ends it with status 0 if the first pass, where stops are taken, has not come a second
// later. Steps that wait on nothing outside (the loader's) are not bounded.
class StartupWatchdog {
  public:
    static constexpr std::chrono::seconds STEP_BOUND{10};
    static constexpr std::chrono::seconds QUIT_GRACE{1};

    StartupWatchdog();
    ~StartupWatchdog();  // as done()

    StartupWatchdog(const StartupWatchdog&) = delete;
    StartupWatchdog& operator=(const StartupWatchdog&) = delete;

    // From now on the step must end within STEP_BOUND; `failure` says what did not happen if it
    // does not ("the full-screen window was not shown"). Once SDL has put in its own handlers for
    // SIGINT and SIGTERM, they are watched too, and still reach SDL.
    void expect(const char* failure);

    // What comes now may take its time.
    void rest();

    // Start-up is over: the watch ends and the signals are SDL's alone again.
    void done();

  private:
    void watch();

    std::mutex mutex_;
    std::condition_variable wake_;
    const char* failure_ = nullptr;  // the bounded step, or none
    std::chrono::steady_clock::time_point deadline_;
    bool over_ = false;
    std::thread thread_;  // last: it starts once everything it reads is there
};

}  // namespace platterfall
