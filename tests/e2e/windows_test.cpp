#include <gtest/gtest.h>

#include <cstdlib>

#include "e2e/output_pixels.hpp"
#include "e2e/program_in_x.hpp"
#include "support/broken_pictures.hpp"
#include "support/case_name.hpp"
#include "support/sdl_fixtures.hpp"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int W = 1024;
constexpr int H = 768;

// The Windows ZIP that the test command cross-builds, named by PLATTERFALL_WINDOWS_ZIP, unpacked
// and run under Wine (scripts/wine-run) in a private Xvfb.
const char* windows_zip() {
    const char* zip = std::getenv("PLATTERFALL_WINDOWS_ZIP");
    // A variable that is set but empty counts as no ZIP, so callers need to test for null alone.
    return zip != nullptr && *zip != '\0' ? zip : nullptr;
}

class WindowsProgram : public e2e::ProgramInX<W, H> {
  protected:
    // Wine's server and desktop belong to the X display of the first program that starts them, so
    // none may be left from another display.
    static void SetUpTestSuite() {
        if (windows_zip() != nullptr) {
            stop_wine();
            // Whatever a run that ended midway left, set with no display, whose server then goes.
            test_support::ChildProcess::Options no_display;
            no_display.unset_environment = {"DISPLAY", "WAYLAND_DISPLAY"};
            set_wine_dpi(96, no_display);
            stop_wine();
            ProgramInX::SetUpTestSuite();
        }
    }
    static void TearDownTestSuite() {
        if (windows_zip() != nullptr) {
            stop_wine();
        }
        ProgramInX::TearDownTestSuite();
    }
    static void stop_wine() { (void)test_support::run_to_end({WINE_RUN, "--stop"}, {}, 60s); }

    // Wine's desktop at `dpi` (96 is 100 %), as the programs started from now on see it. Wine
    // runs with `options`, on the display they name if any.
    static void set_wine_dpi(int dpi, const test_support::ChildProcess::Options& options) {
        const auto set = test_support::run_to_end(
            {WINE_RUN, "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t",
             "REG_DWORD", "/d", std::to_string(dpi), "/f"},
            options, 60s);
        ASSERT_TRUE(set.ending && set.ending->exit_code == 0) << set.out << set.err;
    }

    void SetUp() override {
        if (windows_zip() == nullptr) {
            GTEST_SKIP() << "no Windows build: PLATTERFALL_WINDOWS_ZIP names none";
        }
        ProgramInX::SetUp();
        // A skip inside the base's SetUp returns from that function alone; without this check the
        // unpacking would go on for a test that will not run.
        if (IsSkipped()) {
            return;
        }
        // The tar command unpacks into its current folder, hence the chdir around it. A relative
        // ZIP path would be looked up in that folder too, so the variable has to hold an absolute
        // one.
        const auto unpacked =
            test_support::run_to_end({CMAKE_COMMAND, "-E", "chdir", package.path().string(),
                                      CMAKE_COMMAND, "-E", "tar", "xf", windows_zip()},
                                     {}, 60s);
        ASSERT_TRUE(unpacked.ending && unpacked.ending->exit_code == 0) << unpacked.err;
        ASSERT_TRUE(fs::exists(program())) << "the ZIP holds no platterfall.exe";
    }

    // The program and its pictures are expected at the top of the ZIP, with no folder around them.
    [[nodiscard]] fs::path program() const { return package.path() / "platterfall.exe"; }
    [[nodiscard]] fs::path picture(int number) const {
        return package.path() / ("sushi" + std::to_string(number) + ".png");
    }

    // Started under Wine from another folder than the program's; Wine's own start-up included.
    std::unique_ptr<test_support::ChildProcess> start_in_wine() {
        return start_command_and_wait({WINE_RUN, program().string()}, 30s);
    }

    // Its one window comes to cover the display.
    static void expect_one_window_over_the_display() {
        const auto windows = x().windows_named("Platterfall");
        ASSERT_EQ(windows.size(), 1U);
        e2e::Geometry where;
        EXPECT_TRUE(test_support::eventually(
            [&] {
                where = x().geometry(windows[0]);
                return where.width == W && where.height == H;
            },
            10s))
            << "window is " << where.width << " x " << where.height;
    }

    [[nodiscard]] test_support::Finished run_to_end() const {
        return test_support::run_to_end({WINE_RUN, program().string()},
                                        x().program_options(elsewhere.path()), 30s);
    }

    test_support::TempDir package;
};

TEST_F(WindowsProgram, OpensFullScreenAndDrawsMovingPicturesOnBlack) {
    auto running = start_in_wine();
    expect_one_window_over_the_display();
    const auto shot = x().screenshot();
    EXPECT_GT(e2e::lit_pixels(shot), 0);
    EXPECT_LT(e2e::lit_pixels(shot), W * H / 2) << "the background is black";
    EXPECT_TRUE(still_animating());

    expect_escape_ends(*running, 10s);
}

// One input that must end the program. The arguments follow the tool's name, so {"key", "Escape"}
// is run as "xdotool key Escape".
struct Stop {
    const char* name;
    std::vector<std::string> xdotool;
};

std::ostream& operator<<(std::ostream& out, const Stop& stop) {
    return out << stop.name;
}

class WindowsStop : public WindowsProgram, public ::testing::WithParamInterface<Stop> {};

TEST_P(WindowsStop, EndsItWithStatusZero) {
    auto running = start_in_wine();
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), GetParam().xdotool.begin(), GetParam().xdotool.end());
    const auto sent = x().run(argv);
    // Checked first, so that an input that could not be sent is not taken for one the program
    // ignored.
    ASSERT_TRUE(sent.ending && sent.ending->exit_code == 0) << sent.err;
    const auto ending = running->wait_for(10s);
    ASSERT_TRUE(ending) << "still running";
    EXPECT_EQ(ending->exit_code, 0) << running->standard_error();
}

// X reports the wheel as buttons: a click of button 5 is one step down.
INSTANTIATE_TEST_SUITE_P(Table, WindowsStop,
                         ::testing::Values(Stop{"escape", {"key", "Escape"}},
                                           Stop{"click", {"click", "1"}},
                                           Stop{"wheel", {"click", "5"}}),
                         test_support::CaseName{});

TEST_F(WindowsProgram, IsAWindowedProgramWithItsIconAndVersion) {
    const auto resources =
        test_support::run_to_end({"wrestool", "-l", program().string()}, {}, 20s);
    ASSERT_TRUE(resources.ending && resources.ending->exit_code == 0)
        << "wrestool (Debian: icoutils): " << resources.err;
    EXPECT_NE(resources.out.find("type=group_icon"), std::string::npos) << resources.out;
    EXPECT_NE(resources.out.find("type=version"), std::string::npos) << resources.out;
    const std::string version =
        test_support::run_to_end({"wrestool", "-x", "--raw", "--type=16", program().string()}, {},
                                 20s)
            .out;
    // The version block is UTF-16: "1.0.0" as its characters with a zero after each.
    const std::string wide_version = [] {
        std::string wide;
        for (const char c : std::string(PLATTERFALL_VERSION)) {
            wide += c;
            wide += '\0';
        }
        return wide;
    }();
    EXPECT_NE(version.find(wide_version), std::string::npos);
    // Its manifest: per-monitor DPI aware, so that Windows stretches nothing it draws.
    const std::string manifest =
        test_support::run_to_end({"wrestool", "-x", "--raw", "--type=24", program().string()}, {},
                                 20s)
            .out;
    EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos)
        << manifest;
    EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos) << manifest;
    // Subsystem 2 in the PE header: a windowed program, for which Explorer opens no console.
    const std::string exe = test_support::read_file(program());
    ASSERT_GT(exe.size(), 0x40U);
    const auto pe = static_cast<std::size_t>(static_cast<unsigned char>(exe[0x3c]) |
                                             (static_cast<unsigned char>(exe[0x3d]) << 8));
    ASSERT_GT(exe.size(), pe + 0x5c + 2);
    EXPECT_EQ(exe[pe + 0x5c], 2) << "IMAGE_SUBSYSTEM_WINDOWS_GUI";
}

// Under Wine with its desktop at 96, 144 and 192 DPI (Windows at 100, 150 and 200 %), the program
// counts in the desktop's logical pixels and draws the screen's own: the window covers the
// display, and each picture stands 80 logical pixels tall, 1, 1.5 and 2 times 80 of the screen's.
class WindowsAtDpi : public WindowsProgram, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        WindowsProgram::SetUp();
        if (!IsSkipped() && !HasFatalFailure()) {
            set_wine_dpi(GetParam(), x().program_options(elsewhere.path()));
        }
    }
    void TearDown() override {
        if (!IsSkipped()) {
            set_wine_dpi(96, x().program_options(elsewhere.path()));
        }
    }
};

TEST_P(WindowsAtDpi, CoversTheDisplayWithPicturesAtTheDesktopsScale) {
    for (int number = 1; number <= 5; ++number) {
        test_support::write_solid_png(picture(number), 8, 8, test_support::Rgba{255, 0, 0, 255});
    }
    auto running = start_in_wine();
    expect_one_window_over_the_display();
    // A picture may stand beside another or past the left edge: the length most runs of red have
    // is one whole picture's side. At 144 DPI the desktop is 683 x 512 logical pixels, drawn
    // 1.4993 times. The pictures come near the left, right and bottom edges: what is drawn
    // covers the display.
    const int expected = 80 * GetParam() / 96;
    e2e::Pictures seen;
    EXPECT_TRUE(test_support::eventually(
        [&] {
            seen.add(x().screenshot(), e2e::Geometry{0, 0, W, H});
            return std::abs(seen.side() - expected) <= 1 && seen.everywhere();
        },
        15s))
        << "pictures stand " << seen.side() << " pixels wide, not " << expected
        << "; red near the left " << seen.left << ", the right " << seen.right << ", the bottom "
        << seen.bottom;
    expect_escape_ends(*running, 10s);
}

INSTANTIATE_TEST_SUITE_P(Table, WindowsAtDpi, ::testing::Values(96, 144, 192),
                         [](const auto& test) { return std::to_string(test.param) + "_dpi"; });

TEST_F(WindowsProgram, AMissingPictureGivesItsLineInUtf8AndStatusOne) {
    fs::remove(picture(3));
    const auto finished = run_to_end();
    ASSERT_TRUE(finished.ending) << "the program did not end";
    EXPECT_EQ(finished.ending->exit_code, 1) << finished.err;
    // The whole output is compared, so a converted character or an extra line fails as well.
    EXPECT_EQ(finished.out, "\xe2\x9d\x8c Missing image: sushi3.png\n");
}

// What Windows file systems can hold under a picture's name, and the 60000 x 60000 claim.
class WindowsBadPicture : public WindowsProgram,
                          public ::testing::WithParamInterface<test_support::BrokenPicture> {};

TEST_P(WindowsBadPicture, IsNamedWithStatusOneAtOnce) {
    // The good picture has to go first: one of the kinds is a directory, which cannot be made
    // where a file stands.
    fs::remove(picture(4));
    GetParam().make(picture(4));
    const auto finished = run_to_end();
    ASSERT_TRUE(finished.ending) << "the program did not end";
    EXPECT_EQ(finished.ending->exit_code, 1);
    EXPECT_LT(finished.took, 10s) << "Wine's own start-up included";
    EXPECT_EQ(finished.out, "");
    // The message is checked in fragments, which leaves the text between them open, such as the
    // folder's path.
    EXPECT_NE(finished.err.find("platterfall: "), std::string::npos) << finished.err;
    EXPECT_NE(finished.err.find("sushi4.png\"): "), std::string::npos) << finished.err;
    EXPECT_NE(finished.err.find(GetParam().reason), std::string::npos) << finished.err;
}

std::vector<test_support::BrokenPicture> windows_kinds() {
    std::vector<test_support::BrokenPicture> kinds;
    for (const auto& broken : test_support::BROKEN_PICTURES) {
        // Kinds are picked by name, so one renamed in the shared table would drop out here without
        // a word.
        const std::string name = broken.name;
        if (name == "directory" || name == "empty" || name == "claims_60000_by_60000") {
            kinds.push_back(broken);
        }
    }
    return kinds;
}

INSTANTIATE_TEST_SUITE_P(Table, WindowsBadPicture, ::testing::ValuesIn(windows_kinds()),
                         test_support::CaseName{});

}  // namespace
