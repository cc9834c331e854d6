#include "media/changed_area.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/case_name.hpp"

namespace {

struct CoverCase {
    std::string name;
    std::vector<SDL_Rect> erased;
    std::vector<SDL_Rect> drawn;
    std::vector<SDL_Rect> sent;  // expected, in any order
};

std::int64_t area(const std::vector<SDL_Rect>& rects) {
    std::int64_t sum = 0;
    for (const SDL_Rect& r : rects) {
        sum += std::int64_t{r.w} * r.h;
    }
    return sum;
}

bool covered(const std::vector<SDL_Rect>& rects, SDL_Point point) {
    for (const SDL_Rect& r : rects) {
        if (SDL_PointInRect(&point, &r) == SDL_TRUE) {
            return true;
        }
    }
    return false;
}

class CoverChanges : public ::testing::TestWithParam<CoverCase> {};

TEST_P(CoverChanges, SendsEveryChangedPixelInNoMorePixelsThanBefore) {
    const CoverCase& c = GetParam();
    std::vector<SDL_Rect> sent{{1, 2, 3, 4}};  // left from a pass before
    platterfall::cover_changes(c.erased, c.drawn, sent);

    ASSERT_EQ(sent.size(), c.sent.size());
    for (const SDL_Rect& expected : c.sent) {
        bool found = false;
        for (const SDL_Rect& r : sent) {
            found = found || SDL_RectEquals(&r, &expected) == SDL_TRUE;
        }
        EXPECT_TRUE(found) << "no " << expected.x << "," << expected.y << " " << expected.w << "x"
                           << expected.h;
    }
    EXPECT_LE(area(sent), area(c.erased) + area(c.drawn));
    for (const auto* rects : {&c.erased, &c.drawn}) {
        for (const SDL_Rect& r : *rects) {
            for (int y = r.y; y < r.y + r.h; ++y) {
                for (int x = r.x; x < r.x + r.w; ++x) {
                    ASSERT_TRUE(covered(sent, {x, y})) << "pixel " << x << "," << y;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CoverChanges,
    ::testing::Values(
        CoverCase{"nothing", {}, {}, {}},
        CoverCase{"first_pass_drawn_only", {}, {{0, 0, 80, 80}}, {{0, 0, 80, 80}}},
        CoverCase{"a_step_down", {{10, 100, 80, 80}}, {{10, 104, 80, 80}}, {{10, 100, 80, 84}}},
        // Off the screen now: only its old place is sent.
        CoverCase{"left_the_screen", {{10, 950, 80, 30}}, {{}}, {{10, 950, 80, 30}}},
        // Back at the top, far from where it left: two small rectangles, not one column.
        CoverCase{"came_back_at_the_top",
                  {{10, 950, 80, 30}},
                  {{10, 0, 80, 5}},
                  {{10, 950, 80, 30}, {10, 0, 80, 5}}},
        CoverCase{"two_sprites_apart",
                  {{0, 100, 80, 80}, {200, 500, 80, 80}},
                  {{0, 103, 80, 80}, {200, 505, 80, 80}},
                  {{0, 100, 80, 83}, {200, 500, 80, 85}}},
        // Neighbours side by side, overlapping: one rectangle takes fewer pixels than two.
        CoverCase{"neighbours_overlapping",
                  {{0, 100, 80, 80}, {64, 102, 80, 80}},
                  {{0, 104, 80, 80}, {64, 105, 80, 80}},
                  {{0, 100, 144, 85}}},
        // Diagonal neighbours: their union would take more than both.
        CoverCase{"neighbours_far_up_and_down",
                  {{0, 100, 80, 80}, {64, 170, 80, 80}},
                  {{0, 102, 80, 80}, {64, 172, 80, 80}},
                  {{0, 100, 80, 82}, {64, 170, 80, 82}}},
        // A union that grows reaches one it did not reach before.
        CoverCase{"a_union_grows_into_another",
                  {{0, 0, 10, 10}, {0, 20, 10, 10}},
                  {{0, 10, 10, 10}},
                  {{0, 0, 10, 30}}},
        CoverCase{
            "clipped_at_the_right", {{1880, 0, 40, 80}}, {{1880, 3, 40, 80}}, {{1880, 0, 40, 83}}}),
    test_support::CaseName{});

}  // namespace
