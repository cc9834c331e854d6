#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "media/wayland_handles.hpp"

namespace platterfall {

// The compositor's outputs and their logical sizes, the size a full-screen surface has on each:
// as xdg-output gives it, or else the current mode divided by the output's scale. A surface of
// the program's own says when it enters and leaves one.
class WaylandOutputs {
  public:
    WaylandOutputs() = default;
    WaylandOutputs(const WaylandOutputs&) = delete;
    WaylandOutputs& operator=(const WaylandOutputs&) = delete;

    // The registry's globals, as they come and go.
    void add(wl_registry& registry, std::uint32_t name, std::uint32_t version);
    void add_manager(wl_registry& registry, std::uint32_t name, std::uint32_t version);
    void remove(std::uint32_t name);

    void entered(wl_output* output);
    void left(wl_output* output);

    // Of the output last entered and not left, else of the first; none before any is known.
    [[nodiscard]] std::optional<SDL_Point> logical_size() const;

  private:
    struct Output {
        std::uint32_t name = 0;
        WaylandPtr<wl_output> output;
        WaylandPtr<zxdg_output_v1> described;  // the xdg-output of it, where there is a manager
        SDL_Point mode{};                      // the current mode, in pixels
        std::int32_t scale = 1;
        bool turned = false;                   // rotated a quarter: the mode's sides swap
        std::optional<SDL_Point> logical;      // as xdg-output gives it
    };

    void describe(Output& output);

    static const wl_output_listener OUTPUT_LISTENER;
    static const zxdg_output_v1_listener DESCRIPTION_LISTENER;

    WaylandPtr<zxdg_output_manager_v1> manager_;
    std::vector<std::unique_ptr<Output>> outputs_;  // where the listeners find them
    wl_output* current_ = nullptr;
};

}  // namespace platterfall
