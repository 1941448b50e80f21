/*
 * Makes the SDL window with its OpenGL context and passes on what SDL reports: life-cycle and
 * focus events go to AppEvents, sizes to Screen, and a close request to Device. create() tries
 * desktop OpenGL first and OpenGL ES second, then registers watchEvents() with the window's
 * address. pumpEvents() gathers the events, during which the watch runs, and then checks the size
 * itself.
 */
#include "engine/platform/window.hpp"

#include <SDL.h>

#include "engine/platform/app_events.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/screen.hpp"

namespace eng {

namespace {

Window* open = nullptr;

SDL_Window* sdl(void* window) { return static_cast<SDL_Window*>(window); }

// Sees every event as SDL queues it, whoever reads the queue afterwards.
int watchEvents(void* self, SDL_Event* e) {
    auto* w = static_cast<Window*>(self);
    switch (e->type) {
        case SDL_QUIT:
            // Posted before the quit request, so listeners run while quitRequested() has not yet
            // been set by this event.
            AppEvents::post(AppEvent::Terminating);
            Device::quit();
            break;
        case SDL_APP_TERMINATING:
            AppEvents::post(AppEvent::Terminating);
            break;
        case SDL_APP_LOWMEMORY:
            AppEvents::post(AppEvent::LowMemory);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            AppEvents::post(AppEvent::EnteringBackground);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            AppEvents::post(AppEvent::EnteredForeground);
            break;
        case SDL_WINDOWEVENT:
            // Window events carry the id of their window; those of another window must not change
            // this one's size or focus.
            if (SDL_GetWindowID(sdl(w->nativeHandle())) != e->window.windowID) break;
            if (e->window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                Screen::setSize(w->drawableWidth(), w->drawableHeight());
            else if (e->window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                AppEvents::post(AppEvent::FocusLost);
            else if (e->window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                AppEvents::post(AppEvent::FocusGained);
            break;
        default:
            break;
    }
    // SDL ignores what an event watch returns, so the event stays in the queue for other readers.
    return 1;
}

void setContextAttributes(bool gles) {
    // Attributes outlast a failed attempt, so the second try must not inherit those of the first.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

}  // namespace

Window* Window::current() { return open; }

std::unique_ptr<Window> Window::create(const WindowOptions& o, std::string* error) {
    // Takes SDL's error text at the moment of the call, so it should be called before other SDL
    // calls can replace that text.
    auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
        if (error) *error = what + ": " + SDL_GetError();
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start the video system");
    std::unique_ptr<Window> w(new Window);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    for (bool gles : {false, true}) {
        // SDL picks the pixel format when it creates the window, so the attributes come first, and
        // a window whose context failed is destroyed and made anew for the other profile.
        setContextAttributes(gles);
        w->window_ =
            SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(1, o.width), std::max(1, o.height), flags);
        if (!w->window_) continue;
        w->context_ = SDL_GL_CreateContext(sdl(w->window_));
        if (w->context_) {
            w->gles_ = gles;
            break;
        }
        SDL_DestroyWindow(sdl(w->window_));
        w->window_ = nullptr;
    }
    if (!w->context_) {
        auto r = fail("cannot make an OpenGL 3.3 or OpenGL ES 3.0 window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return r;
    }
    w->fullscreen_ = o.fullscreen;
    // The swap interval belongs to the current context, which SDL_GL_CreateContext() has just made
    // current.
    w->setVsync(o.vsync);
    // Added once window_ is set, because watchEvents() asks for its id. Size events sent during
    // creation are missed, hence the explicit syncScreenSize() below.
    SDL_AddEventWatch(watchEvents, w.get());
    Device::applySleepTimeout();
    w->syncScreenSize();
    open = w.get();
    return w;
}

Window::~Window() {
    // Leaves the pointer alone if a later window has taken over as the current one.
    if (open == this) open = nullptr;
    // Must match the function and pointer given to SDL_AddEventWatch(), and comes before the
    // window is destroyed, since a later event would otherwise reach a dead object.
    SDL_DelEventWatch(watchEvents, this);
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(sdl(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::syncScreenSize() { Screen::setSize(drawableWidth(), drawableHeight()); }

void Window::pumpEvents() {
    // Watches run in here, so AppEvents and Screen are already up to date if the queue is flushed
    // below. With a null buffer SDL_PeepEvents() just counts: 512 waiting events are kept, 513 are
    // dropped.
    SDL_PumpEvents();
    // Hundreds of waiting events mean no input system reads them: drop them.
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 512)
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // A size change can also come without an event (some window managers).
    if (drawableWidth() != Screen::width() || drawableHeight() != Screen::height())
        syncScreenSize();
}

void Window::swapBuffers() { SDL_GL_SwapWindow(sdl(window_)); }

void Window::makeCurrent() {
    SDL_GL_MakeCurrent(sdl(window_), static_cast<SDL_GLContext>(context_));
}

bool Window::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(sdl(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        logWarning(std::string("cannot change to or from full screen: ") + SDL_GetError());
        return false;
    }
    fullscreen_ = on;
    // Reads the new size at once, without waiting for a size event.
    syncScreenSize();
    return true;
}

bool Window::setVsync(bool on) {
    // False is returned both when vsync was turned off and when it was asked for but neither
    // interval was accepted.
    vsync_ = false;
    if (on) {
        // Adaptive vsync first (tears rather than halving the rate on a late frame).
        if (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0) vsync_ = true;
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    return vsync_;
}

int Window::refreshRate() const {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(sdl(window_));
    // A result of 0 means the rate is unknown; SDL itself also reports 0 for a display that does
    // not state one.
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdl(window_), &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdl(window_), &w, &h);
    return h;
}

}  // namespace eng
