// The game window under an X server started by the test (Xvfb): its GL context,
// drawing into the window's own framebuffer, and the screen size following resizes.
#include "engine/platform/window.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/platform/app_events.hpp"
#include "engine/platform/screen.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_system.hpp"

// Runs the window against a real X display of its own. A helper spawns the server on a free
// display number and exports DISPLAY, and SDL is then told to use x11 before the window is
// created. From there the test turns the main loop by hand: pump events, render a frame, read the
// pixels back. Resizes and the app's life cycle go through the same event pump, the latter as
// events pushed onto SDL's queue.
extern char** environ;

namespace {

namespace fs = std::filesystem;

class Xvfb {
  public:
    // Tries display numbers until a server answers. The first number depends on the process id, so
    // that tests running side by side seldom start on the same one: pid 1234 gives 90 + 34 = 124.
    // Returns false when the binary is absent, a spawn fails or the numbers run out.
    bool start() {
        if (!fs::exists("/usr/bin/Xvfb")) return false;
        for (int n = 90 + getpid() % 400; n < 1000 && !pid_; ++n) {
            if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
                fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
                continue;
            display_ = ":" + std::to_string(n);
            std::string bin = "/usr/bin/Xvfb";
            std::string screen = "0", geometry = "1280x720x24", flag = "-screen",
                        noTcp = "-nolisten", tcp = "tcp";
            // argv wants writable char pointers, hence the named strings, which must live until
            // the spawn returns.
            char* argv[] = {bin.data(),      display_.data(), flag.data(), screen.data(),
                            geometry.data(), noTcp.data(),    tcp.data(),  nullptr};
            if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv, environ) != 0) return false;
            std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            // A successful spawn only means the process exists; clients can connect once its
            // socket appears. Waits up to 100 x 50 ms, about 5 s.
            for (int i = 0; i < 100 && !fs::exists(socket); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // Stopping sets pid_ back to 0, which lets the loop go on to the next number.
            if (!fs::exists(socket)) stop();
        }
        if (pid_) setenv("DISPLAY", display_.c_str(), 1);
        return pid_ != 0;
    }
    void stop() {
        if (!pid_) return;
        kill(pid_, SIGTERM);
        // Reaps the child so that no zombie is left; with pid_ cleared, a second stop from the
        // destructor does nothing.
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
    ~Xvfb() { stop(); }

  private:
    pid_t pid_ = 0;
    std::string display_;
};

TEST(Window, DrawsIntoItsFramebufferAndFollowsResizes) {
    // Declared before the window, so it is destroyed after it even when an ASSERT returns early.
    Xvfb x;
    if (!x.start()) GTEST_SKIP() << "Xvfb is not installed or does not start";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    std::string err;
    eng::WindowOptions o;
    o.width = 320;
    o.height = 200;
    o.vsync = false;
    auto window = eng::Window::create(o, &err);
    ASSERT_TRUE(window) << err;
    EXPECT_EQ(eng::Screen::width(), 320);
    EXPECT_EQ(eng::Screen::height(), 200);

    auto& engine = eng::Engine::get();
    auto* r = static_cast<eng::RenderSystem*>(
        &engine.addSystem(eng::RenderSystem::createGL(eng::RenderSystem::Output::Window)));
    engine.clearScene(true);
    auto* cam = engine.createObject("Camera")->addComponent<eng::Camera>();
    cam->clearFlags = eng::CameraClearFlags::SolidColor;
    cam->backgroundColor = eng::Color::blue();
    auto* box = engine.createObject("Box");
    box->transform().setPosition({0, 0, 3});
    auto& m = box->addComponent<eng::MeshRenderer>()->material;
    m.color = eng::Color::red();
    // Unlit, so the pixel is exactly the material's colour.
    m.lit = false;

    window->pumpEvents();
    engine.frame(1.0f / 60);
    eng::Image img = r->readPixels();  // the back buffer, before the swap
    window->swapBuffers();
    ASSERT_EQ(img.width, 320);
    EXPECT_EQ(img.pixel(160, 100), eng::Color::red());
    EXPECT_EQ(img.pixel(2, 2), eng::Color::blue());

    // A resize (by the user or the window manager) reaches the screen size and the picture.
    SDL_SetWindowSize(static_cast<SDL_Window*>(window->nativeHandle()), 240, 160);
    // The X server answers a resize asynchronously, so keep pumping for up to 50 x 20 ms, about a
    // second.
    for (int i = 0; i < 50 && eng::Screen::width() != 240; ++i) {
        window->pumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(eng::Screen::width(), 240);
    EXPECT_EQ(eng::Screen::height(), 160);
    engine.frame(1.0f / 60);
    img = r->readPixels();
    EXPECT_EQ(img.width, 240);
    EXPECT_EQ(img.pixel(120, 80), eng::Color::red());

    // The app's life as SDL reports it reaches the game as engine events, in order.
    std::vector<eng::AppEvent> heard;
    auto listening = eng::AppEvents::listen([&](eng::AppEvent e) { heard.push_back(e); });
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(window->nativeHandle()));
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // SDL copies the event into its queue, so a local is enough.
    SDL_PushEvent(&focus);
    for (Uint32 type : {SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERFOREGROUND, SDL_APP_LOWMEMORY,
                        SDL_APP_TERMINATING}) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }
    window->pumpEvents();
    using E = eng::AppEvent;
    EXPECT_EQ(heard, (std::vector<E>{E::FocusLost, E::EnteringBackground, E::EnteredForeground,
                                     E::LowMemory, E::Terminating}));

    // Closing the window asks the engine to quit, after the game heard the app ends.
    heard.clear();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    window->pumpEvents();
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_EQ(heard, std::vector<E>{E::Terminating});
    listening.reset();

    engine.clearScene(true);
    // The renderer's GL objects need the window's context, so it shuts down before the window
    // goes.
    r->shutdown();
    window.reset();
}

}  // namespace
