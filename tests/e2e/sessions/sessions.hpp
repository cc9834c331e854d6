#pragma once

#include <memory>
#include <optional>
#include <string>

#include "e2e/sessions/weston_session.hpp"
#include "e2e/sessions/x_session.hpp"

namespace e2e {

// Where a test runs the program: `weston` always on Wayland, in weston; `as_configured` in a plain
// Xvfb, or in weston when the test's own PLATTERFALL_E2E_COMPOSITOR is "weston".
enum class SessionKind { as_configured, weston };

bool runs_in_weston(SessionKind kind);

// What the session of that kind lacks on this machine, if anything.
std::optional<std::string> missing_tools(SessionKind kind);

std::unique_ptr<XSession> make_session(SessionKind kind, int width, int height);

}  // namespace e2e
