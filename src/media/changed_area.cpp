#include "media/changed_area.hpp"

#include <cstddef>
#include <cstdint>

namespace platterfall {

namespace {

std::int64_t area(const SDL_Rect& rect) {
    return std::int64_t{rect.w} * rect.h;
}

SDL_Rect united(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect both;
    SDL_UnionRect(&a, &b, &both);
    return both;
}

bool worth_uniting(const SDL_Rect& a, const SDL_Rect& b) {
    return area(united(a, b)) <= area(a) + area(b);
}

// Adds `rect` to `sent`, united with every rectangle there that it is worth uniting with; a
// union grows, and may then be worth uniting with one that it was not before.
void add(SDL_Rect rect, std::vector<SDL_Rect>& sent) {
    for (std::size_t i = 0; i < sent.size();) {
        if (worth_uniting(rect, sent[i])) {
            rect = united(rect, sent[i]);
            sent[i] = sent.back();
            sent.pop_back();
            i = 0;
        } else {
            ++i;
        }
    }
    sent.push_back(rect);
}

}  // namespace

void cover_changes(const std::vector<SDL_Rect>& erased, const std::vector<SDL_Rect>& drawn,
                   std::vector<SDL_Rect>& sent) {
    sent.clear();
    for (const auto* rects : {&erased, &drawn}) {
        for (const SDL_Rect& rect : *rects) {
            if (rect.w > 0 && rect.h > 0) {
                add(rect, sent);
            }
        }
    }
}

}  // namespace platterfall
