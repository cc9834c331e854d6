#pragma once

#include "sprites/image_set.hpp"
#include "sprites/sprite.hpp"

namespace platterfall {

inline constexpr int SPAWN_TOP_MIN = -100;  // spawn band for the top edge, above the screen
inline constexpr int SPAWN_TOP_MAX = -40;
inline constexpr double SPEED_MIN = 2.0;  // pixels per pass, drawn from [SPEED_MIN, SPEED_MAX)
inline constexpr double SPEED_MAX = 5.0;

// One falling picture. It falls by `speed` each pass and, once its top is below the bottom edge
// (or its left beyond the right edge, where the screen has become narrower), comes back above
// the top in a new column with a new speed and a newly picked picture.
class Sushi final : public Sprite {
  public:
    // `images` must outlive the sprite; it is shared, not copied.
    explicit Sushi(const ImageSet& images);

    void update() override;

    const ImageSet& images;
    double speed = 0.0;

  private:
    void spawn_column();
};

}  // namespace platterfall
