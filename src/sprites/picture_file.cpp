#include "sprites/picture_file.hpp"

#include <SDL_image.h>

#include <array>
#include <cstring>

#include "media/sdl_error.hpp"
#include "sprites/regular_file.hpp"

namespace platterfall {

namespace {

std::uint32_t big_endian(const Uint8* bytes) {
    return (std::uint32_t{bytes[0]} << 24U) | (std::uint32_t{bytes[1]} << 16U) |
           (std::uint32_t{bytes[2]} << 8U) | std::uint32_t{bytes[3]};
}

// A PNG begins with its 8-byte signature and then the IHDR chunk: length, "IHDR", width, height.
void check_claimed_size(SDL_RWops& stream, const std::string& call) {
    constexpr std::array<Uint8, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::array<Uint8, 24> header{};
    const std::size_t got = SDL_RWread(&stream, header.data(), 1, header.size());
    if (got < signature.size() || std::memcmp(header.data(), signature.data(), 8) != 0) {
        throw SdlError(call, "not a PNG file");
    }
    if (got < header.size() || std::memcmp(header.data() + 12, "IHDR", 4) != 0) {
        throw SdlError(call, "a PNG file without its header (IHDR)");
    }
    const std::uint64_t width = big_endian(header.data() + 16);
    const std::uint64_t height = big_endian(header.data() + 20);
    if (width > MAX_PICTURE_SIDE || height > MAX_PICTURE_SIDE ||
        width * height > MAX_PICTURE_PIXELS) {
        throw SdlError(
            call, "its header claims " + std::to_string(width) + " x " + std::to_string(height) +
                      " pixels, more than a picture may have (" + std::to_string(MAX_PICTURE_SIDE) +
                      " on a side, " + std::to_string(MAX_PICTURE_PIXELS) + " in all)");
    }
}

// SDL_image's decoder does not notice a read that comes up short, and goes on over stale bytes:
// a file with a chunk that runs past its end, or one that ends before its image, held it for more
// than a quarter of an hour. So the chunks are walked first, and must each fit in the file and
// lead to IEND within it; the decoder then never reads past the end.
void check_chunks(SDL_RWops& stream, const std::string& name, const std::string& call) {
    constexpr Sint64 FIRST_CHUNK = 8;       // after the signature
    constexpr Sint64 LENGTH_TYPE_CRC = 12;  // what a chunk holds besides its data
    constexpr std::uint32_t MOST_LENGTH = 0x7fffffffU;
    const Sint64 size = SDL_RWsize(&stream);
    if (size < 0) {
        throw SdlError("SDL_RWsize(" + name + ")");
    }
    for (Sint64 at = FIRST_CHUNK;;) {
        if (at + LENGTH_TYPE_CRC > size) {
            throw SdlError(call, "a PNG file that ends before its last chunk (IEND)");
        }
        std::array<Uint8, 8> head{};
        if (SDL_RWseek(&stream, at, RW_SEEK_SET) != at ||
            SDL_RWread(&stream, head.data(), 1, head.size()) != head.size()) {
            throw SdlError("SDL_RWread(" + name + ")");
        }
        const std::uint32_t length = big_endian(head.data());
        const std::string type(reinterpret_cast<const char*>(head.data()) + 4, 4);
        if (length > MOST_LENGTH || at + LENGTH_TYPE_CRC + length > size) {
            throw SdlError(call, "a PNG chunk runs past the end of the file (a " +
                                     std::to_string(length) + "-byte chunk at byte " +
                                     std::to_string(at) + ")");
        }
        if (type == "IEND") {
            break;
        }
        at += LENGTH_TYPE_CRC + length;
    }
    if (SDL_RWseek(&stream, 0, RW_SEEK_SET) != 0) {
        throw SdlError("SDL_RWseek(" + name + ")");
    }
}

}  // namespace

std::string utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

std::string quoted(const std::filesystem::path& path) {
    // Built in place: `"\"" + text + "\""` trips a false -Wrestrict in g++ 12's optimised builds.
    std::string text = utf8(path);
    text.insert(text.begin(), '"');
    text.push_back('"');
    return text;
}

SurfacePtr decode_picture(SDL_RWops& stream, const std::string& name) {
    const std::string call = "IMG_LoadPNG_RW(" + name + ")";
    check_claimed_size(stream, call);
    check_chunks(stream, name, call);
    SurfacePtr decoded{IMG_LoadPNG_RW(&stream)};
    if (!decoded) {
        throw SdlError(call, IMG_GetError());
    }
    return decoded;
}

SurfacePtr decode_picture_file(const std::filesystem::path& path) {
    const std::string name = quoted(path);
    FilePtr file = open_regular_file(path, "open(" + name + ")");

    RWopsPtr stream{SDL_RWFromFP(file.get(), SDL_TRUE)};
    if (!stream) {
        throw SdlError("SDL_RWFromFP(" + name + ")");
    }
    (void)file.release();  // the stream closes it now
    return decode_picture(*stream, name);
}

}  // namespace platterfall
