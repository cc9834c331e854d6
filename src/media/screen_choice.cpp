#include "media/screen_choice.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "media/lower_case.hpp"
#include "media/renderer_screen.hpp"
#include "media/sdl_error.hpp"
#include "media/window_surface_screen.hpp"

namespace platterfall {

namespace {

// What the renderer's GL context says it is; empty for a renderer that is not GL.
std::string gl_renderer_of(const SDL_RendererInfo& info) {
    if (lower_case(info.name).rfind("opengl", 0) != 0) {
        return {};
    }
    constexpr unsigned GL_RENDERER = 0x1F01;
    using GetString = const unsigned char* (*)(unsigned);
    // A GL renderer leaves its context current once it is made.
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get_string == nullptr ? nullptr : get_string(GL_RENDERER);
    return name == nullptr ? std::string{} : std::string{reinterpret_cast<const char*>(name)};
}

bool rasterises_in_software(SDL_Renderer& renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(&renderer, &info) != 0) {
        throw SdlError("SDL_GetRendererInfo");
    }
    return lower_case(info.name) == "software" || names_software_rasteriser(gl_renderer_of(info));
}

}  // namespace

bool names_software_rasteriser(std::string_view gl_renderer) {
    constexpr std::array<std::string_view, 5> software{"llvmpipe", "softpipe", "swrast",
                                                       "software renderer", "gdi generic"};
    const std::string name = lower_case(gl_renderer);
    return std::any_of(software.begin(), software.end(),
                       [&](std::string_view part) { return name.find(part) != std::string::npos; });
}

std::unique_ptr<Screen> open_screen(SDL_Window& window) {
    const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    // No vsync: the frame clock alone sets the pace, whatever the display's refresh rate.
    RendererPtr renderer{SDL_CreateRenderer(&window, -1, 0)};
    if (!renderer) {
        throw SdlError("SDL_CreateRenderer");
    }
    if ((forced != nullptr && *forced != '\0') || !rasterises_in_software(*renderer)) {
        return std::make_unique<RendererScreen>(std::move(renderer));
    }
    renderer.reset();
    SDL_GL_UnloadLibrary();  // gives back what of the GL driver can be given back
    return std::make_unique<WindowSurfaceScreen>(window);
}

}  // namespace platterfall
