#pragma once

#include <SDL.h>

#include <vector>

namespace platterfall {

// A picture in the desktop's logical pixels, enlarged onto buffers of an output's own pixels at a
// scale that is not a whole number (Wayland's 120ths: 180 is 150 %): each buffer pixel takes the
// value of the one logical pixel its centre lies in, never a blend of two, so that each logical
// pixel is a whole block of the scale's floor or ceiling of pixels each way.
class FractionalScaleUp {
  public:
    FractionalScaleUp(SDL_Point logical, int scale_120);

    // The buffers' size: the logical size times the scale, rounded half away from zero.
    [[nodiscard]] SDL_Point pixels() const { return pixels_; }
    // The buffer's pixels that show any of `part` of the picture, which is cut to the picture.
    [[nodiscard]] SDL_Rect covering(SDL_Rect part) const;
    // Copies what shows `part` of `from` (of the logical size) onto `to` (of pixels()); the rest
    // of `to` is left as it was. Both are 32-bit surfaces.
    void copy(const SDL_Surface& from, SDL_Surface& to, SDL_Rect part) const;

  private:
    SDL_Point logical_;
    SDL_Point pixels_;
    std::vector<int> source_column_;  // for each column of the buffer, the picture's it shows
    std::vector<int> source_row_;
    std::vector<int> first_column_;  // for each column of the picture, and one past the last
    std::vector<int> first_row_;
};

}  // namespace platterfall
