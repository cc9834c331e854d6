/*
 * Makes a memory file, maps it for drawing if asked, and wraps it in a wl_buffer. The compositor
 * and the SDL surface then share the same pages, and held_ tells whose turn it is: hand_over()
 * sets it, the release event clears it.
 */
#include "media/wayland/shm_buffer.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "media/sdl_error.hpp"

namespace platterfall {

namespace {

// Closes the file once the pool has taken its own reference to the memory.
struct FileCloser {
    int fd;
    ~FileCloser() { close(fd); }
};

[[noreturn]] void fail(const char* call) {
    throw SdlError(call, std::strerror(errno));
}

}  // namespace

const wl_buffer_listener ShmBuffer::LISTENER{
    .release = [](void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->held_ = false; },
};

ShmBuffer::ShmBuffer(wl_shm& shm, int width, int height, Access access)
    : width_(width), height_(height) {
    // Four bytes a pixel, rows unpadded: 1920x1080 has a stride of 7680 and a size of 8294400
    // bytes.
    const int stride = width * 4;
    size_ = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    // Fresh pages of a memory file read as zeros: XRGB8888 black.
    const int fd = memfd_create("platterfall-frame", MFD_CLOEXEC);
    if (fd < 0) {
        fail("memfd_create");
    }
    const FileCloser closer{fd};
    if (ftruncate(fd, static_cast<off_t>(size_)) != 0) {
        fail("ftruncate");
    }
    if (access == Access::drawn) {
        mapping_ = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (mapping_ == MAP_FAILED) {
            // MAP_FAILED is not null, so it is replaced by the value that means no mapping.
            mapping_ = nullptr;
            fail("mmap");
        }
        pixels_.reset(SDL_CreateRGBSurfaceWithFormatFrom(mapping_, width, height, 32, stride,
                                                         SDL_PIXELFORMAT_XRGB8888));
        if (!pixels_) {
            // The destructor does not run when the constructor throws, so the mapping is undone by
            // hand.
            munmap(mapping_, size_);
            throw SdlError("SDL_CreateRGBSurfaceWithFormatFrom");
        }
    }
    const WaylandPtr<wl_shm_pool> pool{
        wl_shm_create_pool(&shm, fd, static_cast<std::int32_t>(size_))};
    buffer_.reset(
        wl_shm_pool_create_buffer(pool.get(), 0, width, height, stride, WL_SHM_FORMAT_XRGB8888));
    wl_buffer_add_listener(buffer_.get(), &LISTENER, this);
}

ShmBuffer::~ShmBuffer() {
    // The SDL surface points into the mapping, so it must go before munmap.
    buffer_.reset();
    pixels_.reset();
    if (mapping_ != nullptr) {
        munmap(mapping_, size_);
    }
}

}  // namespace platterfall
