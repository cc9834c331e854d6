/*
 * Writes five solid-colour PNGs for a copy of the program, starts it and judges its drawing from
 * screenshots alone. Each pixel is turned into a class number, and touching pixels of one class
 * are gathered into blobs whose size is then checked. Picture number, class number and position in
 * the fixture table are tied together: entry i is picture i + 1 and class i + 1. Polling goes on
 * until every picture has been seen whole or the time runs out, and Escape must then end the
 * program.
 */
#include <gtest/gtest.h>

#include <array>

#include "e2e/program_copy.hpp"
#include "e2e/program_in_x.hpp"

namespace {

using namespace std::chrono_literals;

using test_support::Rgba;

constexpr int W = 1280;
constexpr int H = 720;

// Solid pictures of very different sizes; each must come out exactly 80 x 80.
struct Fixture {
    int width;
    int height;
    Rgba colour;  // as drawn over black
    Rgba file_colour;
};
const std::array<Fixture, 5> FIXTURES{{
    {16384, 1, {0, 255, 0, 255}, {0, 255, 0, 255}},       // the longest side a picture may have
    {10, 400, {0, 0, 255, 255}, {0, 0, 255, 255}},        // much taller than wide
    {1, 1, {255, 255, 0, 255}, {255, 255, 0, 255}},       // tiny
    {1200, 900, {255, 0, 255, 255}, {255, 0, 255, 255}},  // large
    {80, 80, {128, 0, 0, 255}, {255, 0, 0, 128}},         // half-transparent red
}};

// Alpha is ignored; a channel may differ by 2, which leaves room for rounding in the blend.
bool near(const Rgba& a, const Rgba& b) {
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

// Which fixture a pixel shows alone: 0 for black, 1..5 for a picture, -1 for anything else.
int classify(const Rgba& p) {
    if (p.r == 0 && p.g == 0 && p.b == 0) {
        return 0;
    }
    for (std::size_t i = 0; i < FIXTURES.size(); ++i) {
        if (near(p, FIXTURES[i].colour)) {
            return static_cast<int>(i) + 1;
        }
    }
    return -1;
}

struct Blob {
    // The box starts inside out, so the first pixel sets all four sides.
    int left = W, top = H, right = -1, bottom = -1, pixels = 0;
};

// Connected areas of each class.
std::vector<std::pair<int, Blob>> blobs(const std::vector<int>& classes) {
    // `classes` must hold W * H entries, row by row, so that entry y * W + x is pixel (x, y).
    std::vector<std::pair<int, Blob>> found;
    std::vector<bool> seen(classes.size(), false);
    std::vector<int> stack;
    for (int start = 0; start < W * H; ++start) {
        const int kind = classes[static_cast<std::size_t>(start)];
        if (kind <= 0 || seen[static_cast<std::size_t>(start)]) {
            continue;
        }
        Blob blob;
        stack.assign(1, start);
        // Marked when pushed, not when popped: otherwise two neighbours could push the same pixel
        // and it would be counted twice.
        seen[static_cast<std::size_t>(start)] = true;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % W;
            const int y = at / W;
            blob.left = std::min(blob.left, x);
            blob.right = std::max(blob.right, x);
            blob.top = std::min(blob.top, y);
            blob.bottom = std::max(blob.bottom, y);
            ++blob.pixels;
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : next) {
                const int i = n[1] * W + n[0];
                // The bounds come first because x = -1 in row 5 gives index 5 * W - 1, the last
                // pixel of row 4, and a blob would wrap round the edge.
                if (n[0] >= 0 && n[0] < W && n[1] >= 0 && n[1] < H &&
                    !seen[static_cast<std::size_t>(i)] &&
                    classes[static_cast<std::size_t>(i)] == kind) {
                    seen[static_cast<std::size_t>(i)] = true;
                    stack.push_back(i);
                }
            }
        }
        found.emplace_back(kind, blob);
    }
    return found;
}

class Drawing : public e2e::ProgramInX<W, H> {};

TEST_F(Drawing, EveryPictureIsDrawn80By80AndBlendedOverBlack) {
    e2e::ProgramCopy program;
    for (std::size_t i = 0; i < FIXTURES.size(); ++i) {
        test_support::write_solid_png(program.picture(static_cast<int>(i) + 1), FIXTURES[i].width,
                                      FIXTURES[i].height, FIXTURES[i].file_colour);
    }
    auto running = start_and_wait(program.binary());

    // Sprites overlap at times, so look until every picture has been seen alone, whole.
    std::array<bool, 5> seen_whole{};
    // Adds up over all screenshots, so one stray pixel in any of them fails the test.
    int stray_pixels = 0;
    const bool all_seen = test_support::eventually(
        [&] {
            const auto shot = x().screenshot();
            if (shot.empty()) {
                return false;
            }
            std::vector<int> classes(shot.size());
            for (std::size_t i = 0; i < shot.size(); ++i) {
                classes[i] = classify(shot[i]);
                // Anything else must be the half-transparent red over another picture.
                if (classes[i] < 0 && shot[i].r < 126) {
                    ++stray_pixels;
                }
            }
            for (const auto& [kind, blob] : blobs(classes)) {
                const bool inside = blob.top > 0 && blob.bottom < H - 1;
                // The box alone is not enough: a picture with a covered corner still spans 80 x
                // 80, but has fewer than 6400 pixels.
                if (inside && blob.right - blob.left + 1 == 80 &&
                    blob.bottom - blob.top + 1 == 80 && blob.pixels == 80 * 80) {
                    seen_whole[static_cast<std::size_t>(kind - 1)] = true;
                }
            }
            return std::all_of(seen_whole.begin(), seen_whole.end(), [](bool b) { return b; });
        },
        40s);
    EXPECT_TRUE(all_seen) << "seen whole at 80 x 80: " << seen_whole[0] << seen_whole[1]
                          << seen_whole[2] << seen_whole[3] << seen_whole[4];
    EXPECT_EQ(stray_pixels, 0) << "pixels neither black, a picture, nor a blend over a picture";

    expect_escape_ends(*running);
}

}  // namespace
