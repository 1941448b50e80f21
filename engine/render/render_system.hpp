#pragma once
// The renderer: an engine System whose render() draws the frame.
//
// The GL renderer needs a current OpenGL 3.3 core (or OpenGL ES 3.0) context: the
// game window's (eng::Window) or an offscreen one (OffscreenContext, no display at
// all). It draws into the window's framebuffer, or into a picture of the screen's
// size for screenshots, and installs its 2D painter for as long as it lives.
// Drawing order: see screen_layers.hpp.
//
// The null renderer draws nothing; it still runs the screen layers and onGUI so
// headless runs call the same code as windowed ones.
#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/render/frame_time_display.hpp"
#include "engine/render/image.hpp"

namespace eng {

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    long long triangles = 0;  // 3D triangles drawn in the last frame
    int drawCalls2D = 0;      // the painter's draw calls (the UI, the crosshair)
};

class RenderSystem : public System {
  public:
    enum class Output {
        Window,     // the default framebuffer of the current context; the shell swaps it
        Offscreen,  // a framebuffer of our own, read back with readPixels()
    };
    // Throws std::runtime_error when the context cannot run the renderer.
    static std::unique_ptr<RenderSystem> createGL(Output output);
    static std::unique_ptr<RenderSystem> createNull();
    // The renderer added to the engine, or null.
    static RenderSystem* current();

    virtual bool drawsPictures() const = 0;
    // Frees what the renderer holds in the GL context; call it before the context
    // goes away (the engine keeps its systems until the process ends). The renderer
    // draws nothing afterwards.
    virtual void shutdown() {}
    // The frame drawn last, top row first, opaque. Empty for the null renderer.
    virtual Image readPixels() = 0;
    bool saveScreenshot(const std::string& path, std::string* error);

    void setShowFrameTime(bool on) { showFrameTime_ = on; }
    bool showFrameTime() const { return showFrameTime_; }
    virtual RenderStats stats() const { return {}; }
    // A short description of the GL driver ("llvmpipe ..., 4.5 core").
    virtual std::string driverName() const { return "none"; }

    void sceneLoaded() override;

  protected:
    // Records this frame's time and draws the display when it is on.
    void frameTimeDisplay();
    bool showFrameTime_ = false;
    FrameTimeDisplay frameTime_;
};

}  // namespace eng
