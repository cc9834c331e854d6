#include <gtest/gtest.h>

#include <sstream>

#include "app/startup_watchdog.hpp"
#include "e2e/program_copy.hpp"
#include "e2e/program_in_x.hpp"
#include "sprites/picture_file.hpp"
#include "support/broken_pictures.hpp"
#include "support/case_name.hpp"

namespace {

using namespace std::chrono_literals;

namespace fs = std::filesystem;
using test_support::Rgba;

void write_good(const fs::path& path) {
    test_support::write_solid_png(path, 8, 8, {255, 0, 0, 255});
}

// Start-up failures need no picture on the screen, so they also run where there is no X server
// to start (SDL's dummy driver, named explicitly, stands in then). Their copies for Wayland need
// weston.
class Pictures : public e2e::ProgramInX<640, 480> {
  protected:
    void SetUp() override {
        const auto missing = e2e::missing_tools(e2e::SessionKind::as_configured);
        if (missing && e2e::runs_in_weston(e2e::SessionKind::as_configured)) {
            GTEST_SKIP() << *missing;
        }
    }

    test_support::Finished run_to_end(const std::string& binary) {
        test_support::ChildProcess::Options options;
        if (e2e::missing_tools(e2e::SessionKind::as_configured)) {
            options.working_directory = elsewhere.path();
            options.set_environment["SDL_VIDEODRIVER"] = "dummy";
        } else {
            options = x().program_options(elsewhere.path());
        }
        return test_support::run_to_end({binary}, options, 20s);
    }

    e2e::ProgramCopy program;
};

struct MissingCase {
    const char* name;
    std::vector<int> missing;
    std::vector<int> garbage;  // present but undecodable: proves those files are never opened
    std::string line;
};

std::ostream& operator<<(std::ostream& out, const MissingCase& c) {
    return out << c.name;
}

class MissingPicture : public Pictures, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingPicture, PrintsTheFirstMissingNameAndExitsWithOne) {
    for (int number = 1; number <= 5; ++number) {
        const auto& c = GetParam();
        if (std::find(c.missing.begin(), c.missing.end(), number) != c.missing.end()) {
            continue;
        }
        if (std::find(c.garbage.begin(), c.garbage.end(), number) != c.garbage.end()) {
            test_support::write_file(program.picture(number), "junk");
        } else {
            write_good(program.picture(number));
        }
    }

    const auto finished = run_to_end(program.binary());

    ASSERT_TRUE(finished.ending) << "the program did not end";
    EXPECT_EQ(finished.ending->signal, std::nullopt);
    EXPECT_EQ(finished.ending->exit_code, 1) << finished.err;
    EXPECT_EQ(finished.out, GetParam().line);
    EXPECT_EQ(finished.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, MissingPicture,
    ::testing::Values(MissingCase{"first", {1}, {}, "❌ Missing image: sushi1.png\n"},
                      MissingCase{"second", {2}, {}, "❌ Missing image: sushi2.png\n"},
                      MissingCase{"third", {3}, {4, 5}, "❌ Missing image: sushi3.png\n"},
                      MissingCase{"fourth", {4}, {}, "❌ Missing image: sushi4.png\n"},
                      MissingCase{"fifth", {5}, {}, "❌ Missing image: sushi5.png\n"},
                      MissingCase{"second_and_fourth", {2, 4}, {}, "❌ Missing image: sushi2.png\n"},
                      MissingCase{"all", {1, 2, 3, 4, 5}, {}, "❌ Missing image: sushi1.png\n"}),
    test_support::CaseName{});

TEST_F(Pictures, PicturesOnlyInTheWorkingDirectoryAreNotFound) {
    for (int number = 1; number <= 5; ++number) {
        write_good(elsewhere.path() / ("sushi" + std::to_string(number) + ".png"));
    }
    const auto finished = run_to_end(program.binary());
    ASSERT_TRUE(finished.ending);
    EXPECT_EQ(finished.ending->exit_code, 1);
    EXPECT_EQ(finished.out, "❌ Missing image: sushi1.png\n");
}

class UnusablePicture : public Pictures,
                        public ::testing::WithParamInterface<test_support::BrokenPicture> {};

// A bad file must never hold start-up: the pipes and devices among them would hold it for ever,
// and a decoder that reads past the end for minutes. The run includes the two start-up steps
// before the loader, which the watchdog allows STEP_BOUND each (on two loaded cores they take
// seconds); only a wait in the loader as well crosses this. How fast a refusal is belongs in the
// benchmark.
constexpr auto REFUSED_WITHIN = 2 * platterfall::StartupWatchdog::STEP_BOUND;
// A decoded picture may take 256 MiB; a start-up that reserved that much has trusted a header.
constexpr long MOST_RESIDENT_KIB = 256 * 1024;

TEST_P(UnusablePicture, IsNamedOnStandardErrorWithStatusOneAtOnce) {
    for (int number = 1; number <= 5; ++number) {
        write_good(program.picture(number));
    }
    fs::remove(program.picture(4));
    GetParam().make(program.picture(4));

    const auto finished = run_to_end(program.binary());

    ASSERT_TRUE(finished.ending) << "the program did not end";
    EXPECT_EQ(finished.ending->signal, std::nullopt) << "crashed";
    EXPECT_EQ(finished.ending->exit_code, 1);
    RecordProperty("took_ms", static_cast<int>(finished.took.count()));
    RecordProperty("peak_resident_kib", static_cast<int>(finished.ending->peak_resident_kib));
    EXPECT_LT(finished.took, REFUSED_WITHIN);
#ifndef PLATTERFALL_SANITIZED
    // The sanitizers' shadow memory counts as resident, so only plain builds are held to this.
    EXPECT_LT(finished.ending->peak_resident_kib, MOST_RESIDENT_KIB);
#endif
    EXPECT_EQ(finished.out, "");
    // libpng may print a line of its own first; the program's own report is exactly one line.
    std::vector<std::string> ours;
    std::istringstream lines(finished.err);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("platterfall: ", 0) == 0) {
            ours.push_back(line);
        } else {
            EXPECT_EQ(line.rfind("libpng ", 0), 0U) << "unexpected line: " << line;
        }
    }
    ASSERT_EQ(ours.size(), 1U) << finished.err;
    EXPECT_NE(ours[0].find("(\"" + program.picture(4).string() + "\"): "), std::string::npos)
        << ours[0];
    EXPECT_NE(ours[0].find(GetParam().reason), std::string::npos) << ours[0];
}

INSTANTIATE_TEST_SUITE_P(Table, UnusablePicture, ::testing::ValuesIn(test_support::BROKEN_PICTURES),
                         test_support::CaseName{});

// Two runs side by side: with the shipped pictures, and with the largest picture the loader
// takes in place of one of them.
class PicturePeak : public e2e::ProgramInX<1280, 720> {
  protected:
    // The peak resident memory of a run that shows its pictures and is then ended by Escape.
    // Decoding the largest picture takes seconds on a loaded machine, and nothing bounds the
    // loader: only a hang crosses SHOWN_WITHIN, and two runs of it stay inside ctest's timeout.
    long peak_kib(const e2e::ProgramCopy& program) {
        constexpr auto SHOWN_WITHIN = 45s;
        auto running = start_command_and_wait({program.binary()}, SHOWN_WITHIN);
        x().key("Escape");
        const auto ending = running->wait_for(10s);
        EXPECT_TRUE(ending && ending->exit_code == 0) << running->standard_error();
        return ending ? ending->peak_resident_kib : -1;
    }

    static void copy_shipped_pictures(const e2e::ProgramCopy& program) {
        const fs::path shipped = fs::path(PLATTERFALL_BINARY).parent_path();
        for (int number = 1; number <= 5; ++number) {
            fs::copy_file(shipped / program.picture(number).filename(), program.picture(number),
                          fs::copy_options::overwrite_existing);
        }
    }
};

TEST_F(PicturePeak, TheLargestPictureRaisesThePeakByNoMoreThanItsDecodedSize) {
#ifdef PLATTERFALL_SANITIZED
    GTEST_SKIP() << "the sanitizers' shadow memory counts as resident";
#endif
    e2e::ProgramCopy shipped;
    copy_shipped_pictures(shipped);
    e2e::ProgramCopy largest;
    copy_shipped_pictures(largest);
    // 16384 x 4096, fully transparent: exactly the most pixels a picture may have, in a few
    // hundred KB.
    test_support::write_png(largest.picture(2), 16384, 4096, [](int, int) {
        return Rgba{0, 0, 0, 0};
    });
    ASSERT_LT(fs::file_size(largest.picture(2)), 1024U * 1024U);

    const long with_shipped = peak_kib(shipped);
    const long with_largest = peak_kib(largest);

    constexpr long PROMISE_KIB = static_cast<long>(platterfall::MAX_PICTURE_BYTES / 1024);
    RecordProperty("peak_with_shipped_kib", static_cast<int>(with_shipped));
    RecordProperty("peak_with_largest_kib", static_cast<int>(with_largest));
    EXPECT_LE(with_largest, with_shipped + PROMISE_KIB)
        << "with the shipped pictures " << with_shipped << " KiB";
    EXPECT_GT(with_largest, with_shipped + PROMISE_KIB / 2) << "the large picture was not decoded";
}

// PNGs as other tools write them: palette, grey, grey with alpha, no alpha, 16 bits, interlaced.
struct Flavour {
    const char* name;
    std::vector<std::string> convert_args;
};

std::ostream& operator<<(std::ostream& out, const Flavour& f) {
    return out << f.name;
}

class PngFlavour : public e2e::ProgramInX<640, 480>,
                   public ::testing::WithParamInterface<Flavour> {};

TEST_P(PngFlavour, LoadsAndDraws) {
    e2e::ProgramCopy program;
    for (int number = 1; number <= 5; ++number) {
        std::vector<std::string> argv{"convert", "-size", "30x50", "xc:#c0c0c0"};
        argv.insert(argv.end(), GetParam().convert_args.begin(), GetParam().convert_args.end());
        argv.back() += program.picture(number).string();
        const auto made = test_support::run_to_end(argv, {});
        ASSERT_TRUE(made.ending && made.ending->exit_code == 0) << made.err;
    }
    auto running = start_and_wait(program.binary());
    expect_escape_ends(*running);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PngFlavour,
    ::testing::Values(Flavour{"palette", {"PNG8:"}},
                      Flavour{"grey", {"-type", "Grayscale", "PNG:"}},
                      Flavour{"grey_alpha",
                              {"-alpha", "set", "-channel", "A", "-evaluate", "set", "60%", "-type",
                               "GrayscaleAlpha", "PNG:"}},
                      Flavour{"rgb_no_alpha", {"PNG24:"}},
                      Flavour{"rgba_16_bit", {"-alpha", "set", "-depth", "16", "PNG64:"}},
                      Flavour{"interlaced", {"-interlace", "PNG", "PNG32:"}}),
    test_support::CaseName{});

}  // namespace
