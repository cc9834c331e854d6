#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "media/sdl_handles.hpp"

namespace platterfall {

// A picture decodes to at most 4 bytes a pixel, so this caps what one decoded picture takes.
inline constexpr std::uint64_t MAX_PICTURE_PIXELS = 64ULL * 1024 * 1024;
inline constexpr std::uint64_t MAX_PICTURE_BYTES = 4 * MAX_PICTURE_PIXELS;  // 256 MiB
// Nor may one side be longer than this, however thin the picture is.
inline constexpr std::uint64_t MAX_PICTURE_SIDE = 16384;

// A path as UTF-8, on every system.
std::string utf8(const std::filesystem::path& path);

// How errors name a file: its path in double quotes.
std::string quoted(const std::filesystem::path& path);

// Decodes the PNG picture in `stream`, checking first that it is a PNG, that the size its header
// claims is within the limits above, so that nothing is reserved for a header's claim beyond
// them, and that no chunk claims more bytes than the stream holds. Errors are SdlErrors whose call
// ends in `name`.
SurfacePtr decode_picture(SDL_RWops& stream, const std::string& name);

// The same for the file at `path`, which never blocks or over-reserves for a bad file: only a
// regular file is opened (symbolic links followed), and it is checked on the very descriptor that
// is read. Every error is an SdlError whose call names the file and whose reason says what is
// wrong.
SurfacePtr decode_picture_file(const std::filesystem::path& path);

}  // namespace platterfall
