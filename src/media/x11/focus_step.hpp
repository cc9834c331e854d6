#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <optional>

namespace platterfall::x11 {

// Sees that the window has the keyboard focus once it covers the display, where nobody else was
// given it since the window was shown: where the focus is on nobody, on the window manager's own
// window, or still on the window that had it before (some window managers leave it there), the
// window asks for it, and takes it from the server where the window manager does not give it.
// Where another client's window has it (a dialog, a password prompt opened over the program), or
// takes it later, it is left there, and asked for again only once that window is gone, if nobody
// has it then and the window is still shown.
class FocusStep {
  public:
    using Wait = std::chrono::milliseconds;
    // How long the window manager is given to answer the window's ask before the window takes
    // the focus from the server (some refuse an application's ask by default: herbstluftwm takes
    // only a pager's), and to move the focus on once a window that had it is gone.
    static constexpr Wait GIVEN_WITHIN{200};

    // For `window` on `own`, a connection of the caller's that has the window's focus events
    // selected; made before the window is first shown, to know who had the focus then.
    FocusStep(::Display* own, Window window);
    FocusStep(const FocusStep&) = delete;
    FocusStep& operator=(const FocusStep&) = delete;

    // The top-level window that had the focus before the window was shown; None where none did.
    [[nodiscard]] Window before() const { return before_; }

    // Whether `event` is one of those this follows: the window's losing the focus, and the going
    // of the window that holds it instead.
    [[nodiscard]] bool follows(const XEvent& event) const;
    void take(const XEvent& event);

    // Sees to the focus, from the first time the window covers the display on; returns how long
    // it may be left alone (for ever where there is none: until an event it follows comes).
    std::optional<Wait> look();

    // Where the window never came to cover the display: how it is shown, and where the focus
    // goes, is the window manager's to say.
    void leave_to_the_window_manager();

  private:
    using Clock = std::chrono::steady_clock;

    std::optional<Wait> decide(bool may_ask);
    void follow(Window holder);
    void leave_to(Window holder);

    ::Display* own_;
    Window window_;
    Window before_;
    enum class State { to_ask, asked, kept, moved, left_to_another } state_ = State::to_ask;
    Clock::time_point since_{};  // of the ask, or of the going of the window that held it
    Window holder_ = None;       // another client's, followed until it goes
};

}  // namespace platterfall::x11
