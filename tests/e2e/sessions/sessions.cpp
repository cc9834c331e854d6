/*
 * Picks a plain X session or a weston one; the tool check and the construction ask the same
 * predicate, so they agree while the environment stays unchanged.
 */
#include "e2e/sessions/sessions.hpp"

#include <cstdlib>
#include <string_view>

namespace e2e {

bool runs_in_weston(SessionKind kind) {
    const char* compositor = std::getenv("PLATTERFALL_E2E_COMPOSITOR");
    // An unset variable gives null, from which no string_view may be built; the match is exact, so
    // "Weston" selects plain X.
    return kind == SessionKind::weston ||
           (compositor != nullptr && std::string_view{compositor} == "weston");
}

std::optional<std::string> missing_tools(SessionKind kind) {
    return runs_in_weston(kind) ? WestonSession::missing_tools() : XSession::missing_tools();
}

std::unique_ptr<XSession> make_session(SessionKind kind, int width, int height) {
    if (runs_in_weston(kind)) {
        return std::make_unique<WestonSession>(width, height);
    }
    return std::make_unique<XSession>(width, height);
}

}  // namespace e2e
