#include "media/window_showing.hpp"

namespace platterfall {

// Built without Wayland: no window is one of its.
std::optional<ShownWindow> show_on_wayland(SDL_Window&, Screen&) {
    return std::nullopt;
}

}  // namespace platterfall
