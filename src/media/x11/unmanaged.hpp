#pragma once

#include <SDL.h>
#include <X11/Xlib.h>

#include <chrono>

namespace platterfall::x11 {

// The last resort where no window manager makes the window cover the display: the window taken
// from the window manager and shown where none manages it (override-redirect), over the whole of
// `bounds`, without a border, on top; it is kept so for as long as it lives. Nobody gives such a
// window the keyboard: it holds the keyboard and the pointer itself, by grabs on this connection
// that go only with it, and hands what they catch to SDL: the keys as they came, on the window,
// and the buttons and the wheel as SDL's own events.
class UnmanagedWindow {
  public:
    // How long the window must have stayed as the window manager left it, not covering the
    // display, before this is done: the longest of all the steps, as it is the last.
    static constexpr std::chrono::milliseconds PATIENCE_BEFORE{300};
    // How long the window manager is given to let the withdrawn window go before it is shown
    // again all the same.
    static constexpr std::chrono::milliseconds RELEASE_WITHIN{1000};
    // How often it is looked at while it is being set up; once it covers the display and holds
    // both grabs, what the connection brings wakes it, and this is the longest it sleeps.
    static constexpr std::chrono::milliseconds LOOK_EVERY{10};
    static constexpr std::chrono::milliseconds KEPT_LOOK_EVERY{1000};

    // Withdraws `window` from the window manager, as ICCCM has it, on `own`, a connection of the
    // caller's that lives longer than this.
    UnmanagedWindow(::Display* own, Window window, const SDL_Rect& bounds);
    ~UnmanagedWindow();  // lets the grabs go
    UnmanagedWindow(const UnmanagedWindow&) = delete;
    UnmanagedWindow& operator=(const UnmanagedWindow&) = delete;

    // Sees to the window once: shows it once the window manager has let it go, hands on what the
    // grabs caught, puts it back mapped, covering and on top where it is not, and grabs the
    // keyboard and the pointer where it does not hold them, trying again while another client
    // holds one. Returns how long it may be left alone now.
    std::chrono::milliseconds keep();

  private:
    [[nodiscard]] bool let_go() const;
    void show();
    void take_events();

    ::Display* own_;
    Window window_;
    SDL_Rect bounds_;
    std::chrono::steady_clock::time_point withdrawn_at_;
    bool shown_ = false;
    bool obscured_ = false;
    bool keyboard_ = false;  // grabbed
    bool pointer_ = false;   // grabbed
};

}  // namespace platterfall::x11
