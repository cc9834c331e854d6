#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "media/sdl_error.hpp"
#include "sprites/regular_file.hpp"

namespace platterfall {

namespace {

std::string kind_of(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISFIFO(mode)) {
        return "a named pipe";
    }
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    if (S_ISBLK(mode)) {
        return "a block device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a plain file";
}

std::string not_regular(mode_t mode) {
    return "not a regular file (" + kind_of(mode) + ")";
}

}  // namespace

// Opened non-blocking, so that a pipe or a device under the picture's name can't hold start-up.
FilePtr open_regular_file(const std::filesystem::path& path, const std::string& call) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        const int reason = errno;
        struct stat info {};
        // A socket can't be opened at all; say what it is rather than "No such device".
        if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            throw SdlError(call, not_regular(info.st_mode));
        }
        throw SdlError(call, std::strerror(reason));
    }
    FilePtr file{fdopen(descriptor, "rb")};
    if (!file) {
        const int reason = errno;
        close(descriptor);
        throw SdlError(call, std::strerror(reason));
    }
    // Checked on the descriptor itself: a file swapped after the open can't slip through.
    struct stat info {};
    if (fstat(fileno(file.get()), &info) != 0) {
        throw SdlError(call, std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        throw SdlError(call, not_regular(info.st_mode));
    }
    return file;
}

}  // namespace platterfall
