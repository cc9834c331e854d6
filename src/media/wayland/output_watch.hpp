#pragma once

#include <SDL.h>
#include <wayland-client.h>

#include <vector>

#include "media/wayland/outputs.hpp"
#include "media/window_showing.hpp"

namespace platterfall {

// Sees to SDL's window on Wayland for as long as it lives: the output it stands on is the one
// whose size the compositor gives a full-screen window there, as SDL says the window's size, in
// the outputs as they are now (FollowedOutputs). Whether anybody can see the window is for SDL's
// events and the compositor's frame callbacks to tell.
class OutputWatch final : public WindowWatch {
  public:
    // For `window`, on SDL's `display`; made before the window is shown.
    OutputWatch(SDL_Window& window, wl_display& display);

    [[nodiscard]] bool unseen() const override { return false; }
    DesktopSize output_size() override;

    // The output that a full-screen window of `size` (SDL's window size) covers, as the outputs
    // were last told: its logical size and scale; where it fits none, that size at scale 1.
    [[nodiscard]] DesktopSize output_of(SDL_Point size) const;
    [[nodiscard]] const std::vector<OutputSize>& outputs() const { return outputs_.sizes(); }

  private:
    SDL_Window& window_;
    FollowedOutputs outputs_;
};

}  // namespace platterfall
