// Frame time of a level-sized scene (terrain, 500 model parts, fog, a HUD) at 1280x720
// on Mesa's software driver, next to the same triangles drawn by a bare loop of GL
// calls in the same program, and the frame time of an empty scene.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/platform/screen.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/decal_pool.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_data.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/offscreen_context.hpp"
#include "engine/render/painter2d.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/screen_layers.hpp"
#include "engine/render/terrain.hpp"
#include "engine/render/trail_renderer.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Sets up the GL renderer on first use and returns the same one after that. The order counts: the
// driver variable, which keeps a value already in the environment, and the screen size come before
// the context, and the context before the render system. The engine owns the system; the pointer
// here only borrows it.
eng::RenderSystem& renderer() {
    static eng::RenderSystem* r = [] {
        // Mesa's software driver even where a GPU is present.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        eng::Screen::setSize(1280, 720);
        std::string err;
        static auto context = eng::OffscreenContext::create(&err);
        if (!context) throw std::runtime_error("no offscreen GL context: " + err);
        auto sys = eng::RenderSystem::createGL(eng::RenderSystem::Output::Offscreen);
        return static_cast<eng::RenderSystem*>(&eng::Engine::get().addSystem(std::move(sys)));
    }();
    return *r;
}

// Every frame gets the same 1/60 s of game time, however long it takes to draw, so the simulated
// time doesn't depend on the machine's speed.
void frame() {
    eng::Engine::get().frame(1.0f / 60);
    glFinish();  // the software driver's work is part of the frame
}

eng::GameObject* camera() {
    auto* cam = eng::Engine::get().createObject("Main Camera");
    cam->transform().setPosition({0, 12, -20});
    cam->transform().setLocalEulerAngles({12, 0, 0});
    cam->addComponent<eng::Camera>()->farClipPlane = 600;
    return cam;
}

// A level: a 129 x 129 terrain, 500 parts of every shape, fog, a light and a HUD.
void buildLevel() {
    auto& e = eng::Engine::get();
    e.clearScene(true);
    // The same seed on each call gives each benchmark the same level. The order of the random
    // calls below is part of that: one added in between shifts every value after it.
    eng::Random::seed(5);
    camera();
    auto* look = e.createObject("Look")->addComponent<eng::RenderSettings>();
    look->fog = true;
    look->fogColor = {0.7f, 0.72f, 0.75f};
    look->fogStartDistance = 30;
    look->fogEndDistance = 350;
    e.createObject("Sun")->addComponent<eng::Light>()->transform().setLocalEulerAngles(
        {50, -30, 0});
    auto* ground = e.createObject("Ground");
    ground->transform().setPosition({-200, -4, -40});
    auto* t = ground->addComponent<eng::Terrain>();
    t->size = {400, 12, 400};
    t->resolution = 129;
    t->hillSeed = 3;
    const eng::MeshShape shapes[] = {eng::MeshShape::Box, eng::MeshShape::Cylinder,
                                     eng::MeshShape::Capsule, eng::MeshShape::Sphere};
    for (int i = 0; i < 500; ++i) {
        auto* part = e.createObject("Part" + std::to_string(i));
        float x = eng::Random::range(-60.0f, 60.0f), z = eng::Random::range(0.0f, 250.0f);
        part->transform().setPosition({x, t->heightAt(x, z) + 1, z});
        part->transform().setLocalEulerAngles({0, eng::Random::range(0.0f, 360.0f), 0});
        part->transform().setLocalScale({1.5f, 2, 1.5f});
        auto* r = part->addComponent<eng::MeshRenderer>();
        // By index: 300 boxes, then 100 cylinders, 60 capsules and 40 spheres. Part 430, for one,
        // takes shapes[2], a capsule.
        r->mesh = shapes[i < 300 ? 0 : i < 400 ? 1 : i < 460 ? 2 : 3];
        r->material.color = {eng::Random::range(0.2f, 0.9f), eng::Random::range(0.2f, 0.9f), 0.3f};
    }
}

// A HUD of 60 pictures, as the game's panels and buttons draw.
eng::Image hudPicture(64, 64, {1, 1, 1, 0.8f});
// Adds the HUD as a screen layer and returns its handle. The layer is not an object in the scene,
// so each caller passes the handle to remove when it is done.
int addHud() {
    return eng::screen_layers::add(-10, [] {
        std::vector<eng::Vertex2D> v;
        for (int i = 0; i < 60; ++i) {
            // Four rows of 15, each picture 64 pixels square. Picture 37 is column 7 of row 2,
            // which puts its corner at (580, 340). The last one ends at (1204, 564), inside the
            // 1280x720 screen.
            float x = 20.0f + (i % 15) * 80, y = 20.0f + (i / 15) * 160;
            eng::Color c{0.2f, 0.5f, 0.9f, 0.7f};
            eng::Vertex2D a{{x, y}, {0, 0}, c}, b{{x + 64, y}, {1, 0}, c};
            eng::Vertex2D d{{x, y + 64}, {0, 1}, c}, f{{x + 64, y + 64}, {1, 1}, c};
            v.insert(v.end(), {a, b, f, a, f, d});
        }
        eng::Painter2D::current().drawTriangles(v.data(), v.size(), &hudPicture);
    });
}

// ---- the bare loop: one program, one buffer per part, a matrix and a draw call each ----

const char* kBareVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMvp;
uniform mat3 uNormal;
out vec3 vNormal;
void main() { vNormal = uNormal * aNormal; gl_Position = uMvp * vec4(aPos, 1.0); }
)";
// A fixed light and an ambient share: a face turned away keeps 0.3 of its colour, and one facing
// the light gets nearly all of it. The normal is made unit length here, since the matrix and the
// interpolation change its length.
const char* kBareFragment = R"(#version 330 core
in vec3 vNormal;
uniform vec3 uColor;
out vec4 fragColor;
void main() { fragColor = vec4(uColor * (0.3 + 0.7 * max(dot(normalize(vNormal), vec3(0.5, 0.7, -0.5)), 0.0)), 1.0); }
)";

struct BareMesh {
    GLuint vao = 0;
    GLsizei count = 0;
};

// Packs position and normal together, six floats or 24 bytes per vertex, with the normal starting
// at byte 12. There must be a normal for each position.
BareMesh upload(const eng::MeshData& m) {
    std::vector<float> v;
    for (size_t i = 0; i < m.positions.size(); ++i)
        v.insert(v.end(), {m.positions[i].x, m.positions[i].y, m.positions[i].z, m.normals[i].x,
                           m.normals[i].y, m.normals[i].z});
    BareMesh b;
    GLuint buf[2];
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(2, buf);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, buf[0]);
    glBufferData(GL_ARRAY_BUFFER, v.size() * 4, v.data(), GL_STATIC_DRAW);
    // The vertex array records this binding, so it has to be made while the array is bound; draw()
    // then needs to bind just the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buf[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, m.indices.size() * 4, m.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
    glBindVertexArray(0);
    b.count = static_cast<GLsizei>(m.indices.size());
    return b;
}

// Holds a frozen copy of the scene for plain GL drawing. build() runs once, with the context ready
// and a camera and level in place; it uploads the meshes and works out each matrix, so draw() is
// left with just the GL calls. Objects changed after build() are not noticed.
struct BareScene {
    GLuint program = 0, fbo = 0;
    struct Draw {
        const BareMesh* mesh;
        eng::Mat4 mvp;
        float normal[9];
        eng::Color color;
    };
    std::vector<BareMesh> meshes;
    std::vector<Draw> draws;
    long long triangles = 0;

    // The parts of the level as the renderer sees them, same meshes and matrices.
    void build() {
        auto shader = [](GLenum kind, const char* src) {
            GLuint s = glCreateShader(kind);
            glShaderSource(s, 1, &src, nullptr);
            glCompileShader(s);
            return s;
        };
        program = glCreateProgram();
        glAttachShader(program, shader(GL_VERTEX_SHADER, kBareVertex));
        glAttachShader(program, shader(GL_FRAGMENT_SHADER, kBareFragment));
        glLinkProgram(program);
        GLuint rb[2];
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(2, rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1280, 720);
        glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, 1280, 720);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  rb[1]);

        // Room for the six shapes and two more. With one terrain that makes seven, so no push_back
        // moves the elements and the mesh pointers kept in `draws` stay valid.
        meshes.reserve(8);
        for (auto m : {eng::meshes::box(), eng::meshes::sphere(), eng::meshes::capsule(),
                       eng::meshes::cylinder(), eng::meshes::plane(), eng::meshes::quad()})
            meshes.push_back(upload(m));
        eng::Camera* cam = eng::Camera::allCameras().front();
        eng::Mat4 vp = cam->projectionMatrix() * cam->worldToCameraMatrix();
        for (eng::Renderer* r : eng::Renderer::allRenderers()) {
            const BareMesh* mesh;
            if (auto* t = dynamic_cast<eng::Terrain*>(r)) {
                meshes.push_back(upload(eng::meshes::heightField(t->heights(), t->sampleCount(),
                                                                 t->size.x, t->size.z)));
                mesh = &meshes.back();
            } else {
                // The shape's enum value picks the mesh, so the list above has to follow the
                // enum's order. A renderer that isn't a terrain is taken to be a MeshRenderer,
                // which holds for what buildLevel creates.
                mesh = &meshes[static_cast<int>(static_cast<eng::MeshRenderer*>(r)->mesh)];
            }
            Draw d{mesh, vp * r->drawMatrix(), {}, r->material.color};
            // Normals need the inverse transpose because the parts are stretched unevenly, 2 in
            // height against 1.5 across; the plain matrix would tilt them off their surfaces. Only
            // the 3x3 part is kept, column by column as GL expects.
            eng::Mat4 n = r->drawMatrix().inverse().transposed();
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 3; ++k) d.normal[c * 3 + k] = n.m[c][k];
            draws.push_back(d);
            triangles += mesh->count / 3;
        }
    }

    void draw() const {
        // Sets the state it relies on each time, because engine frames may have run in between and
        // left their own.
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, 1280, 720);
        glClearColor(0.6f, 0.7f, 0.8f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        // Clockwise triangles count as the front, so culling drops those wound the other way.
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);
        glUseProgram(program);
        GLint mvp = glGetUniformLocation(program, "uMvp"),
              nm = glGetUniformLocation(program, "uNormal"),
              col = glGetUniformLocation(program, "uColor");
        for (const Draw& d : draws) {
            glUniformMatrix4fv(mvp, 1, GL_FALSE, d.mvp.data());
            glUniformMatrix3fv(nm, 1, GL_FALSE, d.normal);
            glUniform3f(col, d.color.r, d.color.g, d.color.b);
            glBindVertexArray(d.mesh->vao);
            glDrawElements(GL_TRIANGLES, d.mesh->count, GL_UNSIGNED_INT, nullptr);
        }
        glBindVertexArray(0);
        glFinish();
    }
};

void BM_EmptyScene(benchmark::State& state) {
    renderer();
    eng::Engine::get().clearScene(true);
    camera();
    // One frame outside the timed loop keeps any work done only on the first frame out of the
    // result.
    frame();
    for (auto _ : state) frame();
    eng::Engine::get().clearScene(true);
}
BENCHMARK(BM_EmptyScene)->Unit(benchmark::kMillisecond);

// At quality level 3 (full size) and 0 (the 3D picture at half size).
void BM_LevelScene(benchmark::State& state) {
    eng::RenderSystem& r = renderer();
    eng::QualitySettings::setQualityLevel(static_cast<int>(state.range(0)));
    buildLevel();
    int hud = addHud();
    frame();
    for (auto _ : state) frame();
    state.counters["triangles"] = static_cast<double>(r.stats().triangles);
    state.counters["draw_calls"] = r.stats().drawCalls;
    eng::screen_layers::remove(hud);
    eng::Engine::get().clearScene(true);
    // The quality level is global and would carry over to later benchmarks; BM_LevelWithEffects
    // relies on it, as it sets none.
    eng::QualitySettings::setQualityLevel(eng::QualitySettings::kDefaultLevel);
}
BENCHMARK(BM_LevelScene)->ArgName("quality")->Arg(3)->Arg(0)->Unit(benchmark::kMillisecond);

// The level at quality 3 with a fight's effects in view: 600 particles in four
// emitters (two blended, two added), 64 decals and four trails of 30 points.
void BM_LevelWithEffects(benchmark::State& state) {
    eng::RenderSystem& r = renderer();
    buildLevel();
    int hud = addHud();
    auto& e = eng::Engine::get();
    for (int i = 0; i < 4; ++i) {
        auto* fx = e.createObject("Effect" + std::to_string(i));
        fx->transform().setPosition({-9.0f + 6 * i, 2, 15});
        fx->transform().setLocalEulerAngles({-90, 0, 0});
        auto* ps = fx->addComponent<eng::ParticleSystem>();
        ps->burstCount = 150;
        ps->maxParticles = 150;
        // Long enough for no particle to expire, so the timed frames keep drawing all 600.
        ps->lifetime = 1e6f;
        ps->speed = 1;
        ps->spreadAngle = 90;
        ps->startSize = ps->endSize = 0.3f;
        ps->additive = i >= 2;
        ps->Play();
        for (int k = 0; k < 60; ++k) ps->simulate(1.0f / 60);
        auto* trail =
            e.createObject("Trail" + std::to_string(i))->addComponent<eng::TrailRenderer>();
        trail->time = 1e6f;
        for (int k = 0; k < 30; ++k) {
            trail->transform().setPosition({-10.0f + k, 3.0f + i, 20});
            // Called by hand after each move, so that every position can become a point of the
            // trail without drawing a frame.
            trail->lateUpdate();
        }
    }
    auto* pool = e.createObject("Holes")->addComponent<eng::DecalPool>();
    pool->capacity = 64;
    for (int k = 0; k < 64; ++k) pool->place({-16.0f + k * 0.5f, 1, 10}, {0, 0, -1});
    frame();
    for (auto _ : state) frame();
    state.counters["triangles"] = static_cast<double>(r.stats().triangles);
    state.counters["draw_calls"] = r.stats().drawCalls;
    eng::screen_layers::remove(hud);
    e.clearScene(true);
}
BENCHMARK(BM_LevelWithEffects)->Unit(benchmark::kMillisecond);

void BM_LevelBareLoop(benchmark::State& state) {
    // Called for its side effect: BareScene needs the GL context it creates.
    renderer();
    buildLevel();
    BareScene bare;
    bare.build();
    bare.draw();
    for (auto _ : state) bare.draw();
    state.counters["triangles"] = static_cast<double>(bare.triangles);
    eng::Engine::get().clearScene(true);
}
BENCHMARK(BM_LevelBareLoop)->Unit(benchmark::kMillisecond);

// Both in turn, frame for frame: the renderer's time over the bare loop's.
void BM_LevelRendererOverBareLoop(benchmark::State& state) {
    renderer();
    buildLevel();
    int hud = addHud();
    BareScene bare;
    bare.build();
    frame();
    bare.draw();
    double engineSeconds = 0, bareSeconds = 0;
    // Taking turns lets a slow spell of the machine hit both sides alike. Each side ends in
    // glFinish, so no work queued by one is paid for by the other.
    for (auto _ : state) {
        auto t0 = Clock::now();
        frame();
        auto t1 = Clock::now();
        bare.draw();
        auto t2 = Clock::now();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    double n = static_cast<double>(state.iterations());
    // Means per frame in milliseconds. With 30 ms for the renderer and 20 for the loop the ratio
    // is 1.5. The engine's side includes the HUD and the fog, which the bare loop doesn't draw.
    state.counters["renderer_ms"] = engineSeconds / n * 1000;
    state.counters["bare_ms"] = bareSeconds / n * 1000;
    state.counters["ratio"] = bareSeconds > 0 ? engineSeconds / bareSeconds : 0;
    eng::screen_layers::remove(hud);
    eng::Engine::get().clearScene(true);
}
BENCHMARK(BM_LevelRendererOverBareLoop)->Unit(benchmark::kMillisecond);

}  // namespace
