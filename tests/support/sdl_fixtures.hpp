#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "media/media_layer.hpp"
#include "media/screen.hpp"
#include "media/sdl_handles.hpp"

namespace test_support {

struct Rgba {
    Uint8 r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};
std::ostream& operator<<(std::ostream& out, const Rgba& colour);

// Writes a width x height RGBA PNG whose pixel (x, y) is paint(x, y).
template <typename Paint>
void write_png(const std::filesystem::path& path, int width, int height, Paint paint);

void write_solid_png(const std::filesystem::path& path, int width, int height, Rgba colour);

// SDL on its dummy video driver with a software renderer drawing into a plain surface, so that
// pixels can be read back exactly.
class SoftwareScreen : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    void open_screen(int width, int height);
    // The renderer screen, drawing through renderer() into the plain surface.
    [[nodiscard]] platterfall::Screen& screen() const { return *screen_; }
    [[nodiscard]] SDL_Renderer& renderer() const { return *renderer_; }
    [[nodiscard]] Rgba pixel(int x, int y) const;  // read back with SDL_RenderReadPixels
    [[nodiscard]] std::vector<Rgba> pixels() const;
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }

  private:
    std::optional<platterfall::MediaLayer> media_;
    platterfall::SurfacePtr target_;
    std::unique_ptr<platterfall::Screen> screen_;
    SDL_Renderer* renderer_ = nullptr;  // owned by screen_
    int width_ = 0;
    int height_ = 0;
};

template <typename Paint>
void write_png(const std::filesystem::path& path, int width, int height, Paint paint) {
    platterfall::SurfacePtr surface{
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)};
    ASSERT_TRUE(surface) << SDL_GetError();
    for (int y = 0; y < height; ++y) {
        auto* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < width; ++x) {
            const Rgba colour = paint(x, y);
            Uint8* at = row + 4 * x;
            at[0] = colour.r;
            at[1] = colour.g;
            at[2] = colour.b;
            at[3] = colour.a;
        }
    }
    const std::u8string name = path.u8string();  // SDL takes UTF-8 paths on every system
    ASSERT_EQ(IMG_SavePNG(surface.get(), reinterpret_cast<const char*>(name.c_str())), 0)
        << SDL_GetError();
}

}  // namespace test_support
