#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace platterfall {

// A failed SDL or SDL_image call: what() reads "<call>: <SDL's message>".
// SDL's message is copied when the error is made, before any later call can overwrite it.
class SdlError : public std::runtime_error {
  public:
    explicit SdlError(std::string_view call);
    SdlError(std::string_view call, std::string_view reason);

    [[nodiscard]] const std::string& call() const { return call_; }

  private:
    std::string call_;
};

}  // namespace platterfall
