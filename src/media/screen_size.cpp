#include "media/screen_size.hpp"

namespace platterfall {

void ScreenSize::notice(const SDL_WindowEvent& event) {
    if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        // Its size as SDL has it now, in the window's units: a change of the pixels alone (a new
        // scale) comes as this event too.
        DesktopSize size;
        SDL_GetWindowSize(&window_, &size.width, &size.height);
        if (size.width > 0 && size.height > 0) {
            window_size_ = size;
        }
    }
}

DesktopSize ScreenSize::now() {
    return watch_ != nullptr ? watch_->output_size() : window_size_;
}

std::optional<DesktopSize> ScreenSize::changed() {
    const DesktopSize size = now();
    if (size.width <= 0 || size.height <= 0 || size == given_) {
        return std::nullopt;
    }
    given_ = size;
    return size;
}

}  // namespace platterfall
