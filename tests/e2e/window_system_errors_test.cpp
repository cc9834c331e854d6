#include "media/window_system_errors.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "e2e/sessions/x_session.hpp"
// Last: Xlib's macros (None, Bool) clash with names in the headers above.
#include <X11/Xlib.h>

namespace {

// What reaches the handler that was there before: Xlib's own would end the process.
std::vector<int> passed_on;

int record(::Display* /*display*/, XErrorEvent* error) {
    passed_on.push_back(error->error_code);
    return 0;
}

struct DisplayCloser {
    void operator()(::Display* display) const { XCloseDisplay(display); }
};

// In this process, not the program's: the policy is the same, and the window that vanishes is
// made to vanish here rather than by a window manager's timing.
TEST(WindowSystemErrors, AWindowThatIsGoneIsIgnoredAndEveryOtherErrorIsPassedOn) {
    if (const auto missing = e2e::XSession::missing_tools()) {
        GTEST_SKIP() << *missing;
    }
    const e2e::XSession x(64, 64);
    const std::unique_ptr<::Display, DisplayCloser> display(XOpenDisplay(x.display().c_str()));
    ASSERT_NE(display, nullptr);
    XSetErrorHandler(record);
    platterfall::tolerate_vanished_windows();
    platterfall::tolerate_vanished_windows();  // a second call must not chain onto itself

    // A frame that its window manager destroys while it is still asked about.
    const Window root = DefaultRootWindow(display.get());
    const Window frame = XCreateSimpleWindow(display.get(), root, 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(display.get(), frame);
    int at_x = 0;
    int at_y = 0;
    Window child = 0;
    XTranslateCoordinates(display.get(), frame, root, 0, 0, &at_x, &at_y, &child);
    XSync(display.get(), False);
    EXPECT_EQ(passed_on, std::vector<int>{});

    XFree(XGetAtomName(display.get(), static_cast<Atom>(0x7fffffff)));  // no such atom
    EXPECT_EQ(passed_on, std::vector<int>{BadAtom});
}

}  // namespace
