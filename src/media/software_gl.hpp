#pragma once

namespace platterfall {

// Without a GPU, Mesa draws GL with llvmpipe, which by default wakes a thread for every core on
// every pass. One thread for every 1920 x 1080 pixels of the screen draws a pass for half the CPU
// at that size (6 against 12 ms on weston here) and still holds the pace at 3840 x 2160, where
// one or two threads fall behind. It must be set before the first window is made (SDL 2 starts
// GL with it on Wayland). A GPU's driver does not read it, and a setting of the user's own stays.
void size_software_gl_threads(int width, int height);

}  // namespace platterfall
