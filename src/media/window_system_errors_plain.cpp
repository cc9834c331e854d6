#include "media/window_system_errors.hpp"

namespace platterfall {

// Systems without X11: no window system error ends the process behind SDL's back.
void tolerate_vanished_windows() {}

}  // namespace platterfall
