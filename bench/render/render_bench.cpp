// Frame times at 1280x720 on Mesa's software driver: an empty scene, a synthetic scene
// full of effects, and campaign level 1 at every quality level, beside a bare loop
// of GL calls drawing the same picture in the same program.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/game_level.hpp"
#include "bench/physics/compare.hpp"
#include "bench/render/offscreen_level.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/math/mathf.hpp"
#include "engine/platform/screen.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/decal_pool.hpp"
#include "engine/render/internal/gl_shaders.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_data.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/painter2d.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/screen_layers.hpp"
#include "engine/render/terrain.hpp"
#include "engine/render/trail_renderer.hpp"

namespace {

using bench_render::frame;
using bench_render::renderer;

// Both synthetic scenes take their view from here: 12 units up, 20 back, turned 12 degrees about
// x. Each call adds one more camera, so the callers clear the scene first. The far plane at 600
// lies well beyond the fog's end at 350 in buildLevel().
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
    // The seed fixes the draws below, so every run measures the same scene. Adding, removing or
    // reordering a Random call changes each part after it, and with that the picture being timed.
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
    // The terrain's size, resolution and hill seed are set before the loop below asks heightAt()
    // for the ground under a part.
    t->size = {400, 12, 400};
    t->resolution = 129;
    t->hillSeed = 3;
    const eng::MeshShape shapes[] = {eng::MeshShape::Box, eng::MeshShape::Cylinder,
                                     eng::MeshShape::Capsule, eng::MeshShape::Sphere};
    for (int i = 0; i < 500; ++i) {
        auto* part = e.createObject("Part" + std::to_string(i));
        float x = eng::Random::range(-60.0f, 60.0f), z = eng::Random::range(0.0f, 250.0f);
        // The part's centre is put one unit above the sampled ground. A braced list is evaluated
        // left to right, here and for the colours below, so the random draws come in a fixed
        // order.
        part->transform().setPosition({x, t->heightAt(x, z) + 1, z});
        part->transform().setLocalEulerAngles({0, eng::Random::range(0.0f, 360.0f), 0});
        part->transform().setLocalScale({1.5f, 2, 1.5f});
        auto* r = part->addComponent<eng::MeshRenderer>();
        // The index shares out the shapes: parts 0 to 299 are boxes, 300 to 399 cylinders, 400 to
        // 459 capsules and 460 to 499 spheres, which makes 300, 100, 60 and 40.
        r->mesh = shapes[i < 300 ? 0 : i < 400 ? 1 : i < 460 ? 2 : 3];
        r->material.color = {eng::Random::range(0.2f, 0.9f), eng::Random::range(0.2f, 0.9f), 0.3f};
    }
}

// A HUD of 60 pictures, as the game's panels and buttons draw.
eng::Image hudPicture(64, 64, {1, 1, 1, 0.8f});
// Registers a screen layer and returns its handle, which the caller must give to
// screen_layers::remove() when done. The callback builds its 360 vertices anew on each call and
// sends them as one draw with one picture.
int addHud() {
    return eng::screen_layers::add(-10, [] {
        std::vector<eng::Vertex2D> v;
        for (int i = 0; i < 60; ++i) {
            // Fifteen columns 80 pixels apart and four rows 160 apart. Picture 17 is column 2 of
            // row 1, at (180, 180); the last, 59, starts at (1140, 500) and ends at (1204, 564),
            // inside the 1280x720 screen.
            float x = 20.0f + (i % 15) * 80, y = 20.0f + (i / 15) * 160;
            eng::Color c{0.2f, 0.5f, 0.9f, 0.7f};
            eng::Vertex2D a{{x, y}, {0, 0}, c}, b{{x + 64, y}, {1, 0}, c};
            eng::Vertex2D d{{x, y + 64}, {0, 1}, c}, f{{x + 64, y + 64}, {1, 1}, c};
            v.insert(v.end(), {a, b, f, a, f, d});
        }
        eng::Painter2D::current().drawTriangles(v.data(), v.size(), &hudPicture);
    });
}

// ---- the bare loop -----------------------------------------------------------------
// What the renderer draws, done straight on GL: the same shaders (the mesh program of
// each kind of material, fog, the gradient sky, the 2D painter's), the parts of the
// level as they stood in a frame the engine drew (meshes, matrices, colours,
// pictures), each camera's clear, culling and near-to-far order, and that frame's
// head-up display triangles in one upload. No scene walk, no components, no game.

using namespace eng::gl_shaders;

// Builds one GL program from a shader pair. Both stages get the same defines, each of which must
// end in a newline, or it would run into the line after it.
GLuint program(const char* vs, const char* fs, const std::string& defines = "") {
    auto shader = [&](GLenum kind, const char* src) {
        // GLSL wants the version line before everything but comments and blank space, so the
        // defines go between it and the source.
        std::string text = "#version 330 core\n" + defines + src;
        const char* t = text.c_str();
        GLuint s = glCreateShader(kind);
        glShaderSource(s, 1, &t, nullptr);
        glCompileShader(s);
        return s;
    };
    GLuint p = glCreateProgram();
    glAttachShader(p, shader(GL_VERTEX_SHADER, vs));
    glAttachShader(p, shader(GL_FRAGMENT_SHADER, fs));
    glLinkProgram(p);
    // Only the link is checked: a stage that failed to compile makes the link fail too, so either
    // mistake ends in the exception.
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) throw std::runtime_error("a bare-loop program does not link");
    return p;
}

// A mesh ready to draw: the vertex array remembers its buffers and attribute layout, and count is
// the number of indices, three to a triangle.
struct BareMesh {
    GLuint vao = 0;
    GLsizei count = 0;
};

// Interleaves position, normal and uv into eight floats a vertex, 32 bytes, with the normal at
// byte 12 and the uv at byte 24. Normals and uvs are read at the position's index, so the mesh
// must have as many of each as it has positions.
BareMesh upload(const eng::MeshData& m) {
    std::vector<float> v;
    for (size_t i = 0; i < m.positions.size(); ++i)
        v.insert(v.end(), {m.positions[i].x, m.positions[i].y, m.positions[i].z, m.normals[i].x,
                           m.normals[i].y, m.normals[i].z, m.uvs[i].x, m.uvs[i].y});
    BareMesh b;
    GLuint buf[2];
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(2, buf);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, buf[0]);
    glBufferData(GL_ARRAY_BUFFER, v.size() * 4, v.data(), GL_STATIC_DRAW);
    // The index buffer's binding is kept in the vertex array bound above, so it has to be made
    // while that array is bound; drawPart() then binds only the array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buf[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, m.indices.size() * 4, m.indices.data(), GL_STATIC_DRAW);
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
    glBindVertexArray(0);
    b.count = static_cast<GLsizei>(m.indices.size());
    return b;
}

// Makes a texture from an RGBA picture of eight bits a channel. With mipmaps the shrinking filter
// is trilinear whatever linear says; linear then decides only the enlarging filter. Level pictures
// repeat so that tiling works, and head-up display pictures clamp at their edges.
GLuint uploadPicture(const eng::Image& img, bool mipmaps, bool linear, bool repeat) {
    GLuint t;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 img.rgba.data());
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    GLint mag = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return t;
}

// Records the painter's triangles of one frame (and passes them on).
class RecordingPainter : public eng::Painter2D {
  public:
    // Keeps a reference to the painter it passes calls on to, so that painter must outlive this
    // one and must not be this one.
    explicit RecordingPainter(eng::Painter2D& next) : next_(next) {}
    void drawTriangles(const eng::Vertex2D* v, std::size_t n, const eng::Image* image) override {
        next_.drawTriangles(v, n, image);
        // An incomplete last triangle is left out of the record: 7 vertices count as 6. The
        // painter behind has already been given the full number.
        n -= n % 3;
        if (n == 0) return;
        size_t first = vertices.size();
        vertices.insert(vertices.end(), v, v + n);
        if (!image) {
            // The uv of (-2, -2), outside any picture, marks a vertex as plain. That lets plain
            // triangles join whatever run is open instead of breaking it, which keeps the draw
            // calls few and the drawing order intact.
            for (size_t i = first; i < vertices.size(); ++i) vertices[i].uv = {-2, -2};
            if (runs.empty())
                runs.push_back({-1, first, n});
            else
                runs.back().count += n;
            return;
        }
        int picture = -1;
        // Pictures are told apart by id, not by address, and each is kept once as a copy, since
        // the upload comes only after the frame has ended.
        for (size_t i = 0; i < pictures.size(); ++i)
            if (pictures[i].id == image->id) picture = static_cast<int>(i);
        if (picture < 0) {
            picture = static_cast<int>(pictures.size());
            pictures.push_back(*image);
        }
        // A run that has been plain so far takes on the first picture that follows it. For example
        // plain 6, picture A 6, plain 3, picture B 6 gives two runs: A from vertex 0 with 15
        // vertices, and B from 15 with 6. Only the first run can stay at -1, and only if no
        // picture is ever drawn.
        if (!runs.empty() && (runs.back().picture == picture || runs.back().picture < 0)) {
            runs.back().picture = picture;
            runs.back().count += n;
        } else {
            runs.push_back({picture, first, n});
        }
    }
    // A stretch of vertices drawn in one call with one picture. The runs follow one another
    // without gaps and cover all the vertices in the order they were painted.
    struct Run {
        int picture;  // -1: plain
        size_t first, count;
    };
    std::vector<eng::Vertex2D> vertices;
    std::vector<Run> runs;
    std::vector<eng::Image> pictures;

  private:
    eng::Painter2D& next_;
};

// The six planes of a camera's view in world space, facing inwards, taken from its view-projection
// matrix. They serve to drop parts whose bounding sphere lies wholly beyond one plane.
struct Frustum {
    float p[6][4];
    explicit Frustum(const eng::Mat4& m) {
        for (int i = 0; i < 4; ++i) {
            // The matrix is stored by columns, so m[i][0] to m[i][3] are column i's entries in
            // rows 0 to 3. A point is inside when -w <= x <= w, and likewise for y and z; w + x >=
            // 0 gives the plane r3 + r0, and w - x >= 0 gives r3 - r0.
            float r0 = m.m[i][0], r1 = m.m[i][1], r2 = m.m[i][2], r3 = m.m[i][3];
            p[0][i] = r3 + r0;
            p[1][i] = r3 - r0;
            p[2][i] = r3 + r1;
            p[3][i] = r3 - r1;
            p[4][i] = r3 + r2;
            p[5][i] = r3 - r2;
        }
        for (auto& q : p) {
            // Dividing by the normal's length turns the plane's value into a distance in world
            // units, which outside() can compare with a radius.
            float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
            for (float& x : q) x /= len;
        }
    }
    // True once the sphere is entirely behind some plane. A sphere near a corner can be outside
    // the view yet behind no single plane; it is kept, which costs a draw but never loses a
    // visible part.
    bool outside(eng::Vec3 c, float r) const {
        for (const auto& q : p)
            if (q[0] * c.x + q[1] * c.y + q[2] * c.z + q[3] < -r) return true;
        return false;
    }
};

// Holds a frozen copy of the level in GL objects and plain lists, and replays it. capture() must
// run once, with the GL context current and after the engine has drawn a frame; it appends to its
// lists, so a second call would double the parts. After that draw() can be repeated, and reads
// nothing from the scene.
class BareRenderer {
  public:
    // Takes the level as the engine drew it in the frame just run, and the head-up
    // display of the next one.
    void capture() {
        const eng::QualityLevel& q = eng::QualitySettings::current();
        width_ = eng::Screen::width();
        height_ = eng::Screen::height();
        // The 3D picture's size is rounded and kept to at least one pixel. A scale of 0.75 on
        // 1280x720 gives 960x540.
        sceneW_ = std::max(1, static_cast<int>(std::lround(width_ * q.resolutionScale)));
        sceneH_ = std::max(1, static_cast<int>(std::lround(height_ * q.resolutionScale)));
        // Edge smoothing is kept only at full size. A reduced picture is just stretched back, so
        // drawBack_ is set for either reason but only one of the two programs is ever built.
        edgeSpan_ = sceneW_ == width_ && sceneH_ == height_ ? q.edgeSpan : 0;
        target(final_, width_, height_);
        // As the renderer does: a smaller or smoothed 3D picture is drawn in the
        // frame's corner, copied out and drawn back over the frame.
        drawBack_ = sceneW_ != width_ || sceneH_ != height_ || edgeSpan_ > 0;
        if (drawBack_) {
            back_ = edgeSpan_ > 0 ? program(kSkyCubeVertex, kEdgeFragment,
                                            "#define EDGE_SPAN " + std::to_string(edgeSpan_) + "\n")
                                  : program(kSkyCubeVertex, kStretchFragment);
            glGenTextures(1, &copy_);
            glBindTexture(GL_TEXTURE_2D, copy_);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, sceneW_, sceneH_, 0, GL_RGB, GL_UNSIGNED_BYTE,
                         nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }

        const eng::RenderSettings& rs = eng::RenderSettings::active();
        fogMode_ = !rs.fog                                   ? 0
                   : rs.fogMode == eng::FogMode::Linear      ? 1
                   : rs.fogMode == eng::FogMode::Exponential ? 2
                                                             : 3;
        ambient_ = rs.ambientColor;
        fogColor_ = rs.fogColor;
        fog_ = {rs.fogStartDistance, rs.fogEndDistance, rs.fogDensity};
        sky_ = rs.skybox;
        // Without a scene light the defaults of the fields stand, a black light pointing straight
        // down, and lit parts get only what the other terms give them.
        if (eng::Light* l = eng::Light::sceneLight()) {
            lightDir_ = l->transform().forward().normalized();
            lightColor_ = {l->color.r * l->intensity, l->color.g * l->intensity,
                           l->color.b * l->intensity};
        }
        rim_ = rs.rimColor;
        const bool rimLit = rim_.r > 0 || rim_.g > 0 || rim_.b > 0;
        // A black rim colour empties the layer mask, so no part picks the rim program and pays for
        // a term that adds nothing.
        const int rimLayers = rimLit ? rs.rimLayers : 0;
        // One program for each combination of features, indexed by bits: 1 textured, 2 lit, 4 rim,
        // and the fog mode from 0 to 3 in the two bits above. A textured, lit part in linear fog
        // uses 1 + 2 + 8 = 11. The parts' keys below must be built the same way.
        for (int key = 0; key < 32; ++key) {
            std::string d = "#define FOG_MODE " + std::to_string(key >> 3) + "\n";
            if (key & 1) d += "#define TEXTURED\n";
            if (key & 2) d += "#define LIT\n";
            if (key & 4) d += "#define RIM\n";
            MeshProgram& m = programs_[key];
            m.id = program(kMeshVertex, kMeshFragment, d);
            const char* names[12] = {"uViewProj",     "uCameraPos", "uLightDir", "uLightColor",
                                     "uAmbient",      "uFogColor",  "uFog",      "uModel",
                                     "uNormalMatrix", "uColor",     "uTiling",   "uRim"};
            // A uniform that a variant doesn't use has location -1, which GL ignores when it is
            // set, so drawPart() needs no case for each variant. The order of the names is the
            // order of the indices used there.
            for (int i = 0; i < 12; ++i) m.at[i] = glGetUniformLocation(m.id, names[i]);
        }
        sky = program(kSkyGradientVertex, kSkyGradientFragment);
        const char* skyNames[6] = {"uInvViewProj", "uTop",      "uHorizon",
                                   "uBottom",      "uExponent", "uCells"};
        for (int i = 0; i < 6; ++i) skyAt_[i] = glGetUniformLocation(sky, skyNames[i]);
        paint = program(kPainterVertex, kPaint2DFragment);
        glGenVertexArrays(1, &emptyVao_);

        for (eng::Camera* c : eng::Camera::allCameras()) {
            Cam k{c->projectionMatrix() * c->worldToCameraMatrix(),
                  {},
                  c->transform().position(),
                  c->clearFlags,
                  c->backgroundColor,
                  static_cast<unsigned>(c->cullingMask)};
            // The sky's inverse matrix uses the camera's rotation without its position, so the sky
            // turns with the view but doesn't shift as the camera moves.
            eng::Mat4 rotOnly = eng::Mat4::rotate(eng::Quat::inverse(c->transform().rotation()));
            k.invSky = (c->projectionMatrix() * rotOnly).inverse();
            cams_.push_back(k);
        }
        eng::Camera* main = eng::Camera::main();
        if (!main) main = eng::Camera::allCameras().front();
        const eng::Vec3 mainEye = main->transform().position();
        // How many pixels one unit covers at distance 1. With 720 rows and a 60 degree field of
        // view it is 720 / (2 * 0.577), about 624, so a sphere of radius 1 seen from 10 units away
        // is about 125 pixels across.
        const float pixelsPerUnit = static_cast<float>(sceneH_) /
                                    (2 * std::tan(main->fieldOfView * 0.5f * eng::mathf::kDeg2Rad));
        for (eng::Renderer* r : eng::Renderer::allRenderers()) {
            Part p;
            if (auto* t = dynamic_cast<eng::Terrain*>(r)) {
                // The terrain's mesh is built at the quality level's step and belongs to this part
                // alone, whereas the meshes of other renderers are shared through shapes_.
                terrains_.push_back(upload(eng::meshes::heightField(
                    t->heights(), t->sampleCount(), t->size.x, t->size.z, q.terrainStep)));
                p.mesh = terrains_.back();
            } else if (!dynamic_cast<eng::MeshRenderer*>(r)) {
                // Renderers that are neither terrain nor mesh are left out of the parts, and so
                // out of the bare picture and its triangle count.
                continue;
            }
            p.model = r->drawMatrix();
            // Normals need the inverse transpose of the model matrix to stay square to a surface
            // that is scaled unevenly. Its upper 3x3 is packed column by column, the layout
            // glUniformMatrix3fv takes without transposing.
            eng::Mat4 n = p.model.inverse().transposed();
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 3; ++k) p.normal[c * 3 + k] = n.m[c][k];
            const eng::Material& mat = r->material;
            p.color = mat.color;
            if (!mat.transparent) p.color.a = 1;
            p.tiling = mat.tiling;
            if (const eng::Image* img = mat.texture.get()) {
                // Each picture is uploaded once and shared by the parts that use it. The address
                // is enough as a key, since it is only looked up during this capture.
                auto it = meshPictures_.find(img);
                if (it == meshPictures_.end())
                    it = meshPictures_
                             .emplace(img, uploadPicture(*img, q.mipmaps, q.linearFiltering, true))
                             .first;
                p.texture = it->second;
            }
            const int layer = r->gameObject().layer;
            // The range test comes before the shift, as shifting an int by a negative count or by
            // 32 and more is undefined. Only lit materials on a chosen layer get the rim.
            const bool rim = mat.lit && layer >= 0 && layer < 32 && (rimLayers >> layer & 1);
            p.key = (p.texture ? 1 : 0) | (mat.lit ? 2 : 0) | (rim ? 4 : 0) | (fogMode_ << 3);
            p.transparent = mat.transparent;
            p.layer = r->gameObject().layer;
            eng::Vec3 lo, hi;
            r->localBounds(lo, hi);
            p.centre = p.model.transformPoint((lo + hi) * 0.5f);
            // The longest column of the model matrix is the largest of the three scales. Half the
            // box's diagonal times that gives a sphere around the part however it is turned: a
            // 2x2x2 box scaled by (1.5, 2, 1.5) has 1.732 * 2, about 3.46.
            float s = 0;
            for (int c = 0; c < 3; ++c)
                s = std::max(s, std::sqrt(p.model.m[c][0] * p.model.m[c][0] +
                                          p.model.m[c][1] * p.model.m[c][1] +
                                          p.model.m[c][2] * p.model.m[c][2]));
            p.radius = (hi - lo).magnitude() * 0.5f * s;
            if (auto* m = dynamic_cast<eng::MeshRenderer*>(r)) {
                // The facets the renderer gives it at its size on the main camera's screen.
                float d = std::max((p.centre - mainEye).magnitude(), 1e-3f);
                const eng::SharedMesh& shape = m->sharedAtSize(p.radius * 2 * pixelsPerUnit / d);
                // Parts that are given the same shared mesh find the same entry, so its vertices
                // are uploaded once and all of them draw from one vertex array.
                auto it = shapes_.find(&shape);
                if (it == shapes_.end()) it = shapes_.emplace(&shape, upload(shape.data)).first;
                p.mesh = it->second;
            }
            const auto& m = p.model.m;
            // The determinant of the upper 3x3 is negative when the part is mirrored, as with a
            // scale of (-1, 1, 1). Mirroring reverses the winding of its triangles, and drawPart()
            // turns the front face round to match.
            float det = m[0][0] * (m[1][1] * m[2][2] - m[2][1] * m[1][2]) -
                        m[1][0] * (m[0][1] * m[2][2] - m[2][1] * m[0][2]) +
                        m[2][0] * (m[0][1] * m[1][2] - m[1][1] * m[0][2]);
            p.mirrored = det < 0;
            parts_.push_back(p);
        }

        RecordingPainter rec(eng::Painter2D::current());
        eng::Painter2D* engine = &eng::Painter2D::current();
        // The recorder took the engine's painter as its target before being installed; the other
        // way round it would pass calls to itself. The old painter has to be put back before this
        // function returns, because the recorder lives on its stack.
        eng::Painter2D::install(&rec);
        frame();
        eng::Painter2D::install(engine);
        hud_ = rec.vertices;
        for (const eng::Image& img : rec.pictures)
            hudPictures_.push_back(uploadPicture(img, false, q.linearFiltering, false));
        // One white pixel stands in for a run that never met a picture, so draw() can bind a
        // texture for every run without a special case.
        GLuint white = uploadPicture(eng::Image(1, 1, eng::Color::white()), false, false, false);
        for (const auto& r : rec.runs)
            runs_.push_back({r.picture < 0 ? white : hudPictures_[r.picture], r.first, r.count});
        glGenVertexArrays(1, &hudVao_);
        glGenBuffers(1, &hudVbo_);
        // The attribute pointers remember the buffer bound at this moment. draw() refills that
        // same buffer, so the layout set here stays valid from frame to frame.
        glBindVertexArray(hudVao_);
        glBindBuffer(GL_ARRAY_BUFFER, hudVbo_);
        const GLint sizes[3] = {2, 2, 4};
        const size_t offsets[3] = {offsetof(eng::Vertex2D, pos), offsetof(eng::Vertex2D, uv),
                                   offsetof(eng::Vertex2D, color)};
        for (GLuint i = 0; i < 3; ++i) {
            glEnableVertexAttribArray(i);
            glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, sizeof(eng::Vertex2D),
                                  reinterpret_cast<void*>(offsets[i]));
        }
        glBindVertexArray(0);
    }

    void draw() {
        glBindFramebuffer(GL_FRAMEBUFFER, final_.fbo);
        glViewport(0, 0, sceneW_, sceneH_);
        glDisable(GL_BLEND);
        // The head-up display of the previous call left depth writes off, and a depth clear obeys
        // that mask, so it must be on again before the first camera clears.
        glDepthMask(GL_TRUE);
        for (const Cam& c : cams_) drawCamera(c);
        if (drawBack_) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, copy_);
            // The scene sits in the frame's lower left corner, sceneW_ by sceneH_. It is copied
            // into a texture because a frame's own renderbuffer can't be sampled while the
            // full-size picture is drawn over it.
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, sceneW_, sceneH_);
            glViewport(0, 0, width_, height_);
            glDisable(GL_DEPTH_TEST);
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
            glUseProgram(back_);
            glUniform1i(glGetUniformLocation(back_, "uTex"), 0);
            glUniform2f(glGetUniformLocation(back_, "uTexel"), 1.0f / static_cast<float>(sceneW_),
                        1.0f / static_cast<float>(sceneH_));
            // The three vertices have no attributes, so the shader must make them from the vertex
            // number, but a core profile still demands a bound vertex array for any draw.
            glBindVertexArray(emptyVao_);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        // The head-up display.
        glBindFramebuffer(GL_FRAMEBUFFER, final_.fbo);
        glViewport(0, 0, width_, height_);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(paint);
        glUniform2f(glGetUniformLocation(paint, "uScreen"), static_cast<float>(width_),
                    static_cast<float>(height_));
        glBindVertexArray(hudVao_);
        glBindBuffer(GL_ARRAY_BUFFER, hudVbo_);
        // The vertices are sent again every frame although they never change, so that the upload
        // is part of the time measured.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(hud_.size() * sizeof(eng::Vertex2D)),
                     hud_.data(), GL_STREAM_DRAW);
        for (const HudRun& r : runs_) {
            glBindTexture(GL_TEXTURE_2D, r.texture);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(r.first), static_cast<GLsizei>(r.count));
        }
        glBindVertexArray(0);
        // Waits for the drawing to end, as frame() does, so both sides of the comparison are timed
        // up to the finished picture.
        glFinish();
    }

    // Counts every captured part once, before culling and whatever the number of cameras; the sky
    // and the head-up display are not in it.
    long long triangles() const {
        long long n = 0;
        for (const Part& p : parts_) n += p.mesh.count / 3;
        return n;
    }
    size_t hudDrawCalls() const { return runs_.size(); }

    GLuint sky = 0, paint = 0;

  private:
    struct Target {
        GLuint fbo = 0;
    };
    // Makes an offscreen frame with a colour buffer and a joint depth and stencil buffer.
    // Renderbuffers do, since nothing samples them; the draw back over the frame reads a copy.
    static void target(Target& t, int w, int h) {
        GLuint rb[2];
        glGenFramebuffers(1, &t.fbo);
        glGenRenderbuffers(2, rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  rb[1]);
    }
    struct Cam {
        eng::Mat4 viewProj, invSky;
        eng::Vec3 eye;
        eng::CameraClearFlags clear;
        eng::Color background;
        unsigned mask;
    };
    // What drawPart() needs to draw one renderer, frozen at capture: key picks the program, layer
    // is tested against a camera's mask, and centre and radius are the world-space sphere used for
    // culling and sorting.
    struct Part {
        BareMesh mesh;
        eng::Mat4 model;
        float normal[9];
        eng::Color color;
        eng::Vec2 tiling;
        GLuint texture = 0;
        int key = 0, layer = 0;
        bool transparent = false, mirrored = false;
        eng::Vec3 centre;
        float radius = 0;
    };
    // Points into parts_, which must not grow while these lists are in use; capture() fills it
    // before any draw.
    struct Visible {
        const Part* part;
        float distance;
    };
    struct HudRun {
        GLuint texture;
        size_t first, count;
    };

    // Draws one camera's view in a fixed order: clear, solid parts, sky, then see-through parts.
    // Cameras run in turn on the same frame, so a later one that doesn't clear the colour draws
    // over the picture of those before it.
    void drawCamera(const Cam& c) {
        glDepthMask(GL_TRUE);
        if (c.clear == eng::CameraClearFlags::SolidColor) {
            glClearColor(c.background.r, c.background.g, c.background.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        } else if (c.clear != eng::CameraClearFlags::Nothing) {
            // With a sky or a depth-only clear the colour is left alone: the sky will paint the
            // background, and otherwise the earlier camera's picture is meant to show through.
            glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        }
        const Frustum f(c.viewProj);
        solid_.clear();
        clear_.clear();
        for (const Part& p : parts_) {
            if (!((c.mask >> p.layer) & 1) || f.outside(p.centre, p.radius)) continue;
            (p.transparent ? clear_ : solid_).push_back({&p, (p.centre - c.eye).magnitude()});
        }
        // Sorting by program first means each one is bound once for the solid parts. Within a
        // program the nearest come first, so the depth test can reject hidden pixels of those
        // behind.
        std::sort(solid_.begin(), solid_.end(), [](const Visible& a, const Visible& b) {
            return a.part->key != b.part->key ? a.part->key < b.part->key : a.distance < b.distance;
        });
        // Blending depends on order, so see-through parts go from far to near regardless of
        // program, even if that means more switches.
        std::sort(clear_.begin(), clear_.end(),
                  [](const Visible& a, const Visible& b) { return a.distance > b.distance; });
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        int current = -1;
        for (const Visible& v : solid_) drawPart(c, *v.part, current);
        if (c.clear == eng::CameraClearFlags::Skybox) {
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
            glUseProgram(sky);
            // The sky has replaced the bound program, so the next part must bind its own again
            // even if its key equals the last solid part's.
            current = -1;
            glUniformMatrix4fv(skyAt_[0], 1, GL_FALSE, c.invSky.data());
            glUniform3f(skyAt_[1], sky_.topColor.r, sky_.topColor.g, sky_.topColor.b);
            glUniform3f(skyAt_[2], sky_.horizonColor.r, sky_.horizonColor.g, sky_.horizonColor.b);
            glUniform3f(skyAt_[3], sky_.bottomColor.r, sky_.bottomColor.g, sky_.bottomColor.b);
            glUniform1f(skyAt_[4], sky_.exponent > 0 ? sky_.exponent : 1.0f);
            glUniform1i(skyAt_[5], kSkyCells);
            glBindVertexArray(emptyVao_);
            // Six vertices, two triangles, for each cell of a square grid, with no vertex buffer
            // behind them.
            glDrawArrays(GL_TRIANGLES, 0, kSkyCells * kSkyCells * 6);
        }
        if (!clear_.empty()) {
            glEnable(GL_CULL_FACE);
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            // See-through parts are tested against the solid ones but write no depth, so they
            // don't hide one another.
            glDepthMask(GL_FALSE);
            for (const Visible& v : clear_) drawPart(c, *v.part, current);
            glDisable(GL_BLEND);
        }
        glDepthMask(GL_TRUE);
    }

    // Draws one part. current holds the key of the bound program, or -1 for none, and is shared by
    // a camera's two passes; it starts afresh for each camera because the view matrix and eye
    // differ.
    void drawPart(const Cam& c, const Part& p, int& current) {
        const MeshProgram& m = programs_[p.key];
        // GL keeps uniform values with the program, so those that are the same for the whole
        // camera are sent only on a switch, and the part's own are sent on every draw.
        if (p.key != current) {
            current = p.key;
            glUseProgram(m.id);
            glUniformMatrix4fv(m.at[0], 1, GL_FALSE, c.viewProj.data());
            glUniform3f(m.at[1], c.eye.x, c.eye.y, c.eye.z);
            glUniform3f(m.at[2], lightDir_.x, lightDir_.y, lightDir_.z);
            glUniform3f(m.at[3], lightColor_.r, lightColor_.g, lightColor_.b);
            glUniform3f(m.at[4], ambient_.r, ambient_.g, ambient_.b);
            glUniform3f(m.at[5], fogColor_.r, fogColor_.g, fogColor_.b);
            glUniform3f(m.at[6], fog_.x, fog_.y, fog_.z);
            glUniform3f(m.at[11], rim_.r, rim_.g, rim_.b);
        }
        glUniformMatrix4fv(m.at[7], 1, GL_FALSE, p.model.data());
        glUniformMatrix3fv(m.at[8], 1, GL_FALSE, p.normal);
        glUniform4f(m.at[9], p.color.r, p.color.g, p.color.b, p.color.a);
        if (p.texture) {
            glUniform2f(m.at[10], p.tiling.x, p.tiling.y);
            glBindTexture(GL_TEXTURE_2D, p.texture);
        }
        // Front faces wind clockwise here; a mirrored part's wind the other way, and without this
        // culling would remove its outside and show its inside.
        glFrontFace(p.mirrored ? GL_CCW : GL_CW);
        glBindVertexArray(p.mesh.vao);
        glDrawElements(GL_TRIANGLES, p.mesh.count, GL_UNSIGNED_INT, nullptr);
    }

    int width_ = 0, height_ = 0, sceneW_ = 0, sceneH_ = 0;
    int edgeSpan_ = 0;
    GLuint back_ = 0, copy_ = 0;
    bool drawBack_ = false;
    Target final_;
    int fogMode_ = 0;
    eng::Color ambient_, fogColor_, lightColor_ = eng::Color::black();
    eng::Vec3 fog_, lightDir_{0, -1, 0};
    eng::Color rim_ = eng::Color::black();
    eng::SkyMaterial sky_;
    GLint skyAt_[6] = {};
    struct MeshProgram {
        GLuint id = 0;
        // Uniform locations, in the order of the name list in capture().
        GLint at[12] = {};
    };
    MeshProgram programs_[32];
    GLuint emptyVao_ = 0, hudVao_ = 0, hudVbo_ = 0;
    std::map<const eng::SharedMesh*, BareMesh> shapes_;
    std::vector<BareMesh> terrains_;
    std::map<const eng::Image*, GLuint> meshPictures_;
    std::vector<Cam> cams_;
    std::vector<Part> parts_;
    // Working lists of drawCamera(), kept between calls so that clearing them keeps their memory
    // and later frames need not allocate.
    std::vector<Visible> solid_, clear_;
    std::vector<eng::Vertex2D> hud_;
    std::vector<GLuint> hudPictures_;
    std::vector<HudRun> runs_;
};

// Times the engine's frame with nothing but a camera in the scene. renderer() comes first, since
// its first use makes the GL context and sets up a level, which is then cleared away.
void BM_EmptyScene(benchmark::State& state) {
    renderer();
    eng::Engine::get().clearScene(true);
    camera();
    // One frame before the timed loop takes the first-use work of the new scene out of the
    // measurement.
    frame();
    for (auto _ : state) frame();
    eng::Engine::get().clearScene(true);
}
BENCHMARK(BM_EmptyScene)->Unit(benchmark::kMillisecond);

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
        // A lifetime of a million seconds keeps every particle alive through the whole run, so
        // each timed frame draws the same number.
        ps->lifetime = 1e6f;
        ps->speed = 1;
        ps->spreadAngle = 90;
        ps->startSize = ps->endSize = 0.3f;
        ps->additive = i >= 2;
        ps->Play();
        // Sixty steps of a sixtieth advance the emitter by one second, so the burst has spread
        // from its starting point before timing starts.
        for (int k = 0; k < 60; ++k) ps->simulate(1.0f / 60);
        auto* trail =
            e.createObject("Trail" + std::to_string(i))->addComponent<eng::TrailRenderer>();
        trail->time = 1e6f;
        // The trail is moved one unit at a time, from x = -10 to 19, and updated by hand after
        // each move, so it has its points without 30 frames being run.
        for (int k = 0; k < 30; ++k) {
            trail->transform().setPosition({-10.0f + k, 3.0f + i, 20});
            trail->lateUpdate();
        }
    }
    auto* pool = e.createObject("Holes")->addComponent<eng::DecalPool>();
    pool->capacity = 64;
    // As many decals as the pool holds, half a unit apart from x = -16 to 15.5.
    for (int k = 0; k < 64; ++k) pool->place({-16.0f + k * 0.5f, 1, 10}, {0, 0, -1});
    frame();
    for (auto _ : state) frame();
    // The counters come from the renderer's statistics as they stand after the last timed frame.
    state.counters["triangles"] = static_cast<double>(r.stats().triangles);
    state.counters["draw_calls"] = r.stats().drawCalls;
    // The layer is removed by its handle, or the head-up display would go on being drawn in the
    // benchmarks that follow.
    eng::screen_layers::remove(hud);
    e.clearScene(true);
}
BENCHMARK(BM_LevelWithEffects)->Unit(benchmark::kMillisecond);

// ---- a real level --------------------------------------------------------------------

// Campaign level 1 as a player sees it a second after START: its ground, soldiers,
// props, the gun, the sky, fog and the head-up display.
void startLevel(int quality) {
    // The renderer has to exist before a level is started, and the quality is chosen before the
    // frame below, so that frame already does the first-use work of that level and quality.
    renderer();
    eng::QualitySettings::setQualityLevel(quality);
    bench_level::startCampaignLevel(1);
    frame();
}

void BM_CampaignLevelFrame(benchmark::State& state) {
    eng::RenderSystem& r = renderer();
    startLevel(static_cast<int>(state.range(0)));
    for (auto _ : state) frame();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = static_cast<double>(r.stats().triangles);
    state.counters["draw_calls"] = r.stats().drawCalls;
    state.counters["draw_calls_2d"] = r.stats().drawCalls2D;
    // The quality level is shared by the whole program, so it is put back for the benchmarks that
    // run later.
    eng::QualitySettings::setQualityLevel(eng::QualitySettings::kDefaultLevel);
}
BENCHMARK(BM_CampaignLevelFrame)
    ->ArgName("quality")
    ->DenseRange(0, 5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The engine's whole frame of the level (every system, the game, the drawing) turn
// about with the bare loop drawing the same picture.
void BM_LevelRendererOverBareLoop(benchmark::State& state) {
    renderer();
    startLevel(3);
    BareRenderer bare;
    // Relies on the frame startLevel() has just run, and runs one more itself to record the
    // head-up display.
    bare.capture();
    // An untimed first draw, so that the bare side too enters the comparison with its first-use
    // work done.
    bare.draw();
    bench::compare(
        state, [] { frame(); }, [&] { bare.draw(); }, "bare_gl");
    state.counters["triangles"] = static_cast<double>(bare.triangles());
    state.counters["hud_draw_calls"] = static_cast<double>(bare.hudDrawCalls());
    eng::QualitySettings::setQualityLevel(eng::QualitySettings::kDefaultLevel);
}
BENCHMARK(BM_LevelRendererOverBareLoop)->Unit(benchmark::kMillisecond);

}  // namespace
