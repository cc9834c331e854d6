#include "media/wayland/framebuffer.hpp"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "media/scale_up.hpp"
#include "media/sdl_error.hpp"
#include "media/wayland/queue.hpp"

namespace platterfall {

namespace {

// Version 4 has damage counted in the buffer's own pixels.
constexpr std::uint32_t COMPOSITOR_VERSION = 4;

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
            } else if (kind == wp_fractional_scale_manager_v1_interface.name) {
                self.fractional_scale_manager_.reset(static_cast<wp_fractional_scale_manager_v1*>(
                    bind(wp_fractional_scale_manager_v1_interface, 1)));
            }
        },
    .global_remove = [](void*, wl_registry*, std::uint32_t) {},
};

const wl_callback_listener WaylandFramebuffer::FRAME_LISTENER{
    .done = [](void* data, wl_callback*,
               std::uint32_t) { static_cast<WaylandFramebuffer*>(data)->frame_.reset(); },
};

// A new scale that is not a whole number, or one after it, needs buffers of another size.
const wp_fractional_scale_v1_listener WaylandFramebuffer::FRACTIONAL_SCALE_LISTENER{
    .preferred_scale =
        [](void* data, wp_fractional_scale_v1*, std::uint32_t scale_120) {
            auto& self = *static_cast<WaylandFramebuffer*>(data);
            const int before = self.preferred_120_;
            self.preferred_120_ = static_cast<int>(scale_120);
            self.stale_ = self.stale_ || (self.preferred_120_ != before &&
                                          (before % 120 != 0 || self.preferred_120_ % 120 != 0));
        },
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
      wrapper_(static_cast<wl_display*>(wl_proxy_create_wrapper(&display))) {
    if (!queue_ || !wrapper_) {
        fail("wl_display_create_queue", display_);
    }
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper_.get()), queue_.get());
    registry_.reset(wl_display_get_registry(wrapper_.get()));
    wl_registry_add_listener(registry_.get(), &REGISTRY_LISTENER, this);
    // The globals; then what they tell of themselves: the formats.
    for (int round = 0; round < 2; ++round) {
        if (wl_display_roundtrip_queue(&display_, queue_.get()) < 0) {
            fail("wl_display_roundtrip_queue", display_);
        }
    }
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
    if (self.viewporter_ && self.fractional_scale_manager_) {
        self.viewport_.reset(
            wp_viewporter_get_viewport(self.viewporter_.get(), self.surface_.get()));
        self.fractional_scale_.reset(wp_fractional_scale_manager_v1_get_fractional_scale(
            self.fractional_scale_manager_.get(), self.surface_.get()));
        wp_fractional_scale_v1_add_listener(self.fractional_scale_.get(),
                                            &FRACTIONAL_SCALE_LISTENER, &self);
    }
    return framebuffer;
}

void WaylandFramebuffer::take_events(int wait_ms) {
    take_queue_events(display_, *queue_, wait_ms);
}

SDL_Point WaylandFramebuffer::size_in_pixels() const {
    SDL_Point pixels{};
    SDL_GetWindowSizeInPixels(&window_, &pixels.x, &pixels.y);
    return pixels;
}

// SDL's surface is drawn at the window's size in pixels, and is as large as its output in the
// compositor's logical units: SDL 2 draws that many pixels, SDL 3 more where the output is scaled,
// and fits them to the output with a viewport. This surface is as large, the logical size it is
// fitted to, its buffers the output's scale times that, with that buffer scale; or, at a scale
// that is not a whole number, the output's exact pixels, with a viewport of the logical size.
void WaylandFramebuffer::lay_out(SDL_Point pixels) {
    const SDL_Point logical =
        logical_.width > 0 ? SDL_Point{logical_.width, logical_.height} : pixels;
    scale_ = logical_.width > 0 ? std::max(logical_.scale, 1) : 1;
    fractional_.reset();
    if (viewport_ && logical_.width > 0 && preferred_120_ % 120 != 0) {
        fractional_.emplace(logical, preferred_120_);
        scale_ = 1;
    }

    auto black =
        std::make_unique<ShmBuffer>(*shm_, pixels.x, pixels.y, ShmBuffer::Access::never_touched);
    wl_surface_attach(&under_, black->buffer(), 0, 0);
    damage_all(under_, pixels);
    wl_surface_commit(&under_);
    black_ = std::move(black);  // the one before is no longer attached

    wl_surface_set_buffer_scale(surface_.get(), scale_);
    if (viewport_) {
        // -1 takes the viewport's destination away: the buffer scale sizes the surface then.
        wp_viewport_set_destination(viewport_.get(), fractional_ ? logical.x : -1,
                                    fractional_ ? logical.y : -1);
    }
    const WaylandPtr<wl_region> opaque{wl_compositor_create_region(compositor_.get())};
    wl_region_add(opaque.get(), 0, 0, logical.x, logical.y);
    wl_surface_set_opaque_region(surface_.get(), opaque.get());

    picture_.reset();
    drawn_on_picture_ = false;
    if (scale_ > 1 || fractional_) {
        picture_.reset(
            SDL_CreateRGBSurfaceWithFormat(0, logical.x, logical.y, 32, SDL_PIXELFORMAT_XRGB8888));
        if (!picture_) {
            throw SdlError("SDL_CreateRGBSurfaceWithFormat");
        }
    }
    retired_ = std::move(buffers_);
    buffers_.clear();
    behind_.clear();
    laid_out_ = pixels;
    buffer_size_ =
        fractional_ ? fractional_->pixels() : SDL_Point{logical.x * scale_, logical.y * scale_};
    stale_ = false;
    extent_behind_ = true;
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

bool WaylandFramebuffer::shown_last_present() {
    take_events(0);
    return committed_at_ != Clock::time_point{} && !frame_;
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
        buffers_.push_back(std::make_unique<ShmBuffer>(*shm_, buffer_size_.x, buffer_size_.y,
                                                       ShmBuffer::Access::drawn));
        behind_.add();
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
    if (picture_) {
        // One picture, which the compositor never holds: new only with a new size.
        const bool first = !drawn_on_picture_;
        drawn_on_picture_ = true;
        return Target{picture_.get(), 0, first};
    }
    return Target{buffers_[current_]->pixels(), current_, fresh};
}

void WaylandFramebuffer::enlarge(SDL_Surface& onto, SDL_Rect part) const {
    if (fractional_) {
        fractional_->copy(*picture_, onto, part);
    } else {
        scale_up(*picture_, onto, scale_, part);
    }
}

SDL_Rect WaylandFramebuffer::in_pixels(SDL_Rect part) const {
    return fractional_
               ? fractional_->covering(part)
               : SDL_Rect{part.x * scale_, part.y * scale_, part.w * scale_, part.h * scale_};
}

void WaylandFramebuffer::bring_up_to_date(std::size_t index, const std::vector<SDL_Rect>& changed,
                                          bool whole) {
    SDL_Surface& pixels = *buffers_[index]->pixels();
    const auto lacking = behind_.bring_up_to_date(index, changed, whole);
    if (!lacking) {
        enlarge(pixels, SDL_Rect{0, 0, picture_->w, picture_->h});
        return;
    }
    for (const SDL_Rect& rect : *lacking) {
        enlarge(pixels, rect);
    }
}

bool WaylandFramebuffer::show(const std::vector<SDL_Rect>& changed, bool whole) {
    if (stale_) {
        return false;
    }
    ShmBuffer& buffer = *buffers_[current_];
    if (picture_) {
        bring_up_to_date(current_, changed, whole);
    }
    frame_.reset(wl_surface_frame(surface_.get()));
    wl_callback_add_listener(frame_.get(), &FRAME_LISTENER, this);
    wl_surface_attach(surface_.get(), buffer.buffer(), 0, 0);
    if (whole) {
        wl_surface_damage_buffer(surface_.get(), 0, 0, buffer.width(), buffer.height());
    } else {
        for (const SDL_Rect& rect : changed) {
            const SDL_Rect damaged = in_pixels(rect);
            wl_surface_damage_buffer(surface_.get(), damaged.x, damaged.y, damaged.w, damaged.h);
        }
    }
    wl_surface_commit(surface_.get());
    if (extent_behind_) {
        // A compositor takes the window's extent from its surfaces as they are when SDL's is
        // committed (sway sizes a floating full-screen window by it): once this one has a buffer
        // of the new size, SDL's is committed again.
        wl_surface_commit(&under_);
        extent_behind_ = false;
    }
    committed_at_ = Clock::now();
    buffer.hand_over();
    retired_.clear();
    if (wl_display_flush(&display_) < 0 && errno != EAGAIN) {
        fail("wl_display_flush", display_);
    }
    return true;
}

void WaylandFramebuffer::fit(DesktopSize size) {
    logical_ = size;
    stale_ = true;
}

void WaylandFramebuffer::notice(const SDL_WindowEvent& event) {
    if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        const SDL_Point pixels = size_in_pixels();
        stale_ = stale_ || pixels.x != laid_out_.x || pixels.y != laid_out_.y;
    }
}

}  // namespace platterfall
