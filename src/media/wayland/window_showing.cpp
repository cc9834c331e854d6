#include "media/window_showing.hpp"

#include <SDL_syswm.h>

#include <chrono>

#include "media/wayland/handles.hpp"
#include "media/wayland/output_watch.hpp"
#include "media/wayland/queue.hpp"

namespace platterfall {

namespace {

using Clock = std::chrono::steady_clock;

// Longer than any compositor takes to show a new window, short enough that a window it never
// shows (on a workspace nobody looks at) costs the start-up little.
constexpr std::chrono::milliseconds SHOWN_WITHIN{1000};
// How long each look at the window's size waits for more of what the compositor tells.
constexpr int ROUND_WAIT_MS = 10;

// SDL's surface, seen through a wrapper whose new objects go to a queue of the program's own.
struct SurfaceWrapperDeleter {
    void operator()(wl_surface* wrapper) const { wl_proxy_wrapper_destroy(wrapper); }
};

const wl_callback_listener DONE_LISTENER{
    .done = [](void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; },
};

SDL_Point window_size(SDL_Window& window) {
    SDL_Point size{};
    SDL_GetWindowSize(&window, &size.x, &size.y);
    return size;
}

}  // namespace

std::optional<ShownWindow> show_on_wayland(SDL_Window& window, Screen& screen) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(&window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND ||
        info.info.wl.display == nullptr || info.info.wl.surface == nullptr) {
        return std::nullopt;
    }
    wl_display& display = *info.info.wl.display;
    auto watch = std::make_unique<OutputWatch>(window, display);  // the outputs, before the show

    SDL_ShowWindow(&window);
    // SDL 2 asks for full screen on its first display's output, SDL 3 on none: on none, the
    // compositor chooses, and it chooses the output it gives the keyboard to.
    SDL_SysWMinfo shown;
    SDL_VERSION(&shown.version);
    if (SDL_GetWindowWMInfo(&window, &shown) == SDL_TRUE && shown.info.wl.xdg_toplevel != nullptr) {
        xdg_toplevel_set_fullscreen(shown.info.wl.xdg_toplevel, nullptr);
    }

    // A compositor places a window once it has a picture: a black one, and the window stands
    // where it is once the compositor has shown that, and has no more to tell of its size.
    const WaylandPtr<wl_event_queue> queue{wl_display_create_queue(&display)};
    const std::unique_ptr<wl_surface, SurfaceWrapperDeleter> surface{
        static_cast<wl_surface*>(wl_proxy_create_wrapper(info.info.wl.surface))};
    if (!queue || !surface) {
        fail("wl_display_create_queue", display);
    }
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(surface.get()), queue.get());
    bool drawn = false;
    const WaylandPtr<wl_callback> frame{wl_surface_frame(surface.get())};
    wl_callback_add_listener(frame.get(), &DONE_LISTENER, &drawn);
    screen.fit(watch->output_of(window_size(window)));  // the output SDL believes it is on
    screen.fill(SDL_Color{0, 0, 0, SDL_ALPHA_OPAQUE});
    screen.present();
    // Where the screen draws on a surface of its own over SDL's, that one's frame callback tells:
    // a compositor need not call back for a surface wholly covered (weston 14 does not). SDL
    // answers the compositor's configure events meanwhile.
    const auto give_up = Clock::now() + SHOWN_WITHIN;
    while (!drawn && !screen.shown_last_present() && Clock::now() < give_up) {
        take_queue_events(display, *queue, ROUND_WAIT_MS);
        SDL_PumpEvents();
    }
    // Placed: its size is that of an output (SDL 3 counts it in the pixels of the output it
    // believes the window is on, until the compositor says which that is), and stays so.
    const auto placed_by = Clock::now() + SHOWN_WITHIN;
    SDL_Point size = window_size(window);
    for (int round = 0;; ++round) {
        if (wl_display_roundtrip_queue(&display, queue.get()) < 0) {
            fail("wl_display_roundtrip_queue", display);
        }
        SDL_PumpEvents();  // SDL takes the configure events; everything else stays in its queue
        const SDL_Point now = window_size(window);
        const bool stable = round > 0 && now.x == size.x && now.y == size.y;
        size = now;
        if ((stable && (watch->outputs().empty() || output_for(size, watch->outputs()))) ||
            Clock::now() >= placed_by) {
            break;
        }
        take_queue_events(display, *queue, ROUND_WAIT_MS);
    }
    const DesktopSize output = watch->output_of(size);
    return ShownWindow{std::move(watch), output};
}

}  // namespace platterfall
