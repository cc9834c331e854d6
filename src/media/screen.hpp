#pragma once

#include <SDL.h>

#include <string>
#include <string_view>

#include "media/desktop_size.hpp"
#include "media/image.hpp"
#include "media/sdl_handles.hpp"

namespace platterfall {

// The display surface the frame pass draws on. Two kinds exist, chosen once at start-up
// (open_screen); nothing else needs to know which one it has.
class Screen {
  public:
    Screen() = default;
    virtual ~Screen() = default;
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Takes over a prepared picture (32-bit with per-pixel alpha) and makes it drawable here,
    // blended. `name` is how errors name the picture.
    virtual Image make_image(SurfacePtr picture, const std::string& name) = 0;

    // The whole screen in `color`, as far as anyone can see once the pass is presented.
    virtual void fill(SDL_Color color) = 0;

    // Blends `image` over the screen with its top-left corner at `at`; what lies outside is cut.
    virtual void draw(const Image& image, SDL_Point at) = 0;

    // Shows everything filled and drawn since the last present; false where nothing could be
    // shown (the window system was not ready for a picture).
    virtual bool present() = 0;

    // Whether the window system has said that the last present was shown, where this screen
    // hears of it (a surface of its own); false where it does not, or not yet.
    [[nodiscard]] virtual bool shown_last_present() = 0;

    // Told of every window event of the pass, before the pass draws.
    virtual void notice(const SDL_WindowEvent& event) = 0;

    // From now on draws at `size`, in the desktop's logical pixels, where the window stands at
    // that size: on a scaled output each is drawn as the output's pixels for one (size.scale
    // each way), where it can.
    virtual void fit(DesktopSize size) = 0;

    // "renderer" or "window surface": which kind was chosen, for reports only.
    [[nodiscard]] virtual std::string_view name() const = 0;
};

}  // namespace platterfall
