#include "media/scale_up.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "media/sdl_handles.hpp"
#include "support/case_name.hpp"

namespace {

using platterfall::SurfacePtr;

SurfacePtr surface(int width, int height) {
    return SurfacePtr{
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888)};
}

Uint32 at(const SDL_Surface& s, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + y * s.pitch)[x];
}

// A picture whose every pixel is its own: its place, so that a pixel copied to the wrong place
// shows.
SurfacePtr numbered(int width, int height) {
    SurfacePtr picture = surface(width, height);
    for (int y = 0; y < height; ++y) {
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture->pixels) + y * picture->pitch);
        for (int x = 0; x < width; ++x) {
            row[x] = static_cast<Uint32>(0x010000 * (y + 1) + x + 1);
        }
    }
    return picture;
}

struct Part {
    const char* name;
    int scale;
    SDL_Rect part;
    SDL_Rect copied;  // the part of the picture that lands, cut to it
};

std::ostream& operator<<(std::ostream& out, const Part& part) {
    return out << part.name;
}

class ScaleUp : public ::testing::TestWithParam<Part> {};

// Each pixel of the part becomes scale × scale pixels of its value, at scale times its place; the
// rest of the target is left as it was (black here, 0).
TEST_P(ScaleUp, CopiesEachPixelOfThePartAsASquareAndNothingElse) {
    constexpr int W = 13;
    constexpr int H = 7;
    const Part& c = GetParam();
    const SurfacePtr from = numbered(W, H);
    const SurfacePtr to = surface(W * c.scale, H * c.scale);
    SDL_FillRect(to.get(), nullptr, 0);
    platterfall::scale_up(*from, *to, c.scale, c.part);
    for (int y = 0; y < to->h; ++y) {
        for (int x = 0; x < to->w; ++x) {
            const SDL_Point source{x / c.scale, y / c.scale};
            const bool inside = SDL_PointInRect(&source, &c.copied) == SDL_TRUE;
            const Uint32 wanted = inside ? at(*from, source.x, source.y) : 0;
            ASSERT_EQ(at(*to, x, y), wanted) << "at " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ScaleUp,
                         ::testing::Values(Part{"whole_at_1", 1, {0, 0, 13, 7}, {0, 0, 13, 7}},
                                           Part{"whole_at_2", 2, {0, 0, 13, 7}, {0, 0, 13, 7}},
                                           Part{"whole_at_3", 3, {0, 0, 13, 7}, {0, 0, 13, 7}},
                                           Part{"inner_at_2", 2, {3, 2, 5, 3}, {3, 2, 5, 3}},
                                           Part{"one_pixel_at_2", 2, {12, 6, 1, 1}, {12, 6, 1, 1}},
                                           Part{"past_the_edges", 2, {-4, 5, 30, 9}, {0, 5, 13, 2}},
                                           Part{"outside", 2, {20, 0, 4, 4}, {0, 0, 0, 0}},
                                           Part{"empty", 2, {4, 4, 0, 3}, {0, 0, 0, 0}}),
                         test_support::CaseName{});

}  // namespace
