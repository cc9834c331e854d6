#pragma once

#include <SDL.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "media/buffers_behind.hpp"
#include "media/fractional_scale_up.hpp"
#include "media/framebuffer.hpp"
#include "media/wayland/shm_buffer.hpp"

namespace platterfall {

// Shared-memory buffers of the program's own, shown on a surface of its own that lies over the
// whole of SDL's window as a subsurface. SDL damages all of its own surface whenever that
// surface is shown anew; only SDL's surface carries that, and it is committed again only when
// the window changes size, so the compositor repaints no more than what this framebuffer says
// has changed. SDL's surface holds one black buffer, never drawn, so that SDL still has the
// pointer over the whole window and the keyboard focus, and tracks its outputs and state.
//
// Passes draw in the desktop's logical pixels, at the size and scale of the output the window
// stands on (fit), which may change while it runs. On a scaled output the buffers have the
// output's pixels, as many for each logical one as its scale (a whole number), with that buffer
// scale: a pass draws into a picture of the logical size, and what changed is copied onto the
// buffer each pixel as scale × scale pixels (scale_up), so that no compositor has to stretch it
// and blur it. Where the compositor prefers a scale for its surface that is not a whole number
// (150 %: fractional-scale, with a viewport), the buffers have the output's exact pixels, with a
// viewport of the logical size, each of them the logical pixel its centre lies in
// (FractionalScaleUp); without those protocols, the output's whole scale, above it, which the
// compositor reduces.
//
// A pass draws when the compositor is ready for the next picture: once the frame callback of the
// last commit has come, which is when the compositor has shown that commit's picture and will
// show the next. Until then a pass waits for it, up to FRAME_WAIT after that commit; past that,
// nobody can see the surface (a compositor sends no frame callbacks to a surface it does not
// show), and passes draw nothing until the callback comes, or until DRAWN_ANYWAY_AFTER, for a
// compositor that would never send one.
class WaylandFramebuffer final : public Framebuffer {
  public:
    // Buffers in turn: the compositor holds the one it shows and, until it has shown the next,
    // the one before; some hold them longer. A pass that finds none let go gets one more, up to
    // MOST_BUFFERS, rather than leave out its picture: a compositor that is slow to let go then
    // costs memory, not pictures.
    static constexpr std::size_t MOST_BUFFERS = 4;
    // How long a pass waits for the compositor to let go of a buffer, where it holds all
    // MOST_BUFFERS, before it gives up its picture: half a pass, so that the pace is kept.
    static constexpr std::chrono::milliseconds RELEASE_WAIT{8};
    // Longer than a repaint of the slowest output a person looks at, and short enough that the
    // picture is back at once when the surface can be seen again.
    static constexpr std::chrono::milliseconds FRAME_WAIT{50};
    static constexpr std::chrono::seconds DRAWN_ANYWAY_AFTER{5};

    // For `window`, on `display`, over its `surface` (SDL's); nothing where the compositor lacks
    // shared memory in XRGB8888 or subsurfaces.
    static std::unique_ptr<WaylandFramebuffer> open(SDL_Window& window, wl_display& display,
                                                    wl_surface& surface);
    ~WaylandFramebuffer() override;

    std::optional<Target> begin_pass() override;
    bool show(const std::vector<SDL_Rect>& changed, bool whole) override;
    void notice(const SDL_WindowEvent& event) override;
    void fit(DesktopSize size) override;
    bool shown_last_present() override;

  private:
    // Binds the globals it needs and learns what they offer; open() decides whether it serves.
    WaylandFramebuffer(SDL_Window& window, wl_display& display, wl_surface& surface);

    using Clock = std::chrono::steady_clock;

    // Dispatches what the compositor sent, waiting up to `wait_ms` for something to come.
    void take_events(int wait_ms);
    // Dispatches until `done` holds or `until` has passed.
    template <typename Done>
    void wait_until(Clock::time_point until, Done done);
    [[nodiscard]] bool ready_for_a_picture();
    [[nodiscard]] std::optional<std::size_t> free_buffer() const;
    [[nodiscard]] SDL_Point size_in_pixels() const;
    void lay_out(SDL_Point pixels);
    // Copies `part` of the picture onto `onto`, a buffer, at the buffers' scale; and where that
    // part lies on a buffer.
    void enlarge(SDL_Surface& onto, SDL_Rect part) const;
    [[nodiscard]] SDL_Rect in_pixels(SDL_Rect part) const;
    // Brings buffer `index` from what it last showed to the picture of this pass.
    void bring_up_to_date(std::size_t index, const std::vector<SDL_Rect>& changed, bool whole);

    static const wl_registry_listener REGISTRY_LISTENER;
    static const wl_shm_listener SHM_LISTENER;
    static const wl_callback_listener FRAME_LISTENER;
    static const wp_fractional_scale_v1_listener FRACTIONAL_SCALE_LISTENER;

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
    bool xrgb_ = false;  // the compositor takes XRGB8888 (every one must)
    WaylandPtr<wp_viewporter> viewporter_;
    WaylandPtr<wp_fractional_scale_manager_v1> fractional_scale_manager_;
    WaylandPtr<wl_surface> surface_;
    WaylandPtr<wl_subsurface> subsurface_;
    WaylandPtr<wp_viewport> viewport_;                     // of its surface, where offered
    WaylandPtr<wp_fractional_scale_v1> fractional_scale_;  // the same
    int preferred_120_ = 0;  // the scale the compositor prefers for it, in 120ths; 0 if untold
    std::unique_ptr<ShmBuffer> black_;  // on SDL's surface
    std::vector<std::unique_ptr<ShmBuffer>> buffers_;
    // Where the output is scaled: the picture the passes draw (drawn whole once), and what each
    // buffer lacks of it.
    SurfacePtr picture_;
    bool drawn_on_picture_ = false;
    BuffersBehind behind_;
    // Of the size before: kept until one of the new size is shown.
    std::vector<std::unique_ptr<ShmBuffer>> retired_;
    std::size_t current_ = 0;        // this pass's
    WaylandPtr<wl_callback> frame_;  // the last commit's, until it is done
    Clock::time_point committed_at_{};
    SDL_Point laid_out_{};  // the window's size in pixels that the buffers were made for
    SDL_Point buffer_size_{};
    DesktopSize logical_{};  // what the passes draw at; where none is given, SDL's window's
    int scale_ = 1;          // the buffers' pixels for each logical one
    std::optional<FractionalScaleUp> fractional_;  // where the scale is not a whole number
    bool stale_ = true;           // the window changed size: buffers of the new size are needed
    bool extent_behind_ = false;  // SDL's surface was committed before these buffers were
};

}  // namespace platterfall
