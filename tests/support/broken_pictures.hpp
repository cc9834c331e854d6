#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace test_support {

// Something that exists where a picture should be, but can't be read or decoded as one.
struct BrokenPicture {
    const char* name;
    void (*make)(const std::filesystem::path& path);
    const char* reason;  // part of the error's text; empty where it is the decoder's own
};

std::ostream& operator<<(std::ostream& out, const BrokenPicture& broken);

// A directory, a pipe, a socket, links to endless devices, an empty file, text, a truncated PNG, a
// PNG signature with nothing after it, a PNG that ends after its header, a PNG with a chunk that
// claims more than the file holds, and a 1 KB PNG that claims 60000 x 60000 pixels.
extern const std::vector<BrokenPicture> BROKEN_PICTURES;

// A small but well-formed PNG (valid chunks and checksums) whose header claims width x height,
// with far too little image data for that: decoders that trust the header reserve it all first.
std::string png_claiming(std::uint32_t width, std::uint32_t height);

}  // namespace test_support
