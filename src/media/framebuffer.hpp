#pragma once

#include <SDL.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "media/desktop_size.hpp"

namespace platterfall {

// Pixels that the window system shows: one buffer, or several that take turns. The
// window-surface screen draws each pass into one and has only what changed shown.
class Framebuffer {
  public:
    // Where a pass draws. Each buffer holds what was last drawn into it; `buffer` tells them
    // apart. `fresh` when what it holds is not known (it is new, or the window system lost it):
    // the pass then draws and shows all of it.
    struct Target {
        SDL_Surface* pixels = nullptr;
        std::size_t buffer = 0;
        bool fresh = true;
    };

    Framebuffer() = default;
    virtual ~Framebuffer() = default;
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    // The buffer this pass draws into; none while the window system still holds every buffer,
    // and then the pass is not shown.
    virtual std::optional<Target> begin_pass() = 0;

    // Shows this pass's target: `changed` covers every pixel that differs from what the window
    // showed before, or `whole`, all of it. False where it could not be shown: the window changed
    // size during the pass, and the next pass draws on buffers of the new size.
    virtual bool show(const std::vector<SDL_Rect>& changed, bool whole) = 0;

    // Whether the window system has said that the last pass shown was shown (Screen's).
    [[nodiscard]] virtual bool shown_last_present() = 0;

    // Told of every window event of the pass, before the pass draws.
    virtual void notice(const SDL_WindowEvent& event) = 0;

    // Passes draw from now on at `size`, in the desktop's logical pixels (Screen::fit).
    virtual void fit(DesktopSize size) = 0;
};

}  // namespace platterfall
