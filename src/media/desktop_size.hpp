#pragma once

namespace platterfall {

// A size on the desktop, in its logical pixels: on a scaled (HiDPI) output, each is as many of the
// output's own pixels as the output's scale has.
struct DesktopSize {
    int width = 0;
    int height = 0;
};

}  // namespace platterfall
