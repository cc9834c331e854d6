#pragma once

#include <functional>

// The least a program can do to show falling pictures in SDL's window framebuffer, kept as the
// yardstick of the first frame: SDL's video, a desktop full-screen window shown at once, its
// framebuffer filled black and sent whole, then one changed rectangle a pass; no pictures, no
// watch over the start-up.
void run_bare_variant(const std::function<void()>& on_present);
