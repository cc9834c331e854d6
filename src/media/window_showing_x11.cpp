#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "media/window_showing.hpp"

namespace platterfall {

namespace {

constexpr auto ASK_AGAIN_EVERY = std::chrono::milliseconds(500);

// Asks for the map of `window` on `display_name` every ASK_AGAIN_EVERY until told to stop.
// Mapping a window that is already mapped does nothing, so a late request is harmless.
class MapRequester {
  public:
    MapRequester(std::string display_name, Window window)
        : display_name_(std::move(display_name)), window_(window), thread_([this] { run(); }) {}

    ~MapRequester() {
        {
            const std::lock_guard lock(mutex_);
            shown_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    MapRequester(const MapRequester&) = delete;
    MapRequester& operator=(const MapRequester&) = delete;

  private:
    void run() {
        ::Display* own = nullptr;
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, ASK_AGAIN_EVERY, [this] { return shown_; })) {
            if (own == nullptr) {
                own = XOpenDisplay(display_name_.c_str());
            }
            if (own != nullptr) {
                XMapWindow(own, window_);
                XFlush(own);
            }
        }
        if (own != nullptr) {
            XCloseDisplay(own);
        }
    }

    std::string display_name_;
    Window window_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool shown_ = false;
    std::thread thread_;  // last: it starts once everything it reads is there
};

}  // namespace

void show_window(SDL_Window& window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(&window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        SDL_ShowWindow(&window);
        return;
    }
    const MapRequester requester(DisplayString(info.info.x11.display), info.info.x11.window);
    SDL_ShowWindow(&window);
}

}  // namespace platterfall
