#include "media/renderer_screen.hpp"

#include <utility>

#include "media/sdl_error.hpp"

namespace platterfall {

RendererScreen::RendererScreen(RendererPtr renderer) : renderer_(std::move(renderer)) {}

Image RendererScreen::make_image(SurfacePtr picture, const std::string& name) {
    TexturePtr texture{SDL_CreateTextureFromSurface(renderer_.get(), picture.get())};
    if (!texture) {
        throw SdlError("SDL_CreateTextureFromSurface(" + name + ")");
    }
    // A new texture takes over the blend mode of its surface, so blending is set here for draw()
    // to rely on.
    if (SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND) != 0) {
        throw SdlError("SDL_SetTextureBlendMode(" + name + ")");
    }
    const int width = picture->w;
    const int height = picture->h;
    return Image{std::move(texture), nullptr, width, height, {}};  // the surface goes: copied
}

void RendererScreen::fill(SDL_Color color) {
    // If setting the colour fails, the clear is skipped and the error still names SDL_RenderClear.
    if (SDL_SetRenderDrawColor(renderer_.get(), color.r, color.g, color.b, color.a) != 0 ||
        SDL_RenderClear(renderer_.get()) != 0) {
        throw SdlError("SDL_RenderClear");
    }
}

void RendererScreen::draw(const Image& image, SDL_Point at) {
    const SDL_Rect where{at.x, at.y, image.width, image.height};
    if (SDL_RenderCopy(renderer_.get(), image.texture.get(), nullptr, &where) != 0) {
        throw SdlError("SDL_RenderCopy");
    }
}

bool RendererScreen::present() {
    SDL_RenderPresent(renderer_.get());
    return true;
}

void RendererScreen::notice(const SDL_WindowEvent&) {}

// Where the renderer has more pixels than the window has logical ones (SDL 3 on a scaled
// Wayland output), it scales what it draws to them; its pictures stay sharp. Once it scales, it
// goes on scaling to the size given last, whatever the window's size then: the window may come
// to the new size after it is given.
void RendererScreen::fit(DesktopSize size) {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_.get(), &width, &height) != 0) {
        throw SdlError("SDL_GetRendererOutputSize");
    }
    int logical_width = 0;
    int logical_height = 0;
    SDL_RenderGetLogicalSize(renderer_.get(), &logical_width, &logical_height);
    const bool scaling = logical_width != 0 || logical_height != 0;
    if ((scaling || width != size.width || height != size.height) &&
        SDL_RenderSetLogicalSize(renderer_.get(), size.width, size.height) != 0) {
        throw SdlError("SDL_RenderSetLogicalSize");
    }
}

}  // namespace platterfall
