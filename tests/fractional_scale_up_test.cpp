/*
 * Checks FractionalScaleUp by enlarging a picture whose pixel values encode their own places, then
 * reading from the buffer which picture pixel each one shows. Both tests run over one table of
 * sizes and scales. The first checks a whole copy line by line for order and block size. The
 * second takes a whole copy as its reference and holds a partial copy and covering() against it.
 */
#include "media/fractional_scale_up.hpp"

#include <gtest/gtest.h>

#include "media/sdl_handles.hpp"
#include "support/case_name.hpp"

namespace {

using platterfall::FractionalScaleUp;
using platterfall::SurfacePtr;

// Cleared to 0, which numbered() never writes, so a pixel that a copy leaves alone can be told
// from a copied one.
SurfacePtr surface(SDL_Point size) {
    SurfacePtr made{
        SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_XRGB8888)};
    SDL_FillRect(made.get(), nullptr, 0);
    return made;
}

Uint32 at(const SDL_Surface& s, int x, int y) {
    // The pitch counts bytes, so the row is stepped to on a byte pointer before the cast to
    // pixels.
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + y * s.pitch)[x];
}

// Each pixel's value tells its place: 0x010000 * (y + 1) + x + 1, none of them 0.
SurfacePtr numbered(SDL_Point size) {
    SurfacePtr picture = surface(size);
    for (int y = 0; y < size.y; ++y) {
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture->pixels) + y * picture->pitch);
        for (int x = 0; x < size.x; ++x) {
            // At x 2, y 1 this gives 0x020003. From row 255 down, the row number reaches into the
            // byte XRGB8888 leaves unused, so a copy must keep all 32 bits.
            row[x] = static_cast<Uint32>(0x010000 * (y + 1) + x + 1);
        }
    }
    return picture;
}
// Undoes numbered(). An untouched 0 gives (-1, -1), which lies outside the picture.
SDL_Point place_of(Uint32 value) {
    return SDL_Point{static_cast<int>(value & 0xffff) - 1, static_cast<int>(value >> 16) - 1};
}

struct Scale {
    const char* name;
    SDL_Point logical;
    // In 120ths: 180 is 1.5 times, which makes 13 logical pixels 19.5, expected as 20 in the
    // buffer.
    int scale_120;
    SDL_Point pixels;  // of the buffers
    SDL_Rect part;     // copied onto a black buffer
};

std::ostream& operator<<(std::ostream& out, const Scale& scale) {
    return out << scale.name;
}

class FractionalScaleUpTest : public ::testing::TestWithParam<Scale> {};

// Along each row and down each column of the buffer, every picture pixel comes once, in its
// order, as one run of the scale's floor or ceiling of pixels: whole blocks, none left out, none
// a blend of two.
TEST_P(FractionalScaleUpTest, EachPicturePixelIsOneWholeBlockInItsPlace) {
    const Scale& c = GetParam();
    const FractionalScaleUp enlarge(c.logical, c.scale_120);
    ASSERT_EQ(enlarge.pixels().x, c.pixels.x);
    ASSERT_EQ(enlarge.pixels().y, c.pixels.y);
    const SurfacePtr from = numbered(c.logical);
    const SurfacePtr to = surface(enlarge.pixels());
    enlarge.copy(*from, *to, SDL_Rect{0, 0, c.logical.x, c.logical.y});
    // At 180 these are 1 and 2: 13 picture pixels fill 20 as seven runs of 2 and six of 1. At 120
    // both are 1.
    const int least = c.scale_120 / 120;
    const int most = (c.scale_120 + 119) / 120;
    // Each change of place closes a run and checks its length. A line that began at picture pixel
    // 1 would fail too, as run is still 0 there. A failed ASSERT leaves only this lambda, so the
    // other lines are still checked.
    const auto check_line = [&](int length, int count, auto place_at) {
        int expected = 0;
        int run = 0;
        for (int i = 0; i < length; ++i) {
            const int place = place_at(i);
            if (place != expected) {
                ASSERT_EQ(place, expected + 1)
                    << "at " << i << ": a pixel left out or out of order";
                ASSERT_GE(run, least) << "picture pixel " << expected;
                ASSERT_LE(run, most) << "picture pixel " << expected;
                expected = place;
                run = 0;
            }
            ++run;
        }
        // No change of place follows the last run, so it is checked here.
        ASSERT_EQ(expected, count - 1) << "the last picture pixel";
        ASSERT_GE(run, least);
        ASSERT_LE(run, most);
    };
    for (int y = 0; y < to->h; ++y) {
        const SDL_Point first = place_of(at(*to, 0, y));
        check_line(to->w, c.logical.x, [&](int x) {
            const SDL_Point place = place_of(at(*to, x, y));
            EXPECT_EQ(place.y, first.y) << "a row mixes picture rows at " << x << "," << y;
            return place.x;
        });
    }
    for (int x = 0; x < to->w; ++x) {
        check_line(to->h, c.logical.y, [&](int y) { return place_of(at(*to, x, y)).y; });
    }
}

// A part copied onto a black buffer gives exactly the pixels that show it, as the whole copy
// has them, and covering() names exactly those.
TEST_P(FractionalScaleUpTest, APartGivesExactlyThePixelsThatShowIt) {
    const Scale& c = GetParam();
    const FractionalScaleUp enlarge(c.logical, c.scale_120);
    const SurfacePtr from = numbered(c.logical);
    const SurfacePtr whole = surface(enlarge.pixels());
    enlarge.copy(*from, *whole, SDL_Rect{0, 0, c.logical.x, c.logical.y});
    const SurfacePtr part = surface(enlarge.pixels());
    enlarge.copy(*from, *part, c.part);
    const SDL_Rect covered = enlarge.covering(c.part);
    for (int y = 0; y < whole->h; ++y) {
        for (int x = 0; x < whole->w; ++x) {
            const SDL_Point source = place_of(at(*whole, x, y));
            // SDL_PointInRect leaves out the right and bottom edges, so a part of width 0 holds no
            // point and no buffer pixel may be covered or written.
            const bool shows_part = SDL_PointInRect(&source, &c.part) == SDL_TRUE;
            const SDL_Point here{x, y};
            ASSERT_EQ(SDL_PointInRect(&here, &covered) == SDL_TRUE, shows_part)
                << "at " << x << "," << y;
            ASSERT_EQ(at(*part, x, y), shows_part ? at(*whole, x, y) : 0U)
                << "at " << x << "," << y;
        }
    }
}

// The parts include a corner pixel, a full column, one reaching past the left and bottom edges, an
// empty one and one wholly outside the picture.
INSTANTIATE_TEST_SUITE_P(
    Table, FractionalScaleUpTest,
    ::testing::Values(Scale{"small_at_150", {13, 7}, 180, {20, 11}, {3, 2, 5, 3}},
                      Scale{"small_at_125", {13, 7}, 150, {16, 9}, {12, 6, 1, 1}},
                      Scale{"small_at_175", {13, 7}, 210, {23, 12}, {0, 0, 1, 7}},
                      Scale{"hd_at_150", {1280, 720}, 180, {1920, 1080}, {1200, 640, 80, 80}},
                      Scale{"to_hd_at_175", {1097, 617}, 210, {1920, 1080}, {-40, 600, 120, 90}},
                      Scale{"at_100", {13, 7}, 120, {13, 7}, {4, 4, 0, 3}},
                      Scale{"part_outside", {13, 7}, 180, {20, 11}, {20, 0, 4, 4}}),
    test_support::CaseName{});

}  // namespace
