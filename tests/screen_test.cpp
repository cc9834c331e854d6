#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "app/program_values.hpp"
#include "media/media_layer.hpp"
#include "media/screen_choice.hpp"
#include "media/window_surface_screen.hpp"
#include "sprites/random.hpp"
#include "sprites/sprite_group.hpp"
#include "sprites/sushi.hpp"

namespace {

using platterfall::SurfacePtr;
using platterfall::WindowPtr;

constexpr int W = 320;
constexpr int H = 200;

// SDL's dummy video driver: its windows have an in-memory framebuffer, and its only renderer is
// SDL's software one.
class DummyWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
        media_.emplace();
        window_.reset(SDL_CreateWindow("test", 0, 0, W, H, SDL_WINDOW_HIDDEN));
        ASSERT_TRUE(window_) << SDL_GetError();
    }
    void TearDown() override {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
        window_.reset();
        media_.reset();
    }

    SDL_Window& window() const { return *window_; }

  private:
    std::optional<platterfall::MediaLayer> media_;
    WindowPtr window_;
};

// The same drawing as the window-surface screen, but every pass clears and redraws all of it.
class FullRedraw final : public platterfall::Screen {
  public:
    explicit FullRedraw(const SDL_Surface& like)
        : pixels_(SDL_CreateRGBSurfaceWithFormat(0, like.w, like.h, 32, like.format->format)) {}

    platterfall::Image make_image(SurfacePtr, const std::string&) override { return {}; }
    void fill(SDL_Color color) override {
        SDL_FillRect(pixels_.get(), nullptr,
                     SDL_MapRGB(pixels_->format, color.r, color.g, color.b));
    }
    void draw(const platterfall::Image& image, SDL_Point at) override {
        SDL_Rect where{at.x, at.y, image.width, image.height};
        ASSERT_EQ(SDL_BlitSurface(image.surface.get(), nullptr, pixels_.get(), &where), 0);
    }
    void present() override {}
    void notice(const SDL_WindowEvent&) override {}
    [[nodiscard]] std::string_view name() const override { return "full redraw"; }

    [[nodiscard]] const SDL_Surface& pixels() const { return *pixels_; }

  private:
    SurfacePtr pixels_;
};

// Half-transparent pictures with a clear hole and clear margins of different widths, so that an
// erase left out shows as a brighter blend, and the encoded runs of transparency and the margins
// that are left out of the blit are exercised.
SurfacePtr half_transparent_picture(Uint8 r, Uint8 g, Uint8 b) {
    SurfacePtr picture{SDL_CreateRGBSurfaceWithFormat(0, 80, 80, 32, SDL_PIXELFORMAT_ARGB8888)};
    for (int y = 0; y < 80; ++y) {
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture->pixels) + y * picture->pitch);
        for (int x = 0; x < 80; ++x) {
            const bool hole =
                (x > 30 && x < 50 && y > 30 && y < 50) || x < 3 || x > 74 || y < 6 || y > 77;
            const auto alpha = static_cast<Uint8>(hole ? 0 : 100 + (x + y) % 60);
            row[x] = SDL_MapRGBA(picture->format, r, g, b, alpha);
        }
    }
    return picture;
}

bool same_pixels(const SDL_Surface& a, const SDL_Surface& b) {
    for (int y = 0; y < a.h; ++y) {
        const auto* row_a = static_cast<const Uint8*>(a.pixels) + y * a.pitch;
        const auto* row_b = static_cast<const Uint8*>(b.pixels) + y * b.pitch;
        // The unused byte of a 32-bit format without alpha is left out of the comparison.
        for (int x = 0; x < a.w; ++x) {
            Uint32 pa = 0;
            Uint32 pb = 0;
            std::memcpy(&pa, row_a + 4 * x, 4);
            std::memcpy(&pb, row_b + 4 * x, 4);
            const Uint32 colour = a.format->Rmask | a.format->Gmask | a.format->Bmask;
            if ((pa & colour) != (pb & colour)) {
                return false;
            }
        }
    }
    return true;
}

class WindowSurfaceScreenTest : public DummyWindow {
  protected:
    void SetUp() override {
        DummyWindow::SetUp();
        platterfall::SCREEN_WIDTH = W;
        platterfall::SCREEN_HEIGHT = H;
        platterfall::seed_random(20261218);
        screen.emplace(window());
        const Uint8 colours[5][3] = {
            {255, 40, 40}, {40, 255, 40}, {40, 40, 255}, {250, 250, 60}, {200, 60, 220}};
        for (const auto& c : colours) {
            images.push_back(
                screen->make_image(half_transparent_picture(c[0], c[1], c[2]), "fixture"));
        }
        for (int i = 0; i < platterfall::SUSHI_COUNT; ++i) {
            auto made = std::make_unique<platterfall::Sushi>(images);
            sushi.push_back(made.get());
            group.add(std::move(made));
        }
    }
    void TearDown() override {
        group = {};
        images.clear();
        screen.reset();
        DummyWindow::TearDown();
    }

    std::optional<platterfall::WindowSurfaceScreen> screen;
    platterfall::ImageSet images;
    platterfall::SpriteGroup group;
    std::vector<const platterfall::Sushi*> sushi;
};

// What the window system shows: the framebuffer's pixels as the presents sent them.
void take_sent(const SDL_Surface& framebuffer, const std::vector<SDL_Rect>& sent,
               SDL_Surface& shown) {
    for (const SDL_Rect& r : sent) {
        for (int y = r.y; y < r.y + r.h; ++y) {
            std::memcpy(
                static_cast<Uint8*>(shown.pixels) + y * shown.pitch + 4 * r.x,
                static_cast<const Uint8*>(framebuffer.pixels) + y * framebuffer.pitch + 4 * r.x,
                4 * static_cast<std::size_t>(r.w));
        }
    }
}

TEST_F(WindowSurfaceScreenTest, EveryPassEqualsAFullClearAndRedraw) {
    const SDL_Surface* framebuffer = SDL_GetWindowSurface(&window());
    ASSERT_NE(framebuffer, nullptr) << SDL_GetError();
    FullRedraw reference(*framebuffer);
    const SurfacePtr shown(
        SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, framebuffer->format->format));
    int respawns = 0;
    int overlaps = 0;
    int above_top = 0;
    int past_bottom = 0;
    for (int pass = 0; pass < 2000; ++pass) {
        std::vector<int> before;
        for (const auto* s : sushi) {
            before.push_back(s->rect.y);
        }
        screen->fill(platterfall::BG_COLOR);
        group.update();
        group.draw(*screen);
        screen->present();
        reference.fill(platterfall::BG_COLOR);
        group.draw(reference);

        ASSERT_EQ(SDL_GetWindowSurface(&window()), framebuffer);
        ASSERT_TRUE(same_pixels(*framebuffer, reference.pixels())) << "pass " << pass;
        take_sent(*framebuffer, screen->sent(), *shown);
        ASSERT_TRUE(same_pixels(*shown, reference.pixels())) << "shown, pass " << pass;

        std::size_t came_back = 0;
        for (std::size_t i = 0; i < sushi.size(); ++i) {
            const SDL_Rect& r = sushi[i]->rect;
            came_back += r.y < before[i] ? 1 : 0;
            above_top += r.y < 0 && r.y > -80 ? 1 : 0;
            past_bottom += r.y < H && r.y + 80 > H ? 1 : 0;
            for (std::size_t j = i + 1; j < sushi.size(); ++j) {
                overlaps += SDL_HasIntersection(&r, &sushi[j]->rect) == SDL_TRUE ? 1 : 0;
            }
        }
        respawns += static_cast<int>(came_back);
        // One rectangle a sprite, two for one that left at the bottom and came back at the top.
        if (pass > 0) {
            EXPECT_LE(screen->sent().size(), platterfall::SUSHI_COUNT + came_back)
                << "pass " << pass;
        }
    }
    // The run saw everything that could leave a trace.
    EXPECT_GT(respawns, 100);
    EXPECT_GT(overlaps, 100);
    EXPECT_GT(above_top, 100);
    EXPECT_GT(past_bottom, 100);
}

TEST_F(WindowSurfaceScreenTest, AResizeInThePassIsSurvivedAndTheNextPassIsWhole) {
    for (int pass = 0; pass < 100; ++pass) {
        screen->fill(platterfall::BG_COLOR);
        group.update();
        group.draw(*screen);
        screen->present();
    }
    // The resize comes in with the pass's events, after its fill and before its draw.
    screen->fill(platterfall::BG_COLOR);
    SDL_SetWindowSize(&window(), W / 2, H / 2);
    SDL_Event event;
    int size_changes = 0;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_WINDOWEVENT) {
            size_changes += event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ? 1 : 0;
            screen->notice(event.window);
        }
    }
    ASSERT_EQ(size_changes, 1);
    group.update();
    group.draw(*screen);
    EXPECT_NO_THROW(screen->present());

    screen->fill(platterfall::BG_COLOR);
    group.update();
    group.draw(*screen);
    EXPECT_NO_THROW(screen->present());
    const SDL_Surface* framebuffer = SDL_GetWindowSurface(&window());
    ASSERT_EQ(framebuffer->w, W / 2);
    FullRedraw reference(*framebuffer);
    reference.fill(platterfall::BG_COLOR);
    group.draw(reference);
    EXPECT_TRUE(same_pixels(*framebuffer, reference.pixels()));
}

// The choice of screen, made by the library on the dummy driver, which has a window framebuffer
// of its own and SDL's software renderer.
TEST_F(DummyWindow, AWindowFramebufferGivesTheWindowSurfaceScreen) {
    const auto screen = platterfall::open_screen(window());
    EXPECT_EQ(screen->name(), "window surface");
    EXPECT_EQ(SDL_GetRenderer(&window()), nullptr) << "no renderer was made to choose";
}

TEST_F(DummyWindow, ANamedRenderDriverGivesTheRendererScreen) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    const auto screen = platterfall::open_screen(window());
    EXPECT_EQ(screen->name(), "renderer");
    EXPECT_NE(SDL_GetRenderer(&window()), nullptr);
}

}  // namespace
