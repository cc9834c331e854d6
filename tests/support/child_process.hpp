#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/files.hpp"

namespace test_support {

// How a child ended: exit_code for a normal exit, signal for a kill; and the most memory it held.
struct Ending {
    std::optional<int> exit_code;
    std::optional<int> signal;
    long peak_resident_kib = 0;
};

// A program run in the background with its output captured in files, in a process group of its
// own. Killed when destroyed, with every process of its group that is left, until none is.
class ChildProcess {
  public:
    struct Options {
        std::filesystem::path working_directory = std::filesystem::current_path();
        std::map<std::string, std::string> set_environment;
        std::vector<std::string> unset_environment;
    };

    ChildProcess(std::vector<std::string> argv, const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    [[nodiscard]] pid_t pid() const { return pid_; }
    bool running();

    // Polls until the child ends or the limit passes; empty if it is still running.
    std::optional<Ending> wait_for(std::chrono::milliseconds limit);

    void send_signal(int signal_number) const;

    // Asks the child and its group to end (SIGTERM) and waits up to `limit` for the child; the
    // destructor kills what is left.
    std::optional<Ending> stop(std::chrono::milliseconds limit);

    [[nodiscard]] std::string standard_output() const;
    [[nodiscard]] std::string standard_error() const;

  private:
    pid_t pid_ = -1;
    std::optional<Ending> ending_;
    std::filesystem::path output_directory_;
};

// Runs a program to its end (or kills it at the limit) and returns what it printed.
struct Finished {
    std::optional<Ending> ending;  // empty if it had to be killed
    std::string out;
    std::string err;
    std::chrono::milliseconds took{};  // from the start to the end seen (or to the kill)
};
Finished run_to_end(std::vector<std::string> argv, const ChildProcess::Options& options,
                    std::chrono::milliseconds limit = std::chrono::seconds(20));

// Polls `condition` every few milliseconds until it holds or the limit passes.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > give_up) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Waits until `child` has printed `line` (a whole line) on standard output, or has ended; false
// where neither came within the limit.
inline bool said_or_ended(ChildProcess& child, const std::string& line,
                          std::chrono::milliseconds limit) {
    return eventually(
        [&] {
            return !child.running() ||
                   child.standard_output().find(line + "\n") != std::string::npos;
        },
        limit);
}

// Where `name` would be run from: itself if it has a slash, else the first match on PATH.
std::optional<std::filesystem::path> find_program(const std::string& name);

}  // namespace test_support
