#pragma once

#include "media/framebuffer.hpp"

namespace platterfall {

// The framebuffer SDL keeps for a window where the window system has one (shared memory on X11,
// a GDI bitmap on Windows): one buffer, which SDL makes anew when the window changes size, and
// whose pixels the window system loses where another window covered them (an exposure).
class SdlWindowFramebuffer final : public Framebuffer {
  public:
    explicit SdlWindowFramebuffer(SDL_Window& window) : window_(window) {}

    std::optional<Target> begin_pass() override;
    bool show(const std::vector<SDL_Rect>& changed, bool whole) override;
    void notice(const SDL_WindowEvent& event) override;
    // The window's own surface is in the window's units, which are the logical pixels.
    void fit(DesktopSize) override {}
    bool shown_last_present() override { return false; }  // SDL's surface is the window's own

  private:
    SDL_Window& window_;
    SDL_Surface* surface_ = nullptr;  // the window's; it owns it
    bool exposed_ = false;            // another window was over ours: show all of it again
    bool stale_ = false;              // the window resized: its surface must be made anew
};

}  // namespace platterfall
