#pragma once

#include "app/frame_loop.hpp"

namespace platterfall {

// The whole program: start-up, the frame loop until a stop event, then shutdown in reverse order.
// Throws MissingImage or SdlError when start-up fails; the caller turns them into an exit status.
void run_program(const FrameObserver& on_present = {});

}  // namespace platterfall
