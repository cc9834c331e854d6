#pragma once

#include <X11/Xlib.h>

#include <set>

namespace platterfall::x11 {

// The root's children made since this began to be told of the root's events (its
// SubstructureNotify): windows shown after the program's, as a dialog or a password prompt is, and
// the frame a window manager puts around one.
class NewerWindows {
  public:
    void take(const XEvent& event) {
        if (event.type == CreateNotify) {
            windows_.insert(event.xcreatewindow.window);
        } else if (event.type == DestroyNotify) {
            windows_.erase(event.xdestroywindow.window);
        }
    }

    [[nodiscard]] bool contains(Window window) const { return windows_.contains(window); }

  private:
    std::set<Window> windows_;
};

}  // namespace platterfall::x11
