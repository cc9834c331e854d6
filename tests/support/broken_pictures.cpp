/*
 * Makes things on disk that stand where a picture should be and pairs each with the text its error
 * should contain. The table holds functions that take a path, so nothing is created until a test
 * calls one. The PNG entries are mostly put together by hand from a signature and checksummed
 * chunks, which lets a header claim whatever the case needs.
 */
#include "support/broken_pictures.hpp"

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <array>
#include <cstring>
#include <stdexcept>

#include "support/files.hpp"
#include "support/sdl_fixtures.hpp"

namespace test_support {

namespace fs = std::filesystem;

namespace {

// The CRC-32 that PNG uses, one bit at a time without a table: it starts with all bits set and is
// inverted at the end.
std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xffffffffU;
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xfc would otherwise be sign-extended and spoil the
        // upper 24 bits.
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) {
            // 0 - (crc & 1) is all ones when the low bit is set and zero when it isn't, so the
            // polynomial is applied without a branch.
            crc = (crc >> 1U) ^ (0xedb88320U & (0U - (crc & 1U)));
        }
    }
    return ~crc;
}

std::string big_endian(std::uint32_t value) {
    return {static_cast<char>(value >> 24U), static_cast<char>(value >> 16U),
            static_cast<char>(value >> 8U), static_cast<char>(value)};
}

// The length counts the data alone, while the checksum covers the type and the data.
std::string chunk(const std::string& type, const std::string& data) {
    return big_endian(static_cast<std::uint32_t>(data.size())) + type + data +
           big_endian(crc32(type + data));
}

#ifndef _WIN32
void make_socket(const fs::path& path) {
    const int descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    // A name as long as sun_path is refused too, since the copy below needs room for the
    // terminating zero.
    if (descriptor < 0 || name.size() >= sizeof(address.sun_path)) {
        throw std::runtime_error("can't make a socket at " + name);
    }
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    const int bound = bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    close(descriptor);  // the socket file stays behind
    if (bound != 0) {
        throw std::runtime_error("can't bind a socket at " + name);
    }
}
#endif

}  // namespace

// At a width of 60000, one row takes 240001 bytes (a filter byte and 4 a pixel), against the 1000
// supplied here.
std::string png_claiming(std::uint32_t width, std::uint32_t height) {
    // 8-bit RGBA, no interlace.
    const std::string header = big_endian(width) + big_endian(height) + std::string{8, 6, 0, 0, 0};
    // The start of a zlib stream: one stored block of zero bytes, far short of the first row.
    std::string data{0x78, 0x01, 0x00};
    // The block's length, low byte first (0x03e8), then its one's complement (0xfc17), which
    // inflate compares before it accepts the block.
    data += std::string{static_cast<char>(0xe8), 0x03, 0x17, static_cast<char>(0xfc)};  // 1000
    data += std::string(1000, '\0');
    return "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", data) + chunk("IEND", "");
}

std::ostream& operator<<(std::ostream& out, const BrokenPicture& broken) {
    return out << broken.name;
}

const std::vector<BrokenPicture> BROKEN_PICTURES = {
    {"directory", [](const fs::path& path) { fs::create_directory(path); }, "a directory"},
#ifndef _WIN32  // what only POSIX file systems hold
    {"named_pipe", [](const fs::path& path) { mkfifo(path.c_str(), 0644); }, "a named pipe"},
    {"socket", make_socket, "a socket"},
    {"link_to_dev_zero", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); },
     "a character device"},
    {"link_to_dev_urandom", [](const fs::path& path) { fs::create_symlink("/dev/urandom", path); },
     "a character device"},
#endif
    {"empty", [](const fs::path& path) { write_file(path, ""); }, "not a PNG file"},
    {"text", [](const fs::path& path) { write_file(path, "this is not a picture\n"); },
     "not a PNG file"},
    {"truncated",
     [](const fs::path& path) {
         write_solid_png(path, 64, 64, {0, 255, 0, 255});
         const std::string whole = read_file(path);
         // Cutting the finished file in half needs no knowledge of how long the encoder made it.
         write_file(path, whole.substr(0, whole.size() / 2));
     },
     ""},
    {"png_signature_only", [](const fs::path& path) { write_file(path, "\x89PNG\r\n\x1a\n"); },
     "without its header"},
    {"ends_after_its_header",
     [](const fs::path& path) {
         const std::string header = big_endian(8) + big_endian(8) + std::string{8, 6, 0, 0, 0};
         write_file(path, "\x89PNG\r\n\x1a\n" + chunk("IHDR", header));
     },
     "ends before its last chunk (IEND)"},
    {"chunk_past_the_end",
     [](const fs::path& path) {
         // A text chunk that claims nearly 2 GiB, in a file of a few dozen bytes.
         const std::string header = big_endian(8) + big_endian(8) + std::string{8, 6, 0, 0, 0};
         // 0x7ffffff0 is below PNG's own limit of 2^31 - 1, so the length is wrong only for this
         // file: after the type, just the 7 bytes of "Comment" follow.
         write_file(path, "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + big_endian(0x7ffffff0U) +
                              "tEXtComment");
     },
     "runs past the end of the file"},
    {"claims_60000_by_60000",
     [](const fs::path& path) { write_file(path, png_claiming(60000, 60000)); },
     "claims 60000 x 60000 pixels"},
};

}  // namespace test_support
