/*
 * Tries X11, then Wayland; where neither takes the window, SDL shows it and the size asked for is
 * reported.
 */
#include "media/window_showing.hpp"

namespace platterfall {

ShownWindow show_window(SDL_Window& window, Screen& screen, DesktopSize asked) {
    if (auto shown = show_on_x11(window, asked)) {
        return std::move(*shown);
    }
    if (auto shown = show_on_wayland(window, screen)) {
        return std::move(*shown);
    }
    SDL_ShowWindow(&window);
    return ShownWindow{nullptr, asked};
}

}  // namespace platterfall
