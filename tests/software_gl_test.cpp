/*
 * Checks the thread count that size_software_gl_threads leaves in LP_NUM_THREADS, the variable
 * Mesa's llvmpipe reads, for a table of screen sizes and for a value set beforehand.
 */
#include "media/software_gl.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/case_name.hpp"

namespace {

struct ThreadsCase {
    std::string name;
    int width;
    int height;
    const char* users_own;  // LP_NUM_THREADS as the user set it, or none
    std::string expected;
};

class SoftwareGlThreads : public ::testing::TestWithParam<ThreadsCase> {
  protected:
    // The environment belongs to the process, so a value left here would reach later tests.
    void TearDown() override { unsetenv("LP_NUM_THREADS"); }
};

TEST_P(SoftwareGlThreads, OneForEveryFullHdOfPixelsUnlessTheUserSetIt) {
    const ThreadsCase& c = GetParam();
    // A value inherited from the shell would otherwise count as the user's own.
    unsetenv("LP_NUM_THREADS");
    if (c.users_own != nullptr) {
        setenv("LP_NUM_THREADS", c.users_own, 1);
    }
    platterfall::size_software_gl_threads(c.width, c.height);
    const char* set = std::getenv("LP_NUM_THREADS");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(std::string(set), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, SoftwareGlThreads,
                         ::testing::Values(ThreadsCase{"small", 640, 480, nullptr, "1"},
                                           ThreadsCase{"full_hd", 1920, 1080, nullptr, "1"},
                                           ThreadsCase{"qhd", 2560, 1440, nullptr, "2"},
                                           ThreadsCase{"uhd", 3840, 2160, nullptr, "4"},
                                           ThreadsCase{"eight_k", 7680, 4320, nullptr, "16"},
                                           ThreadsCase{"users_own", 3840, 2160, "3", "3"}),
                         test_support::CaseName{});

}  // namespace
