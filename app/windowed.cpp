/*
 * Sets up the renderer and the UI for a run and carries it out, in a window or offscreen. A
 * windowed run goes through runWindowed alone, which either loops over frames in real time or
 * hands the loop to runScript. A headless run is made of separate steps that main calls in order:
 * prepareHeadless, then the frames or the script, then finishHeadless. Status 2 means that a run
 * could not start, and finishHeadless relies on that meaning. The systems are held by the engine,
 * so the code here keeps only plain pointers to the renderer.
 */
#include "app/windowed.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <thread>

#include "engine/core/engine.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/time.hpp"
#include "engine/driver/driver.hpp"
#include "engine/input/input_system.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/links.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/screen.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/offscreen_context.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/data/PlayerOptions.hpp"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

// Ownership passes to the engine. The cast relies on addSystem returning a reference to the very
// system it was given.
eng::RenderSystem* addRenderer(std::unique_ptr<eng::RenderSystem> r) {
    return static_cast<eng::RenderSystem*>(&eng::Engine::get().addSystem(std::move(r)));
}

// Key presses the shell itself answers, read from SDL's key state (the input
// system owns the event queue).
struct ShellKeys {
    // The state at the last poll. A key acts only when it is down now and was up then, so holding
    // F11 for 30 frames switches once.
    bool f3 = false, f11 = false;
    void poll(eng::Window& w, eng::RenderSystem& r) {
        // SDL refreshes this array when events are pumped, so poll has to follow pumpEvents in the
        // frame. The array belongs to SDL and is not freed here.
        const Uint8* keys = SDL_GetKeyboardState(nullptr);
        bool now3 = keys[SDL_SCANCODE_F3], now11 = keys[SDL_SCANCODE_F11];
        // Kept as the settings screen's own choices, so the screen and the next
        // start agree with the keys.
        if (now3 && !f3) {
            r.setShowFrameTime(!r.showFrameTime());
            PlayerOptions::set(PlayerOptions::showFrameTime, r.showFrameTime());
        }
        // setFullscreen is reached only on a fresh press, and the choice is stored only if it
        // reports success. The stored value is read back from the window.
        if (now11 && !f11 && w.setFullscreen(!w.fullscreen()))
            PlayerOptions::set(PlayerOptions::fullScreen, w.fullscreen());
        f3 = now3;
        f11 = now11;
    }
};

}  // namespace

int runWindowed(const Options& o, const char* firstScene) {
    // Level 0 is a real choice, so only the negative default means "not given". A frame rate of 0
    // cannot be typed, hence the stricter test below.
    if (o.quality >= 0) eng::QualitySettings::setQualityLevel(o.quality);
    if (o.fps > 0) eng::Device::setTargetFrameRate(o.fps);
    eng::WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen;
    wo.vsync = o.vsync;
    std::string err;
    auto window = eng::Window::create(wo, &err);
    if (!window) {
        std::cerr << "brakenfall: " << err << "\n(--headless runs without a window)\n";
        return 2;
    }
    // Input first, the renderer, then the UI, which draws its canvases as a screen layer.
    auto& engine = eng::Engine::get();
    // Main has already added the input system. The test keeps it from being added twice, yet lets
    // this function work without that.
    if (!engine.system<eng::InputSystem>()) engine.addSystem(std::make_unique<eng::InputSystem>());
    eng::RenderSystem* renderer = nullptr;
    try {
        renderer = addRenderer(eng::RenderSystem::createGL(eng::RenderSystem::Output::Window));
    } catch (const std::exception& ex) {
        std::cerr << "brakenfall: " << ex.what() << "\n";
        return 2;
    }
    if (!engine.system<eng::UiSystem>()) engine.addSystem(std::make_unique<eng::UiSystem>());
    renderer->setShowFrameTime(o.showFrameTime);
    eng::logInfo("drawing with " + renderer->driverName());

    if (!o.drive.empty()) {
        // No browser or mail program pops up from a script either.
        eng::links::setHandler([](const std::string&) {});
        // The driver runs the frames, so events pumped here serve the next frame. ShellKeys is not
        // polled on this path, and the pacing below is not used.
        int status = runScript(o, [&] {
            window->pumpEvents();
            window->swapBuffers();
        });
        // The window is a local of this function, while the engine that holds the renderer is shut
        // down by main only after the return. The renderer is therefore shut down here, while the
        // window still exists.
        renderer->shutdown();
        return status;
    }

    std::string scene = o.scene.empty() ? firstScene : o.scene;
    if (!eng::SceneManager::loadNow(scene, &err)) {
        std::cerr << "brakenfall: " << err << "\n";
        renderer->shutdown();
        return 2;
    }

    ShellKeys keys;
    // Taken after the scene has loaded, so the loading time does not count into the first frame,
    // whose dt is close to zero.
    auto last = Clock::now();
    for (int frame = 0; o.frames < 0 || frame < o.frames; ++frame) {
        auto start = Clock::now();
        // Measured from start to start, so it includes the previous frame's work, swap and sleep.
        float dt = std::chrono::duration<float>(start - last).count();
        last = start;
        window->pumpEvents();
        keys.poll(*window, *renderer);
        engine.frame(dt);
        if (engine.quitRequested()) break;
        window->swapBuffers();

        // Pacing: the target frame rate when one is set; otherwise vsync does it,
        // or, without vsync, at most the display's rate (60 when unknown).
        int target = eng::Device::targetFrameRate();
        // Asked anew each frame, so a changed target takes effect at once. With vsync on and no
        // target the value stays at or below zero and the sleep is skipped.
        if (target <= 0 && !window->vsync())
            target = window->refreshRate() > 0 ? window->refreshRate() : 60;
        // The deadline counts from the frame's start, so work is taken off the wait: at 60 frames
        // per second, 10 ms of work leaves about 6.7 ms of sleep. A frame that overran does not
        // wait, and the next deadline starts afresh.
        if (target > 0)
            std::this_thread::sleep_until(start + std::chrono::duration<double>(1.0 / target));
    }
    renderer->shutdown();
    return 0;
}

int runScript(const Options& o, std::function<void()> afterFrame) {
    // Only ever raises the limit, so that a long --dt such as 0.5 fits under it.
    eng::Time::setMaximumDeltaTime(std::max(eng::Time::maximumDeltaTime(), o.frameTime));
    eng::Driver driver(o.frameTime, std::cout);
    driver.setAfterFrame(std::move(afterFrame));
    // Without --scene nothing is loaded here, not even the game's first screen.
    if (!o.scene.empty()) {
        std::string err;
        if (!eng::SceneManager::loadNow(o.scene, &err)) {
            std::cerr << "brakenfall: " << err << "\n";
            return 2;
        }
    }
    if (o.drive == "-") return driver.run(std::cin, "<stdin>");
    std::ifstream in(o.drive);
    if (!in) {
        std::cerr << "brakenfall: cannot open the script " << o.drive << "\n";
        return 2;
    }
    return driver.run(in, o.drive);
}

namespace {
// Created by prepareHeadless but needed by the frames after it and by the screenshot in
// finishHeadless, so it cannot be a local there.
std::unique_ptr<eng::OffscreenContext> offscreen;  // lives until the process ends
}

bool prepareHeadless(const Options& o) {
    // No browser or mail program pops up from a headless run; the log still shows each link.
    eng::links::setHandler([](const std::string&) {});
    if (o.quality >= 0) eng::QualitySettings::setQualityLevel(o.quality);
    if (o.screenshot.empty()) {
        addRenderer(eng::RenderSystem::createNull());
        eng::Engine::get().addSystem(std::make_unique<eng::UiSystem>());
        return true;
    }
    // The context is created without a size of its own; --width and --height enter this path only
    // here.
    eng::Screen::setSize(o.width, o.height);
    std::string err;
    offscreen = eng::OffscreenContext::create(&err);
    if (!offscreen) {
        std::cerr << "brakenfall: cannot draw a picture: " << err << "\n";
        return false;
    }
    try {
        eng::RenderSystem* r =
            addRenderer(eng::RenderSystem::createGL(eng::RenderSystem::Output::Offscreen));
        r->setShowFrameTime(o.showFrameTime);
        eng::Engine::get().addSystem(std::make_unique<eng::UiSystem>());
        eng::logInfo("drawing with " + r->driverName() + " (" + offscreen->kind() + ")");
    } catch (const std::exception& ex) {
        std::cerr << "brakenfall: cannot draw a picture: " << ex.what() << "\n";
        // Main then ends with status 2 and runs neither the frames nor finishHeadless.
        return false;
    }
    return true;
}

int finishHeadless(const Options& o, int status) {
    // A run that never started (a wrong scene name) has nothing worth a picture.
    if (o.screenshot.empty() || status == 2) return status;
    eng::RenderSystem* r = eng::RenderSystem::current();
    std::string err;
    if (!r || !r->saveScreenshot(o.screenshot, &err)) {
        std::cerr << "brakenfall: no picture written to " << o.screenshot << ": " << err << "\n";
        // A failure from the run itself is kept: 1 stays 1, and only 0 turns into 2.
        status = status ? status : 2;
    }
    if (r) r->shutdown();
    return status;
}

}  // namespace app
