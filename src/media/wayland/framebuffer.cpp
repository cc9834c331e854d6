#include "media/wayland/framebuffer.hpp"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "media/sdl_error.hpp"

namespace platterfall {

namespace {

// Version 4 has damage counted in the buffer's own pixels.
constexpr std::uint32_t COMPOSITOR_VERSION = 4;

[[noreturn]] void fail(const char* call, wl_display& display) {
    const int error = wl_display_get_error(&display);
    throw SdlError(call, std::strerror(error != 0 ? error : errno));
}

void damage_all(wl_surface& surface, SDL_Point pixels) {
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(&surface)) >=
        WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
        wl_surface_damage_buffer(&surface, 0, 0, pixels.x, pixels.y);
    } else {
        wl_surface_damage(&surface, 0, 0, INT32_MAX, INT32_MAX);
    }
}

}  // namespace

const wl_registry_listener WaylandFramebuffer::REGISTRY_LISTENER{
    .global =
        [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
           std::uint32_t version) {
            auto& self = *static_cast<WaylandFramebuffer*>(data);
            const std::string_view kind = interface;
            const auto bind = [&](const wl_interface& wanted, std::uint32_t most) {
                return wl_registry_bind(registry, name, &wanted, std::min(version, most));
            };
            if (kind == wl_compositor_interface.name) {
                self.compositor_.reset(
                    static_cast<wl_compositor*>(bind(wl_compositor_interface, COMPOSITOR_VERSION)));
            } else if (kind == wl_subcompositor_interface.name) {
                self.subcompositor_.reset(
                    static_cast<wl_subcompositor*>(bind(wl_subcompositor_interface, 1)));
            } else if (kind == wl_shm_interface.name) {
                self.shm_.reset(static_cast<wl_shm*>(bind(wl_shm_interface, 1)));
                wl_shm_add_listener(self.shm_.get(), &SHM_LISTENER, &self);
            } else if (kind == wp_viewporter_interface.name) {
                self.viewporter_.reset(
                    static_cast<wp_viewporter*>(bind(wp_viewporter_interface, 1)));
            } else if (kind == wl_output_interface.name && self.outputs_) {
                self.outputs_->add(*registry, name, version);
            } else if (kind == zxdg_output_manager_v1_interface.name && self.outputs_) {
                self.outputs_->add_manager(*registry, name, version);
            }
        },
    .global_remove = [](void*, wl_registry*, std::uint32_t) {},
};

const wl_callback_listener WaylandFramebuffer::FRAME_LISTENER{
    .done = [](void* data, wl_callback*,
               std::uint32_t) { static_cast<WaylandFramebuffer*>(data)->frame_.reset(); },
};

const wl_shm_listener WaylandFramebuffer::SHM_LISTENER{
    .format =
        [](void* data, wl_shm*, std::uint32_t format) {
            if (format == WL_SHM_FORMAT_XRGB8888) {
                static_cast<WaylandFramebuffer*>(data)->xrgb_ = true;
            }
        },
};

WaylandFramebuffer::WaylandFramebuffer(SDL_Window& window, wl_display& display, wl_surface& surface)
    : window_(window),
      display_(display),
      under_(surface),
      queue_(wl_display_create_queue(&display)),
      wrapper_(static_cast<wl_display*>(wl_proxy_create_wrapper(&display))),
      outputs_(std::make_unique<WaylandOutputs>()) {
    if (!queue_ || !wrapper_) {
        fail("wl_display_create_queue", display_);
    }
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper_.get()), queue_.get());
    registry_.reset(wl_display_get_registry(wrapper_.get()));
    wl_registry_add_listener(registry_.get(), &REGISTRY_LISTENER, this);
    // The globals; then what they tell of themselves: the formats, the outputs' sizes.
    for (int round = 0; round < 2; ++round) {
        if (wl_display_roundtrip_queue(&display_, queue_.get()) < 0) {
            fail("wl_display_roundtrip_queue", display_);
        }
    }
    output_sizes_ = outputs_->sizes();
    outputs_.reset();
}

WaylandFramebuffer::~WaylandFramebuffer() = default;

std::unique_ptr<WaylandFramebuffer> WaylandFramebuffer::open(SDL_Window& window,
                                                             wl_display& display,
                                                             wl_surface& surface) {
    std::unique_ptr<WaylandFramebuffer> framebuffer(
        new WaylandFramebuffer(window, display, surface));
    WaylandFramebuffer& self = *framebuffer;
    if (!self.compositor_ || !self.subcompositor_ || !self.shm_ || !self.xrgb_ ||
        wl_compositor_get_version(self.compositor_.get()) < COMPOSITOR_VERSION) {
        return nullptr;
    }
    self.surface_.reset(wl_compositor_create_surface(self.compositor_.get()));
    self.subsurface_.reset(
        wl_subcompositor_get_subsurface(self.subcompositor_.get(), self.surface_.get(), &surface));
    // Shown as soon as it is committed, not with SDL's surface.
    wl_subsurface_set_desync(self.subsurface_.get());
    // The pointer passes through to SDL's surface beneath, where SDL looks for it.
    const WaylandPtr<wl_region> nowhere{wl_compositor_create_region(self.compositor_.get())};
    wl_surface_set_input_region(self.surface_.get(), nowhere.get());
    if (self.viewporter_) {
        self.viewport_.reset(
            wp_viewporter_get_viewport(self.viewporter_.get(), self.surface_.get()));
    }
    return framebuffer;
}

void WaylandFramebuffer::take_events(int wait_ms) {
    while (wl_display_prepare_read_queue(&display_, queue_.get()) != 0) {
        if (wl_display_dispatch_queue_pending(&display_, queue_.get()) < 0) {
            fail("wl_display_dispatch_queue_pending", display_);
        }
    }
    if (wl_display_flush(&display_) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(&display_);
        fail("wl_display_flush", display_);
    }
    pollfd readable{wl_display_get_fd(&display_), POLLIN, 0};
    if (poll(&readable, 1, wait_ms) > 0) {
        if (wl_display_read_events(&display_) < 0) {
            fail("wl_display_read_events", display_);
        }
    } else {
        wl_display_cancel_read(&display_);
    }
    if (wl_display_dispatch_queue_pending(&display_, queue_.get()) < 0) {
        fail("wl_display_dispatch_queue_pending", display_);
    }
}

SDL_Point WaylandFramebuffer::size_in_pixels() const {
    SDL_Point pixels{};
    SDL_GetWindowSizeInPixels(&window_, &pixels.x, &pixels.y);
    return pixels;
}

// SDL's surface is drawn at the window's size in pixels, and is as large as its output in the
// compositor's logical units: SDL 2 draws that many pixels, SDL 3 more where the output is
// scaled, and fits them to the output with a viewport. This surface is made to fit the same way.
void WaylandFramebuffer::lay_out(SDL_Point pixels) {
    const SDL_Point logical = surface_size_for(pixels, output_sizes_);

    auto black =
        std::make_unique<ShmBuffer>(*shm_, pixels.x, pixels.y, ShmBuffer::Access::never_touched);
    wl_surface_attach(&under_, black->buffer(), 0, 0);
    damage_all(under_, pixels);
    wl_surface_commit(&under_);
    black_ = std::move(black);  // the one before is no longer attached

    const bool scaled = logical.x != pixels.x || logical.y != pixels.y;
    if (viewport_) {
        // Left unset where the buffer is the surface's size: weston's pixman renderer draws a
        // surface with a viewport by the slow path of a scaled picture, whatever its scale.
        wp_viewport_set_destination(viewport_.get(), scaled ? logical.x : -1,
                                    scaled ? logical.y : -1);
    } else if (logical.x > 0 && pixels.x % logical.x == 0 &&
               pixels.x / logical.x == (logical.y > 0 ? pixels.y / logical.y : 0)) {
        wl_surface_set_buffer_scale(surface_.get(), pixels.x / logical.x);
    }
    const WaylandPtr<wl_region> opaque{wl_compositor_create_region(compositor_.get())};
    wl_region_add(opaque.get(), 0, 0, logical.x, logical.y);
    wl_surface_set_opaque_region(surface_.get(), opaque.get());

    retired_ = std::move(buffers_);
    buffers_.clear();
    laid_out_ = pixels;
    stale_ = false;
}

std::optional<std::size_t> WaylandFramebuffer::free_buffer() const {
    for (std::size_t i = 0; i < buffers_.size(); ++i) {
        if (!buffers_[i]->held()) {
            return i;
        }
    }
    return std::nullopt;
}

template <typename Done>
void WaylandFramebuffer::wait_until(Clock::time_point until, Done done) {
    while (!done()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0) {
            return;
        }
        take_events(static_cast<int>(left.count()));
    }
}

// The last commit's picture has been shown, as its frame callback says, and the compositor takes
// the next; or it waits too long to say so.
bool WaylandFramebuffer::ready_for_a_picture() {
    if (!frame_) {
        return true;
    }
    wait_until(committed_at_ + FRAME_WAIT, [this] { return !frame_; });
    return !frame_ || Clock::now() - committed_at_ >= DRAWN_ANYWAY_AFTER;
}

std::optional<Framebuffer::Target> WaylandFramebuffer::begin_pass() {
    take_events(0);
    if (!ready_for_a_picture()) {
        return std::nullopt;  // nobody can see it
    }
    if (stale_) {
        lay_out(size_in_pixels());
    }
    bool fresh = false;
    std::optional<std::size_t> chosen = free_buffer();
    if (!chosen && buffers_.size() < MOST_BUFFERS) {
        buffers_.push_back(
            std::make_unique<ShmBuffer>(*shm_, laid_out_.x, laid_out_.y, ShmBuffer::Access::drawn));
        chosen = buffers_.size() - 1;
        fresh = true;
    }
    if (!chosen) {
        // The compositor lets go of the buffer before the one it shows once it has shown that.
        wait_until(Clock::now() + RELEASE_WAIT, [this] { return free_buffer().has_value(); });
        chosen = free_buffer();
        if (!chosen) {
            return std::nullopt;  // the compositor holds every buffer: this pass is not shown
        }
    }
    current_ = *chosen;
    return Target{buffers_[current_]->pixels(), current_, fresh};
}

bool WaylandFramebuffer::show(const std::vector<SDL_Rect>& changed, bool whole) {
    if (stale_) {
        return false;
    }
    ShmBuffer& buffer = *buffers_[current_];
    frame_.reset(wl_surface_frame(surface_.get()));
    wl_callback_add_listener(frame_.get(), &FRAME_LISTENER, this);
    wl_surface_attach(surface_.get(), buffer.buffer(), 0, 0);
    if (whole) {
        wl_surface_damage_buffer(surface_.get(), 0, 0, buffer.width(), buffer.height());
    } else {
        for (const SDL_Rect& rect : changed) {
            wl_surface_damage_buffer(surface_.get(), rect.x, rect.y, rect.w, rect.h);
        }
    }
    wl_surface_commit(surface_.get());
    committed_at_ = Clock::now();
    buffer.hand_over();
    retired_.clear();
    if (wl_display_flush(&display_) < 0 && errno != EAGAIN) {
        fail("wl_display_flush", display_);
    }
    return true;
}

void WaylandFramebuffer::notice(const SDL_WindowEvent& event) {
    if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        const SDL_Point pixels = size_in_pixels();
        stale_ = stale_ || pixels.x != laid_out_.x || pixels.y != laid_out_.y;
    }
}

}  // namespace platterfall
