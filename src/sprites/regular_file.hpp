#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace platterfall {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens `path` for reading in binary, only if it is a regular file (links followed), and without
// ever blocking: a directory, a pipe or a device under that name is an SdlError whose call is
// `call` and whose reason says what it is. One implementation per system family.
FilePtr open_regular_file(const std::filesystem::path& path, const std::string& call);

}  // namespace platterfall
