#include "support/broken_pictures.hpp"

#include "support/child_process.hpp"
#include "support/sdl_fixtures.hpp"

namespace test_support {

namespace fs = std::filesystem;

std::ostream& operator<<(std::ostream& out, const BrokenPicture& broken) {
    return out << broken.name;
}

const std::vector<BrokenPicture> BROKEN_PICTURES = {
    {"directory", [](const fs::path& path) { fs::create_directory(path); }},
    {"empty", [](const fs::path& path) { write_file(path, ""); }},
    {"text", [](const fs::path& path) { write_file(path, "this is not a picture\n"); }},
    {"truncated",
     [](const fs::path& path) {
         write_solid_png(path, 64, 64, {0, 255, 0, 255});
         const std::string whole = read_file(path);
         write_file(path, whole.substr(0, whole.size() / 2));
     }},
    {"png_signature_only", [](const fs::path& path) { write_file(path, "\x89PNG\r\n\x1a\n"); }},
};

}  // namespace test_support
