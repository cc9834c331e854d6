/*
 * Draws into a surface in memory through a software renderer and reads the pixels back for
 * comparison. SetUp starts the media layer, open_screen then builds the surface, renderer and
 * screen, and both pixel readers need that renderer.
 */
#include "support/sdl_fixtures.hpp"

#include <ostream>

#include "media/renderer_screen.hpp"

namespace test_support {

std::ostream& operator<<(std::ostream& out, const Rgba& colour) {
    // A Uint8 would be streamed as a character, so int{} makes the channels print as numbers.
    return out << "rgba(" << int{colour.r} << ", " << int{colour.g} << ", " << int{colour.b} << ", "
               << int{colour.a} << ")";
}

void write_solid_png(const std::filesystem::path& path, int width, int height, Rgba colour) {
    write_png(path, width, height, [colour](int, int) { return colour; });
}

void SoftwareScreen::SetUp() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    media_.emplace();
}

void SoftwareScreen::TearDown() {
    // The screen owns the renderer, and the renderer draws into target_, so they go in that order,
    // with the media layer last.
    screen_.reset();
    renderer_ = nullptr;
    target_.reset();
    media_.reset();
}

void SoftwareScreen::open_screen(int width, int height) {
    width_ = width;
    height_ = height;
    target_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_TRUE(target_) << SDL_GetError();
    platterfall::RendererPtr renderer{SDL_CreateSoftwareRenderer(target_.get())};
    ASSERT_TRUE(renderer) << SDL_GetError();
    renderer_ = renderer.get();
    screen_ = std::make_unique<platterfall::RendererScreen>(std::move(renderer));
}

std::vector<Rgba> SoftwareScreen::pixels() const {
    std::vector<Uint8> raw(static_cast<std::size_t>(width_ * height_ * 4));
    const int status =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, raw.data(), width_ * 4);
    EXPECT_EQ(status, 0) << SDL_GetError();
    std::vector<Rgba> result;
    result.reserve(raw.size() / 4);
    for (std::size_t i = 0; i < raw.size(); i += 4) {
        result.push_back(Rgba{raw[i], raw[i + 1], raw[i + 2], raw[i + 3]});
    }
    return result;
}

Rgba SoftwareScreen::pixel(int x, int y) const {
    // Row-major index: at width 80, (79, 79) is 79 * 80 + 79 = 6399. Each call reads back the
    // whole target.
    return pixels().at(static_cast<std::size_t>(y * width_ + x));
}

}  // namespace test_support
