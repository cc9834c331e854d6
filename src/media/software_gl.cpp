/*
 * Turns a screen size into a thread count and leaves it in the environment.
 */
#include "media/software_gl.hpp"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace platterfall {

void size_software_gl_threads(int width, int height) {
    constexpr long long FULL_HD = 1920LL * 1080;
    const long long pixels = 1LL * width * height;
    // Rounds up, and never below 1: 2560 x 1440 gives 2 threads, 3840 x 2160 gives 4.
    const long long threads = std::max(1LL, (pixels + FULL_HD - 1) / FULL_HD);
    SDL_setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
}

}  // namespace platterfall
