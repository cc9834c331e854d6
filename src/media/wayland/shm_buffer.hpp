#pragma once

#include <SDL.h>

#include <cstddef>

#include "media/sdl_handles.hpp"
#include "media/wayland/handles.hpp"

namespace platterfall {

// A Wayland buffer of XRGB8888 pixels in shared memory, black when made. The compositor holds it
// from the commit that attaches it until it releases it; only then may it be written again.
class ShmBuffer {
  public:
    enum class Access { drawn, never_touched };

    // Throws SdlError if the memory or the buffer cannot be made. A buffer that is never touched
    // has no pixels of the program's: it stays black, and costs the program no memory.
    ShmBuffer(wl_shm& shm, int width, int height, Access access);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    [[nodiscard]] wl_buffer* buffer() const { return buffer_.get(); }
    [[nodiscard]] SDL_Surface* pixels() const { return pixels_.get(); }  // none if never touched
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }

    [[nodiscard]] bool held() const { return held_; }
    void hand_over() { held_ = true; }  // attached in a commit: the compositor's until released

  private:
    static const wl_buffer_listener LISTENER;

    int width_;
    int height_;
    void* mapping_ = nullptr;
    std::size_t size_ = 0;
    WaylandPtr<wl_buffer> buffer_;
    SurfacePtr pixels_;
    bool held_ = false;
};

}  // namespace platterfall
