#include "media/x11/window_watch.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "media/sdl_error.hpp"
#include "media/x11/properties.hpp"
#include "media/x11/window_system_errors.hpp"

namespace platterfall::x11 {

namespace {

// Whether one window shown above `top`, a child of the root, covers all of `bounds` (a screen
// locker does): where the window is redirected, as a compositing window manager has it and as
// awesome's frame of another depth is, the server tells the window of no such thing.
bool covered_from_above(::Display* display, Window top, const SDL_Rect& bounds) {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return false;
    }
    const std::unique_ptr<Window, XFreer> owned{children};
    const Window* const end = children + count;  // bottom to top
    const Window* above = std::find(static_cast<const Window*>(children), end, top);
    if (above == end) {
        return false;
    }
    for (++above; above != end; ++above) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, *above, &attributes) == 0 ||
            attributes.map_state != IsViewable || attributes.c_class != InputOutput) {
            continue;
        }
        const int outside = 2 * attributes.border_width;
        if (attributes.x <= bounds.x && attributes.y <= bounds.y &&
            attributes.x + attributes.width + outside >= bounds.x + bounds.w &&
            attributes.y + attributes.height + outside >= bounds.y + bounds.h) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::unique_ptr<Watch> Watch::open(const char* display_name, Window window,
                                   const SDL_Rect& bounds) {
    ::Display* own = XOpenDisplay(display_name);
    if (own == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<Watch>(new Watch(own, window, bounds));
}

Watch::Watch(::Display* own, Window window, const SDL_Rect& bounds)
    : own_(own),
      window_(window),
      bounds_(bounds),
      size_(DesktopSize{bounds.w, bounds.h}),
      focus_(own, window) {
    if (pipe(stop_.data()) != 0) {
        XCloseDisplay(own_);
        throw SdlError("pipe", std::strerror(errno));
    }
    tolerate_every_error_of(own_);
    // Selected before the first map, so that the visibility the map gives is seen too, and the
    // windows made after it (for the last resort, which stays beneath them).
    XSelectInput(own_, window_, StructureNotifyMask | VisibilityChangeMask | FocusChangeMask);
    XSelectInput(own_, DefaultRootWindow(own_), SubstructureNotifyMask);
    monitor_events_ = follow_monitors(own_);
    follow_frame();
    XSync(own_, False);
    thread_ = std::thread([this] { run(); });
}

Watch::~Watch() {
    const char stop = 0;
    [[maybe_unused]] const ssize_t written = write(stop_[1], &stop, 1);  // stays readable
    thread_.join();
    unmanaged_.reset();
    tolerate_every_error_of(nullptr);
    XCloseDisplay(own_);
    close(stop_[0]);
    close(stop_[1]);
}

void Watch::run() {
    std::optional<Wait> wait = Wait{0};
    while (!told_to_stop(wait)) {
        take_events();
        wait = look();
    }
}

// Waits up to `wait` (for ever where there is none), less where the connection has events; true
// once told to stop. Events that Xlib has already read count as come.
bool Watch::told_to_stop(std::optional<Wait> wait) {
    int timeout = wait ? static_cast<int>(wait->count()) : -1;
    if (XPending(own_) > 0) {
        timeout = 0;
    }
    std::array<pollfd, 2> ready{pollfd{stop_[0], POLLIN, 0},
                                pollfd{ConnectionNumber(own_), POLLIN, 0}};
    if (poll(ready.data(), ready.size(), timeout) < 0 && errno != EINTR) {
        return true;
    }
    return (ready[0].revents & POLLIN) != 0;
}

void Watch::take_events() {
    bool shown_or_hidden = false;
    bool restacked = false;
    while (XPending(own_) > 0) {
        XEvent event;
        XNextEvent(own_, &event);
        if (monitor_events_ && tells_of_monitors(event, *monitor_events_)) {
            monitors_changed_ = true;
            continue;
        }
        if (event.xany.window == DefaultRootWindow(own_)) {
            // The root's children: what lies over the window, and what the last resort follows.
            restacked = restacked || event.type != CreateNotify;
            if (unmanaged_) {
                unmanaged_->take(event);
            } else if (mapped_) {
                newer_.take(event);
            }
            continue;
        }
        if (focus_.follows(event)) {
            focus_.take(event);
            if (event.xany.window != window_) {
                continue;  // another client's window, that holds the focus
            }
        }
        switch (event.type) {
            case MapNotify:
                if (!mapped_) {
                    mapped_ = true;
                    shown_at_ = Clock::now();
                }
                shown_or_hidden = true;
                break;
            case UnmapNotify:
                shown_or_hidden = true;
                break;
            case ReparentNotify:
                follow_frame();
                shown_or_hidden = true;
                break;
            case VisibilityNotify:
                obscured_ = event.xvisibility.state == VisibilityFullyObscured;
                break;
            default:
                break;
        }
        if (unmanaged_ && event.xany.window == window_) {
            unmanaged_->take(event);
        }
    }
    if (shown_or_hidden) {
        XWindowAttributes attributes{};
        viewable_ = XGetWindowAttributes(own_, window_, &attributes) != 0 &&
                    attributes.map_state == IsViewable;
    }
    if (restacked || shown_or_hidden) {
        covered_ = covered_from_above(own_, frame_, bounds_);
    }
    if (monitors_changed_) {
        monitors_changed_ = false;
        follow_monitor_change();
    }
}

// Where the monitor the window covered is still there as it was (another one came, went or
// changed), nothing changes. Else the window comes to cover the monitor it stands on once the
// window manager has done with it, as at the start.
void Watch::follow_monitor_change() {
    monitors_ = read_monitors(own_);
    if (std::any_of(monitors_.begin(), monitors_.end(), [this](const SDL_Rect& monitor) {
            return SDL_RectEquals(&monitor, &bounds_) == SDL_TRUE;
        })) {
        return;
    }
    if (unmanaged_) {
        cover_bounds(monitor_under(placement_of(own_, window_), monitors_));
        return;
    }
    following_ = true;
    covering_done_ = false;
    covering_since_ = {};
    changed_at_ = {};
    next_ = 0;
    shown_at_ = Clock::now();
}

DesktopSize Watch::output_size() {
    const std::lock_guard lock(size_mutex_);
    return size_;
}

void Watch::cover_bounds(const SDL_Rect& bounds) {
    bounds_ = bounds;
    {
        const std::lock_guard lock(size_mutex_);
        size_ = DesktopSize{bounds.w, bounds.h};
    }
    if (unmanaged_) {
        unmanaged_->cover(bounds_);
    }
}

// The frame a window manager put the window into is shown and hidden in its stead: its map and
// unmap are watched too.
void Watch::follow_frame() {
    Window top = window_;
    for (Window at = window_;;) {
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(own_, at, &root, &parent, &children, &count) == 0) {
            return;
        }
        if (children != nullptr) {
            XFree(children);
        }
        if (parent == root || parent == None) {
            top = at;
            break;
        }
        at = parent;
    }
    if (top != frame_ && top != window_) {
        XSelectInput(own_, top, StructureNotifyMask);
    }
    frame_ = top;
}

std::optional<Watch::Wait> Watch::look() {
    if (unmanaged_) {
        return unmanaged_->keep();
    }
    if (!mapped_) {
        // Mapping a window that is mapped already does nothing, so a late request is harmless.
        const auto now = Clock::now();
        if (now - map_asked_at_ >= ASK_FOR_THE_MAP_EVERY) {
            XMapWindow(own_, window_);
            XFlush(own_);
            map_asked_at_ = now;
        }
        return std::chrono::duration_cast<Wait>(ASK_FOR_THE_MAP_EVERY - (now - map_asked_at_));
    }
    if (covering_done_) {
        // Once the window covers the display, the window manager has given the focus where it
        // gives it.
        return focus_.look();
    }
    return cover();
}

std::optional<Watch::Wait> Watch::cover() {
    const auto now = Clock::now();
    const Placement placement = placement_of(own_, window_);
    if (following_) {
        // Wherever the window manager puts it meanwhile: the monitor it covers then is its own.
        cover_bounds(monitor_under(placement, monitors_));
    }
    if (covers(placement, bounds_)) {
        if (covering_since_ == Clock::time_point{}) {
            covering_since_ = now;
        }
        if (now - covering_since_ < STAYS_COVERING) {
            return LOOK_EVERY;
        }
        covering_done_ = true;
        following_ = false;
        return focus_.look();
    }
    covering_since_ = {};
    if (now - shown_at_ > GIVE_UP_AFTER) {
        covering_done_ = true;
        following_ = false;
        focus_.leave_to_the_window_manager();  // not shown as it should be
        return std::nullopt;
    }
    if (placement != seen_ || changed_at_ == Clock::time_point{} || !placement.viewable) {
        seen_ = placement;
        changed_at_ = now;
        return LOOK_EVERY;  // the window manager is at work, or has not shown it yet
    }
    if (!steps_) {
        steps_ = cover_steps_for(own_);
    }
    if (next_ == steps_->size()) {
        if (now - changed_at_ >= UnmanagedWindow::PATIENCE_BEFORE) {
            unmanaged_ = std::make_unique<UnmanagedWindow>(own_, window_, bounds_, focus_.before(),
                                                           std::move(newer_));
            following_ = false;  // the last resort follows the monitors itself
        }
        return LOOK_EVERY;
    }
    const CoverStep step = (*steps_)[next_];
    if (now - changed_at_ < patience_before(step)) {
        return LOOK_EVERY;
    }
    take_cover_step(own_, window_, bounds_, step, placement);
    ++next_;
    changed_at_ = Clock::now();
    return LOOK_EVERY;
}

}  // namespace platterfall::x11
