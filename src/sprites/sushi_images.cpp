#include "sprites/sushi_images.hpp"

#include <string>
#include <system_error>

#include "media/sdl_error.hpp"
#include "media/sdl_handles.hpp"
#include "sprites/picture_file.hpp"

namespace platterfall {

namespace {

// 32-bit with per-pixel alpha; every SDL renderer takes it, most without a conversion.
constexpr Uint32 IMAGE_FORMAT = SDL_PIXELFORMAT_ARGB8888;

}  // namespace

MissingImage::MissingImage(int number)
    : std::runtime_error("❌ Missing image: " + sushi_file_name(number).string()), number_(number) {}

std::filesystem::path sushi_file_name(int number) {
    return "sushi" + std::to_string(number) + ".png";
}

std::filesystem::path program_directory() {
    const SdlStringPtr base{SDL_GetBasePath()};
    if (!base) {
        throw SdlError("SDL_GetBasePath");
    }
    return std::filesystem::path{base.get()};
}

SurfacePtr load_scaled_surface(const std::filesystem::path& path, int width, int height) {
    const std::string name = quoted(path);

    SurfacePtr loaded = decode_picture_file(path);

    SurfacePtr converted{SDL_ConvertSurfaceFormat(loaded.get(), IMAGE_FORMAT, 0)};
    if (!converted) {
        throw SdlError("SDL_ConvertSurfaceFormat(" + name + ")");
    }
    loaded.reset();  // the converted copy has the pixels now

    SurfacePtr scaled{SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, IMAGE_FORMAT)};
    if (!scaled) {
        throw SdlError("SDL_CreateRGBSurfaceWithFormat(" + name + ")");
    }
    // A plain copy, alpha included: with blending off, SDL_BlitScaled is a nearest-neighbour
    // stretch, and width and height are scaled independently.
    if (SDL_SetSurfaceBlendMode(converted.get(), SDL_BLENDMODE_NONE) != 0 ||
        SDL_BlitScaled(converted.get(), nullptr, scaled.get(), nullptr) != 0) {
        throw SdlError("SDL_BlitScaled(" + name + ")");
    }
    return scaled;  // the converted copy goes now: the scaled one has the pixels
}

Image load_image(Screen& screen, const std::filesystem::path& path, int width, int height) {
    return screen.make_image(load_scaled_surface(path, width, height), quoted(path));
}

ImageSet load_sushi_images(Screen& screen, const std::filesystem::path& directory) {
    ImageSet images;
    images.reserve(SUSHI_IMAGE_COUNT);
    for (int number = 1; number <= SUSHI_IMAGE_COUNT; ++number) {
        const auto path = directory / sushi_file_name(number);
        std::error_code error;
        // When existence can't be told (a permission problem, say), loading reports the reason.
        if (!std::filesystem::exists(path, error) && !error) {
            throw MissingImage(number);
        }
        images.push_back(load_image(screen, path, SUSHI_SIZE, SUSHI_SIZE));
    }
    return images;
}

ImageSet load_sushi_images(Screen& screen) {
    return load_sushi_images(screen, program_directory());
}

}  // namespace platterfall
