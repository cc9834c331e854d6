#pragma once

#include <memory>
#include <vector>

#include "media/screen.hpp"
#include "sprites/sprite.hpp"

namespace platterfall {

class SpriteGroup {
  public:
    void add(std::unique_ptr<Sprite> sprite);

    // Calls update() of every member once.
    void update();

    // Draws every member's image once, with its top-left corner at the member's rect, blended by
    // alpha. Members that share a picture are drawn one after another.
    void draw(Screen& screen) const;

  private:
    std::vector<std::unique_ptr<Sprite>> sprites_;
};

}  // namespace platterfall
