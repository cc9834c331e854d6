#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "e2e/sessions/x_session.hpp"

namespace e2e {

// Weston, drawing in software (pixman) into a window at the top left of a private Xvfb, with its
// own socket in a private XDG_RUNTIME_DIR. Screenshots show weston's output, and keys and clicks
// sent while the pointer is over it reach weston's clients. Right of it lie SPARE_WIDTH columns
// of the Xvfb where the pointer can be parked: weston then draws no pointer of its own. The
// program runs as a Wayland client.
class WestonSession final : public XSession {
  public:
    static constexpr int SPARE_WIDTH = 64;

    WestonSession(int width, int height);
    ~WestonSession() override;

    // Empty when everything XSession needs and weston are there; otherwise what is missing.
    static std::optional<std::string> missing_tools();

    [[nodiscard]] test_support::ChildProcess::Options program_options(
        const std::filesystem::path& working_directory) const override;

    // Weston's own background has next to no black: the program is up once a quarter of the
    // output is black, and something else is drawn.
    [[nodiscard]] bool shows_program() const override;

  private:
    std::string start_weston(int width, int height);

    std::string socket_ = "platterfall-test";
    std::unique_ptr<test_support::ChildProcess> weston_;
};

}  // namespace e2e
