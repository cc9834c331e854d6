/*
 * Keeps one flag from the window's events and asks the watch anew in each seen().
 */
#include "media/sight.hpp"

namespace platterfall {

void Sight::notice(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
            hidden_ = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            hidden_ = false;
            break;
        default:
            break;
    }
}

bool Sight::seen() const {
    // Without a watch the flag alone decides; while it is set, the watch is not asked.
    return !hidden_ && (watch_ == nullptr || !watch_->unseen());
}

}  // namespace platterfall
