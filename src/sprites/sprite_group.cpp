#include "sprites/sprite_group.hpp"

#include <algorithm>
#include <utility>

namespace platterfall {

void SpriteGroup::add(std::unique_ptr<Sprite> sprite) {
    sprites_.push_back(std::move(sprite));
}

void SpriteGroup::update() {
    for (const auto& sprite : sprites_) {
        sprite->update();
    }
}

void SpriteGroup::draw(Screen& screen) const {
    // Members are drawn picture by picture, each picture in the order its first user was added.
    // Copies of one texture in a row reach the renderer as one batch, where member order would
    // switch textures for nearly every sprite. Which overlapping sprite lies on top is not
    // promised either way.
    for (auto first = sprites_.begin(); first != sprites_.end(); ++first) {
        const auto shows_same_picture = [image = (*first)->image](const auto& sprite) {
            return sprite->image == image;
        };
        if (std::any_of(sprites_.begin(), first, shows_same_picture)) {
            continue;  // this picture's sprites are drawn already
        }
        for (auto member = first; member != sprites_.end(); ++member) {
            if (shows_same_picture(*member)) {
                screen.draw(*(*member)->image, SDL_Point{(*member)->rect.x, (*member)->rect.y});
            }
        }
    }
}

}  // namespace platterfall
