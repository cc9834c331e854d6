#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/program_values.hpp"
#include "media/media_layer.hpp"
#include "media/screen_choice.hpp"
#include "media/sdl_window_framebuffer.hpp"
#include "media/window_surface_screen.hpp"
#include "sprites/random.hpp"
#include "sprites/sprite_group.hpp"
#include "sprites/sushi.hpp"
#include "support/case_name.hpp"
#include "support/sdl_fixtures.hpp"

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
    bool present() override { return true; }
    void notice(const SDL_WindowEvent&) override {}
    void fit(platterfall::DesktopSize) override {}
    bool shown_last_present() override { return false; }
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
        if (std::memcmp(row_a, row_b, 4 * static_cast<std::size_t>(a.w)) == 0) {
            continue;
        }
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
        platterfall::SCREEN_WIDTH = screen_size().x;
        platterfall::SCREEN_HEIGHT = screen_size().y;
        platterfall::seed_random(20261218);
        screen.emplace(make_framebuffer());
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

    // SDL's framebuffer of the dummy window, unless a test gives buffers of its own.
    virtual std::unique_ptr<platterfall::Framebuffer> make_framebuffer() {
        return std::make_unique<platterfall::SdlWindowFramebuffer>(window());
    }
    [[nodiscard]] virtual SDL_Point screen_size() const { return SDL_Point{W, H}; }

    // One pass as the frame loop makes it.
    void pass() {
        screen->fill(platterfall::BG_COLOR);
        group.update();
        group.draw(*screen);
        screen->present();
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
    for (int i = 0; i < 100; ++i) {
        pass();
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

    EXPECT_NO_THROW(pass());
    const SDL_Surface* framebuffer = SDL_GetWindowSurface(&window());
    ASSERT_EQ(framebuffer->w, W / 2);
    FullRedraw reference(*framebuffer);
    reference.fill(platterfall::BG_COLOR);
    group.draw(reference);
    EXPECT_TRUE(same_pixels(*framebuffer, reference.pixels()));
}

// How a compositor takes a window's buffers in turn: it holds the last `kept` it was given until
// it is given more, and every `all_held_every`th pass (0: never) it holds all of them a while.
struct Turns {
    const char* name;
    std::size_t buffers;
    std::size_t kept;
    int all_held_every = 0;
};

std::ostream& operator<<(std::ostream& out, const Turns& turns) {
    return out << turns.name;
}

// Buffers that take turns as `Turns` has it, each an SDL surface, and what the compositor shows:
// of each buffer shown, the rectangles it was told had changed, copied over what it showed.
class BuffersInTurn final : public platterfall::Framebuffer {
  public:
    BuffersInTurn(const Turns& turns, SDL_Point size, Uint32 format) : turns_(turns) {
        for (std::size_t i = 0; i < turns.buffers; ++i) {
            buffers_.emplace_back(SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, format));
        }
        shown_.reset(SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, format));
    }

    std::optional<Target> begin_pass() override {
        ++pass_;
        if (turns_.all_held_every != 0 && pass_ % turns_.all_held_every == 0) {
            return std::nullopt;
        }
        // The next free one after the last drawn, so that each is several passes behind.
        for (std::size_t step = 1; step <= buffers_.size(); ++step) {
            const std::size_t i = (current_ + step) % buffers_.size();
            if (std::find(held_.begin(), held_.end(), i) == held_.end()) {
                current_ = i;
                const bool fresh = !used_[i];
                used_[i] = true;
                return Target{buffers_[i].get(), i, fresh};
            }
        }
        return std::nullopt;
    }

    bool show(const std::vector<SDL_Rect>& changed, bool whole) override {
        const std::vector<SDL_Rect> all{SDL_Rect{0, 0, shown_->w, shown_->h}};
        take_sent(*buffers_[current_], whole ? all : changed, *shown_);
        held_.push_back(current_);
        while (held_.size() > turns_.kept) {
            held_.erase(held_.begin());
        }
        ++shows_;
        return true;
    }

    void notice(const SDL_WindowEvent&) override {}
    void fit(platterfall::DesktopSize) override {}
    bool shown_last_present() override { return false; }

    [[nodiscard]] const SDL_Surface& buffer(std::size_t i) const { return *buffers_[i]; }
    [[nodiscard]] const SDL_Surface& shown() const { return *shown_; }
    [[nodiscard]] std::size_t current() const { return current_; }
    [[nodiscard]] int shows() const { return shows_; }

  private:
    Turns turns_;
    std::vector<SurfacePtr> buffers_;
    std::map<std::size_t, bool> used_;
    std::vector<std::size_t> held_;  // by the compositor, the one given last at the back
    std::size_t current_ = 0;
    SurfacePtr shown_;
    int pass_ = 0;
    int shows_ = 0;
};

// On a screen large enough that thirty sprites never cover half of it.
class TakingTurns : public WindowSurfaceScreenTest, public ::testing::WithParamInterface<Turns> {
  protected:
    static constexpr SDL_Point SIZE{1280, 720};

    std::unique_ptr<platterfall::Framebuffer> make_framebuffer() override {
        auto made = std::make_unique<BuffersInTurn>(GetParam(), SIZE, SDL_PIXELFORMAT_XRGB8888);
        buffers = made.get();
        return made;
    }
    [[nodiscard]] SDL_Point screen_size() const override { return SIZE; }

    BuffersInTurn* buffers = nullptr;  // the screen's
};

// Each buffer is brought from what it held to this pass's picture, and the compositor is told
// of every pixel that differs from what it showed: what the last pass shown drew, and this one.
TEST_P(TakingTurns, EveryBufferAndWhatIsShownEqualAFullClearAndRedraw) {
    FullRedraw reference(buffers->shown());
    int shown_passes = 0;
    for (int i = 0; i < 1000; ++i) {
        const int shows = buffers->shows();
        pass();
        reference.fill(platterfall::BG_COLOR);
        group.draw(reference);
        if (buffers->shows() == shows) {
            EXPECT_TRUE(screen->sent().empty()) << "pass " << i;
            continue;  // nothing to draw on: the pass is not shown
        }
        ++shown_passes;
        ASSERT_TRUE(same_pixels(buffers->buffer(buffers->current()), reference.pixels()))
            << "buffer " << buffers->current() << ", pass " << i;
        ASSERT_TRUE(same_pixels(buffers->shown(), reference.pixels())) << "shown, pass " << i;
        if (shown_passes > static_cast<int>(GetParam().buffers)) {
            // Once every buffer has been drawn whole, never the whole screen again: a rectangle
            // or two a sprite, its place as last shown and its place now.
            EXPECT_LE(screen->sent().size(), 3U * platterfall::SUSHI_COUNT) << "pass " << i;
            int changed = 0;
            for (const SDL_Rect& r : screen->sent()) {
                changed += r.w * r.h;
            }
            EXPECT_LT(changed, SIZE.x * SIZE.y / 2) << "pass " << i;
        }
    }
    EXPECT_GT(shown_passes, 800);
}

INSTANTIATE_TEST_SUITE_P(Table, TakingTurns,
                         ::testing::Values(Turns{"one_buffer", 1, 0}, Turns{"two_in_turn", 2, 1},
                                           Turns{"three_in_turn", 3, 1}, Turns{"two_held", 3, 2},
                                           Turns{"all_held_now_and_then", 2, 1, 7}),
                         test_support::CaseName{});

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

// The renderer screen fitted to one size after another, as the output the window stands on
// changes: a picture is drawn at the last size given, as many of the renderer's pixels for one
// as that size has, whatever it was fitted to before.
struct Fits {
    const char* name;
    std::vector<platterfall::DesktopSize> sizes;  // on a renderer of 200 x 120 pixels
    int side;  // of a 10 x 10 picture, in the renderer's pixels
};

std::ostream& operator<<(std::ostream& out, const Fits& c) {
    return out << c.name;
}

class RendererFit : public test_support::SoftwareScreen,
                    public ::testing::WithParamInterface<Fits> {};

TEST_P(RendererFit, DrawsAtTheSizeGivenLast) {
    open_screen(200, 120);
    SurfacePtr white{SDL_CreateRGBSurfaceWithFormat(0, 10, 10, 32, SDL_PIXELFORMAT_ARGB8888)};
    ASSERT_TRUE(white) << SDL_GetError();
    SDL_FillRect(white.get(), nullptr, SDL_MapRGBA(white->format, 255, 255, 255, 255));
    const platterfall::Image picture = screen().make_image(std::move(white), "white");
    for (const platterfall::DesktopSize& size : GetParam().sizes) {
        screen().fit(size);
    }
    screen().fill(SDL_Color{0, 0, 0, 255});
    screen().draw(picture, SDL_Point{0, 0});
    screen().present();

    const auto drawn = pixels();
    int side = 0;
    while (side < width() && drawn[static_cast<std::size_t>(side)] == test_support::Rgba{255, 255, 255, 255}) {
        ++side;
    }
    EXPECT_EQ(side, GetParam().side);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RendererFit,
    ::testing::Values(Fits{"its_own_pixels", {{200, 120}}, 10}, Fits{"half", {{100, 60}}, 20},
                      Fits{"half_then_its_own_pixels", {{100, 60}, {200, 120}}, 10},
                      Fits{"its_own_pixels_then_half", {{200, 120}, {100, 60}}, 20},
                      Fits{"half_then_a_quarter", {{100, 60}, {50, 30}}, 40}),
    test_support::CaseName{});

}  // namespace
