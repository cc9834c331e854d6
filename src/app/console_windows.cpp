#include <windows.h>

#include <string>

#include "app/console.hpp"

namespace platterfall {

namespace {

// The program is a windowed one, so that Explorer opens no console for it. Started from a
// console, its output is not connected to it: then it borrows its parent's console to write.
HANDLE stream_for(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
        return handle;  // redirected, or a console program's own
    }
    if (AttachConsole(ATTACH_PARENT_PROCESS) == 0 && GetLastError() != ERROR_ACCESS_DENIED) {
        return INVALID_HANDLE_VALUE;  // no console to write to: started from Explorer
    }
    return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

void write_line(DWORD which, std::string_view text) {
    HANDLE handle = stream_for(which);
    if (handle == INVALID_HANDLE_VALUE) {
        return;
    }
    const std::string line = std::string(text) + "\n";
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode) != 0) {
        // A console takes UTF-16 and shows it whatever its code page. A file or a pipe gets the
        // same bytes as on every other system.
        const int length =
            MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(length), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), wide.data(),
                            length);
        DWORD written = 0;
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
        DWORD written = 0;
        WriteFile(handle, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }
}

}  // namespace

void write_output_line(std::string_view utf8_text) {
    write_line(STD_OUTPUT_HANDLE, utf8_text);
}

void write_error_line(std::string_view utf8_text) {
    write_line(STD_ERROR_HANDLE, utf8_text);
}

}  // namespace platterfall
