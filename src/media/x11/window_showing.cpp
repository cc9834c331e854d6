#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "media/sdl_error.hpp"
#include "media/window_showing.hpp"
#include "media/x11/cover.hpp"
#include "media/x11/unmanaged.hpp"

namespace platterfall {

namespace {

using Clock = std::chrono::steady_clock;

// A thread with a connection of its own to the X server, which works on one window until it is
// done or told to stop. The connection is opened only when the work first needs it. Between two
// rounds of the work it waits as long as the work asked, or until the connection brings events.
class WindowWorker {
  public:
    WindowWorker(std::string display_name, Window window)
        : display_name_(std::move(display_name)), window_(window) {
        if (pipe(stop_.data()) != 0) {
            throw SdlError("pipe", std::strerror(errno));
        }
    }

    virtual ~WindowWorker() {
        close(stop_[0]);
        close(stop_[1]);
    }
    WindowWorker(const WindowWorker&) = delete;
    WindowWorker& operator=(const WindowWorker&) = delete;

  protected:
    using Wait = std::chrono::milliseconds;

    // Starts `work` on the thread after `first`; each round returns how long to wait before the
    // next, or nothing once it is done. `last` is called on the thread before the connection goes.
    template <typename Work, typename Last>
    void start(Wait first, Work work, Last last) {
        thread_ = std::thread([this, first, work, last]() mutable {
            ::Display* own = nullptr;
            for (std::optional<Wait> wait = first; wait && !told_to_stop(own, *wait);) {
                if (own == nullptr) {
                    own = XOpenDisplay(display_name_.c_str());
                }
                wait = own != nullptr ? work(own) : first;
            }
            if (own != nullptr) {
                last(own);
                XCloseDisplay(own);
            }
        });
    }

    // Tells the work to stop and waits for it; every derived class calls it first.
    void finish() {
        const char stop = 0;
        [[maybe_unused]] const ssize_t written = write(stop_[1], &stop, 1);  // stays readable
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    [[nodiscard]] Window window() const { return window_; }

  private:
    // Waits up to `wait`, less where the connection has events for the work; true once told to
    // stop. Events that Xlib has already read count as come.
    bool told_to_stop(::Display* own, Wait wait) {
        std::array<pollfd, 2> ready{pollfd{stop_[0], POLLIN, 0}, pollfd{-1, POLLIN, 0}};
        if (own != nullptr) {
            if (XPending(own) > 0) {
                wait = Wait{0};
            }
            ready[1].fd = ConnectionNumber(own);
        }
        if (poll(ready.data(), ready.size(), static_cast<int>(wait.count())) < 0 &&
            errno != EINTR) {
            return true;
        }
        return (ready[0].revents & POLLIN) != 0;
    }

    std::string display_name_;
    Window window_;
    std::array<int, 2> stop_{};
    std::thread thread_;
};

// Asks for the map of the window every half second until it goes. Mapping a window that is
// already mapped does nothing, so a late request is harmless.
class MapRequester final : public WindowWorker {
  public:
    static constexpr Wait EVERY{500};

    MapRequester(std::string display_name, Window window)
        : WindowWorker(std::move(display_name), window) {
        start(
            EVERY,
            [this](::Display* own) {
                XMapWindow(own, this->window());
                XFlush(own);
                return std::optional<Wait>(EVERY);
            },
            [](::Display*) {});
    }
    ~MapRequester() override { finish(); }
};

// Watches the shown window until it has covered `bounds` for a while. Whenever the window manager
// has left it alone long enough, viewable and not covering them, the next, weaker step is taken;
// after the last one, the window is taken from the window manager and kept by the watch for as
// long as it lives. Where nothing of that comes to pass in GIVE_UP_AFTER, the watch ends.
class CoverWatch final : public WindowWatch, WindowWorker {
  public:
    static constexpr Wait LOOK_EVERY{10};
    static constexpr auto GIVE_UP_AFTER = std::chrono::seconds(10);
    // A window manager may move a window again soon after it covered the display.
    static constexpr Wait STAYS_COVERING{500};

    CoverWatch(std::string display_name, Window window, const SDL_Rect& bounds)
        : WindowWorker(std::move(display_name), window), bounds_(bounds) {
        start(
            LOOK_EVERY, [this](::Display* own) { return look(own); },
            [this](::Display*) { unmanaged_.reset(); });
    }
    ~CoverWatch() override { finish(); }

  private:
    std::optional<Wait> look(::Display* own) {
        if (unmanaged_) {
            return unmanaged_->keep();
        }
        const auto now = Clock::now();
        const x11::Placement placement = x11::placement_of(own, window());
        if (x11::covers(placement, bounds_)) {
            if (covering_since_ == Clock::time_point{}) {
                covering_since_ = now;
            }
            return now - covering_since_ < STAYS_COVERING ? std::optional(LOOK_EVERY)
                                                          : std::nullopt;
        }
        covering_since_ = {};
        if (now - started_ > GIVE_UP_AFTER) {
            return std::nullopt;
        }
        if (placement != seen_ || changed_at_ == Clock::time_point{} || !placement.viewable) {
            seen_ = placement;
            changed_at_ = now;
            return LOOK_EVERY;  // the window manager is at work, or has not shown it yet
        }
        if (!steps_) {
            steps_ = x11::cover_steps_for(own);
        }
        if (next_ == steps_->size()) {
            if (now - changed_at_ >= x11::UnmanagedWindow::PATIENCE_BEFORE) {
                unmanaged_ = std::make_unique<x11::UnmanagedWindow>(own, window(), bounds_);
            }
            return LOOK_EVERY;
        }
        const x11::CoverStep step = (*steps_)[next_];
        if (now - changed_at_ < x11::patience_before(step)) {
            return LOOK_EVERY;
        }
        x11::take_cover_step(own, window(), bounds_, step, placement);
        ++next_;
        changed_at_ = Clock::now();
        return LOOK_EVERY;
    }

    SDL_Rect bounds_;
    Clock::time_point started_ = Clock::now();
    x11::Placement seen_;
    Clock::time_point changed_at_{};
    Clock::time_point covering_since_{};
    std::optional<std::vector<x11::CoverStep>> steps_;  // those that apply here, found at once
    std::size_t next_ = 0;
    std::unique_ptr<x11::UnmanagedWindow> unmanaged_;  // the last resort, once it is taken
};

}  // namespace

std::unique_ptr<WindowWatch> show_window(SDL_Window& window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(&window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        SDL_ShowWindow(&window);
        return nullptr;
    }
    ::Display* display = info.info.x11.display;
    const Window x_window = info.info.x11.window;
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(0, &bounds) != 0) {
        throw SdlError("SDL_GetDisplayBounds(0)");
    }
    x11::prepare_for_map(display, x_window, bounds);
    {
        const MapRequester requester(DisplayString(display), x_window);
        SDL_ShowWindow(&window);
    }
    if (x11::covers(x11::placement_of(display, x_window), bounds)) {
        return nullptr;  // as most window managers do it: nothing more to see to
    }
    return std::make_unique<CoverWatch>(DisplayString(display), x_window, bounds);
}

}  // namespace platterfall
