#pragma once

#include <SDL.h>
#include <X11/Xlib.h>

#include <chrono>
#include <vector>

#include "media/x11/newer_windows.hpp"

namespace platterfall::x11 {

// The last resort where no window manager makes the window cover the display: the window taken
// from the window manager and shown where none manages it (override-redirect), over the whole of
// `bounds`, without a border, on top of the window manager's windows (its frames, and its own
// bars and panels, override-redirect or not) but never over another client's override-redirect
// window (a screen locker, a menu, a notification); it is kept so for as long as it lives. It stays beneath the windows made after the program's window was first shown
// (a dialog, a password prompt, which the window manager put on top) and the one of another
// client's that has the focus, as it does beneath other clients' override-redirect windows. Nobody
// gives such a window the keyboard: it takes the focus itself, and takes it again when the window
// manager takes it away, a few times in a row at most, but never from another client's window that
// was given it since. It holds no grab, so that any other client's grab (a locker's) is granted.
class UnmanagedWindow {
  public:
    // How long the window must have stayed as the window manager left it, not covering the
    // display, before this is done: the longest of all the steps, as it is the last.
    static constexpr std::chrono::milliseconds PATIENCE_BEFORE{300};
    // How long the window manager is given to let the withdrawn window go before it is shown
    // again all the same.
    static constexpr std::chrono::milliseconds RELEASE_WITHIN{1000};
    // How often it is looked at while it is being set up; once it covers the display, what the
    // connection brings wakes it, and this is the longest it sleeps.
    static constexpr std::chrono::milliseconds LOOK_EVERY{10};
    static constexpr std::chrono::milliseconds KEPT_LOOK_EVERY{1000};
    // A window manager that takes the focus more often than this, within FOCUS_FIGHT, keeps it:
    // the window takes it again only once something else has changed (it is shown anew, or no
    // longer hidden by other windows).
    static constexpr int FOCUS_RETAKES = 3;
    static constexpr std::chrono::milliseconds FOCUS_FIGHT{1000};

    // Withdraws `window` from the window manager, as ICCCM has it, on `own`, a connection of the
    // caller's that lives longer than this and has the window's structure, visibility and focus
    // events selected, and the root's children; `before` is the top-level window that had the
    // focus before the window was shown, and `newer` the root's children made since then, which
    // this goes on following.
    UnmanagedWindow(::Display* own, Window window, const SDL_Rect& bounds, Window before,
                    NewerWindows newer);
    UnmanagedWindow(const UnmanagedWindow&) = delete;
    UnmanagedWindow& operator=(const UnmanagedWindow&) = delete;

    // Told of every event of the window, and of the root's, that the connection brings.
    void take(const XEvent& event);

    // From now on it covers `bounds` (the monitors changed).
    void cover(const SDL_Rect& bounds) { bounds_ = bounds; }

    // Sees to the window once: shows it once the window manager has let it go, and puts it back
    // mapped, covering and stacked as above where it is not, with the focus where it lost it.
    // Returns how long it may be left alone now.
    std::chrono::milliseconds keep();

  private:
    using Clock = std::chrono::steady_clock;

    [[nodiscard]] bool let_go() const;
    [[nodiscard]] bool of_the_window_manager(Window window) const;
    [[nodiscard]] bool stays_over(Window window, const XWindowAttributes& attributes,
                                  Window focused) const;
    void show();
    void restack();
    void see_to_focus();

    ::Display* own_;
    Window window_;
    SDL_Rect bounds_;
    Window before_;
    XID window_manager_ = 0;  // the client that runs the window manager, where one says so
    Clock::time_point withdrawn_at_;
    bool shown_ = false;
    bool obscured_ = false;                   // other windows hide some of it
    bool restack_due_ = false;                // a window that stays over it was shown
    bool focus_moved_ = false;                // it may have lost the focus
    std::vector<Clock::time_point> retaken_;  // when it last took the focus again, within a fight
    NewerWindows newer_;
};

}  // namespace platterfall::x11
