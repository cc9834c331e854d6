#include "media/window_showing.hpp"

namespace platterfall {

// Systems without X11: the window system itself makes a full-screen window cover the display,
// whatever else runs there.
std::unique_ptr<WindowWatch> show_window(SDL_Window& window) {
    SDL_ShowWindow(&window);
    return nullptr;
}

}  // namespace platterfall
