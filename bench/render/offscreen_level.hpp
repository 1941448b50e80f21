#pragma once
// The renderer of the render benchmarks: Mesa's software driver (even where a
// GPU is present) drawing offscreen at 1280x720, with a real level set up
// (bench/game_level.hpp) on first use, and one frame of it.
#include <epoxy/gl.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "bench/game_level.hpp"
#include "engine/core/engine.hpp"
#include "engine/platform/screen.hpp"
#include "engine/render/offscreen_context.hpp"
#include "engine/render/render_system.hpp"

namespace bench_render {

inline eng::RenderSystem& renderer() {
    static eng::RenderSystem* r = [] {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        eng::Screen::setSize(1280, 720);
        std::string err;
        static auto context = eng::OffscreenContext::create(&err);
        if (!context) throw std::runtime_error("no offscreen GL context: " + err);
        bench_level::setUp(eng::RenderSystem::createGL(eng::RenderSystem::Output::Offscreen));
        return eng::RenderSystem::current();
    }();
    return *r;
}

inline void frame() {
    eng::Engine::get().frame(1.0f / 60);
    glFinish();  // the software driver's work is part of the frame
}

}  // namespace bench_render
