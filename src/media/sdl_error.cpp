/*
 * Builds the whole message before the base class is constructed, and keeps the call's name apart
 * for call().
 */
#include "media/sdl_error.hpp"

#include <SDL.h>

namespace platterfall {

namespace {

std::string describe(std::string_view call, std::string_view reason) {
    std::string text{call};
    text += ": ";
    // With an empty reason, SDL_RenderCopy reads "SDL_RenderCopy: (SDL gave no reason)".
    text += reason.empty() ? std::string_view{"(SDL gave no reason)"} : reason;
    return text;
}

}  // namespace

SdlError::SdlError(std::string_view call) : SdlError(call, SDL_GetError()) {}

SdlError::SdlError(std::string_view call, std::string_view reason)
    : std::runtime_error(describe(call, reason)), call_(call) {}

}  // namespace platterfall
