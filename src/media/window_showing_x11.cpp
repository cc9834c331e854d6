#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "media/sdl_error.hpp"
#include "media/window_showing.hpp"
#include "media/x11_cover.hpp"

namespace platterfall {

namespace {

using Clock = std::chrono::steady_clock;

// A thread with a connection of its own to the X server, which works on one window until it is
// done or told to stop. The connection is opened only when the work first needs it.
class WindowWorker {
  public:
    WindowWorker(std::string display_name, Window window)
        : display_name_(std::move(display_name)), window_(window) {}

    virtual ~WindowWorker() = default;
    WindowWorker(const WindowWorker&) = delete;
    WindowWorker& operator=(const WindowWorker&) = delete;

  protected:
    // Starts `work` on the thread; it returns true to be called again after `every`.
    template <typename Work>
    void start(std::chrono::milliseconds every, Work work) {
        thread_ = std::thread([this, every, work]() mutable {
            std::unique_lock lock(mutex_);
            while (!wake_.wait_for(lock, every, [this] { return stop_; })) {
                lock.unlock();  // a stop need not wait for the work to be done
                if (own_ == nullptr) {
                    own_ = XOpenDisplay(display_name_.c_str());
                }
                const bool again = own_ != nullptr && work(own_);
                lock.lock();
                if (!again && own_ != nullptr) {
                    break;
                }
            }
            if (own_ != nullptr) {
                XCloseDisplay(own_);
            }
        });
    }

    // Tells the work to stop and waits for it; every derived class calls it first.
    void finish() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    [[nodiscard]] Window window() const { return window_; }

  private:
    std::string display_name_;
    Window window_;
    ::Display* own_ = nullptr;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

// Asks for the map of the window every half second until it goes. Mapping a window that is
// already mapped does nothing, so a late request is harmless.
class MapRequester final : public WindowWorker {
  public:
    MapRequester(std::string display_name, Window window)
        : WindowWorker(std::move(display_name), window) {
        start(std::chrono::milliseconds(500), [this](::Display* own) {
            XMapWindow(own, this->window());
            XFlush(own);
            return true;
        });
    }
    ~MapRequester() override { finish(); }
};

// Watches the shown window until it covers `bounds`. Whenever the window manager has left it
// alone long enough, viewable and not covering them, the next, weaker step is taken; once none is
// left, or after GIVE_UP_AFTER, the watch ends.
class CoverWatch final : public WindowWatch, WindowWorker {
  public:
    static constexpr auto LOOK_EVERY = std::chrono::milliseconds(10);
    static constexpr auto GIVE_UP_AFTER = std::chrono::seconds(10);

    CoverWatch(std::string display_name, Window window, const SDL_Rect& bounds)
        : WindowWorker(std::move(display_name), window), bounds_(bounds) {
        start(LOOK_EVERY, [this](::Display* own) { return look(own); });
    }
    ~CoverWatch() override { finish(); }

  private:
    bool look(::Display* own) {
        const auto now = Clock::now();
        const x11::Placement placement = x11::placement_of(own, window());
        if (x11::covers(placement, bounds_)) {
            if (unmanaged_) {
                x11::focus(own, window());  // no window manager gives it the focus now
            }
            return false;
        }
        if (now - started_ > GIVE_UP_AFTER) {
            return false;
        }
        if (placement != seen_ || changed_at_ == Clock::time_point{} || !placement.viewable) {
            seen_ = placement;
            changed_at_ = now;
            return true;  // the window manager is at work, or has not shown it yet
        }
        if (!steps_) {
            steps_ = x11::cover_steps_for(own);
        }
        if (next_ == steps_->size()) {
            return false;  // nothing else to try
        }
        const x11::CoverStep step = (*steps_)[next_];
        if (now - changed_at_ < x11::patience_before(step)) {
            return true;
        }
        unmanaged_ = step == x11::CoverStep::unmanaged;
        x11::take_cover_step(own, window(), bounds_, step, placement);
        ++next_;
        changed_at_ = Clock::now();
        return true;
    }

    SDL_Rect bounds_;
    Clock::time_point started_ = Clock::now();
    x11::Placement seen_;
    Clock::time_point changed_at_{};
    std::optional<std::vector<x11::CoverStep>> steps_;  // those that apply here, found at once
    std::size_t next_ = 0;
    bool unmanaged_ = false;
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
