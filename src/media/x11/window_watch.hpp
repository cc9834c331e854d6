#pragma once

#include <SDL.h>
#include <X11/Xlib.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "media/window_showing.hpp"
#include "media/x11/cover.hpp"
#include "media/x11/focus_step.hpp"
#include "media/x11/monitors.hpp"
#include "media/x11/newer_windows.hpp"
#include "media/x11/unmanaged.hpp"

namespace platterfall::x11 {

// Sees to SDL's window from before its first map for as long as it lives, on a connection and a
// thread of its own, which sleep until the connection brings an event or the next look is due:
// - until the window is mapped, asks for the map again every half second: a window manager that
//   is just starting can lose the request, and SDL waits for the map with no bound;
// - until it has covered the display's `bounds` for a while, takes the next, weaker cover step
//   whenever the window manager has left it alone long enough, not covering them, and last takes
//   the window from the window manager (UnmanagedWindow) and keeps it; where nothing of that
//   comes to pass in GIVE_UP_AFTER, it takes no more steps;
// - once the window covers them, sees to the keyboard focus (FocusStep): asks for it where
//   nobody else was given it since the window was shown, and takes it where the window manager
//   does not give it;
// - tells whether nobody can see the window: where it is not viewable (its frame, or the window,
//   unmapped, as on another workspace), or other windows hide all of it (VisibilityNotify, which
//   the server sends no redirected window), or one window above it does (a screen locker);
// - where the monitors change (RandR) and the one the window covered is no longer there as it
//   was, makes it cover the monitor it then stands on, as at the start: the window manager's
//   doing (it moves and sizes a full-screen window), or else the cover steps' and the last
//   resort's; and tells that monitor's size.
class Watch final : public WindowWatch {
  public:
    using Wait = std::chrono::milliseconds;
    static constexpr Wait ASK_FOR_THE_MAP_EVERY{500};
    static constexpr Wait LOOK_EVERY{10};
    static constexpr auto GIVE_UP_AFTER = std::chrono::seconds(10);
    // A window manager may move a window again soon after it covered the display, or give the
    // focus to another window.
    static constexpr Wait STAYS_COVERING{500};

    // Nothing where no connection can be opened to `display_name`.
    static std::unique_ptr<Watch> open(const char* display_name, Window window,
                                       const SDL_Rect& bounds);
    ~Watch() override;

    [[nodiscard]] bool unseen() const override { return !viewable_ || obscured_ || covered_; }
    DesktopSize output_size() override;

  private:
    using Clock = std::chrono::steady_clock;

    Watch(::Display* own, Window window, const SDL_Rect& bounds);
    void run();
    [[nodiscard]] bool told_to_stop(std::optional<Wait> wait);
    void take_events();
    void follow_frame();
    std::optional<Wait> look();
    std::optional<Wait> cover();
    void follow_monitor_change();
    void cover_bounds(const SDL_Rect& bounds);

    ::Display* own_;
    Window window_;
    SDL_Rect bounds_;
    std::array<int, 2> stop_{-1, -1};
    std::atomic<bool> viewable_ = true;   // until the window system says otherwise
    std::atomic<bool> obscured_ = false;  // by other windows, all of it, as the server says
    std::atomic<bool> covered_ = false;   // by one window above it, all of it
    std::mutex size_mutex_;
    DesktopSize size_;  // of `bounds_`, read on the program's thread

    // Read and written on the thread alone.
    Window frame_ = None;  // the window's top-level ancestor, where a window manager framed it
    Clock::time_point map_asked_at_ = Clock::now();
    bool mapped_ = false;  // once, by the window manager or the server
    Clock::time_point shown_at_{};
    bool covering_done_ = false;
    FocusStep focus_;     // who had the focus is read before the first map
    NewerWindows newer_;  // from the first map on, until the last resort follows them
    Placement seen_;
    Clock::time_point changed_at_{};
    Clock::time_point covering_since_{};
    std::optional<std::vector<CoverStep>> steps_;  // those that apply here, found at once
    std::size_t next_ = 0;
    std::unique_ptr<UnmanagedWindow> unmanaged_;  // the last resort, once it is taken
    std::optional<int> monitor_events_;           // RandR's first event number, where it has one
    bool monitors_changed_ = false;               // by the events taken last
    std::vector<SDL_Rect> monitors_;              // as they were read since they last changed
    bool following_ = false;  // the monitors changed: the window covers the one it stands on

    std::thread thread_;  // last: it starts once everything it reads is there
};

}  // namespace platterfall::x11
