#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "media/sdl_handles.hpp"

namespace platterfall {

// A picture decodes to 4 bytes a pixel, so this caps what one decoded picture takes at 256 MiB.
inline constexpr std::uint64_t MAX_PICTURE_PIXELS = 64ULL * 1024 * 1024;
// Nor may one side be longer than this, however thin the picture is.
inline constexpr std::uint64_t MAX_PICTURE_SIDE = 16384;

// How errors name a file: its path in double quotes.
std::string quoted(const std::filesystem::path& path);

// Decodes the PNG picture at `path` and never blocks or over-reserves for a bad file: only a
// regular file is opened (symbolic links followed), and it is checked on the very descriptor that
// is read; the size its header claims is checked against the limits above before any decoding.
// Every error is an SdlError whose call names the file and whose reason says what is wrong.
SurfacePtr decode_picture_file(const std::filesystem::path& path);

}  // namespace platterfall
