// libFuzzer target: any bytes through the whole road of a picture as both systems share it, from
// the kind and header checks through SDL_image's decode to the 80 x 80 image in ARGB8888. Every
// input must end in a picture of that size or in an SdlError; anything else is a finding.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdlib>

#include "media/sdl_error.hpp"
#include "media/sdl_handles.hpp"
#include "sprites/sushi_images.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        std::abort();
    }
    std::atexit(IMG_Quit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;  // SDL makes no stream of nothing; an empty file is refused before this road
    }
    const platterfall::RWopsPtr stream{SDL_RWFromConstMem(data, static_cast<int>(size))};
    if (!stream) {
        std::abort();
    }
    try {
        const auto image = platterfall::load_scaled_surface(
            *stream, "\"fuzz input\"", platterfall::SUSHI_SIZE, platterfall::SUSHI_SIZE);
        if (image->w != platterfall::SUSHI_SIZE || image->h != platterfall::SUSHI_SIZE ||
            image->format->format != SDL_PIXELFORMAT_ARGB8888) {
            std::abort();
        }
    } catch (const platterfall::SdlError&) {
        // A refused or undecodable picture: what the loader promises for bad input.
    }
    return 0;
}
