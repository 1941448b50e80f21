// The offscreen context. EGL only through epoxy's header: the system EGL header
// next to epoxy's GL header defines everything twice.
#include <epoxy/egl.h>

#include <cstdio>

#include "engine/platform/screen.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/offscreen_context.hpp"

namespace eng {

namespace {

// The spaces around both strings make this match whole names only, so a name that is just the
// beginning of a longer one is not found. A null list, which EGL returns when the query is not
// supported, counts as having no extensions.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    std::string all = std::string(" ") + list + " ";
    return all.find(std::string(" ") + name + " ") != std::string::npos;
}

// Reading the EGL error also resets it, so this must be called straight after the call that
// failed.
std::string eglFailure(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", eglGetError());
    return std::string(what) + " (EGL error " + code + ")";
}

// Surfaceless Mesa display with an OpenGL 3.3 core context, or OpenGL ES 3.0.
bool makeSurfaceless(EGLDisplay& display, EGLContext& context, std::string& error) {
    // Asked without a display, this lists what the EGL library itself supports, which has to be
    // known before a display of that platform is requested.
    const char* clientExts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExts, "EGL_MESA_platform_surfaceless")) {
        error = "EGL has no surfaceless platform";
        return false;
    }
    display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        error = eglFailure("cannot open the surfaceless EGL display");
        return false;
    }
    const char* exts = eglQueryString(display, EGL_EXTENSIONS);
    // Both are needed below: one allows making a context current with no surface, the other allows
    // creating it with EGL_NO_CONFIG_KHR.
    if (!hasExtension(exts, "EGL_KHR_surfaceless_context") ||
        !hasExtension(exts, "EGL_KHR_no_config_context")) {
        error = "EGL cannot make a context without a surface";
        return false;
    }
    const EGLint desktop[] = {EGL_CONTEXT_MAJOR_VERSION,
                              3,
                              EGL_CONTEXT_MINOR_VERSION,
                              3,
                              EGL_CONTEXT_OPENGL_PROFILE_MASK,
                              EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                              EGL_NONE};
    const EGLint es[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    context = EGL_NO_CONTEXT;
    // eglBindAPI decides which kind of context eglCreateContext makes, so each attempt binds its
    // own API first. ES is tried only when the desktop attempt gave no context.
    if (eglBindAPI(EGL_OPENGL_API))
        context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, desktop);
    if (context == EGL_NO_CONTEXT && eglBindAPI(EGL_OPENGL_ES_API))
        context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, es);
    if (context == EGL_NO_CONTEXT) {
        error = eglFailure("cannot make an OpenGL 3.3 or OpenGL ES 3.0 context");
        return false;
    }
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        // The message is built before the context is destroyed, because that call would replace
        // the error code.
        error = eglFailure("cannot use the surfaceless context");
        eglDestroyContext(display, context);
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::create(std::string* error) {
    std::unique_ptr<OffscreenContext> c(new OffscreenContext);
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    std::string eglError;
    // The handles are copied into the object only on success, so after a failure its destructor
    // has no EGL context to release.
    if (makeSurfaceless(display, context, eglError)) {
        c->display_ = display;
        c->context_ = context;
        c->kind_ = "EGL surfaceless";
        return c;
    }
    // The fallback takes its context from a window that is never shown, and keeps that window for
    // as long as this object lives.
    WindowOptions o;
    o.hidden = true;
    o.resizable = false;
    o.vsync = false;
    o.width = 64;
    o.height = 64;
    std::string windowError;
    // The window would set the screen size to its own; pictures keep the size asked for.
    int w = Screen::width(), h = Screen::height();
    c->window_ = Window::create(o, &windowError);
    // Put back whether or not the window was made; create() changes the screen size only on
    // success, so otherwise this changes nothing.
    Screen::setSize(w, h);
    if (c->window_) {
        c->kind_ = "hidden SDL window";
        return c;
    }
    // Both routes failed, so the message gives both reasons, EGL's first.
    if (error) *error = eglError + "; " + windowError;
    return nullptr;
}

OffscreenContext::~OffscreenContext() {
    // Only the EGL route sets context_. On the window route, window_ releases its own context when
    // it is destroyed after this body.
    if (context_) {
        auto display = static_cast<EGLDisplay>(display_);
        // A context that is still current is only marked for deletion, so it is released first for
        // the destroy to take effect.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        // The display is shared by every context made on it: never terminated here.
        eglDestroyContext(display, static_cast<EGLContext>(context_));
    }
}

void OffscreenContext::makeCurrent() {
    // create() hands out objects with either an EGL context or a window, so one of the two
    // branches applies.
    if (context_)
        eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE,
                       static_cast<EGLContext>(context_));
    else if (window_)
        window_->makeCurrent();
}

}  // namespace eng
