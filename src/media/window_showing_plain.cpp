#include "media/window_showing.hpp"

namespace platterfall {

// Systems without X11: the window system's own show does not depend on a window manager.
void show_window(SDL_Window& window) {
    SDL_ShowWindow(&window);
}

}  // namespace platterfall
