#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "media/screen.hpp"
#include "media/sdl_handles.hpp"
#include "sprites/image_set.hpp"

namespace platterfall {

inline constexpr int SUSHI_IMAGE_COUNT = 5;
inline constexpr int SUSHI_SIZE = 80;  // every picture is drawn at 80 x 80

// No file at all where picture `number` should be. what() is the line shown to the user.
class MissingImage : public std::runtime_error {
  public:
    explicit MissingImage(int number);

    [[nodiscard]] int number() const { return number_; }

  private:
    int number_;
};

// "sushi{number}.png"
std::filesystem::path sushi_file_name(int number);

// The directory that holds the program's own file, whatever the working directory is.
std::filesystem::path program_directory();

// Loads sushi1.png ... sushi5.png from `directory`, in that order, as 80 x 80 images made for
// `screen`. Stops at the first missing file with MissingImage; a file that is present but cannot
// be decoded gives an SdlError that names it.
ImageSet load_sushi_images(Screen& screen, const std::filesystem::path& directory);

// The same, from the program's own directory.
ImageSet load_sushi_images(Screen& screen);

// A decoded picture as a 32-bit ARGB surface, scaled to width x height without smoothing; the
// picture is freed as soon as its scaled copy exists. Errors end in `name`.
SurfacePtr scale_picture(SurfacePtr picture, int width, int height, const std::string& name);

// One picture from a file as a 32-bit ARGB surface, scaled to width x height without smoothing.
// Errors name the file.
SurfacePtr load_scaled_surface(const std::filesystem::path& path, int width, int height);

// The same from a stream of a picture's bytes, whatever holds them; errors end in `name`.
SurfacePtr load_scaled_surface(SDL_RWops& stream, const std::string& name, int width, int height);

// The same picture as an image for `screen`, drawn blended.
Image load_image(Screen& screen, const std::filesystem::path& path, int width, int height);

}  // namespace platterfall
