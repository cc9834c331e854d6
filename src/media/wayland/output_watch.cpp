/*
 * Answers what output size the window has: takes in what the outputs have told, asks SDL for the
 * window's size and matches the two, keeping the window's own size where none fits.
 */
#include "media/wayland/output_watch.hpp"

#include <algorithm>

namespace platterfall {

OutputWatch::OutputWatch(SDL_Window& window, wl_display& display)
    : window_(window), outputs_(display) {}

DesktopSize OutputWatch::output_size() {
    outputs_.take_changes();
    SDL_Point size{};
    SDL_GetWindowSize(&window_, &size.x, &size.y);
    return output_of(size);
}

DesktopSize OutputWatch::output_of(SDL_Point size) const {
    if (const auto output = output_for(size, outputs_.sizes())) {
        return DesktopSize{output->logical.x, output->logical.y, std::max(output->scale, 1)};
    }
    return DesktopSize{size.x, size.y, 1};
}

}  // namespace platterfall
