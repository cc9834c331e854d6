#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <memory>
#include <system_error>

#include "media/sdl_error.hpp"
#include "sprites/regular_file.hpp"

namespace platterfall {

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using HandlePtr = std::unique_ptr<void, HandleCloser>;  // HANDLE is a void*

std::string reason_of(DWORD error) {
    return std::system_category().message(static_cast<int>(error));
}

std::string kind_of(DWORD file_type) {
    switch (file_type) {
        case FILE_TYPE_CHAR:
            return "a character device";
        case FILE_TYPE_PIPE:
            return "a named pipe";
        default:
            return "not a plain file";
    }
}

}  // namespace

// The path is opened as the wide path it is, so any folder name works; CreateFileW does not wait
// on a pipe or a device, and the kind is checked on the very handle that is read.
FilePtr open_regular_file(const std::filesystem::path& path, const std::string& call) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        throw SdlError(call, "not a regular file (a directory)");
    }
    HANDLE opened = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        throw SdlError(call, reason_of(GetLastError()));
    }
    HandlePtr handle{opened};
    const DWORD file_type = GetFileType(opened);
    if (file_type != FILE_TYPE_DISK) {
        throw SdlError(call, "not a regular file (" + kind_of(file_type) + ")");
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileInformationByHandle(opened, &information) == 0) {
        throw SdlError(call, reason_of(GetLastError()));
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        throw SdlError(call, "not a regular file (a directory)");
    }
    const int descriptor =
        _open_osfhandle(reinterpret_cast<intptr_t>(opened), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) {
        throw SdlError(call, "the file could not be given a descriptor");
    }
    (void)handle.release();  // the descriptor owns it now
    FilePtr file{_fdopen(descriptor, "rb")};
    if (!file) {
        _close(descriptor);  // closes the handle too
        throw SdlError(call, "the file could not be opened as a stream");
    }
    return file;
}

}  // namespace platterfall
