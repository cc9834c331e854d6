#include "media/buffers_behind.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "media/scale_up.hpp"
#include "media/sdl_handles.hpp"
#include "support/case_name.hpp"

namespace {

using platterfall::SurfacePtr;

constexpr int W = 64;
constexpr int H = 40;
constexpr int SCALE = 2;

SurfacePtr surface(int width, int height) {
    SurfacePtr made{SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888)};
    SDL_FillRect(made.get(), nullptr, 0);
    return made;
}

bool same(const SDL_Surface& a, const SDL_Surface& b) {
    for (int y = 0; y < a.h; ++y) {
        if (std::memcmp(static_cast<const Uint8*>(a.pixels) + y * a.pitch,
                        static_cast<const Uint8*>(b.pixels) + y * b.pitch,
                        static_cast<std::size_t>(a.w) * 4) != 0) {
            return false;
        }
    }
    return true;
}

// Buffers taken in the order a compositor lets them go: `buffers` of them, each pass the one
// after the last but now and then (`out_of_turn`) any, and every `whole_every`th pass (0: never)
// the picture changed all over.
struct Turns {
    const char* name;
    std::size_t buffers;
    bool out_of_turn;
    int whole_every;
    int rects_a_pass;  // changed each pass
};

std::ostream& operator<<(std::ostream& out, const Turns& turns) {
    return out << turns.name;
}

class BringUpToDate : public ::testing::TestWithParam<Turns> {};

// Each buffer, once brought up to date with what it lacks, is the picture as it is now, scaled up,
// as if it had been drawn anew whole.
TEST_P(BringUpToDate, LeavesEachBufferThePictureAsItIsNow) {
    const Turns& turns = GetParam();
    std::mt19937 random(20261221);
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const SurfacePtr picture = surface(W, H);
    const SurfacePtr wanted = surface(W * SCALE, H * SCALE);
    std::vector<SurfacePtr> buffers;
    platterfall::BuffersBehind behind;
    std::size_t current = 0;
    for (int pass = 1; pass <= 400; ++pass) {
        if (buffers.size() < turns.buffers) {
            buffers.push_back(surface(W * SCALE, H * SCALE));
            behind.add();
            current = buffers.size() - 1;
        } else if (turns.out_of_turn && pick(0, 4) == 0) {
            current = static_cast<std::size_t>(pick(0, static_cast<int>(buffers.size()) - 1));
        } else {
            current = (current + 1) % buffers.size();
        }
        const bool whole = turns.whole_every != 0 && pass % turns.whole_every == 0;
        std::vector<SDL_Rect> changed;
        const auto colour = static_cast<Uint32>(pass * 0x010307);
        if (whole) {
            SDL_FillRect(picture.get(), nullptr, colour);
        } else {
            for (int i = 0; i < turns.rects_a_pass; ++i) {
                const SDL_Rect rect{pick(0, W - 1), pick(0, H - 1), pick(1, 12), pick(1, 12)};
                SDL_FillRect(picture.get(), &rect, colour + static_cast<Uint32>(i));
                changed.push_back(rect);
            }
        }
        const auto lacking = behind.bring_up_to_date(current, changed, whole);
        SDL_Surface& buffer = *buffers[current];
        if (!lacking) {
            platterfall::scale_up(*picture, buffer, SCALE, SDL_Rect{0, 0, W, H});
        } else {
            for (const SDL_Rect& rect : *lacking) {
                platterfall::scale_up(*picture, buffer, SCALE, rect);
            }
        }
        platterfall::scale_up(*picture, *wanted, SCALE, SDL_Rect{0, 0, W, H});
        ASSERT_TRUE(same(buffer, *wanted)) << "buffer " << current << ", pass " << pass;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BringUpToDate,
    ::testing::Values(Turns{"one_buffer", 1, false, 0, 3}, Turns{"two_in_turn", 2, false, 0, 3},
                      Turns{"four_in_turn", 4, false, 0, 3}, Turns{"out_of_turn", 3, true, 0, 3},
                      Turns{"whole_now_and_then", 3, true, 17, 3},
                      // Far behind: more rectangles than it keeps, so that it lacks all.
                      Turns{"far_behind", 4, true, 0, 100}),
    test_support::CaseName{});

}  // namespace
