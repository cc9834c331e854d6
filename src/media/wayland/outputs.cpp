/*
 * Turns what a compositor tells of its outputs into a list of sizes, and finds the output a given
 * size covers. Registry globals are bound as they are announced, the listeners write each event
 * into the record of its output, and a snapshot of those records is worked out on request. The
 * list is read once on the caller's connection, then again on a second one, which is kept only if
 * both lists agree. From then on a change flag, set by the listeners and cleared when asked,
 * decides whether the kept list is replaced.
 */
#include "media/wayland/outputs.hpp"

#include <algorithm>
#include <string_view>

#include "media/wayland/queue.hpp"

namespace platterfall {

namespace {

// Version 2 has the scale, version 3 the release of one's own object.
constexpr std::uint32_t OUTPUT_VERSION = 3;
// Version 2 has the logical size; from 3 on the output's own done event closes a change.
constexpr std::uint32_t MANAGER_VERSION = 3;

bool same(SDL_Point a, SDL_Point b) {
    return a.x == b.x && a.y == b.y;
}

}  // namespace

std::optional<OutputSize> output_for(SDL_Point pixels, const std::vector<OutputSize>& outputs) {
    for (const OutputSize& output : outputs) {
        if (same(output.logical, pixels)) {
            return output;
        }
    }
    // A second pass, so that a logical match on a later output wins over a mode match on an
    // earlier one. With modes 1920x1080 (logical 960x540) and 3840x2160 (logical 1920x1080), a
    // size of 1920x1080 picks the second output.
    for (const OutputSize& output : outputs) {
        if (same(output.pixels, pixels) && output.logical.x > 0 && output.logical.y > 0) {
            return output;
        }
    }
    return std::nullopt;
}

SDL_Point surface_size_for(SDL_Point pixels, const std::vector<OutputSize>& outputs) {
    const auto output = output_for(pixels, outputs);
    return output ? output->logical : pixels;
}

const wl_output_listener WaylandOutputs::OUTPUT_LISTENER{
    .geometry =
        [](void* data, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
           std::int32_t, const char*, const char*, std::int32_t transform) {
            // Half turns and plain flips leave width and height as they are, so they do not count
            // here.
            static_cast<Output*>(data)->turned = transform == WL_OUTPUT_TRANSFORM_90 ||
                                                 transform == WL_OUTPUT_TRANSFORM_270 ||
                                                 transform == WL_OUTPUT_TRANSFORM_FLIPPED_90 ||
                                                 transform == WL_OUTPUT_TRANSFORM_FLIPPED_270;
        },
    .mode =
        [](void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
           std::int32_t) {
            // A compositor may also list modes that are not in use; those must not overwrite the
            // current one.
            if ((flags & WL_OUTPUT_MODE_CURRENT) != 0) {
                static_cast<Output*>(data)->mode = SDL_Point{width, height};
            }
        },
    .done = [](void* data, wl_output*) { static_cast<Output*>(data)->all->changed_ = true; },
    .scale = [](void* data, wl_output*,
                std::int32_t factor) { static_cast<Output*>(data)->scale = std::max(factor, 1); },
    .name = [](void*, wl_output*, const char*) {},
    .description = [](void*, wl_output*, const char*) {},
};

const zxdg_output_v1_listener WaylandOutputs::DESCRIPTION_LISTENER{
    .logical_position = [](void*, zxdg_output_v1*, std::int32_t, std::int32_t) {},
    .logical_size =
        [](void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
            static_cast<Output*>(data)->logical = SDL_Point{width, height};
        },
    .done = [](void* data, zxdg_output_v1*) { static_cast<Output*>(data)->all->changed_ = true; },
    .name = [](void*, zxdg_output_v1*, const char*) {},
    .description = [](void*, zxdg_output_v1*, const char*) {},
};

void WaylandOutputs::add(wl_registry& registry, std::uint32_t name, std::uint32_t version) {
    auto output = std::make_unique<Output>();
    output->all = this;
    output->name = name;
    // Binding a higher version than the registry announced is a protocol error, hence the smaller
    // of the two.
    output->output.reset(static_cast<wl_output*>(wl_registry_bind(
        &registry, name, &wl_output_interface, std::min(version, OUTPUT_VERSION))));
    // The listener keeps this address. The record is on the heap, so it stays put when the vector
    // grows or the pointer is moved into it.
    wl_output_add_listener(output->output.get(), &OUTPUT_LISTENER, output.get());
    describe(*output);
    outputs_.push_back(std::move(output));
}

void WaylandOutputs::add_manager(wl_registry& registry, std::uint32_t name, std::uint32_t version) {
    manager_.reset(static_cast<zxdg_output_manager_v1*>(wl_registry_bind(
        &registry, name, &zxdg_output_manager_v1_interface, std::min(version, MANAGER_VERSION))));
    // Globals come in no fixed order: outputs bound before the manager get their xdg-output here,
    // later ones in add().
    for (const auto& output : outputs_) {
        describe(*output);
    }
}

void WaylandOutputs::remove(std::uint32_t name) {
    // The erasure stands left of the ||, so it runs even when a change is already noted, and a
    // name that is no output's leaves the flag as it was.
    changed_ = std::erase_if(outputs_, [name](const auto& output) { return output->name == name; }) >
                   0 ||
               changed_;
}

void WaylandOutputs::describe(Output& output) {
    // Reached from both add() and add_manager(); an output that already has its xdg-output keeps
    // it.
    if (manager_ && !output.described) {
        output.described.reset(
            zxdg_output_manager_v1_get_xdg_output(manager_.get(), output.output.get()));
        zxdg_output_v1_add_listener(output.described.get(), &DESCRIPTION_LISTENER, &output);
    }
}

std::vector<OutputSize> WaylandOutputs::sizes() const {
    std::vector<OutputSize> sizes;
    for (const auto& output : outputs_) {
        const SDL_Point mode =
            output->turned ? SDL_Point{output->mode.y, output->mode.x} : output->mode;
        // The xdg-output size already allows for rotation and is used unswapped. The fallback
        // divides the turned mode: 1920x1080, turned, at scale 2 gives 540x960. The scale starts
        // at 1 and the listener keeps it from falling lower, so the division is defined.
        const SDL_Point logical = output->logical.x > 0 && output->logical.y > 0
                                      ? output->logical
                                      : SDL_Point{mode.x / output->scale, mode.y / output->scale};
        sizes.push_back(OutputSize{mode, logical, output->scale});
    }
    return sizes;
}

namespace {

// A registry of the program's own that binds the outputs and the xdg-output manager.
const wl_registry_listener OUTPUTS_LISTENER{
    .global =
        [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
           std::uint32_t version) {
            auto& outputs = *static_cast<WaylandOutputs*>(data);
            const std::string_view kind = interface;
            if (kind == wl_output_interface.name) {
                outputs.add(*registry, name, version);
            } else if (kind == zxdg_output_manager_v1_interface.name) {
                outputs.add_manager(*registry, name, version);
            }
        },
    .global_remove = [](void* data, wl_registry*,
                        std::uint32_t name) { static_cast<WaylandOutputs*>(data)->remove(name); },
};

// Order counts as well as content, and lists of different length are unlike; two empty ones are
// alike.
bool alike(const std::vector<OutputSize>& a, const std::vector<OutputSize>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return same(x.pixels, y.pixels) && same(x.logical, y.logical) && x.scale == y.scale;
    });
}

}  // namespace

std::vector<OutputSize> read_output_sizes(wl_display& display) {
    // Declared before the objects that use it, so that it is destroyed after them.
    const WaylandPtr<wl_event_queue> queue{wl_display_create_queue(&display)};
    const DisplayWrapperPtr wrapper{static_cast<wl_display*>(wl_proxy_create_wrapper(&display))};
    if (!queue || !wrapper) {
        return {};
    }
    // This must come before the registry is requested: a new object takes over the queue of the
    // one it is made from, and so do the outputs bound on the registry.
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper.get()), queue.get());
    WaylandOutputs outputs;
    const WaylandPtr<wl_registry> registry{wl_display_get_registry(wrapper.get())};
    wl_registry_add_listener(registry.get(), &OUTPUTS_LISTENER, &outputs);
    // The globals; then what the outputs tell of themselves.
    for (int round = 0; round < 2; ++round) {
        // One round trip would only bring the globals: the outputs are bound while it is
        // dispatched, and their own events arrive with the second.
        if (wl_display_roundtrip_queue(&display, queue.get()) < 0) {
            return {};
        }
    }
    return outputs.sizes();
}

struct FollowedOutputs::Connection {
    struct Disconnect {
        void operator()(wl_display* connection) const { wl_display_disconnect(connection); }
    };

    // Declared first, so that it goes last.
    std::unique_ptr<wl_display, Disconnect> display;
    WaylandPtr<wl_event_queue> queue;
    DisplayWrapperPtr wrapper;
    WaylandPtr<wl_registry> registry;
    WaylandOutputs outputs;
};

// Every early return below leaves own_ empty and drops the half-made connection, while the list
// read here stays in use.
FollowedOutputs::FollowedOutputs(wl_display& display) : sizes_(read_output_sizes(display)) {
    auto own = std::make_unique<Connection>();
    // With nullptr the connection is chosen from the environment, so it need not lead to the
    // compositor of the given display.
    own->display.reset(wl_display_connect(nullptr));
    if (!own->display) {
        return;
    }
    own->queue.reset(wl_display_create_queue(own->display.get()));
    own->wrapper.reset(static_cast<wl_display*>(wl_proxy_create_wrapper(own->display.get())));
    if (!own->queue || !own->wrapper) {
        return;
    }
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(own->wrapper.get()), own->queue.get());
    own->registry.reset(wl_display_get_registry(own->wrapper.get()));
    // The address stays good after the move into own_, which hands over the pointer and not the
    // Connection.
    wl_registry_add_listener(own->registry.get(), &OUTPUTS_LISTENER, &own->outputs);
    for (int round = 0; round < 2; ++round) {
        if (wl_display_roundtrip_queue(own->display.get(), own->queue.get()) < 0) {
            return;
        }
    }
    // The same compositor tells the same of its outputs on either connection.
    if (!alike(own->outputs.sizes(), sizes_)) {
        return;
    }
    // Clears the flag set by the first descriptions, so that take_changes() reports only what
    // comes later.
    own->outputs.take_changed();
    own_ = std::move(own);
}

// Defined here because the header only declares Connection, and deleting it needs the full type.
FollowedOutputs::~FollowedOutputs() = default;

bool FollowedOutputs::take_changes() {
    if (!own_) {
        return false;
    }
    // A wait of 0 takes what is there without blocking; a failed connection throws from here.
    take_queue_events(*own_->display, *own_->queue, 0);
    if (!own_->outputs.take_changed()) {
        return false;
    }
    sizes_ = own_->outputs.sizes();
    return true;
}

}  // namespace platterfall
