#include "media/window_showing.hpp"

namespace platterfall {

// Built without X11: no window is one of its.
std::optional<ShownWindow> show_on_x11(SDL_Window&, DesktopSize) {
    return std::nullopt;
}

}  // namespace platterfall
