#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e/x_session.hpp"

namespace e2e {

using namespace std::chrono_literals;

// Pixels of a screenshot that are not black; -1 if no screenshot could be taken.
inline int lit_pixels(const std::vector<test_support::Rgba>& shot) {
    int lit = 0;
    for (const auto& p : shot) {
        lit += p.r != 0 || p.g != 0 || p.b != 0 ? 1 : 0;
    }
    return shot.empty() ? -1 : lit;
}

// The cases of one test file share one X server of the given size.
template <int Width, int Height>
class ProgramInX : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!XSession::missing_tools()) {
            session_ = std::make_unique<XSession>(Width, Height);
        }
    }
    static void TearDownTestSuite() { session_.reset(); }

    void SetUp() override {
        if (const auto missing = XSession::missing_tools()) {
            GTEST_SKIP() << *missing;
        }
    }

    // Waits until the program has mapped its window and drawn something other than black.
    std::unique_ptr<test_support::ChildProcess> start_and_wait(
        const std::string& binary = PLATTERFALL_BINARY) {
        auto program = x().start_program(binary, elsewhere.path());
        const bool up = test_support::eventually(
            [&] {
                return !program->running() ||
                       (!x().windows_named("Platterfall").empty() && drawing());
            },
            20s);
        EXPECT_TRUE(up) << "no window with a picture appeared";
        EXPECT_TRUE(program->running()) << program->standard_error();
        return program;
    }

    // Something other than black is on the screen.
    [[nodiscard]] bool drawing() const { return lit_pixels(x().screenshot()) > 0; }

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

    static XSession& x() { return *session_; }

    test_support::TempDir elsewhere;  // the working directory: never where the pictures are

  private:
    static inline std::unique_ptr<XSession> session_;
};

}  // namespace e2e
