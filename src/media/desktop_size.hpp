#pragma once

namespace platterfall {

// A size on the desktop, in its logical pixels: on a scaled (HiDPI) output, each is as many of the
// output's own pixels as the output's scale has, each way.
struct DesktopSize {
    int width = 0;
    int height = 0;
    int scale = 1;  // of the output it is of, where that is known

    friend bool operator==(const DesktopSize&, const DesktopSize&) = default;
};

}  // namespace platterfall
