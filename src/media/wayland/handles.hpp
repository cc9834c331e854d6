#pragma once

#include <wayland-client.h>

#include <memory>

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace platterfall {

// One owner per Wayland object of the program's own: each pointer type destroys its object with
// the matching request. SDL's display and surface are SDL's, and never held in one.
struct WaylandDeleter {
    void operator()(wl_event_queue* queue) const { wl_event_queue_destroy(queue); }
    void operator()(wl_registry* registry) const { wl_registry_destroy(registry); }
    void operator()(wl_compositor* compositor) const { wl_compositor_destroy(compositor); }
    void operator()(wl_subcompositor* subcompositor) const {
        wl_subcompositor_destroy(subcompositor);
    }
    void operator()(wl_shm* shm) const { wl_shm_destroy(shm); }
    void operator()(wl_shm_pool* pool) const { wl_shm_pool_destroy(pool); }
    void operator()(wl_buffer* buffer) const { wl_buffer_destroy(buffer); }
    void operator()(wl_surface* surface) const { wl_surface_destroy(surface); }
    void operator()(wl_subsurface* subsurface) const { wl_subsurface_destroy(subsurface); }
    void operator()(wl_region* region) const { wl_region_destroy(region); }
    void operator()(wl_callback* callback) const { wl_callback_destroy(callback); }
    void operator()(wl_output* output) const {
        if (wl_output_get_version(output) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
            wl_output_release(output);
        } else {
            wl_output_destroy(output);
        }
    }
    void operator()(zxdg_output_manager_v1* manager) const {
        zxdg_output_manager_v1_destroy(manager);
    }
    void operator()(zxdg_output_v1* output) const { zxdg_output_v1_destroy(output); }
    void operator()(wp_viewporter* viewporter) const { wp_viewporter_destroy(viewporter); }
    void operator()(wp_viewport* viewport) const { wp_viewport_destroy(viewport); }
    void operator()(wp_fractional_scale_manager_v1* manager) const {
        wp_fractional_scale_manager_v1_destroy(manager);
    }
    void operator()(wp_fractional_scale_v1* scale) const { wp_fractional_scale_v1_destroy(scale); }
};

template <typename Object>
using WaylandPtr = std::unique_ptr<Object, WaylandDeleter>;

// SDL's display, seen through a wrapper whose new objects and events go to a queue of the
// program's own, so that SDL's event handling never dispatches them.
struct DisplayWrapperDeleter {
    void operator()(wl_display* wrapper) const { wl_proxy_wrapper_destroy(wrapper); }
};
using DisplayWrapperPtr = std::unique_ptr<wl_display, DisplayWrapperDeleter>;

}  // namespace platterfall
