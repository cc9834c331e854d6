/*
 * Enlarges a picture by nearest-pixel lookup through tables that the constructor builds once for
 * each axis. The copy takes its target area from the same tables that the covering rectangle is
 * read from, so the area reported for a part is exactly the area written for it.
 */
#include "media/fractional_scale_up.hpp"

#include <cstddef>
#include <cstring>

namespace platterfall {

namespace {

// Adding half of 120 before the division rounds to nearest: 5 at 180 gives 960 / 120 = 8.
int scaled(int logical, int scale_120) {
    return (logical * scale_120 + 60) / 120;
}

// For each of `pixels` buffer pixels, the one of `logical` picture pixels its centre lies in;
// and for each picture pixel, the first buffer pixel that shows it, with `pixels` after the last.
void map_axis(int logical, int pixels, std::vector<int>& source, std::vector<int>& first) {
    source.resize(static_cast<std::size_t>(pixels));
    first.assign(static_cast<std::size_t>(logical) + 1, pixels);
    // Runs backwards so that the lowest buffer pixel is the last to write `first`. For 5 onto 8,
    // `source` is 0 0 1 2 2 3 4 4 and `first` is 0 2 3 5 6 8.
    for (int at = pixels - 1; at >= 0; --at) {
        // The centre, at + 1/2, is doubled to stay in whole numbers; `long long` keeps the product
        // from overflowing.
        const auto from = static_cast<int>((2 * static_cast<long long>(at) + 1) * logical /
                                           (2 * static_cast<long long>(pixels)));
        source[static_cast<std::size_t>(at)] = from;
        first[static_cast<std::size_t>(from)] = at;
    }
}

}  // namespace

FractionalScaleUp::FractionalScaleUp(SDL_Point logical, int scale_120)
    : logical_(logical), pixels_{scaled(logical.x, scale_120), scaled(logical.y, scale_120)} {
    map_axis(logical_.x, pixels_.x, source_column_, first_column_);
    map_axis(logical_.y, pixels_.y, source_row_, first_row_);
}

SDL_Rect FractionalScaleUp::covering(SDL_Rect part) const {
    const SDL_Rect whole{0, 0, logical_.x, logical_.y};
    SDL_Rect cut{};
    if (SDL_IntersectRect(&part, &whole, &cut) != SDL_TRUE) {
        return SDL_Rect{0, 0, 0, 0};
    }
    const auto at = [](const std::vector<int>& first, int index) {
        return first[static_cast<std::size_t>(index)];
    };
    // Both edges come from `first`, so neighbouring parts meet without gap or overlap: with 5 onto
    // 8, columns 1 and 2 cover 2 up to 5.
    const int left = at(first_column_, cut.x);
    const int top = at(first_row_, cut.y);
    return SDL_Rect{left, top, at(first_column_, cut.x + cut.w) - left,
                    at(first_row_, cut.y + cut.h) - top};
}

void FractionalScaleUp::copy(const SDL_Surface& from, SDL_Surface& to, SDL_Rect part) const {
    const SDL_Rect area = covering(part);
    const auto row_bytes = static_cast<std::size_t>(area.w) * sizeof(Uint32);
    for (int y = area.y; y < area.y + area.h; ++y) {
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(to.pixels) + y * to.pitch) + area.x;
        const int source_y = source_row_[static_cast<std::size_t>(y)];
        // The area's top row is always built from the picture, since the row above it was not
        // written by this call.
        if (y > area.y && source_row_[static_cast<std::size_t>(y - 1)] == source_y) {
            std::memcpy(row, reinterpret_cast<Uint8*>(row) - to.pitch, row_bytes);  // the same
            continue;
        }
        const auto* source = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(from.pixels) + source_y * from.pitch);
        for (int x = 0; x < area.w; ++x) {
            row[x] = source[source_column_[static_cast<std::size_t>(area.x + x)]];
        }
    }
}

}  // namespace platterfall
