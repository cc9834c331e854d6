/*
 * Reads RandR's monitor list as rectangles on the root and picks the one a window overlaps most.
 * Nothing is cached here, so after a change the list has to be read again before a monitor is
 * chosen from it. The event number that the subscription returns has to be handed back when an
 * event is tested, since the server decides where RandR's events start.
 */
#include "media/x11/monitors.hpp"

#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <memory>

namespace platterfall::x11 {

namespace {

// RandR 1.5 tells of monitors.
constexpr int MONITORS_MAJOR = 1;
constexpr int MONITORS_MINOR = 5;

int shared_area(const Placement& placement, const SDL_Rect& monitor) {
    const int width = std::min(placement.x + placement.width, monitor.x + monitor.w) -
                      std::max(placement.x, monitor.x);
    const int height = std::min(placement.y + placement.height, monitor.y + monitor.h) -
                       std::max(placement.y, monitor.y);
    // Both sides are tested first, as two negative ones would multiply to a positive area. A
    // window at x 1800, 400 wide and 300 high, shares 120 by 300 with a monitor spanning x 0 to
    // 1920 and 280 by 300 with an equally tall one to its right, which is then chosen.
    return width > 0 && height > 0 ? width * height : 0;
}

bool has_monitors(::Display* display) {
    int first_event = 0;
    int first_error = 0;
    int major = 0;
    int minor = 0;
    return XRRQueryExtension(display, &first_event, &first_error) != 0 &&
           XRRQueryVersion(display, &major, &minor) != 0 &&
           (major > MONITORS_MAJOR || (major == MONITORS_MAJOR && minor >= MONITORS_MINOR));
}

}  // namespace

std::vector<SDL_Rect> read_monitors(::Display* display) {
    std::vector<SDL_Rect> monitors;
    int count = 0;
    const std::unique_ptr<XRRMonitorInfo, decltype(&XRRFreeMonitors)> listed{
        has_monitors(display) ? XRRGetMonitors(display, DefaultRootWindow(display), True, &count)
                              : nullptr,
        &XRRFreeMonitors};
    for (int i = 0; listed && i < count; ++i) {
        const XRRMonitorInfo& monitor = listed.get()[i];
        const SDL_Rect place{monitor.x, monitor.y, monitor.width, monitor.height};
        if (monitor.primary != 0) {
            monitors.insert(monitors.begin(), place);
        } else {
            monitors.push_back(place);
        }
    }
    if (monitors.empty()) {
        monitors.push_back(SDL_Rect{0, 0, DisplayWidth(display, DefaultScreen(display)),
                                    DisplayHeight(display, DefaultScreen(display))});
    }
    return monitors;
}

SDL_Rect monitor_under(const Placement& placement, const std::vector<SDL_Rect>& monitors) {
    const SDL_Rect* under = nullptr;
    int most = 0;
    for (const SDL_Rect& monitor : monitors) {
        const int area = shared_area(placement, monitor);
        // Strictly greater, so on a tie the earlier monitor wins: the primary one, if it is among
        // them.
        if (area > most) {
            most = area;
            under = &monitor;
        }
    }
    if (under == nullptr) {
        return monitors.empty() ? SDL_Rect{} : monitors.front();
    }
    return *under;
}

std::optional<int> follow_monitors(::Display* display) {
    int first_event = 0;
    int first_error = 0;
    if (XRRQueryExtension(display, &first_event, &first_error) == 0) {
        return std::nullopt;
    }
    XRRSelectInput(display, DefaultRootWindow(display),
                   RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    return first_event;
}

bool tells_of_monitors(XEvent& event, int first_event) {
    if (event.type == first_event + RRScreenChangeNotify) {
        XRRUpdateConfiguration(&event);
        return true;
    }
    // Changes of a CRTC and of an output both arrive as this one type, told apart only by their
    // subtype.
    return event.type == first_event + RRNotify;
}

}  // namespace platterfall::x11
