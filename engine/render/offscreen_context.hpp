#pragma once
// An OpenGL context for drawing pictures with no window and no display: EGL
// surfaceless (Mesa's software driver works anywhere), or, failing that, a hidden
// SDL window (an X server such as Xvfb, or SDL_VIDEODRIVER=offscreen). The renderer
// then draws into its own framebuffer (RenderSystem::Output::Offscreen).
#include <memory>
#include <string>

namespace eng {

class Window;

class OffscreenContext {
  public:
    // Null and a message when neither way works.
    static std::unique_ptr<OffscreenContext> create(std::string* error);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    void makeCurrent();
    // "EGL surfaceless" or "hidden SDL window".
    const std::string& kind() const { return kind_; }

  private:
    OffscreenContext() = default;
    std::string kind_;
    void* display_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<Window> window_;
};

}  // namespace eng
