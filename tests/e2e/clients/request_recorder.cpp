// Counts, as the X server sees them, the requests of every client that draw into a window or
// raise it: a helper of the end-to-end tests, which learn from it what a program sends the server
// without any switch in the program. Given the window's id, it counts images put into the window
// (PutImage, and MIT-SHM's ShmPutImage) and requests that raise the window over every other
// (ConfigureWindow with the stack mode Above and no sibling, as XRaiseWindow and XMapRaised send
// it; a window put beneath another, or above one, is not counted), and says on standard output
// "pictures P raises R" whenever either has changed, at most every 20 ms, and "ready" once it
// records.
// Usage: platterfall_request_recorder WINDOW
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <poll.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Counts {
    std::uint32_t window = 0;
    int shm_opcode = -1;
    long pictures = 0;
    long raises = 0;
};

// In the byte order of the client, which is this machine's.
template <typename Word>
Word word_at(const unsigned char* request, int offset) {
    Word value = 0;
    std::memcpy(&value, request + offset, sizeof value);
    return value;
}

void count(XPointer closure, XRecordInterceptData* data) {
    auto& counts = *reinterpret_cast<Counts*>(closure);
    if (data->category == XRecordFromClient && data->data_len >= 2) {
        const unsigned char* request = data->data;
        const int opcode = request[0];
        const bool shm = opcode == counts.shm_opcode && request[1] == 3;  // X_ShmPutImage
        const auto drawable = word_at<std::uint32_t>(request, 4);
        if ((opcode == X_PutImage || shm) && drawable == counts.window) {
            ++counts.pictures;
        } else if (opcode == X_ConfigureWindow && drawable == counts.window) {
            // The values follow the mask, a word for each of its bits from the lowest up.
            const auto mask = word_at<std::uint16_t>(request, 8);
            const int stack_mode_at = 12 + 4 * __builtin_popcount(mask & (CWStackMode - 1));
            if ((mask & CWStackMode) != 0 && (mask & CWSibling) == 0 &&
                static_cast<int>(data->data_len) * 4 >= stack_mode_at + 4 &&
                word_at<std::uint32_t>(request, stack_mode_at) == Above) {
                ++counts.raises;
            }
        }
    }
    XRecordFreeData(data);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: platterfall_request_recorder WINDOW\n", stderr);
        return 2;
    }
    Counts counts;
    counts.window = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 0));
    Display* control = XOpenDisplay(nullptr);
    Display* data = XOpenDisplay(nullptr);
    int major = 0;
    int minor = 0;
    if (control == nullptr || data == nullptr || !XRecordQueryVersion(control, &major, &minor)) {
        std::fputs("request_recorder: no display, or no RECORD extension\n", stderr);
        return 1;
    }
    int event = 0;
    int error = 0;
    XQueryExtension(control, "MIT-SHM", &counts.shm_opcode, &event, &error);

    XRecordRange* ranges[3] = {XRecordAllocRange(), XRecordAllocRange(), XRecordAllocRange()};
    ranges[0]->core_requests = {X_ConfigureWindow, X_ConfigureWindow};
    ranges[1]->core_requests = {X_PutImage, X_PutImage};
    int used = 2;
    if (counts.shm_opcode > 0) {
        const auto shm = static_cast<unsigned char>(counts.shm_opcode);
        ranges[2]->ext_requests.ext_major = {shm, shm};
        ranges[2]->ext_requests.ext_minor = {3, 3};
        used = 3;
    }
    XRecordClientSpec clients = XRecordAllClients;
    const XRecordContext context = XRecordCreateContext(control, 0, &clients, 1, ranges, used);
    XSync(control, False);
    if (context == 0 ||
        !XRecordEnableContextAsync(data, context, count, reinterpret_cast<XPointer>(&counts))) {
        std::fputs("request_recorder: could not record\n", stderr);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    long said_pictures = -1;
    long said_raises = -1;
    auto said_at = std::chrono::steady_clock::now();
    for (;;) {
        pollfd readable{ConnectionNumber(data), POLLIN, 0};
        poll(&readable, 1, 20);
        XRecordProcessReplies(data);
        const auto now = std::chrono::steady_clock::now();
        if ((counts.pictures != said_pictures || counts.raises != said_raises) &&
            now - said_at >= std::chrono::milliseconds(20)) {
            said_at = now;
            std::printf("pictures %ld raises %ld\n", counts.pictures, counts.raises);
            std::fflush(stdout);
            said_pictures = counts.pictures;
            said_raises = counts.raises;
        }
    }
}
