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

WindowSurfaceScreen::WindowSurfaceScreen(std::unique_ptr<Framebuffer> framebuffer)
    : framebuffer_(std::move(framebuffer)), run_length_(runs_on_sdl2_compat() ? 0 : 1) {}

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

std::vector<SDL_Rect>& WindowSurfaceScreen::held_by(std::size_t buffer) {
    if (buffer >= held_.size()) {
        held_.resize(buffer + 1);
    }
    return held_[buffer];
}

void WindowSurfaceScreen::fill(SDL_Color color) {
    drawn_.clear();
    target_ = framebuffer_->begin_pass();
    if (!target_) {
        return;
    }
    SDL_Surface& pixels = *target_->pixels;
    const Uint32 pixel = SDL_MapRGB(pixels.format, color.r, color.g, color.b);
    const std::vector<SDL_Rect>& held = held_by(target_->buffer);
    if (target_->fresh) {
        if (SDL_FillRect(&pixels, nullptr, pixel) != 0) {
            throw SdlError("SDL_FillRect");
        }
    } else if (pixels.format->BytesPerPixel == 4) {
        erase(pixels, held, pixel);
    } else if (SDL_FillRects(&pixels, held.data(), static_cast<int>(held.size()), pixel) != 0) {
        throw SdlError("SDL_FillRects");
    }
}

void WindowSurfaceScreen::draw(const Image& image, SDL_Point at) {
    const SDL_Rect& part = image.visible;
    if (!target_ || part.w == 0 || part.h == 0) {
        return;  // nothing to draw on, or wholly transparent
    }
    SDL_Rect where{at.x + part.x, at.y + part.y, part.w, part.h};
    // The blit leaves in `where` the part that landed on the screen.
    if (SDL_BlitSurface(image.surface.get(), &part, target_->pixels, &where) != 0) {
        throw SdlError("SDL_BlitSurface");
    }
    if (where.w > 0 && where.h > 0) {
        drawn_.push_back(where);
    }
}

bool WindowSurfaceScreen::present() {
    sent_.clear();
    if (!target_) {
        return false;
    }
    const bool whole = target_->fresh;
    if (whole) {
        sent_.push_back(SDL_Rect{0, 0, target_->pixels->w, target_->pixels->h});
    } else {
        cover_changes(shown_, drawn_, sent_);
    }
    const bool shown = framebuffer_->show(sent_, whole);
    held_by(target_->buffer) = drawn_;
    if (shown) {
        std::swap(shown_, drawn_);
    } else {
        sent_.clear();
    }
    target_.reset();
    return shown;
}

void WindowSurfaceScreen::notice(const SDL_WindowEvent& event) {
    framebuffer_->notice(event);
}

}  // namespace platterfall
