#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e/sessions/sessions.hpp"

namespace e2e {

using namespace std::chrono_literals;

// The cases of one test file share one session of the given size: a plain Xvfb, or weston nested
// in one (SessionKind).
template <int Width, int Height, SessionKind Kind = SessionKind::as_configured>
class ProgramInX : public ::testing::Test {
  protected:
    // A session that could not start fails each test: gtest would skip them, and skipped
    // tests pass.
    static void SetUpTestSuite() {
        if (!missing_tools(Kind)) {
            try {
                session_ = make_session(Kind, Width, Height);
            } catch (const std::exception& failure) {
                not_started_ = failure.what();
            }
        }
    }
    static void TearDownTestSuite() { session_.reset(); }

    void SetUp() override {
        if (const auto missing = missing_tools(Kind)) {
            GTEST_SKIP() << *missing;
        }
        ASSERT_TRUE(session_) << "the session did not start: " << not_started_;
    }

    // Waits until the program has shown its window and drawn something other than black.
    std::unique_ptr<test_support::ChildProcess> start_and_wait(
        const std::string& binary = PLATTERFALL_BINARY) {
        return start_command_and_wait({binary});
    }

    // The same for a program started by `command` (under Wine, say), allowed `limit` to show.
    std::unique_ptr<test_support::ChildProcess> start_command_and_wait(
        std::vector<std::string> command, std::chrono::milliseconds limit = 20s) {
        auto program = x().start_program(std::move(command), elsewhere.path());
        const bool up = test_support::eventually(
            [&] { return !program->running() || x().shows_program(); }, limit);
        EXPECT_TRUE(up) << "no window with a picture appeared";
        EXPECT_TRUE(program->running()) << program->standard_error();
        return program;
    }

    // Two screenshots in a row differ: the animation goes on.
    [[nodiscard]] bool still_animating() const {
        return test_support::eventually(
            [&] {
                const auto before = x().screenshot();
                const auto after = x().screenshot();
                return !before.empty() && before != after;
            },
            5s);
    }

    // Escape ends `program` with status 0, within `bound`: a stop is taken in the next pass, so
    // only a program that goes on running, or waits seconds on something, crosses it.
    void expect_escape_ends(test_support::ChildProcess& program,
                            std::chrono::milliseconds bound = 5s) const {
        x().key("Escape");
        const auto ending = program.wait_for(bound);
        ASSERT_TRUE(ending) << "Escape did not end the program";
        EXPECT_EQ(ending->exit_code, 0) << program.standard_error();
    }

    static XSession& x() { return *session_; }

    test_support::TempDir elsewhere;  // the working directory: never where the pictures are

  private:
    static inline std::unique_ptr<XSession> session_;
    static inline std::string not_started_;
};

}  // namespace e2e
