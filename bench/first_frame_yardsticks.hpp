#pragma once

#include <functional>

// Yardsticks of the first frame: what the least SDL program shows, and when.

// The least a program can do to show falling pictures in SDL's window framebuffer, kept as the
// yardstick of the first frame: SDL's video, a desktop full-screen window shown at once, its
// framebuffer filled black and sent whole, then one changed rectangle a pass; no pictures, no
// watch over the start-up.
void run_bare_variant(const std::function<void()>& on_present);

// The plain SDL program: SDL's video, a desktop full-screen window shown at once, SDL's default
// renderer, and a black frame presented every pass. The yardstick of the first frame where the
// program takes the renderer (Wayland), and of SDL 3's own start everywhere.
void run_plain_variant(const std::function<void()>& on_present);
