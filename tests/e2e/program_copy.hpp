#pragma once

#include <filesystem>
#include <string>

#include "support/child_process.hpp"
#include "support/sdl_fixtures.hpp"

namespace e2e {

// The real program copied into a folder of its own, for fixture pictures to be put beside it.
class ProgramCopy {
  public:
    ProgramCopy() { std::filesystem::copy_file(PLATTERFALL_BINARY, binary()); }

    [[nodiscard]] std::string binary() const { return (dir_.path() / "platterfall").string(); }
    [[nodiscard]] std::filesystem::path picture(int number) const {
        return dir_.path() / ("sushi" + std::to_string(number) + ".png");
    }

  private:
    test_support::TempDir dir_;
};

}  // namespace e2e
