#pragma once

#include <vector>

#include "media/screen.hpp"

namespace platterfall {

// Draws on the CPU into the window's own framebuffer and sends only what changed: a fill erases
// just what the pass before drew, and a present sends just that and what this pass drew, each
// sprite's old and new place as one rectangle. The whole screen is filled and sent on the first
// pass, after the window was exposed, and whenever the window's surface had to be made anew.
class WindowSurfaceScreen final : public Screen {
  public:
    explicit WindowSurfaceScreen(SDL_Window& window);

    Image make_image(SurfacePtr picture, const std::string& name) override;
    void fill(SDL_Color color) override;
    void draw(const Image& image, SDL_Point at) override;
    void present() override;
    void notice(const SDL_WindowEvent& event) override;
    [[nodiscard]] std::string_view name() const override { return "window surface"; }

    // What the last present sent to the window system (nothing while the surface is stale).
    [[nodiscard]] const std::vector<SDL_Rect>& sent() const { return sent_; }

  private:
    SDL_Window& window_;
    SDL_Surface* surface_ = nullptr;  // the window's; it owns it
    bool whole_ = true;               // the next fill and present cover the whole screen
    bool stale_ = false;              // the window resized: its surface must be made anew
    std::vector<SDL_Rect> erased_;    // by this pass's fill: what the pass before drew
    std::vector<SDL_Rect> drawn_;     // by this pass, as the blits clipped it
    std::vector<SDL_Rect> sent_;      // both, as few rectangles as cover them
    // Run-length encoded, a blend skips a picture's transparent runs. That pays where SDL keeps
    // the encoded form from one blit to the next; sdl2-compat encodes it anew for every blit,
    // at nearly three times the cost of the plain blend.
    int run_length_;
};

}  // namespace platterfall
