#pragma once

namespace platterfall {

// Whether the SDL 2 that this process runs on is sdl2-compat: SDL 2's interface carried out by
// SDL 3, loaded at run time. Its releases are numbered 2.x.50 and up, above every patch release
// of SDL 2 itself.
bool runs_on_sdl2_compat();

}  // namespace platterfall
