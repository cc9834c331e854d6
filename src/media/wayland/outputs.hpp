#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "media/wayland/handles.hpp"

namespace platterfall {

// An output's current mode in pixels, turned as the output is, its logical size: the size a
// full-screen surface has on it, as xdg-output gives it, or else the mode divided by the scale;
// and its scale, the whole number of pixels a buffer has for one logical unit there.
struct OutputSize {
    SDL_Point pixels{};
    SDL_Point logical{};
    int scale = 1;
};

// The output that a full-screen surface whose buffer is `pixels` large covers: the one whose
// logical size that is (SDL 2 draws in logical units), else the one whose mode it is (SDL 3 draws
// that many pixels on a scaled output); nothing where it fits none.
std::optional<OutputSize> output_for(SDL_Point pixels, const std::vector<OutputSize>& outputs);

// The size in the compositor's logical units of such a surface: the logical size of the output
// it covers, else the buffer's own size.
SDL_Point surface_size_for(SDL_Point pixels, const std::vector<OutputSize>& outputs);

// The sizes of the outputs of the compositor that `display` is connected to, read on a queue of
// the program's own, with every object of it let go again before this returns. It must be called
// before SDL shows a surface: the compositor tells a client of its surfaces' outputs by every
// output object the client holds, and SDL 2.32 reads any such object without asking whose it is,
// so one let go while SDL's surface is shown ends SDL.
std::vector<OutputSize> read_output_sizes(wl_display& display);

// The compositor's outputs, bound on the registry as its globals are announced. On SDL's
// connection they are read before SDL's window is shown and let go at once: the compositor tells
// a client of its surfaces' outputs by every output object the client holds, and SDL 2.32 reads
// any such object without asking whose it is, so one let go while SDL's surface is shown ends SDL.
class WaylandOutputs {
  public:
    WaylandOutputs() = default;
    WaylandOutputs(const WaylandOutputs&) = delete;
    WaylandOutputs& operator=(const WaylandOutputs&) = delete;

    void add(wl_registry& registry, std::uint32_t name, std::uint32_t version);
    void add_manager(wl_registry& registry, std::uint32_t name, std::uint32_t version);
    // The global `name` is gone: the output of that name, if any, is let go.
    void remove(std::uint32_t name);

    // What they have told so far, one a round trip after they were bound.
    [[nodiscard]] std::vector<OutputSize> sizes() const;

    // Whether an output has told of a change, come or gone since this was last asked.
    bool take_changed() { return std::exchange(changed_, false); }

  private:
    struct Output {
        WaylandOutputs* all = nullptr;
        std::uint32_t name = 0;  // of its global
        WaylandPtr<wl_output> output;
        WaylandPtr<zxdg_output_v1> described;  // the xdg-output of it, where there is a manager
        SDL_Point mode{};                      // the current mode, in pixels
        std::int32_t scale = 1;
        bool turned = false;  // rotated a quarter: the mode's sides swap
        SDL_Point logical{};  // as xdg-output gives it; zero until it does
    };

    void describe(Output& output);

    static const wl_output_listener OUTPUT_LISTENER;
    static const zxdg_output_v1_listener DESCRIPTION_LISTENER;

    WaylandPtr<zxdg_output_manager_v1> manager_;
    std::vector<std::unique_ptr<Output>> outputs_;  // where the listeners find them
    bool changed_ = false;
};

// The compositor's outputs for as long as the program runs, as they change: a mode or a scale set
// anew, an output come or gone. They are followed on a connection to the compositor of their own,
// where their objects are told of no surface, so that nothing of SDL's ever hears of them. Where
// no such connection reaches the compositor SDL is connected to (a client handed its socket,
// WAYLAND_SOCKET, has no name for it, and the name it has may be another compositor's), they are
// what SDL's connection told before the window was shown, and do not change.
class FollowedOutputs {
  public:
    // For the compositor of SDL's `display`; read before SDL shows a surface.
    explicit FollowedOutputs(wl_display& display);
    ~FollowedOutputs();
    FollowedOutputs(const FollowedOutputs&) = delete;
    FollowedOutputs& operator=(const FollowedOutputs&) = delete;

    // Takes what the compositor has told since, without waiting; true where an output changed,
    // came or went.
    bool take_changes();

    [[nodiscard]] const std::vector<OutputSize>& sizes() const { return sizes_; }

  private:
    struct Connection;

    std::vector<OutputSize> sizes_;
    std::unique_ptr<Connection> own_;  // none, where it could not be made
};

}  // namespace platterfall
