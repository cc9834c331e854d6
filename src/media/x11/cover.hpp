#pragma once

#include <SDL.h>
#include <X11/Xlib.h>

#include <chrono>
#include <vector>

namespace platterfall::x11 {

// Where a window is on the display and how large, as the X server has it now.
struct Placement {
    bool viewable = false;
    int x = 0;  // of the window's own top-left corner, on the root, whatever frame is around it
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const Placement&, const Placement&) = default;
};

// Empty (not viewable) if the window is gone.
Placement placement_of(::Display* display, Window window);

// The window is shown over the whole of `bounds`, with no frame of the window manager's on it.
bool covers(const Placement& placement, const SDL_Rect& bounds);

// Before the first map: the full-screen state asked for from the first map on, an ordinary window
// (not one transient for the root, which some window managers keep floating over others), a place
// at the corner of `bounds` where the window asks for none (a window manager may otherwise wait
// for the user to place it), and no fixed size (one whose smallest size is its largest is not
// made full screen by some window managers).
void prepare_for_map(::Display* display, Window window, const SDL_Rect& bounds);

// The ways to ask the window manager to make a shown window cover `bounds`, each weaker than the
// one before, for a window manager that did not honour the one before. Past them lies the last
// resort, a window that no window manager manages (UnmanagedWindow).
enum class CoverStep {
    full_screen_state,  // asks for the EWMH full-screen state anew (taken off, then asked for
                        // again), where it is supported: a window manager that has the window
                        // in that state but left it elsewhere (awesome, below its bar) places it
    undecorated,        // the Motif hint for no decorations, then the display's place and size
    offset_undone,      // moved back by what a frame still adds to its place
};

// How long the window must have stayed as it is, not covering `bounds`, before `step` is taken:
// until then the window manager may still be at work on what came before.
std::chrono::milliseconds patience_before(CoverStep step);

// The steps in that order that can do anything under the running window manager: there is no
// asking for a full-screen state that it does not announce.
std::vector<CoverStep> cover_steps_for(::Display* display);

// Takes `step` for `window`, placed as `now`.
void take_cover_step(::Display* display, Window window, const SDL_Rect& bounds, CoverStep step,
                     const Placement& now);

}  // namespace platterfall::x11
