#pragma once

#include <SDL.h>

#include "media/window_showing.hpp"

namespace platterfall {

// Whether anybody can see the window: not while SDL says it is hidden or minimized (on every
// system), nor while the window system says nobody can see it (the watch's word, where there is
// one: on X11, its frame hidden on another workspace, or other windows over all of it where the
// window manager does not composite). It is seen until told otherwise.
class Sight {
  public:
    explicit Sight(const WindowWatch* watch) : watch_(watch) {}

    // Told of every window event, in the order they come.
    void notice(const SDL_WindowEvent& event);

    [[nodiscard]] bool seen() const;

  private:
    const WindowWatch* watch_;  // none, or the display's, which outlives this
    bool hidden_ = false;       // hidden or minimized
};

}  // namespace platterfall
