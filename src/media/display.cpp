#include "media/display.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "media/lower_case.hpp"
#include "media/screen_choice.hpp"
#include "media/sdl_error.hpp"
#include "media/software_gl.hpp"

namespace platterfall {

namespace {

// SDL_VIDEODRIVER may hold a comma-separated list of driver names.
bool requested_by_name(std::string_view driver) {
    const char* hint = SDL_GetHint("SDL_VIDEODRIVER");
    if (hint == nullptr) {
        return false;
    }
    const std::string wanted = lower_case(driver);
    std::string_view rest = hint;
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        if (lower_case(rest.substr(0, comma)) == wanted) {
            return true;
        }
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    return false;
}

}  // namespace

void require_real_display() {
    constexpr std::array<std::string_view, 3> stand_ins{"offscreen", "dummy", "evdev"};
    const char* current = SDL_GetCurrentVideoDriver();
    if (current == nullptr) {
        throw SdlError("SDL_GetCurrentVideoDriver");
    }
    const std::string driver = lower_case(current);
    const bool stand_in = std::find(stand_ins.begin(), stand_ins.end(), driver) != stand_ins.end();
    if (stand_in && !requested_by_name(driver)) {
        throw SdlError(
            "SDL_Init(SDL_INIT_VIDEO)",
            "no display could be opened (SDL found only its \"" + driver + "\" video driver)");
    }
}

DesktopSize read_desktop_size() {
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        throw SdlError("SDL_GetDesktopDisplayMode(0)");
    }
    return DesktopSize{mode.w, mode.h};
}

WindowPtr open_full_screen_window(const char* title, DesktopSize size) {
    size_software_gl_threads(size.width, size.height);
    // Full screen at the desktop's own size, so no display mode is ever switched: SDL 3 would
    // otherwise wait seconds for a mode change that X11 without a window manager never confirms.
    // At high pixel density, so that on a scaled screen (a Mac's Retina display, a scaled Wayland
    // output) the renderer draws the screen's own pixels, which no window system then enlarges.
    WindowPtr window{SDL_CreateWindow(
        title, SDL_WINDOWPOS_UNDEFINED_DISPLAY(0), SDL_WINDOWPOS_UNDEFINED_DISPLAY(0), size.width,
        size.height, SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI)};
    if (!window) {
        throw SdlError("SDL_CreateWindow");
    }
    return window;
}

Display open_display(const char* title, DesktopSize size) {
    Display display;
    display.window = open_full_screen_window(title, size);
    display.screen = open_screen(*display.window);
    // Shown only now: a renderer that needs another kind of window makes SDL rebuild it, and
    // rebuilding a visible full-screen window means mapping it and switching it to full screen
    // twice, which took a fifth of a second before the first frame here.
    ShownWindow shown = show_window(*display.window, *display.screen, size);
    display.watch = std::move(shown.watch);
    display.size = shown.size;
    display.screen->fit(display.size);
    return display;
}

}  // namespace platterfall
