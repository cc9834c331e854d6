#pragma once

#include "media/screen.hpp"

namespace platterfall {

// Draws through an SDL renderer: each pass clears and redraws the whole frame, which a GPU does
// for next to nothing.
class RendererScreen final : public Screen {
  public:
    explicit RendererScreen(RendererPtr renderer);

    Image make_image(SurfacePtr picture, const std::string& name) override;
    void fill(SDL_Color color) override;
    void draw(const Image& image, SDL_Point at) override;
    bool present() override;
    void notice(const SDL_WindowEvent& event) override;
    void fit(DesktopSize size) override;
    // SDL's surface tells, not the renderer.
    bool shown_last_present() override { return false; }
    [[nodiscard]] std::string_view name() const override { return "renderer"; }

  private:
    RendererPtr renderer_;
};

}  // namespace platterfall
