/*
 * Keeps one optional list per buffer: no list means the buffer lacks the whole picture, an empty
 * list that it lacks nothing.
 */
#include "media/buffers_behind.hpp"

#include <utility>

namespace platterfall {

void BuffersBehind::add() {
    behind_.emplace_back();
}

std::optional<std::vector<SDL_Rect>> BuffersBehind::bring_up_to_date(
    std::size_t index, const std::vector<SDL_Rect>& changed, bool whole) {
    std::optional<std::vector<SDL_Rect>> lacking = std::move(behind_.at(index));
    if (whole) {
        lacking.reset();
    } else if (lacking) {
        lacking->insert(lacking->end(), changed.begin(), changed.end());
    }
    // Needed in both cases: a moved-from optional still holds a list if it held one before.
    behind_[index].emplace();  // up to date
    for (std::size_t other = 0; other < behind_.size(); ++other) {
        auto& its = behind_[other];
        if (other == index || !its) {
            continue;
        }
        // With 250 rectangles held, 6 more make 256 and are kept; 7 more drop the list.
        if (whole || its->size() + changed.size() > MOST) {
            its.reset();
        } else {
            its->insert(its->end(), changed.begin(), changed.end());
        }
    }
    return lacking;
}

}  // namespace platterfall
