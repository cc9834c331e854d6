#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "media/framebuffer.hpp"
#include "media/screen.hpp"

namespace platterfall {

// Draws on the CPU into the window's own framebuffer and has only what changed shown: a fill
// erases just what was last drawn into the pass's buffer, and a present shows just what the
// window showed before and what this pass drew, each sprite's old and new place as one
// rectangle. A buffer whose pixels are not known (the first pass's, a new one, one of a new size)
// is filled and shown whole.
class WindowSurfaceScreen final : public Screen {
  public:
    explicit WindowSurfaceScreen(std::unique_ptr<Framebuffer> framebuffer);

    Image make_image(SurfacePtr picture, const std::string& name) override;
    void fill(SDL_Color color) override;
    void draw(const Image& image, SDL_Point at) override;
    bool present() override;
    void notice(const SDL_WindowEvent& event) override;
    void fit(DesktopSize size) override { framebuffer_->fit(size); }
    bool shown_last_present() override { return framebuffer_->shown_last_present(); }
    [[nodiscard]] std::string_view name() const override { return "window surface"; }

    // What the last present had shown (nothing where it could not be shown).
    [[nodiscard]] const std::vector<SDL_Rect>& sent() const { return sent_; }

  private:
    std::vector<SDL_Rect>& held_by(std::size_t buffer);

    std::unique_ptr<Framebuffer> framebuffer_;
    std::optional<Framebuffer::Target> target_;  // this pass's; none, and nothing is drawn
    std::vector<std::vector<SDL_Rect>> held_;    // by each buffer beside black: what was drawn
    std::vector<SDL_Rect> shown_;  // by the window beside black: what the last pass shown drew
    std::vector<SDL_Rect> drawn_;  // by this pass, as the blits clipped it
    std::vector<SDL_Rect> sent_;   // what changed, as few rectangles as cover it
    // Run-length encoded, a blend skips a picture's transparent runs. That pays where SDL keeps
    // the encoded form from one blit to the next; sdl2-compat encodes it anew for every blit,
    // at nearly three times the cost of the plain blend.
    int run_length_;
};

}  // namespace platterfall
