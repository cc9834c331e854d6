#include "media/window_surface_screen.hpp"

#include <algorithm>
#include <utility>

#include "media/changed_area.hpp"
#include "media/sdl_compat.hpp"
#include "media/sdl_error.hpp"

namespace platterfall {

namespace {

// The erasing is of thirty small rectangles that the blits read straight back. SDL_FillRect writes
// 32-bit pixels with stores that bypass the cache, so each blit then waits on memory; plain stores
// leave the rows in the cache for it.
void erase(SDL_Surface& surface, const std::vector<SDL_Rect>& rects, Uint32 pixel) {
    for (const SDL_Rect& rect : rects) {
        auto* row = static_cast<Uint8*>(surface.pixels) + rect.y * surface.pitch;
        for (int y = 0; y < rect.h; ++y, row += surface.pitch) {
            std::fill_n(reinterpret_cast<Uint32*>(row) + rect.x, rect.w, pixel);
        }
    }
}

// The part of `picture` that is not wholly transparent. A blend of the rest leaves the screen as
// it was, so the blit, the erase and the present all leave it out: a picture's margins are a
// third of its pixels.
SDL_Rect visible_part(const SDL_Surface& picture) {
    const Uint32 alpha = picture.format->Amask;
    if (alpha == 0 || picture.format->BytesPerPixel != 4) {
        return SDL_Rect{0, 0, picture.w, picture.h};
    }
    int left = picture.w;
    int right = -1;
    int top = picture.h;
    int bottom = -1;
    for (int y = 0; y < picture.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(picture.pixels) + y * picture.pitch);
        for (int x = 0; x < picture.w; ++x) {
            if ((row[x] & alpha) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        return SDL_Rect{0, 0, 0, 0};
    }
    return SDL_Rect{left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

WindowSurfaceScreen::WindowSurfaceScreen(SDL_Window& window)
    : window_(window), run_length_(runs_on_sdl2_compat() ? 0 : 1) {}

Image WindowSurfaceScreen::make_image(SurfacePtr picture, const std::string& name) {
    const SDL_Rect visible = visible_part(*picture);  // before the pixels are encoded
    if (SDL_SetSurfaceBlendMode(picture.get(), SDL_BLENDMODE_BLEND) != 0 ||
        SDL_SetSurfaceRLE(picture.get(), run_length_) != 0) {
        throw SdlError("SDL_SetSurfaceRLE(" + name + ")");
    }
    const int width = picture->w;
    const int height = picture->h;
    return Image{nullptr, std::move(picture), width, height, visible};
}

void WindowSurfaceScreen::fill(SDL_Color color) {
    SDL_Surface* current = SDL_GetWindowSurface(&window_);
    if (current == nullptr) {
        throw SdlError("SDL_GetWindowSurface");
    }
    if (current != surface_ || stale_) {
        surface_ = current;
        stale_ = false;
        whole_ = true;
    }
    const Uint32 pixel = SDL_MapRGB(surface_->format, color.r, color.g, color.b);
    erased_.clear();
    if (whole_) {
        if (SDL_FillRect(surface_, nullptr, pixel) != 0) {
            throw SdlError("SDL_FillRect");
        }
    } else {
        if (surface_->format->BytesPerPixel == 4) {
            erase(*surface_, drawn_, pixel);
        } else if (SDL_FillRects(surface_, drawn_.data(), static_cast<int>(drawn_.size()), pixel) !=
                   0) {
            throw SdlError("SDL_FillRects");
        }
        std::swap(erased_, drawn_);
    }
    drawn_.clear();
}

void WindowSurfaceScreen::draw(const Image& image, SDL_Point at) {
    const SDL_Rect& part = image.visible;
    if (part.w == 0 || part.h == 0) {
        return;  // wholly transparent
    }
    SDL_Rect where{at.x + part.x, at.y + part.y, part.w, part.h};
    // The blit leaves in `where` the part that landed on the screen.
    if (SDL_BlitSurface(image.surface.get(), &part, surface_, &where) != 0) {
        throw SdlError("SDL_BlitSurface");
    }
    if (where.w > 0 && where.h > 0) {
        drawn_.push_back(where);
    }
}

void WindowSurfaceScreen::present() {
    if (stale_) {
        // Drawn on a surface that is gone: the next pass fills and sends the new one.
        sent_.clear();
        return;
    }
    if (whole_) {
        if (SDL_UpdateWindowSurface(&window_) != 0) {
            throw SdlError("SDL_UpdateWindowSurface");
        }
        whole_ = false;
        sent_.assign(1, SDL_Rect{0, 0, surface_->w, surface_->h});
        return;
    }
    cover_changes(erased_, drawn_, sent_);
    if (!sent_.empty() &&
        SDL_UpdateWindowSurfaceRects(&window_, sent_.data(), static_cast<int>(sent_.size())) != 0) {
        throw SdlError("SDL_UpdateWindowSurfaceRects");
    }
}

void WindowSurfaceScreen::notice(const SDL_WindowEvent& event) {
    if (event.event == SDL_WINDOWEVENT_EXPOSED) {
        whole_ = true;  // another window was over ours: what it covered must be sent again
    } else if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        stale_ = true;
    }
}

}  // namespace platterfall
