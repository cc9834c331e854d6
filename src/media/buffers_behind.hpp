#pragma once

#include <SDL.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace platterfall {

// For buffers that take turns showing one picture, which changes between turns: what each lacks
// of the picture as it is now, as the rectangles that changed since it was last brought up to
// date, or all of it (a new buffer, one too far behind).
class BuffersBehind {
  public:
    // Past this many rectangles behind, a buffer lacks all of the picture.
    static constexpr std::size_t MOST = 256;

    // Buffer `size()` from now on; it lacks all of the picture.
    void add();
    // No buffers.
    void clear() { behind_.clear(); }
    [[nodiscard]] std::size_t size() const { return behind_.size(); }

    // The picture changed in `changed` (in all of it where `whole`), and buffer `index` is brought
    // up to date with it now: what it lacks (nothing where it lacks all); the others lack
    // `changed` too from now on.
    std::optional<std::vector<SDL_Rect>> bring_up_to_date(std::size_t index,
                                                          const std::vector<SDL_Rect>& changed,
                                                          bool whole);

  private:
    std::vector<std::optional<std::vector<SDL_Rect>>> behind_;
};

}  // namespace platterfall
