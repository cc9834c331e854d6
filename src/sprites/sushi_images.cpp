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
    // SDL gives UTF-8 everywhere; a plain char path would be read in the ANSI code page on Windows.
    return std::filesystem::path{reinterpret_cast<const char8_t*>(base.get())};
}

SurfacePtr scale_picture(SurfacePtr picture, int width, int height, const std::string& name) {
    // Stretched in the picture's own format, so that only the small copy is converted: a large
    // picture never has a second full-size copy beside it.
    SurfacePtr scaled{SDL_CreateRGBSurfaceWithFormat(
        0, width, height, picture->format->BitsPerPixel, picture->format->format)};
    if (!scaled) {
        throw SdlError("SDL_CreateRGBSurfaceWithFormat(" + name + ")");
    }
    if (picture->format->palette != nullptr &&
        SDL_SetSurfacePalette(scaled.get(), picture->format->palette) != 0) {
        throw SdlError("SDL_SetSurfacePalette(" + name + ")");
    }
    // A transparent colour (a palette entry, say) stays transparent after the conversion.
    Uint32 key = 0;
    if (SDL_GetColorKey(picture.get(), &key) == 0 &&
        SDL_SetColorKey(scaled.get(), SDL_TRUE, key) != 0) {
        throw SdlError("SDL_SetColorKey(" + name + ")");
    }
    // Nearest neighbour, no smoothing; width and height are scaled independently.
    if (SDL_SoftStretch(picture.get(), nullptr, scaled.get(), nullptr) != 0) {
        throw SdlError("SDL_SoftStretch(" + name + ")");
    }
    picture.reset();  // the scaled copy has what is needed of the pixels now

    SurfacePtr converted{SDL_ConvertSurfaceFormat(scaled.get(), IMAGE_FORMAT, 0)};
    if (!converted) {
        throw SdlError("SDL_ConvertSurfaceFormat(" + name + ")");
    }
    return converted;
}

SurfacePtr load_scaled_surface(const std::filesystem::path& path, int width, int height) {
    return scale_picture(decode_picture_file(path), width, height, quoted(path));
}

SurfacePtr load_scaled_surface(SDL_RWops& stream, const std::string& name, int width, int height) {
    return scale_picture(decode_picture(stream, name), width, height, name);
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
