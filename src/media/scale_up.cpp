#include "media/scale_up.hpp"

#include <algorithm>
#include <cstring>

namespace platterfall {

void scale_up(const SDL_Surface& from, SDL_Surface& to, int scale, SDL_Rect part) {
    const SDL_Rect whole{0, 0, std::min(from.w, to.w / scale), std::min(from.h, to.h / scale)};
    SDL_Rect cut{};
    if (SDL_IntersectRect(&part, &whole, &cut) != SDL_TRUE) {
        return;
    }
    const auto row_bytes = static_cast<std::size_t>(cut.w * scale) * sizeof(Uint32);
    for (int y = cut.y; y < cut.y + cut.h; ++y) {
        const auto* source = reinterpret_cast<const Uint32*>(
                                 static_cast<const Uint8*>(from.pixels) + y * from.pitch) +
                             cut.x;
        auto* first = static_cast<Uint8*>(to.pixels) + y * scale * to.pitch +
                      static_cast<std::ptrdiff_t>(cut.x * scale) * 4;
        auto* row = reinterpret_cast<Uint32*>(first);
        if (scale == 2) {
            // The common scale, in a loop the compiler can vectorise: one row of a pass's
            // changes took most of a pass's time with a copy of `scale` per pixel.
            for (int x = 0; x < cut.w; ++x) {
                row[2 * x] = source[x];
                row[2 * x + 1] = source[x];
            }
        } else {
            for (int x = 0; x < cut.w; ++x) {
                std::fill_n(row + x * scale, scale, source[x]);
            }
        }
        for (int copy = 1; copy < scale; ++copy) {
            std::memcpy(first + copy * to.pitch, first, row_bytes);
        }
    }
}

}  // namespace platterfall
