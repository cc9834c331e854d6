/*
 * Checks how a falling picture spawns, moves by its speed on each update and respawns once out of
 * sight, using blank images and no renderer. The fixture seeds the random source and sets the
 * global screen size before each test, because tests overwrite that size and updates read it.
 * Tests then place a picture by writing its public rect and speed, call update and compare. A
 * respawn is random, so it is checked against ranges, while a plain fall is checked exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <type_traits>

#include "app/program_values.hpp"
#include "sprites/random.hpp"
#include "sprites/sushi.hpp"

namespace {

using platterfall::ImageSet;
using platterfall::SCREEN_HEIGHT;
using platterfall::SCREEN_WIDTH;
using platterfall::Sushi;

// Motion needs no textures: an image set of five empty 80 x 80 entries.
ImageSet blank_images() {
    ImageSet images(5);
    for (auto& image : images) {
        image.width = 80;
        image.height = 80;
    }
    return images;
}

// Pictures refer to the fixture's image set, so it has to outlive them; as a member it does, since
// the test body's locals go first.
class SushiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platterfall::seed_random(20261218);
        SCREEN_WIDTH = 1000;
        SCREEN_HEIGHT = 900;
    }

    ImageSet images = blank_images();
};

// The right limit follows the present SCREEN_WIDTH: 920 on a 1000-wide screen, 560 after a change
// to 640. It needs a screen at least 80 wide, or the limit turns negative and no column passes.
void expect_in_spawn_band(const Sushi& sushi) {
    EXPECT_GE(sushi.rect.y, -100);
    EXPECT_LE(sushi.rect.y, -40);
    EXPECT_GE(sushi.rect.x, 0);
    EXPECT_LE(sushi.rect.x, SCREEN_WIDTH - 80);
    EXPECT_GE(sushi.speed, 2.0);
    EXPECT_LT(sushi.speed, 5.0);
}

struct Step {
    int y;
    double speed;
    int next_y;  // ignored when the step respawns
    bool respawns;
};

// GoogleTest prints parameters through this, so a failing row shows its values instead of raw
// bytes.
std::ostream& operator<<(std::ostream& out, const Step& step) {
    return out << "y " << step.y << " speed " << step.speed;
}

class SushiStep : public SushiTest, public ::testing::WithParamInterface<Step> {};

// The sum is cut toward zero, not rounded down: -3 + 2.5 = -0.5 gives 0, where a floor would give
// -1. The comparison with the bottom is strict: 898 + 2.0 = 900 stays, 899 + 2.0 = 901 respawns.
TEST_P(SushiStep, MovesByTheTruncatedSumAndRespawnsOnlyBelowTheBottom) {
    const Step step = GetParam();
    Sushi sushi(images);
    // The spawn column is random, so it is noted here to compare with after the update.
    const int column = sushi.rect.x;
    sushi.rect.y = step.y;
    sushi.speed = step.speed;

    sushi.update();

    if (step.respawns) {
        expect_in_spawn_band(sushi);
    } else {
        EXPECT_EQ(sushi.rect.y, step.next_y);
        EXPECT_EQ(sushi.rect.x, column) << "the column must not change during a fall";
        EXPECT_EQ(sushi.speed, step.speed);
    }
}

// The screen is 900 rows high; a top exactly on 900 is still on the screen's edge, not past it.
INSTANTIATE_TEST_SUITE_P(Table, SushiStep,
                         ::testing::Values(Step{-100, 2.5, -97, false}, Step{-3, 2.5, 0, false},
                                           Step{-2, 2.5, 0, false}, Step{-1, 2.0, 1, false},
                                           Step{-41, 4.99, -36, false}, Step{10, 2.5, 12, false},
                                           Step{500, 2.9, 502, false}, Step{500, 4.99, 504, false},
                                           Step{500, 3.7, 503, false}, Step{0, 2.0, 2, false},
                                           Step{898, 2.0, 900, false}, Step{900, 2.0, 0, true},
                                           Step{899, 2.0, 0, true}, Step{897, 4.99, 0, true}));

// From 897 at speed 3.0 the first update lands on 900 and stays; the second reaches 903 and
// respawns.
TEST_F(SushiTest, ATopExactlyOnTheBottomEdgeStaysOnePassThenRespawns) {
    Sushi sushi(images);
    sushi.rect.y = SCREEN_HEIGHT - 3;
    sushi.speed = 3.0;

    sushi.update();
    EXPECT_EQ(sushi.rect.y, SCREEN_HEIGHT);

    sushi.update();
    expect_in_spawn_band(sushi);
}

TEST_F(SushiTest, SpawnsAndRespawnsCoverTheirWholeRanges) {
    std::vector<std::unique_ptr<Sushi>> made;
    for (int i = 0; i < 4000; ++i) {
        made.push_back(std::make_unique<Sushi>(images));
    }
    // Reads `made` by reference, so the same checks serve the first spawns and, later, the
    // respawns.
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        std::set<int> columns;
        std::set<int> tops;
        std::set<const platterfall::Image*> pictures;
        // Both start at the opposite end of the range, so real speeds pull them apart.
        double slowest = 5.0;
        double fastest = 2.0;
        for (const auto& sushi : made) {
            expect_in_spawn_band(*sushi);
            EXPECT_EQ(sushi->rect.w, 80);
            EXPECT_EQ(sushi->rect.h, 80);
            columns.insert(sushi->rect.x);
            tops.insert(sushi->rect.y);
            pictures.insert(sushi->image);
            slowest = std::min(slowest, sushi->speed);
            fastest = std::max(fastest, sushi->speed);
        }
        // 921 columns are possible, so 4000 even draws hit each about four times; the fixed seed
        // keeps the outcome repeatable.
        EXPECT_EQ(*columns.begin(), 0);
        EXPECT_EQ(*columns.rbegin(), SCREEN_WIDTH - 80);
        EXPECT_EQ(tops.size(), 61U) << "every top from -100 to -40";
        EXPECT_EQ(pictures.size(), 5U) << "every picture gets picked";
        EXPECT_LT(slowest, 2.01);
        EXPECT_GT(fastest, 4.99);
    };
    check("spawned");

    int kept_picture = 0;
    for (auto& sushi : made) {
        const auto* before = sushi->image;
        sushi->rect.y = SCREEN_HEIGHT + 1;
        sushi->update();
        kept_picture += sushi->image == before ? 1 : 0;
    }
    check("respawned");
    EXPECT_GT(kept_picture, 0) << "a respawn may keep its picture";
    // An even pick among five pictures keeps about 800 of 4000; never picking again would keep all
    // 4000.
    EXPECT_LT(kept_picture, 4000 / 2) << "a respawn picks its picture anew";
}

TEST_F(SushiTest, RespawnReadsTheScreenWidthAnew) {
    Sushi sushi(images);
    // Narrowed after the spawn: 80 - 80 leaves column 0 alone, so a width remembered from
    // construction would show up as another column.
    SCREEN_WIDTH = 80;
    sushi.rect.y = SCREEN_HEIGHT + 1;
    sushi.update();
    EXPECT_EQ(sushi.rect.x, 0);
}

// The screen becomes another size under a falling picture (its monitor changed): one that stands
// wholly beyond the new right edge, or below the new bottom, comes back above the top at once;
// any other falls on in its column at its speed.
struct Resize {
    const char* name;
    SDL_Point at;         // where the picture stands on the 1000 x 900 screen
    SDL_Point new_size;   // of the screen now
    bool respawns;
};

std::ostream& operator<<(std::ostream& out, const Resize& c) {
    return out << c.name;
}

class SushiOnAResizedScreen : public SushiTest, public ::testing::WithParamInterface<Resize> {};

TEST_P(SushiOnAResizedScreen, ComesBackAtOnceOnlyWhereNothingOfItCouldBeSeen) {
    Sushi sushi(images);
    sushi.rect.x = GetParam().at.x;
    sushi.rect.y = GetParam().at.y;
    sushi.speed = 3.0;
    // The size changes only after the picture is placed, so this update is the first to meet the
    // new screen.
    SCREEN_WIDTH = GetParam().new_size.x;
    SCREEN_HEIGHT = GetParam().new_size.y;

    sushi.update();

    if (GetParam().respawns) {
        expect_in_spawn_band(sushi);
    } else {
        EXPECT_EQ(sushi.rect.x, GetParam().at.x) << "the column must not change during a fall";
        EXPECT_EQ(sushi.rect.y, GetParam().at.y + 3);
        EXPECT_EQ(sushi.speed, 3.0);
    }
}

// At width 640 the last visible column is 639: a left edge there falls on, one at 640 respawns.
INSTANTIATE_TEST_SUITE_P(
    Table, SushiOnAResizedScreen,
    ::testing::Values(Resize{"beyond_a_narrower_right_edge", {900, 300}, {640, 900}, true},
                      Resize{"just_on_a_narrower_right_edge", {639, 300}, {640, 900}, false},
                      Resize{"on_the_new_right_edge_exactly", {640, 300}, {640, 900}, true},
                      Resize{"partly_beyond_a_narrower_right_edge", {600, 300}, {640, 900}, false},
                      Resize{"below_a_lower_bottom", {100, 800}, {1000, 480}, true},
                      Resize{"above_a_lower_bottom", {100, 400}, {1000, 480}, false},
                      Resize{"on_a_wider_and_taller_screen", {900, 880}, {1920, 1080}, false},
                      Resize{"above_the_top_of_a_smaller_screen", {100, -60}, {640, 480}, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SushiTest, AScreenNarrowerThanAPictureUsesColumnZero) {
    // 64 - 80 is negative, so there is no range to draw from, at the spawn or at a respawn.
    SCREEN_WIDTH = 64;
    for (int i = 0; i < 50; ++i) {
        Sushi sushi(images);
        EXPECT_EQ(sushi.rect.x, 0);
        sushi.rect.y = SCREEN_HEIGHT + 1;
        sushi.update();
        EXPECT_EQ(sushi.rect.x, 0);
    }
}

TEST_F(SushiTest, SharesTheImageSetNeverCopiesIt) {
    static_assert(std::is_reference_v<decltype(Sushi::images)>);
    static_assert(!std::is_copy_constructible_v<platterfall::Image>);

    Sushi sushi(images);
    // A fall covers about 1000 rows at two or more per pass, so 2000 passes include at least three
    // respawns, each of which must pick from this same set.
    for (int pass = 0; pass < 2000; ++pass) {
        EXPECT_EQ(&sushi.images, &images);
        ASSERT_GE(sushi.image, images.data());
        ASSERT_LT(sushi.image, images.data() + images.size());
        sushi.update();
    }
}

}  // namespace
