#pragma once
// The game window: an SDL2 window with an OpenGL 3.3 core context (OpenGL ES 3.0
// where the desktop profile is refused).
//
// Events: the input system polls SDL events in its beginFrame. The window only
// watches them as they arrive (SDL event watch): a size change updates
// eng::Screen, closing the window asks to quit (Device::quit); focus changes and the
// app's life-cycle events go to AppEvents. pumpEvents(), called once
// per frame by the shell before Engine::frame, is the one place the shell itself
// pumps; it also throws away the queue when nobody has been reading it (no input
// system), so it cannot grow without end.
#include <memory>
#include <string>

namespace eng {

struct WindowOptions {
    std::string title = "Brakenfall";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;  // the desktop's resolution, borderless
    bool resizable = true;
    bool hidden = false;  // for drawing offscreen through a window system
    bool vsync = true;
};

class Window {
  public:
    // Null and a message when no window or no suitable GL context can be made.
    static std::unique_ptr<Window> create(const WindowOptions& options, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The window made last and still open, or null.
    static Window* current();

    void pumpEvents();
    void swapBuffers();
    void makeCurrent();

    bool setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    // Falls back to no vsync when the driver refuses; returns what is in effect.
    bool setVsync(bool on);
    bool vsync() const { return vsync_; }
    // Refresh rate of the display the window is on, in Hz; 0 when unknown.
    int refreshRate() const;

    int drawableWidth() const;
    int drawableHeight() const;
    bool isGles() const { return gles_; }
    // The platform's own window (an SDL_Window), opaque to everything above the
    // platform; for code that talks to SDL itself (tests).
    void* nativeHandle() const { return window_; }

  private:
    Window() = default;
    void syncScreenSize();
    void* window_ = nullptr;   // SDL_Window
    void* context_ = nullptr;  // SDL_GLContext
    bool fullscreen_ = false;
    bool vsync_ = false;
    bool gles_ = false;
};

}  // namespace eng
