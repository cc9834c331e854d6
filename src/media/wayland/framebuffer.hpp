#pragma once

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <memory>

#include "media/framebuffer.hpp"
#include "media/wayland/shm_buffer.hpp"
#include "media/wayland/outputs.hpp"

namespace platterfall {

// Shared-memory buffers of the program's own, shown on a surface of its own that lies over the
// whole of SDL's window as a subsurface. SDL damages all of its own surface whenever that
// surface is shown anew; only SDL's surface carries that, and it is committed again only when
// the window changes size, so the compositor repaints no more than what this framebuffer says
// has changed. SDL's surface holds one black buffer, never drawn, so that SDL still has the
// pointer over the whole window and the keyboard focus, and tracks its outputs and state.
class WaylandFramebuffer final : public Framebuffer {
  public:
    // Two buffers in turn: the compositor holds the one it shows and, until it has shown the
    // next, the one before. Where it is slow to show the next, a third buffer would only be
    // drawn for it to drop: that pass is not shown instead.
    static constexpr std::size_t BUFFERS = 2;
    // How long a pass waits for the compositor to let go of a buffer before it gives up its frame:
    // half a pass, so that the pace is kept.
    static constexpr std::chrono::milliseconds RELEASE_WAIT{8};

    // For `window`, on `display`, over its `surface` (SDL's); nothing where the compositor lacks
    // shared memory in XRGB8888 or subsurfaces.
    static std::unique_ptr<WaylandFramebuffer> open(SDL_Window& window, wl_display& display,
                                                    wl_surface& surface);
    ~WaylandFramebuffer() override;

    std::optional<Target> begin_pass() override;
    bool show(const std::vector<SDL_Rect>& changed, bool whole) override;
    void notice(const SDL_WindowEvent& event) override;

  private:
    // Binds the globals it needs and learns what they offer; open() decides whether it serves.
    WaylandFramebuffer(SDL_Window& window, wl_display& display, wl_surface& surface);

    // Dispatches what the compositor sent, waiting up to `wait_ms` for something to come.
    void take_events(int wait_ms);
    [[nodiscard]] std::optional<std::size_t> free_buffer() const;
    void wait_for_release();
    [[nodiscard]] SDL_Point size_in_pixels() const;
    void lay_out(SDL_Point pixels);

    static const wl_registry_listener REGISTRY_LISTENER;
    static const wl_shm_listener SHM_LISTENER;

    SDL_Window& window_;
    wl_display& display_;  // SDL's
    wl_surface& under_;    // SDL's surface, the window's own
    // Declared first, so that it goes last: every object below has its events on it.
    WaylandPtr<wl_event_queue> queue_;
    DisplayWrapperPtr wrapper_;
    WaylandPtr<wl_registry> registry_;
    WaylandPtr<wl_compositor> compositor_;
    WaylandPtr<wl_subcompositor> subcompositor_;
    WaylandPtr<wl_shm> shm_;
    WaylandPtr<wp_viewporter> viewporter_;
    bool xrgb_ = false;                        // the compositor takes XRGB8888 (every one must)
    std::unique_ptr<WaylandOutputs> outputs_;  // only until their sizes are read
    std::vector<OutputSize> output_sizes_;
    WaylandPtr<wl_surface> surface_;
    WaylandPtr<wl_subsurface> subsurface_;
    WaylandPtr<wp_viewport> viewport_;
    std::unique_ptr<ShmBuffer> black_;  // on SDL's surface
    std::array<std::unique_ptr<ShmBuffer>, BUFFERS> buffers_;
    // Of the size before: kept until one of the new size is shown.
    std::array<std::unique_ptr<ShmBuffer>, BUFFERS> retired_;
    std::size_t current_ = 0;  // this pass's
    SDL_Point laid_out_{};     // the size in pixels the buffers have
    bool stale_ = true;        // the window changed size: buffers of the new size are needed
};

}  // namespace platterfall
