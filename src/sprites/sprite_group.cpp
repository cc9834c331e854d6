#include "sprites/sprite_group.hpp"

#include <utility>

#include "app/sdl_error.hpp"

namespace platterfall {

void SpriteGroup::add(std::unique_ptr<Sprite> sprite) {
    sprites_.push_back(std::move(sprite));
}

void SpriteGroup::update() {
    for (const auto& sprite : sprites_) {
        sprite->update();
    }
}

void SpriteGroup::draw(SDL_Renderer& surface) const {
    for (const auto& sprite : sprites_) {
        const Image& image = *sprite->image;
        const SDL_Rect where{sprite->rect.x, sprite->rect.y, image.width, image.height};
        if (SDL_RenderCopy(&surface, image.texture.get(), nullptr, &where) != 0) {
            throw SdlError("SDL_RenderCopy");
        }
    }
}

}  // namespace platterfall
