/*
 * Shows an SDL window on X11 under a watch that works to make it cover the first display; on
 * another window system it leaves the window alone and returns nothing.
 */
#include "media/window_showing.hpp"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "media/sdl_error.hpp"
#include "media/x11/cover.hpp"
#include "media/x11/window_watch.hpp"

namespace platterfall {

std::optional<ShownWindow> show_on_x11(SDL_Window& window, DesktopSize asked) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(&window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    ::Display* display = info.info.x11.display;
    const Window x_window = info.info.x11.window;
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(0, &bounds) != 0) {
        throw SdlError("SDL_GetDisplayBounds(0)");
    }
    x11::prepare_for_map(display, x_window, bounds);
    // Opened before the window is shown: the watch must read the earlier focus and select its
    // events first.
    auto watch = x11::Watch::open(DisplayString(display), x_window, bounds);
    SDL_ShowWindow(&window);
    // The watch makes it cover the first display, at the size asked for.
    return ShownWindow{std::move(watch), asked};
}

}  // namespace platterfall
