/*
 * Lets std::unique_ptr own SDL handles through one stateless deleter, where the pointer's type
 * picks the overload. unique_ptr calls it only for a pointer that is not null.
 */
#pragma once

#include <SDL.h>

#include <memory>

namespace platterfall {

// One owner per SDL handle: each pointer type destroys its handle with the matching SDL call.
struct SdlDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    // This frees the renderer's textures too, so every TexturePtr made from it must go first.
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
    void operator()(SDL_RWops* stream) const { SDL_RWclose(stream); }
    // For text that SDL allocated, which must go back through SDL_free, not delete.
    void operator()(char* text) const { SDL_free(text); }
};

using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;
using RWopsPtr = std::unique_ptr<SDL_RWops, SdlDeleter>;
using SdlStringPtr = std::unique_ptr<char, SdlDeleter>;

}  // namespace platterfall
