/*
 * Checks what a build hands to a desktop: the installed desktop entry, metainfo and icons, the Mac
 * bundle's Info.plist, and the Debian package. The tests run outside tools through run() and
 * compare their status and output, or read the files directly. Installed puts the build into a
 * temporary prefix before its tests, while DebianPackage expects a package that already exists and
 * also starts the program from it in an X session. Whether a missing tool fails or skips a test
 * depends on the platform.
 */
#include <gtest/gtest.h>

#include <array>
#include <sstream>

#include "e2e/program_in_x.hpp"
#include "support/child_process.hpp"

namespace {

using namespace std::chrono_literals;

namespace fs = std::filesystem;

// The installed file names, the icon name and the metainfo's launchable are all checked against
// this one id.
constexpr const char* APP_ID = "org.platterfall.Platterfall";

// Missing tools fail the run on Linux, where the test command installs them; elsewhere (a Mac)
// the Linux desktop files and the Debian package are not made, and the tests are skipped.
#define REQUIRE_TOOLS(...)                                                     \
    do {                                                                       \
        for (const char* tool : {__VA_ARGS__}) {                               \
            if (!test_support::find_program(tool)) {                           \
                if (LINUX_DESKTOP) {                                           \
                    FAIL() << tool << " is not installed";                     \
                } else {                                                       \
                    GTEST_SKIP() << "no Linux desktop files or packages here"; \
                }                                                              \
            }                                                                  \
        }                                                                      \
    } while (false)

#ifdef __linux__
// REQUIRE_TOOLS names this constant before it is defined, which works because a macro is expanded
// only where it is used, further down. The macro returns from the function it stands in, so it
// belongs directly in a test body or SetUp, not in a helper that returns a value.
constexpr bool LINUX_DESKTOP = true;
#else
constexpr bool LINUX_DESKTOP = false;
#endif

// Callers check `ending` before they read the exit code, since it is empty when there is no ending
// to report.
test_support::Finished run(std::vector<std::string> argv) {
    return test_support::run_to_end(std::move(argv), {}, 120s);
}

std::string describe(const test_support::Finished& finished) {
    return finished.out + finished.err;
}

// The width and height a PNG's header gives.
std::pair<int, int> png_size(const fs::path& path) {
    // A PNG starts with an 8-byte signature, then the header chunk's length and type, 4 bytes
    // each; width and height follow at 16 and 20, hence the 24 bytes needed. A shorter file gives
    // 0 x 0, which matches no icon size.
    const std::string bytes = test_support::read_file(path);
    if (bytes.size() < 24) {
        return {0, 0};
    }
    // Big-endian: the bytes 0, 0, 1, 0 give 256. The casts keep a byte of 128 or more from being
    // sign-extended where char is signed.
    auto at = [&](std::size_t i) {
        return (static_cast<unsigned char>(bytes[i]) << 24) |
               (static_cast<unsigned char>(bytes[i + 1]) << 16) |
               (static_cast<unsigned char>(bytes[i + 2]) << 8) |
               static_cast<unsigned char>(bytes[i + 3]);
    };
    return {static_cast<int>(at(16)), static_cast<int>(at(20))};
}

// A line "Key=value" of a desktop entry.
std::string entry_value(const std::string& entry, const std::string& key) {
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);) {
        // The "=" belongs to the prefix, so asking for "Name" does not match "Name[de]=" or
        // "NameX=". The first match in the whole entry wins, whatever its group, and an absent key
        // gives an empty string.
        if (line.rfind(key + "=", 0) == 0) {
            return line.substr(key.size() + 1);
        }
    }
    return {};
}

class Installed : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!LINUX_DESKTOP) {
            GTEST_SKIP() << "macOS installs an app bundle instead";
        }
        const auto installed =
            run({CMAKE_COMMAND, "--install", PLATTERFALL_BUILD_DIR, "--prefix", prefix.path()});
        // A fatal failure in SetUp keeps the test body from running, so the tests below can rely
        // on a finished install.
        ASSERT_TRUE(installed.ending && installed.ending->exit_code == 0) << describe(installed);
    }

    [[nodiscard]] fs::path share() const { return prefix.path() / "share"; }

    test_support::TempDir prefix;
};

TEST_F(Installed, TheDesktopEntryValidatesSilently) {
    REQUIRE_TOOLS("desktop-file-validate");
    const fs::path entry = share() / "applications" / (std::string(APP_ID) + ".desktop");
    ASSERT_TRUE(fs::exists(entry));
    const auto checked = run({"desktop-file-validate", entry.string()});
    ASSERT_TRUE(checked.ending);
    EXPECT_EQ(checked.ending->exit_code, 0);
    // The validator can print warnings and still exit with 0, so its output has to be empty as
    // well.
    EXPECT_EQ(describe(checked), "");
    const std::string text = test_support::read_file(entry);
    EXPECT_EQ(entry_value(text, "Name"), "Platterfall");
    EXPECT_EQ(entry_value(text, "Exec"), "platterfall") << "the program takes no arguments";
}

TEST_F(Installed, TheMetainfoValidatesWithoutTheNetwork) {
    REQUIRE_TOOLS("appstreamcli");
    const fs::path metainfo = share() / "metainfo" / (std::string(APP_ID) + ".metainfo.xml");
    ASSERT_TRUE(fs::exists(metainfo));
    // Without --no-net the validator would also try the links in the metainfo, and the result
    // would depend on the connection.
    const auto checked = run({"appstreamcli", "validate", "--no-net", metainfo.string()});
    ASSERT_TRUE(checked.ending);
    EXPECT_EQ(checked.ending->exit_code, 0) << describe(checked);
    const std::string text = test_support::read_file(metainfo);
    // The version macro is joined to the text around it at compile time, so it must be a string
    // literal. The release may stand anywhere in the list.
    EXPECT_NE(text.find("<release version=\"" PLATTERFALL_VERSION "\""), std::string::npos);
    EXPECT_NE(text.find(std::string("<launchable type=\"desktop-id\">") + APP_ID + ".desktop"),
              std::string::npos);
}

TEST_F(Installed, TheEntrysIconExistsInEverySize) {
    const std::string text =
        test_support::read_file(share() / "applications" / (std::string(APP_ID) + ".desktop"));
    const std::string icon = entry_value(text, "Icon");
    // Fatal, because the paths below are built from this name.
    ASSERT_EQ(icon, APP_ID) << "the entry, the icon and the metainfo share the id";
    const fs::path hicolor = share() / "icons" / "hicolor";
    EXPECT_TRUE(fs::exists(hicolor / "scalable" / "apps" / (icon + ".svg")));
    for (const int size : {48, 128, 256}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const fs::path png = hicolor / folder / "apps" / (icon + ".png");
        ASSERT_TRUE(fs::exists(png)) << png;
        // The folder's name alone proves nothing about the picture, so the size comes from the PNG
        // itself: 48x48 must hold a picture of 48 by 48.
        EXPECT_EQ(png_size(png), std::make_pair(size, size)) << png;
    }
}

// The Mac bundle's Info.plist, read by Python's own plist reader: a Retina display gets its own
// pixels (macOS otherwise gives the window one pixel a point and enlarges it).
TEST(MacBundle, ItsInfoAsksForTheScreensOwnPixels) {
    REQUIRE_TOOLS("python3");
    const auto read = run({"python3", "-c",
                           "import plistlib, sys\n"
                           "info = plistlib.load(open(sys.argv[1], 'rb'))\n"
                           "print(info['CFBundleExecutable'], info['NSHighResolutionCapable'])",
                           PLATTERFALL_BUILD_DIR "/Info.plist"});
    ASSERT_TRUE(read.ending);
    EXPECT_EQ(read.ending->exit_code, 0) << describe(read);
    // A plist's true value is printed by Python as True; the same word stored as a string "true"
    // would not match.
    EXPECT_EQ(read.out, "platterfall True\n") << describe(read);
}

// The Debian package of this build, made once before the end-to-end tests by ctest's
// "debian_package" fixture.
class DebianPackage : public e2e::ProgramInX<640, 480> {
  protected:
    void SetUp() override {
        REQUIRE_TOOLS("dpkg-deb", "dpkg-shlibdeps");
        ASSERT_TRUE(fs::exists(package()))
            << package() << " is missing: run the tests through ctest";
    }

    // platterfall_<version>_<arch>.deb
    [[nodiscard]] static fs::path package() {
        // dpkg ends its answer with a newline, which is cut off before the name is put together:
        // "amd64\n" gives "..._amd64.deb".
        const auto arch = run({"dpkg", "--print-architecture"}).out;
        return fs::path(PLATTERFALL_PACKAGE_DIR) /
               ("platterfall_" PLATTERFALL_VERSION "_" + arch.substr(0, arch.find('\n')) + ".deb");
    }
};

TEST_F(DebianPackage, DependsOnSdl2AndSdl2Image) {
    const auto depends = run({"dpkg-deb", "--field", package().string(), "Depends"});
    ASSERT_TRUE(depends.ending && depends.ending->exit_code == 0) << describe(depends);
    // Substrings are enough, as a version condition may follow each name. Neither name contains
    // the other, so each check needs its own dependency.
    EXPECT_NE(depends.out.find("libsdl2-2.0-0"), std::string::npos) << depends.out;
    EXPECT_NE(depends.out.find("libsdl2-image-2.0-0"), std::string::npos) << depends.out;
}

TEST_F(DebianPackage, LintianReportsNoErrors) {
    REQUIRE_TOOLS("lintian");
    const auto checked = run({"lintian", package().string()});
    ASSERT_TRUE(checked.ending);
    std::istringstream lines(checked.out);
    for (std::string line; std::getline(lines, line);) {
        // Only lines that begin with "E: " fail the test. Warnings and other tags pass, and the
        // whole report is recorded as a property for reading later.
        EXPECT_NE(line.rfind("E: ", 0), 0U) << line;
    }
    RecordProperty("lintian", checked.out);
}

TEST_F(DebianPackage, RunsFromItsUnpackedTreeAndStopsOnEscape) {
    // Asked here and not in SetUp, so that the two tests above still run where no X session can be
    // started.
    if (const auto missing = e2e::XSession::missing_tools()) {
        GTEST_SKIP() << *missing;
    }
    test_support::TempDir root;
    // Unpacking with -x only writes the files out; it runs no install scripts and needs no root
    // rights.
    const auto unpacked = run({"dpkg-deb", "-x", package().string(), root.path().string()});
    ASSERT_TRUE(unpacked.ending && unpacked.ending->exit_code == 0) << describe(unpacked);
    const fs::path program = root.path() / "usr" / "bin" / "platterfall";
    // is_symlink looks at the link itself, so a plain copy of the program in usr/bin fails here.
    // The program is then started through that link, while the picture checked below lies in
    // usr/lib/platterfall.
    ASSERT_TRUE(fs::is_symlink(program));
    EXPECT_TRUE(fs::exists(root.path() / "usr" / "lib" / "platterfall" / "sushi5.png"));

    auto running = start_and_wait(program.string());
    expect_escape_ends(*running, 10s);
}

}  // namespace
