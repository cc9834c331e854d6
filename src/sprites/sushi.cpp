#include "sprites/sushi.hpp"

#include <algorithm>

#include "app/program_values.hpp"
#include "sprites/random.hpp"

namespace platterfall {

Sushi::Sushi(const ImageSet& image_set) : images(image_set) {
    image = &random_pick(images);
    rect = SDL_Rect{0, 0, image->width, image->height};
    spawn_column();
    rect.y = random_int(SPAWN_TOP_MIN, SPAWN_TOP_MAX);
    speed = random_real(SPEED_MIN, SPEED_MAX);
}

void Sushi::update() {
    // Whole pixels only: the sum is truncated toward zero and no fraction is carried over.
    rect.y = static_cast<int>(static_cast<double>(rect.y) + speed);

    // Past the bottom, or beyond the right edge of a screen that has become narrower: nothing of
    // it would be seen again before it came back.
    if (rect.y > SCREEN_HEIGHT || rect.x >= SCREEN_WIDTH) {
        rect.y = random_int(SPAWN_TOP_MIN, SPAWN_TOP_MAX);
        spawn_column();
        speed = random_real(SPEED_MIN, SPEED_MAX);
        image = &random_pick(images);
    }
}

void Sushi::spawn_column() {
    // A screen narrower than a picture leaves no column that fits; column 0 is the closest.
    rect.x = random_int(0, std::max(0, SCREEN_WIDTH - rect.w));
}

}  // namespace platterfall
