#pragma once

#include <filesystem>
#include <ostream>
#include <vector>

namespace test_support {

// A file that exists where a picture should be, but can't be read or decoded as one.
struct BrokenPicture {
    const char* name;
    void (*make)(const std::filesystem::path& path);
};

std::ostream& operator<<(std::ostream& out, const BrokenPicture& broken);

// A directory, an empty file, text, a truncated PNG, a PNG signature with nothing after it.
extern const std::vector<BrokenPicture> BROKEN_PICTURES;

}  // namespace test_support
