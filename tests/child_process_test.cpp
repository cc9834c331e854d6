#include "support/child_process.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

using namespace std::chrono_literals;

// Running, or stopped, but not ended: an ended process that nobody has reaped yet is a zombie.
bool alive(pid_t pid) {
    const std::string stat = test_support::read_file("/proc/" + std::to_string(pid) + "/stat");
    const auto state = stat.find(") ");
    return kill(pid, 0) == 0 && state != std::string::npos && stat.at(state + 2) != 'Z';
}

// A desktop started for a test starts programs of its own (cage its client): they end with it,
// and the suite leaves nothing running behind.
TEST(ChildProcessGroup, EndsWhatTheChildStartedWhenItGoes) {
    test_support::TempDir dir;
    const auto noted = dir.path() / "grandchild";
    pid_t grandchild = 0;
    {
        test_support::ChildProcess child(
            {"sh", "-c", "sleep 60 & echo $! > " + noted.string() + "; wait"}, {});
        ASSERT_TRUE(test_support::eventually(
            [&] {
                return (std::filesystem::exists(noted) && std::filesystem::file_size(noted) > 0) ||
                       !child.running();
            },
            10s));
        grandchild = std::stoi(test_support::read_file(noted));
        ASSERT_TRUE(alive(grandchild));
        // As cage does when it is asked to end: the child goes, what it started does not.
        child.send_signal(SIGKILL);
        ASSERT_TRUE(child.wait_for(10s));
        EXPECT_TRUE(alive(grandchild)) << "the grandchild was not left behind: nothing is shown";
    }
    EXPECT_TRUE(test_support::eventually([&] { return !alive(grandchild); }, 10s))
        << "process " << grandchild << " outlived the child that started it";
}

}  // namespace
