/*
 * Runs a program as a child in a process group of its own, with its output going to files in a
 * temporary directory, and reports how it ended. The constructor prepares arguments and
 * environment, then forks. After that, running() is what collects the child's ending and stores
 * it; wait_for() and stop() rely on it. The destructor kills the group and deletes the directory,
 * so output has to be read while the object is alive.
 */
#include "support/child_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

// POSIX leaves it to the program to declare this.
extern char** environ;

namespace test_support {

namespace fs = std::filesystem;

namespace {

// The parent's environment with the options applied, built before fork so the child only execs.
std::vector<std::string> child_environment(const ChildProcess::Options& options) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        // Names about to be set are dropped first, so none appears twice in the result. A name
        // that is both set and unset ends up set.
        bool dropped = options.set_environment.contains(name);
        for (const auto& unset : options.unset_environment) {
            dropped = dropped || unset == name;
        }
        if (!dropped) {
            result.push_back(text);
        }
    }
    for (const auto& [name, value] : options.set_environment) {
        result.push_back(name + "=" + value);
    }
    return result;
}

}  // namespace

// A name with a slash is returned unchecked; others are looked up folder by folder in PATH, and
// the first executable match wins.
std::optional<fs::path> find_program(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return fs::path(name);
    }
    const char* path = std::getenv("PATH");
    std::istringstream folders(path == nullptr ? "/usr/bin:/bin" : path);
    for (std::string folder; std::getline(folders, folder, ':');) {
        const fs::path candidate = fs::path(folder) / name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

ChildProcess::ChildProcess(std::vector<std::string> argv, const Options& options) {
    output_directory_ =
        fs::temp_directory_path() / ("platterfall-child-" + std::to_string(getpid()) + "-" +
                                     std::to_string(std::random_device{}()));
    fs::create_directories(output_directory_);
    const std::string out_path = (output_directory_ / "stdout").string();
    const std::string err_path = (output_directory_ / "stderr").string();

    // A name that isn't found is passed on as it stands, so that a failure shows in the child's
    // exit code and not as an exception here.
    const std::string program = find_program(argv.at(0)).value_or(argv.at(0)).string();
    std::vector<char*> args;
    for (auto& arg : argv) {
        args.push_back(arg.data());
    }
    args.push_back(nullptr);
    std::vector<std::string> environment = child_environment(options);
    std::vector<char*> env;
    // The pointers lead into these strings, so neither vector may change between here and the
    // exec.
    for (auto& entry : environment) {
        env.push_back(entry.data());
    }
    env.push_back(nullptr);
    const std::string directory = options.working_directory.string();

    pid_ = fork();
    if (pid_ < 0) {
        throw std::system_error(errno, std::generic_category(), "fork");
    }
    if (pid_ == 0) {
        // Only async-signal-safe calls between fork and exec. A process group of its own, so that
        // whatever it starts in turn ends with it.
        setpgid(0, 0);
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
            dup2(err, 2) < 0 || chdir(directory.c_str()) != 0) {
            // 126 means the setup failed and 127 that the exec did. _exit skips the exit handlers
            // and stream buffers the child copied from its parent.
            _exit(126);
        }
        // The working directory has already changed, so a relative program path is resolved from
        // there.
        execve(program.c_str(), args.data(), env.data());
        _exit(127);
    }
    // Without this call, a kill of the group straight after the fork could come before the group
    // exists and miss the child.
    setpgid(pid_, pid_);  // as the child does, whichever of the two comes first
}

ChildProcess::~ChildProcess() {
    // The group outlives its first process where that left some of its own behind (cage's
    // client, say): they go too. A process of the group that was forking as it was killed has a
    // child the kill missed (a session bus starting a service): killed again until none is left.
    kill(-pid_, SIGKILL);
    // The child has to be reaped before the loop below: as a zombie it would still count as a
    // member of the group, and kill would go on succeeding.
    if (running()) {
        waitpid(pid_, nullptr, 0);
    }
    // kill fails once the group is empty. The limit of 100 rounds, about a second, keeps the
    // destructor from waiting forever.
    for (int round = 0; round < 100 && kill(-pid_, SIGKILL) == 0; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The overload with an error code reports a failed removal without throwing from the
    // destructor.
    std::error_code ignored;
    fs::remove_all(output_directory_, ignored);
}

// Asks without blocking. A child can be reaped only once, so the first ending seen is kept and
// later calls answer from it. wait4 is used because it also gives the child's peak memory.
bool ChildProcess::running() {
    if (ending_) {
        return false;
    }
    int status = 0;
    rusage usage{};
    const pid_t result = wait4(pid_, &status, WNOHANG, &usage);
    if (result == 0) {
        return true;
    }
    Ending ending;
#ifdef __APPLE__
    ending.peak_resident_kib = usage.ru_maxrss / 1024;  // bytes there, KiB elsewhere
#else
    ending.peak_resident_kib = usage.ru_maxrss;
#endif
    // If wait4 itself failed, neither field is filled in here, yet the child counts as ended.
    if (result == pid_ && WIFEXITED(status)) {
        ending.exit_code = WEXITSTATUS(status);
    } else if (result == pid_ && WIFSIGNALED(status)) {
        ending.signal = WTERMSIG(status);
    }
    ending_ = ending;
    return false;
}

// ending_ is filled in by running(), so the result is empty if the child wasn't seen to end within
// the limit.
std::optional<Ending> ChildProcess::wait_for(std::chrono::milliseconds limit) {
    eventually([this] { return !running(); }, limit);
    return ending_;
}

// Reaches the first process alone, unlike stop(), which signals the whole group.
void ChildProcess::send_signal(int signal_number) const {
    kill(pid_, signal_number);
}

// Only asks: whatever ignores SIGTERM lives on until the destructor, and the result is then empty.
std::optional<Ending> ChildProcess::stop(std::chrono::milliseconds limit) {
    kill(-pid_, SIGTERM);
    return wait_for(limit);
}

std::string ChildProcess::standard_output() const {
    return read_file(output_directory_ / "stdout");
}

std::string ChildProcess::standard_error() const {
    return read_file(output_directory_ / "stderr");
}

// At the limit, ending stays empty and the output is what was written so far. Both files are read
// before child goes out of scope, which kills what still runs and deletes them.
Finished run_to_end(std::vector<std::string> argv, const ChildProcess::Options& options,
                    std::chrono::milliseconds limit) {
    const auto start = std::chrono::steady_clock::now();
    ChildProcess child(std::move(argv), options);
    Finished finished;
    finished.ending = child.wait_for(limit);
    finished.took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    finished.out = child.standard_output();
    finished.err = child.standard_error();
    return finished;
}

}  // namespace test_support
