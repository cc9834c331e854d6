/*
 * Cuts one output's pixels out of a screenshot of the whole screen and judges them by colour. The
 * functions work on row-by-row pixel lists: part_of makes the list for one output, and the others
 * need that same output's width to turn an index back into a column and a row. Pictures gathers
 * its evidence over many screenshots, so its flags and counts only ever grow.
 */
#include "e2e/output_pixels.hpp"

#include <algorithm>
#include <cstdint>

namespace e2e {

using test_support::Rgba;

namespace {

constexpr Rgba RED{255, 0, 0, 255};
constexpr Rgba BLACK{0, 0, 0, 255};

}  // namespace

std::vector<Rgba> part_of(const std::vector<Rgba>& shot, int screen_width, const Geometry& at) {
    std::vector<Rgba> part;
    if (shot.empty()) {
        return part;
    }
    part.reserve(static_cast<std::size_t>(at.width * at.height));
    for (int y = at.y; y < at.y + at.height; ++y) {
        // Rows of the whole screen are screen_width apart, so on a 3200 wide screen the pixel at
        // 1280,2 has index 2 * 3200 + 1280 = 7680. The output must lie wholly inside the
        // screenshot.
        const auto row = shot.begin() + static_cast<std::ptrdiff_t>(y * screen_width + at.x);
        part.insert(part.end(), row, row + at.width);
    }
    return part;
}

bool only_the_programs(const std::vector<Rgba>& pixels, int width) {
    constexpr int POINTER = 48;  // the most a pointer's picture takes on a side
    // The box starts inside out, so that the first foreign pixel sets all four sides. With none,
    // right minus left stays negative and passes; pixels at columns 10 and 100 give 101 - 10 = 91,
    // too wide for one pointer.
    SDL_Rect foreign{width, static_cast<int>(pixels.size()), 0, 0};  // left, top, right, bottom
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (pixels[i] != BLACK && pixels[i] != RED) {
            const int x = static_cast<int>(i) % width;
            const int y = static_cast<int>(i) / width;
            foreign = SDL_Rect{std::min(foreign.x, x), std::min(foreign.y, y),
                               std::max(foreign.w, x + 1), std::max(foreign.h, y + 1)};
        }
    }
    return !pixels.empty() && foreign.w - foreign.x <= POINTER && foreign.h - foreign.y <= POINTER;
}

Rgba most_common(const std::vector<Rgba>& pixels) {
    std::map<std::uint32_t, int> counts;
    for (const Rgba& p : pixels) {
        ++counts[static_cast<std::uint32_t>(p.r << 16 | p.g << 8 | p.b)];
    }
    const auto most =
        std::max_element(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    // An empty list counts as black.
    const std::uint32_t rgb = most == counts.end() ? 0 : most->first;
    return Rgba{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                static_cast<Uint8>(rgb), 255};
}

void Pictures::add(const std::vector<Rgba>& pixels, const Geometry& at) {
    for (int y = 0; y < at.height && !pixels.empty(); ++y) {
        int run = 0;
        // The extra step at x == at.width is never red and closes a run that touches the right
        // edge.
        for (int x = 0; x <= at.width; ++x) {
            const bool red =
                x < at.width && pixels[static_cast<std::size_t>(y * at.width + x)] == RED;
            if (red) {
                ++run;
                left = left || x < at.width / 8;
                right = right || x >= at.width - at.width / 8;
                bottom = bottom || y >= at.height - at.height / 8;
            } else if (run > 0) {
                ++runs[run];
                run = 0;
            }
        }
    }
}

// Pictures cut by an edge or overlapping another leave runs of other lengths, so the most frequent
// length is taken, not the longest; with no runs it is 0.
int Pictures::side() const {
    const auto most = std::max_element(
        runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == runs.end() ? 0 : most->first;
}

}  // namespace e2e
