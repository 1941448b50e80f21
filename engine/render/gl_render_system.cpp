// The OpenGL renderer. Shaders stay within what OpenGL 3.3 core and OpenGL ES 3.0
// share, so the same text runs on phones; only the version line differs.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/math/mathf.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/screen.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/effect_renderer.hpp"
#include "engine/render/internal/gl_shaders.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_data.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/painter2d.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/screen_layers.hpp"
#include "engine/render/terrain.hpp"

namespace eng {

namespace {

// Written into both texture coordinates by paint(). Untextured triangles can then sit in the same
// run, and the same draw call, as triangles of whatever picture that run binds.
constexpr float kPlainUv = -2.0f;  // marks an untextured vertex (kPaint2DFragment)

using namespace gl_shaders;

// A vertex array over one buffer filled each draw: a position of `posSize` floats,
// picture coordinates and a colour, at these byte offsets.
void streamedVertices(GLuint& vao, GLuint& vbo, std::size_t stride, GLint posSize,
                      std::size_t posAt, std::size_t uvAt, std::size_t colorAt) {
    // The attribute pointers are recorded in the vertex array together with the buffer bound at
    // that moment, so the buffer has to be bound before the loop. Later draws refill the same
    // buffer object with glBufferData and the recorded layout stays valid. Locations 0, 1 and 2
    // are position, picture coordinates and colour. The vertex array is left bound for the caller
    // to release.
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const GLint sizes[3] = {posSize, 2, 4};
    const std::size_t offsets[3] = {posAt, uvAt, colorAt};
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                              reinterpret_cast<void*>(offsets[i]));
    }
}

// The version directive has to be the first thing in a shader, so link() puts this line ahead of
// its defines and the shared text. OpenGL ES gives fragment shaders no default float precision,
// which is why that head also declares one.
std::string versionLine(bool gles) {
    return gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                : "#version 330 core\n";
}

// Returns a shader object the caller owns, or throws with the driver's log. On failure the shader
// is deleted after the log is read, since the log belongs to it. The name serves the message
// alone.
GLuint compile(GLenum kind, const std::string& text, const char* name) {
    GLuint s = glCreateShader(kind);
    const char* src = text.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string("the ") + name + " shader does not compile: " + log);
    }
    return s;
}

// A linked GL program with a cache of its uniform locations. The cached numbers belong to this id,
// so the two must be replaced together, as shutdown() does by assigning an empty Program.
struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> locations;
    // Asks the driver once per name and remembers the answer, including -1 for a uniform the
    // program lacks or the compiler dropped. GL ignores a glUniform call at location -1, so
    // callers can set the same values on each variant without asking which ones it uses.
    GLint at(const char* name) {
        auto it = locations.find(name);
        if (it != locations.end()) return it->second;
        GLint l = glGetUniformLocation(id, name);
        locations.emplace(name, l);
        return l;
    }
};

// Builds one program from a vertex and a fragment text, both given the same version line and
// defines, so a define switches matching code in the two stages. Throws when a stage does not
// compile or the pair does not link. The program is not made current here; callers that set a
// sampler do glUseProgram first.
Program link(bool gles, const char* vs, const char* fs, const char* name,
             const std::string& defines = "") {
    std::string head = versionLine(gles) + defines;
    GLuint v = compile(GL_VERTEX_SHADER, head + vs, name);
    GLuint f = compile(GL_FRAGMENT_SHADER, head + fs, name);
    Program p;
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    // Detached, the shader objects go now; merely deleted, they would stay as long as
    // the program.
    glDetachShader(p.id, v);
    glDetachShader(p.id, f);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("the ") + name + " shaders do not link: " + log);
    }
    return p;
}

// ---- meshes and pictures ----------------------------------------------------------

struct GpuMesh {
    // Zero means not uploaded yet. drawItem tests vao for this, and release() sets the names back
    // to zero so that a second call does nothing.
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;

    // Interleaves position, normal and picture coordinates into 8 floats, 32 bytes, per vertex.
    // Normals and uvs must be at least as long as positions, because they are read by the same
    // index. Calling it again keeps the GL names and replaces their contents, which is how a
    // changed terrain is refreshed.
    void upload(const MeshData& m) {
        std::vector<float> v;
        v.reserve(m.positions.size() * 8);
        for (size_t i = 0; i < m.positions.size(); ++i) {
            const Vec3 p = m.positions[i], n = m.normals[i];
            const Vec2 t = m.uvs[i];
            v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
        }
        if (!vao) {
            glGenVertexArrays(1, &vao);
            glGenBuffers(1, &vbo);
            glGenBuffers(1, &ibo);
        }
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                     GL_STATIC_DRAW);
        // The index buffer binding is part of the vertex array's state, so it is made while vao is
        // bound; drawItem then binds the vertex array alone. Indices are 4 bytes each, matching
        // GL_UNSIGNED_INT in the draw call.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * 4),
                     m.indices.data(), GL_STATIC_DRAW);
        const GLsizei stride = 8 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(6 * sizeof(float)));
        glBindVertexArray(0);
        indexCount = static_cast<GLsizei>(m.indices.size());
    }
    void release() {
        if (!vao) return;
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
        vao = vbo = ibo = 0;
    }
};

// What the GPU holds for one picture. version is compared with the picture's own to notice edits,
// mipmapped tells whether the smaller levels belong to that version, and lastUsed is the frame
// number evictTextures() goes by.
struct Texture {
    GLuint id = 0;
    int version = -1;
    bool mipmapped = false;
    int lastUsed = 0;
};

// The uploaded mesh of one terrain, with the height version and the quality step it was built
// from. A difference in either makes terrainMesh() rebuild it.
struct TerrainMesh {
    Ref<Terrain> terrain;
    std::uint64_t version = 0;
    int step = 0;
    GpuMesh mesh;
};

// A colour render target of our own: the screen of offscreen drawing.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;

    // Keeps the buffers while the size stays the same and makes them anew when it changes. It
    // leaves its framebuffer bound after making one, so a caller must bind the one it wants
    // afterwards, as drawScene() does. Throws if the driver finds the combination incomplete.
    void ensure(int w, int h) {
        if (fbo && w == width && h == height) return;
        release();
        width = w;
        height = h;
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw std::runtime_error("cannot make a framebuffer of " + std::to_string(w) + "x" +
                                     std::to_string(h));
    }
    void release() {
        if (!fbo) return;
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &color);
        glDeleteRenderbuffers(1, &depth);
        fbo = color = depth = 0;
        width = height = 0;
    }
};

// Six planes (a, b, c, d) of the view volume, pointing inwards.
struct Frustum {
    // The planes are not scaled to unit normals; outside() allows for that.
    float p[6][4];
    explicit Frustum(const Mat4& m) {
        auto row = [&](int r, float* out) {
            for (int c = 0; c < 4; ++c) out[c] = m.m[c][r];
        };
        float r0[4], r1[4], r2[4], r3[4];
        row(0, r0);
        row(1, r1);
        row(2, r2);
        row(3, r3);
        for (int i = 0; i < 4; ++i) {
            // A point is in view when its clip coordinates satisfy -w <= x, y, z <= w. With the
            // matrix rows as r0 to r3, x >= -w becomes (r3 + r0) . point >= 0 and x <= w becomes
            // (r3 - r0) . point >= 0, and likewise for y and z. The matrix is stored by column,
            // hence the m[c][r] in row().
            p[0][i] = r3[i] + r0[i];
            p[1][i] = r3[i] - r0[i];
            p[2][i] = r3[i] + r1[i];
            p[3][i] = r3[i] - r1[i];
            p[4][i] = r3[i] + r2[i];
            p[5][i] = r3[i] - r2[i];
        }
    }
    // True when the sphere lies wholly behind one plane. The radius is multiplied by the normal's
    // length instead of dividing the plane by it: for plane (2, 0, 0, 4), centre x = -5 and radius
    // 2, the left side is -6 and the right -4, so it is outside. A sphere near a corner can miss
    // the view and still pass, which costs a draw but loses nothing visible.
    bool outside(Vec3 c, float radius) const {
        for (const auto& q : p) {
            float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
            if (q[0] * c.x + q[1] * c.y + q[2] * c.z + q[3] < -radius * len) return true;
        }
        return false;
    }
};

// The inverse transpose keeps normals at right angles to a surface under uneven scale. With scale
// (2, 1, 1), the slope (1, -1, 0) becomes (2, -1, 0) and its normal (1, 1, 0) becomes (0.5, 1, 0),
// still perpendicular. The lengths change, so the result is not unit length. Written column by
// column, as glUniformMatrix3fv expects without transposing.
void normalMatrix(const Mat4& model, float out[9]) {
    Mat4 n = model.inverse().transposed();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = n.m[c][r];
}

// Determinant of the upper 3x3 part. Its sign tells whether the matrix mirrors: scale (-1, 1, 1)
// gives -1, while mirroring two axes gives +1 and keeps the winding.
float determinant3(const Mat4& m) {
    return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[2][1] * m.m[1][2]) -
           m.m[1][0] * (m.m[0][1] * m.m[2][2] - m.m[2][1] * m.m[0][2]) +
           m.m[2][0] * (m.m[0][1] * m.m[1][2] - m.m[1][1] * m.m[0][2]);
}

// The length of the longest transformed axis, which for a rotation with scale is the largest
// scale: (1, 3, 2) gives 3. drawCamera() uses it to grow a bounding radius.
float maxScale(const Mat4& m) {
    float s = 0;
    for (int c = 0; c < 3; ++c)
        s = std::max(
            s, std::sqrt(m.m[c][0] * m.m[c][0] + m.m[c][1] * m.m[c][1] + m.m[c][2] * m.m[c][2]));
    return s;
}

class GlRenderSystem;

// Forwards the painter's triangles to the renderer that owns it. It keeps a plain reference, so it
// must not outlive that renderer; being a member of it guarantees that.
class GlPainter : public Painter2D {
  public:
    explicit GlPainter(GlRenderSystem& r) : r_(r) {}
    void drawTriangles(const Vertex2D* vertices, std::size_t count, const Image* image) override;

  private:
    GlRenderSystem& r_;
};

// ---- the renderer -------------------------------------------------------------------

class GlRenderSystem : public RenderSystem {
  public:
    // Needs a current GL context. The painter is installed and live_ set as the last steps, so a
    // constructor that throws leaves no pointer to a dead object in Painter2D. Sky, mesh and
    // draw-back programs are not linked here but when first needed.
    explicit GlRenderSystem(Output output) : output_(output), painter_(*this) {
        gles_ = !epoxy_is_desktop_gl();
        // Given as major times ten plus minor, so 33 is version 3.3; the message splits it again
        // with / 10 and % 10.
        int version = epoxy_gl_version();
        if ((gles_ && version < 30) || (!gles_ && version < 33))
            throw std::runtime_error("the GL context is version " + std::to_string(version / 10) +
                                     "." + std::to_string(version % 10) +
                                     "; the renderer needs OpenGL 3.3 or OpenGL ES 3.0");
        driver_ = std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) + ", " +
                  reinterpret_cast<const char*>(glGetString(GL_VERSION));
        paint_ = link(gles_, kPainterVertex, kPaint2DFragment, "painter");
        effect_ = link(gles_, kEffectVertex, kPainterFragment, "effect");

        // A vertex array without attributes. The core profile refuses to draw with none bound, and
        // the sky and drawBack() draw with no vertex data of their own.
        glGenVertexArrays(1, &emptyVao_);
        streamedVertices(paintVao_, paintVbo_, sizeof(Vertex2D), 2, offsetof(Vertex2D, pos),
                         offsetof(Vertex2D, uv), offsetof(Vertex2D, color));
        streamedVertices(effectVao_, effectVbo_, sizeof(EffectVertex), 3,
                         offsetof(EffectVertex, position), offsetof(EffectVertex, uv),
                         offsetof(EffectVertex, color));
        glBindVertexArray(0);

        // One white pixel, the texture bound for a paint run that has met no picture so far. Its
        // name also marks such a run in paint().
        const unsigned char white[4] = {255, 255, 255, 255};
        glGenTextures(1, &white_);
        glBindTexture(GL_TEXTURE_2D, white_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

        glUseProgram(paint_.id);
        glUniform1i(paint_.at("uTex"), 0);
        glUseProgram(effect_.id);
        glUniform1i(effect_.at("uTex"), 0);
        glUseProgram(0);
        // GL keeps errors as flags until they are asked for, so this one check covers the setup
        // calls above. It would also report a flag raised earlier in the same context and not yet
        // read.
        if (GLenum e = glGetError(); e != GL_NO_ERROR)
            throw std::runtime_error("GL error " + std::to_string(e) +
                                     " while setting up the renderer");
        Painter2D::install(&painter_);
        live_ = true;
    }

    ~GlRenderSystem() override {
        // No GL calls here: the context may be gone by now (see shutdown()).
        if (&Painter2D::current() == &painter_) Painter2D::install(nullptr);
    }

    // Frees the GL objects while the context still exists, so it must be called with that context
    // current and before the renderer is destroyed. Clearing live_ turns later calls of render(),
    // paint(), readPixels() and shutdown() into no-ops. Programs that were never linked have id 0,
    // which glDeleteProgram ignores.
    void shutdown() override {
        if (!live_) return;
        live_ = false;
        if (&Painter2D::current() == &painter_) Painter2D::install(nullptr);
        for (auto& [shape, m] : shapes_) m.release();
        shapes_.clear();
        for (auto& t : terrains_) t.mesh.release();
        terrains_.clear();
        for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
        textures_.clear();
        glDeleteTextures(1, &white_);
        glDeleteVertexArrays(1, &emptyVao_);
        glDeleteVertexArrays(1, &paintVao_);
        glDeleteBuffers(1, &paintVbo_);
        glDeleteVertexArrays(1, &effectVao_);
        glDeleteBuffers(1, &effectVbo_);
        for (Program* p : {&skyGradient_, &skyCube_, &paint_, &effect_}) {
            glDeleteProgram(p->id);
            *p = {};
        }
        for (auto& [key, p] : meshPrograms_) glDeleteProgram(p.id);
        meshPrograms_.clear();
        for (auto& [span, p] : backPrograms_) glDeleteProgram(p.id);
        backPrograms_.clear();
        screen_.release();
        glDeleteTextures(1, &copy_);
        copy_ = 0;
    }

    bool drawsPictures() const override { return true; }
    std::string driverName() const override { return driver_; }
    RenderStats stats() const override { return stats_; }

    // The 3D picture comes first, unless painting earlier in this frame has already caused it to
    // be drawn. Then the screen layers and the frame-time display add their triangles, and
    // flush2D() draws what was gathered. Textures are evicted after the flush because the paint
    // runs hold bare texture names, which must stay valid until drawn.
    void render() override {
        if (!live_) return;
        ensureScene();
        screen_layers::drawAll();
        frameTimeDisplay();
        flush2D();
        evictTextures();
        // With no swap to pace it, the driver would queue offscreen frames and
        // their memory without bound.
        if (output_ == Output::Offscreen) glFinish();
    }

    // Returns the frame with what has been painted so far, or an empty picture before the first
    // frame and after shutdown().
    Image readPixels() override {
        if (!live_ || frameW_ <= 0) return {};
        flush2D();
        Image img(frameW_, frameH_);
        std::vector<unsigned char> rows(static_cast<size_t>(frameW_) * frameH_ * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, finalFbo());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, frameW_, frameH_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        // GL rows run bottom up; pictures top down.
        const size_t stride = static_cast<size_t>(frameW_) * 4;
        // With a height of 3, picture row 0 takes GL row 2 and row 2 takes GL row 0.
        for (int y = 0; y < frameH_; ++y)
            std::copy_n(&rows[(frameH_ - 1 - y) * stride], stride, &img.rgba[y * stride]);
        // Blending leaves arbitrary alpha in the frame; the picture handed out is made opaque.
        for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
        return img;
    }

    // The painter's drawing: after the 3D picture, over it, in call order. Gathered
    // over the frame and drawn from one vertex upload, a draw call per change of
    // picture (untextured triangles fit any).
    void paint(const Vertex2D* v, std::size_t n, const Image* image) {
        // The scene has to be up to date before anything is appended: ensureScene() may flush the
        // previous frame's triangles, and these must not go with them.
        if (!live_ || n < 3 || !v) return;
        ensureScene();
        // Drops an incomplete last triangle: 7 vertices become 6. Otherwise the leftovers would
        // shift each later triangle in the shared buffer.
        n -= n % 3;
        const size_t first = paintVertices_.size();
        paintVertices_.insert(paintVertices_.end(), v, v + n);
        if (!image) {
            for (size_t i = first; i < paintVertices_.size(); ++i)
                paintVertices_[i].uv = {kPlainUv, kPlainUv};
            // Untextured triangles join whatever run is last. The white texture is needed just
            // when there is none yet.
            if (paintRuns_.empty())
                paintRuns_.push_back({white_, first, n});
            else
                paintRuns_.back().count += n;
            return;
        }
        // The texture is made now: the picture may not outlive this call.
        GLuint tex = texture(*image, false);
        PaintRun& last = paintRuns_.empty() ? paintRuns_.emplace_back(PaintRun{tex, first, 0})
                                            : paintRuns_.back();
        // A run that is still white holds untextured triangles alone, so it can take on this
        // picture. For example, 3 plain vertices, 6 with picture A and 3 plain make a single run
        // of 12 with A; picture B after that starts a second run at vertex 12. A run just made
        // above matches its own texture and gets its count here.
        if (last.texture == tex || last.texture == white_) {
            last.texture = tex;
            last.count += n;
        } else {
            paintRuns_.push_back({tex, first, n});
        }
    }

  private:
    // Framebuffer 0 is the window's own. Offscreen, the target exists from the first
    // updateTargets() on.
    GLuint finalFbo() const { return output_ == Output::Window ? 0 : screen_.fbo; }

    // Draws the 3D picture once per frame number, whoever asks first: render() or the first paint
    // call of the frame.
    void ensureScene() {
        int frame = Time::frameCount();
        if (sceneFrame_ == frame) return;
        flush2D();  // what was painted after the last frame was shown belongs to it
        // Set before drawing, so a paint call made from within drawScene() would return at the
        // test above and not start the scene again.
        sceneFrame_ = frame;
        drawScene();
    }

    // Draws the gathered triangles run by run and empties both lists. It sets all the state it
    // depends on, since it can follow a camera pass, drawBack() or nothing at all. Depth is off,
    // so call order alone decides what covers what.
    void flush2D() {
        if (paintRuns_.empty()) return;
        glBindFramebuffer(GL_FRAMEBUFFER, finalFbo());
        glViewport(0, 0, frameW_, frameH_);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(paint_.id);
        glUniform2f(paint_.at("uScreen"), static_cast<float>(Screen::width()),
                    static_cast<float>(Screen::height()));
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(paintVao_);
        glBindBuffer(GL_ARRAY_BUFFER, paintVbo_);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(paintVertices_.size() * sizeof(Vertex2D)),
                     paintVertices_.data(), GL_STREAM_DRAW);
        for (const PaintRun& run : paintRuns_) {
            glBindTexture(GL_TEXTURE_2D, run.texture);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first),
                         static_cast<GLsizei>(run.count));
        }
        glBindVertexArray(0);
        stats_.drawCalls2D += static_cast<int>(paintRuns_.size());
        paintRuns_.clear();
        paintVertices_.clear();
    }

    // Returns the GL texture for a picture and leaves it bound to the active unit. Pixels are sent
    // again when the picture's version differs from the one last sent, so code that edits a
    // picture has to change its version. The version starts at -1 to force the first upload.
    GLuint texture(const Image& img, bool forMesh) {
        Texture& t = textures_[img.id];
        t.lastUsed = Time::frameCount();
        const QualityLevel& q = QualitySettings::current();
        if (!t.id) glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        if (t.version != img.version) {
            t.version = img.version;
            t.mipmapped = false;
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            // A picture with no size or too few pixels becomes a single white pixel; uploading it
            // as it stands would read past the end of its data.
            if (img.width > 0 && img.height > 0 &&
                img.rgba.size() >= static_cast<size_t>(img.width) * img.height * 4)
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, img.rgba.data());
            else
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             "\xff\xff\xff\xff");
        }
        bool mip = forMesh && q.mipmaps;
        // The smaller levels are made the first time a mesh uses this version of the picture, so
        // pictures used by the painter or effects alone never pay for them.
        if (mip && !t.mipmapped) {
            uploadMipmaps(img);
            t.mipmapped = true;
        }
        // Filter and wrap are set on each call, because they belong to the texture object and one
        // picture may serve both a mesh, which repeats it, and the painter, which must not bleed
        // in the opposite edge. A change of quality settings also takes effect this way, without a
        // new upload.
        GLint mag = q.linearFiltering ? GL_LINEAR : GL_NEAREST;
        GLint min = mip ? GL_LINEAR_MIPMAP_LINEAR : mag;
        GLint wrap = forMesh ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        return t.id;
    }

    // The smaller levels of the bound texture, each the average of 2x2 pixels of the
    // one above, worked out here: the software driver would compile shaders of its
    // own for them (a third of a megabyte each, kept for good).
    void uploadMipmaps(const Image& img) {
        int w = img.width, h = img.height;
        if (w <= 0 || h <= 0 || img.rgba.size() < static_cast<size_t>(w) * h * 4) return;
        std::vector<unsigned char> above(img.rgba.begin(), img.rgba.begin() + size_t(w) * h * 4);
        std::vector<unsigned char> level;
        // Halves both sides, each down to 1, until the level is 1x1: 8x2 gives 4x1, 2x1 and 1x1.
        // The chain must be complete, as GL samples a texture with missing levels as if it had no
        // picture.
        for (int n = 1; w > 1 || h > 1; ++n) {
            const int lw = std::max(1, w / 2), lh = std::max(1, h / 2);
            level.resize(static_cast<size_t>(lw) * lh * 4);
            for (int y = 0; y < lh; ++y)
                for (int x = 0; x < lw; ++x) {
                    // The clamp to w - 1 matters when a side is already 1: both samples then read
                    // the same pixel. For an odd width such as 5 the new level has 2 columns, made
                    // from columns 0 to 3, and the last one is left out.
                    const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                    const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
                    for (int c = 0; c < 4; ++c) {
                        auto at = [&](int px, int py) {
                            return above[(size_t(py) * w + px) * 4 + c];
                        };
                        // Adding 2 before dividing rounds to nearest: 10, 11, 11, 11 add up to 43
                        // and give 45 / 4 = 11, where plain division would give 10. Without it
                        // each level would come out a little darker than the one above. The sum is
                        // done in int, so four bytes cannot overflow.
                        level[(size_t(y) * lw + x) * 4 + c] = static_cast<unsigned char>(
                            (at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
                    }
                }
            glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, lw, lh, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         level.data());
            above.swap(level);
            w = lw;
            h = lh;
        }
    }

    // Pictures not drawn for ten seconds' worth of frames leave the GPU.
    void evictTextures() {
        int now = Time::frameCount();
        // Looks through the textures on every 300th frame. One last used in frame 290 goes at
        // frame 900, being 610 frames old; one last used in frame 300 is exactly 600 old then and
        // stays until 1200. A picture that is needed again later is simply uploaded anew by
        // texture().
        if (now % 300 != 0) return;
        for (auto it = textures_.begin(); it != textures_.end();) {
            if (now - it->second.lastUsed > 600) {
                glDeleteTextures(1, &it->second.id);
                it = textures_.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Finds or builds the GPU mesh of a terrain and reports its triangle count. Entries whose
    // terrain has been destroyed are released first. The pointer returned goes into a vector that
    // the next call may shrink or move, so use it before calling again.
    GpuMesh* terrainMesh(Terrain& t, int& triangles) {
        std::erase_if(terrains_, [](TerrainMesh& e) {
            if (e.terrain) return false;
            e.mesh.release();
            return true;
        });
        int step = QualitySettings::current().terrainStep;
        TerrainMesh* entry = nullptr;
        for (auto& e : terrains_)
            if (e.terrain.get() == &t) entry = &e;
        if (!entry) {
            terrains_.push_back({Ref<Terrain>(&t), 0, 0, {}});
            entry = &terrains_.back();
        }
        // A new entry starts with step 0, so any nonzero quality step gets it built here.
        if (entry->version != t.version() || entry->step != step) {
            MeshData m =
                meshes::heightField(t.heights(), t.sampleCount(), t.size.x, t.size.z, step);
            entry->mesh.upload(m);
            entry->version = t.version();
            entry->step = step;
        }
        triangles = entry->mesh.indexCount / 3;
        return &entry->mesh;
    }

    void updateTargets() {
        // A window may report no size at all, for instance while minimised; at least 1x1 keeps the
        // targets and the divisions by these sizes valid.
        frameW_ = std::max(1, Screen::width());
        frameH_ = std::max(1, Screen::height());
        if (output_ == Output::Offscreen) screen_.ensure(frameW_, frameH_);
        const QualityLevel& q = QualitySettings::current();
        // The size the 3D picture is drawn at: 1280x720 with a scale of 0.5 gives 640x360. The
        // painter keeps to the full frame size, so text stays sharp.
        int sw = std::max(1, static_cast<int>(std::lround(frameW_ * q.resolutionScale)));
        int sh = std::max(1, static_cast<int>(std::lround(frameH_ * q.resolutionScale)));
        // Edge smoothing only at full size: a stretched picture is soft already.
        edgeSpan_ = (sw == frameW_ && sh == frameH_) ? q.edgeSpan : 0;
        sceneW_ = sw;
        sceneH_ = sh;
    }

    // A 3D picture drawn smaller than the frame, or to be smoothed, is drawn into the
    // frame's corner with the frame's own depth buffer, copied out and drawn back over
    // the whole frame, stretched or through the edge filter. The copy costs one
    // picture; a render target of its own would cost a depth buffer as well, beside
    // the frame's that would go unused. The copy has no alpha: OpenGL ES copies into
    // a picture only the channels the frame has, and a phone's frame may have none.
    void drawBack() {
        // The storage is made again when the scene size changes and otherwise reused from frame to
        // frame.
        if (!copy_ || copyW_ != sceneW_ || copyH_ != sceneH_) {
            if (!copy_) glGenTextures(1, &copy_);
            glBindTexture(GL_TEXTURE_2D, copy_);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, sceneW_, sceneH_, 0, GL_RGB, GL_UNSIGNED_BYTE,
                         nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            copyW_ = sceneW_;
            copyH_ = sceneH_;
        }
        // Span 0 is the plain stretch.
        auto it = backPrograms_.find(edgeSpan_);
        if (it == backPrograms_.end()) {
            // One program per edge span, linked on first use. The span goes in as a define, so
            // each value needs its own program.
            Program p = edgeSpan_ > 0
                            ? link(gles_, kSkyCubeVertex, kEdgeFragment, "edge smoothing",
                                   "#define EDGE_SPAN " + std::to_string(edgeSpan_) + "\n")
                            : link(gles_, kSkyCubeVertex, kStretchFragment, "stretch");
            glUseProgram(p.id);
            glUniform1i(p.at("uTex"), 0);
            it = backPrograms_.emplace(edgeSpan_, std::move(p)).first;
        }
        Program& p = it->second;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, copy_);
        // Copies the lower left sceneW_ x sceneH_ corner of the framebuffer in use. This must come
        // before the draw below, which covers that same corner and could not read from what it is
        // writing.
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, sceneW_, sceneH_);
        glViewport(0, 0, frameW_, frameH_);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glUseProgram(p.id);
        glUniform2f(p.at("uTexel"), 1.0f / static_cast<float>(sceneW_),
                    1.0f / static_cast<float>(sceneH_));
        // One triangle drawn without vertex data stands for the whole frame. Depth and blending
        // are off, so it replaces whatever the corner held.
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.drawCalls;
    }

    // Draws one frame's 3D picture: sizes, counters, then the cameras in the order given, then the
    // draw back if the picture was reduced or is to be smoothed. The counters are reset here, so
    // 2D draws flushed later in the frame add to this frame's numbers.
    void drawScene() {
        updateTargets();
        stats_ = {};
        glBindFramebuffer(GL_FRAMEBUFFER, finalFbo());
        glViewport(0, 0, sceneW_, sceneH_);
        glDisable(GL_BLEND);
        // glClear obeys the write masks, and earlier passes leave depth writing off; without these
        // two lines a clear could do nothing.
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        std::vector<Camera*> cams = Camera::allCameras();
        bool firstClears = !cams.empty() && (cams[0]->clearFlags == CameraClearFlags::Skybox ||
                                             cams[0]->clearFlags == CameraClearFlags::SolidColor);
        // If the first camera keeps the colours, or there is no camera, the last frame's picture
        // would show through, so the frame starts black. A Skybox camera counts as clearing, as
        // its sky covers each pixel the solid parts leave open.
        if (!firstClears) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        }
        for (Camera* c : cams) drawCamera(*c);
        stats_.cameras = static_cast<int>(cams.size());
        if (sceneW_ != frameW_ || sceneH_ != frameH_ || edgeSpan_ > 0) drawBack();
        glBindVertexArray(0);
    }

    void drawSky(const Camera& cam, const SkyMaterial& sky) {
        // The camera's position is left out, so the sky stays put however far the camera moves.
        // The inverse leads from screen positions back to directions in the world.
        Mat4 rotOnly = Mat4::rotate(Quat::inverse(cam.transform().rotation()));
        Mat4 inv = (cam.projectionMatrix() * rotOnly).inverse();
        // At the far plane: drawn where the depth is still clear.
        glEnable(GL_DEPTH_TEST);
        // Cleared depth equals the far plane's, so a strict less-than test would reject the sky
        // everywhere.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(emptyVao_);
        // A level has one kind of sky: the other's program is linked only if one comes.
        if (sky.kind == SkyKind::Cube) {
            if (!skyCube_.id) skyCube_ = link(gles_, kSkyCubeVertex, kSkyCubeFragment, "sky");
            glUseProgram(skyCube_.id);
            glUniformMatrix4fv(skyCube_.at("uInvViewProj"), 1, GL_FALSE, inv.data());
            const Color faces[6] = {sky.right, sky.left, sky.up, sky.down, sky.front, sky.back};
            float f[18];
            for (int i = 0; i < 6; ++i) {
                f[i * 3] = faces[i].r;
                f[i * 3 + 1] = faces[i].g;
                f[i * 3 + 2] = faces[i].b;
            }
            glUniform3fv(skyCube_.at("uFaces"), 6, f);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        } else {
            Program& p = skyGradient_;
            // Linked when the first gradient sky is drawn and kept until shutdown().
            if (!p.id) p = link(gles_, kSkyGradientVertex, kSkyGradientFragment, "sky");
            glUseProgram(p.id);
            glUniformMatrix4fv(p.at("uInvViewProj"), 1, GL_FALSE, inv.data());
            glUniform3f(p.at("uTop"), sky.topColor.r, sky.topColor.g, sky.topColor.b);
            glUniform3f(p.at("uHorizon"), sky.horizonColor.r, sky.horizonColor.g,
                        sky.horizonColor.b);
            glUniform3f(p.at("uBottom"), sky.bottomColor.r, sky.bottomColor.g, sky.bottomColor.b);
            // A zero or negative exponent is replaced by 1.
            glUniform1f(p.at("uExponent"), sky.exponent > 0 ? sky.exponent : 1.0f);
            glUniform1i(p.at("uCells"), kSkyCells);
            // A grid of kSkyCells by kSkyCells cells, each two triangles or 6 vertices, again
            // without any vertex data.
            glDrawArrays(GL_TRIANGLES, 0, kSkyCells * kSkyCells * 6);
        }
        ++stats_.drawCalls;
    }

    // One visible part in a camera's pass. The matrix is kept so that drawItem() uses the very one
    // that was culled and sorted by.
    struct Item {
        Renderer* r;
        Mat4 model;
        float distance;
        int program;   // which mesh program variant draws it
        float pixels;  // how tall the part stands on the screen
    };

    // What every mesh program of one camera pass shares.
    struct PassUniforms {
        Mat4 viewProj;
        Vec3 eye, lightDir;
        Color lightColor, ambient, fogColor, rim;
        int rimLayers = 0;
        float fogStart = 0, fogEnd = 0, fogDensity = 0;
    };

    // Packs the features a part needs into one number: bit 0 textured, bit 1 lit, bit 2 rim, and
    // the fog mode from bit 3 up. A lit, textured part without rim in linear fog gets 1 + 2 + 8 =
    // 11. It reads passUniforms_.rimLayers, so drawCamera() has to fill that in first. Layers
    // outside 0..31 get no rim, since such a shift would be undefined.
    int programKey(const Material& m, int layer, int fogMode) const {
        const bool rim =
            m.lit && layer >= 0 && layer < 32 && (passUniforms_.rimLayers >> layer & 1);
        return (m.texture ? 1 : 0) | (m.lit ? 2 : 0) | (rim ? 4 : 0) | (fogMode << 3);
    }

    // Unpacks what programKey() packed: key 11 gives FOG_MODE 1, TEXTURED and LIT. A bit added
    // there needs its define here, and the fog shift must move in both.
    Program& meshProgram(int key) {
        auto it = meshPrograms_.find(key);
        if (it != meshPrograms_.end()) return it->second;
        std::string defines = "#define FOG_MODE " + std::to_string(key >> 3) + "\n";
        if (key & 1) defines += "#define TEXTURED\n";
        if (key & 2) defines += "#define LIT\n";
        if (key & 4) defines += "#define RIM\n";
        Program p = link(gles_, kMeshVertex, kMeshFragment, "mesh", defines);
        glUseProgram(p.id);
        glUniform1i(p.at("uTex"), 0);
        return meshPrograms_.emplace(key, std::move(p)).first->second;
    }

    // Makes the variant current, giving it this pass's shared values if it lacks them.
    Program& useMeshProgram(int key) {
        Program& p = meshProgram(key);
        glUseProgram(p.id);
        // Uniforms stay with their program, so the shared values are sent once per variant and
        // camera pass, not per part. pass_ is raised before any drawing and so is at least 1,
        // while a missing entry reads as 0; a new variant therefore always gets its values.
        // Uniforms a variant lacks are skipped by GL.
        if (programPass_[key] != pass_) {
            programPass_[key] = pass_;
            const PassUniforms& u = passUniforms_;
            glUniformMatrix4fv(p.at("uViewProj"), 1, GL_FALSE, u.viewProj.data());
            glUniform3f(p.at("uCameraPos"), u.eye.x, u.eye.y, u.eye.z);
            glUniform3f(p.at("uLightDir"), u.lightDir.x, u.lightDir.y, u.lightDir.z);
            glUniform3f(p.at("uLightColor"), u.lightColor.r, u.lightColor.g, u.lightColor.b);
            glUniform3f(p.at("uAmbient"), u.ambient.r, u.ambient.g, u.ambient.b);
            glUniform3f(p.at("uFogColor"), u.fogColor.r, u.fogColor.g, u.fogColor.b);
            glUniform3f(p.at("uFog"), u.fogStart, u.fogEnd, u.fogDensity);
            glUniform3f(p.at("uRim"), u.rim.r, u.rim.g, u.rim.b);
        }
        return p;
    }

    // One camera's pass: clear, gather the shared values, sort the visible parts, then draw solid
    // parts, sky, see-through parts and effects in that order. What is see-through must come after
    // the sky, because it blends with the colours already there.
    void drawCamera(Camera& cam) {
        RenderSettings& rs = RenderSettings::active();
        glDepthMask(GL_TRUE);
        switch (cam.clearFlags) {
            case CameraClearFlags::Skybox:  // the sky is drawn behind the solid parts below
            case CameraClearFlags::DepthOnly:
                // Stencil with depth: llvmpipe clears the pair fast, depth alone pixel by pixel.
                glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
                break;
            case CameraClearFlags::SolidColor:
                glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b,
                             1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
                break;
            case CameraClearFlags::Nothing:
                break;
        }

        PassUniforms& u = passUniforms_;
        u.viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
        u.eye = cam.transform().position();
        // Without a scene light the direction points straight down and the colour is black,
        // leaving the ambient light alone.
        u.lightDir = {0, -1, 0};
        u.lightColor = Color::black();
        if (Light* l = Light::sceneLight()) {
            u.lightDir = l->transform().forward().normalized();
            u.lightColor = {l->color.r * l->intensity, l->color.g * l->intensity,
                            l->color.b * l->intensity};
        }
        u.ambient = rs.ambientColor;
        u.fogColor = rs.fogColor;
        u.fogStart = rs.fogStartDistance;
        u.fogEnd = rs.fogEndDistance;
        u.fogDensity = rs.fogDensity;
        u.rim = rs.rimColor;
        const bool rimLit = rs.rimColor.r > 0 || rs.rimColor.g > 0 || rs.rimColor.b > 0;
        // A black rim colour adds nothing, so no layer is marked and the parts use the simpler
        // variants.
        u.rimLayers = rimLit ? rs.rimLayers : 0;
        // These numbers end up as FOG_MODE in the mesh shaders by way of programKey(): 0 for none,
        // 1 linear, 2 exponential and 3 for the remaining mode.
        const int fogMode = !rs.fog                              ? 0
                            : rs.fogMode == FogMode::Linear      ? 1
                            : rs.fogMode == FogMode::Exponential ? 2
                                                                 : 3;
        // Marks the values sent to the mesh programs so far as out of date; see useMeshProgram().
        ++pass_;

        const Frustum frustum(u.viewProj);
        // How many pixels one unit covers at distance 1. With 720 lines and a 60 degree view it is
        // 720 / (2 * 0.577), about 624, so a part of radius 1 at distance 10 stands about 125
        // pixels tall. The scene height counts here, not the frame's, so a reduced picture also
        // asks for less detail.
        const float pixelsPerUnit =
            static_cast<float>(sceneH_) / (2 * std::tan(cam.fieldOfView * 0.5f * mathf::kDeg2Rad));
        std::vector<Item> solid, clear;
        for (Renderer* r : Renderer::allRenderers()) {
            if (!cam.drawsLayer(r->gameObject().layer)) continue;
            Mat4 model = r->drawMatrix();
            Vec3 lo, hi;
            r->localBounds(lo, hi);
            // A sphere around the box: its centre is moved by the matrix and half its diagonal
            // grown by the largest scale. A unit cube at scale 2 gets 0.866 * 2 = 1.73. The sphere
            // holds the part however it is turned.
            Vec3 centre = model.transformPoint((lo + hi) * 0.5f);
            float radius = (hi - lo).magnitude() * 0.5f * maxScale(model);
            if (frustum.outside(centre, radius)) continue;
            float d = (centre - u.eye).magnitude();
            // Its size on the screen picks how many facets a round part needs.
            const float pixels = radius * 2 * pixelsPerUnit / std::max(d, 1e-3f);
            Item item{r, model, d, programKey(r->material, r->gameObject().layer, fogMode), pixels};
            (r->material.transparent ? clear : solid).push_back(item);
        }
        // Solid parts by program, then near to far (hidden pixels are then not shaded);
        // see-through ones far to near.
        std::sort(solid.begin(), solid.end(), [](const Item& a, const Item& b) {
            return a.program != b.program ? a.program < b.program : a.distance < b.distance;
        });
        std::sort(clear.begin(), clear.end(),
                  [](const Item& a, const Item& b) { return a.distance > b.distance; });

        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        for (const Item& it : solid) drawItem(it);
        // The sky fills only what the solid parts left uncovered.
        if (cam.clearFlags == CameraClearFlags::Skybox) drawSky(cam, rs.skybox);
        if (!clear.empty()) {
            // drawSky() turns culling off, so the state is set again here.
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_CULL_FACE);
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            // See-through parts are tested against depth but do not write it; otherwise a near one
            // could hide parts and effects behind it that should shine through.
            glDepthMask(GL_FALSE);
            for (const Item& it : clear) drawItem(it);
            glDisable(GL_BLEND);
        }
        drawEffects(cam, frustum);
        // Hands depth writing back on, as the passes above leave it off.
        glDepthMask(GL_TRUE);
    }

    // Every effect of the pass in one vertex upload; one draw call per run of effects
    // sharing a picture and a blend: blended ones farthest first, then added ones.
    void drawEffects(const Camera& cam, const Frustum& frustum) {
        struct Near {
            EffectRenderer* e;
            float distance;
        };
        std::vector<Near> items;
        const Vec3 eye = passUniforms_.eye;
        // Gathers effects on the camera's layers that have something to draw and are in view.
        // worldBounds() is asked first, since it fills in the sphere the frustum test needs.
        for (EffectRenderer* e : EffectRenderer::allEffects()) {
            if (!cam.drawsLayer(e->gameObject().layer)) continue;
            Vec3 centre;
            float radius = 0;
            if (!e->worldBounds(centre, radius) || frustum.outside(centre, radius)) continue;
            items.push_back({e, (centre - eye).magnitude()});
        }
        if (items.empty()) return;
        // Added light does not depend on order: it goes last, by picture.
        std::stable_sort(items.begin(), items.end(), [](const Near& a, const Near& b) {
            // Puts blended effects ahead of additive ones. Blended A at distance 5, additive P and
            // blended B at 9 come out as B, A, P. Additive ones are ordered by the picture's
            // address merely to bring equal pictures together, and equal entries keep the order
            // they were enabled in.
            if (a.e->additive != b.e->additive) return b.e->additive;
            if (a.e->additive) return &a.e->picture() < &b.e->picture();
            return a.distance > b.distance;
        });
        const Transform& ct = cam.transform();
        const EffectView view{eye, ct.right(), ct.up(), ct.forward()};
        struct Batch {
            const Image* image;
            bool additive;
            size_t first, count;
        };
        std::vector<Batch> batches;
        effectVertices_.clear();
        for (const Near& n : items) {
            size_t first = effectVertices_.size();
            n.e->build(view, effectVertices_);
            size_t count = effectVertices_.size() - first;
            // An effect may pass the bounds test and still add no triangles; skipping it lets its
            // neighbours share a batch.
            if (count == 0) continue;
            const Image* img = &n.e->picture();
            // Merging looks at the last batch alone. Joining an earlier one with the same picture
            // would break the far-to-near order of the blended effects.
            if (!batches.empty() && batches.back().image == img &&
                batches.back().additive == n.e->additive)
                batches.back().count += count;
            else
                batches.push_back({img, n.e->additive, first, count});
        }
        if (effectVertices_.empty()) return;
        glBindVertexArray(effectVao_);
        glBindBuffer(GL_ARRAY_BUFFER, effectVbo_);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(effectVertices_.size() * sizeof(EffectVertex)),
                     effectVertices_.data(), GL_STREAM_DRAW);
        glUseProgram(effect_.id);
        glUniformMatrix4fv(effect_.at("uViewProj"), 1, GL_FALSE, passUniforms_.viewProj.data());
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glActiveTexture(GL_TEXTURE0);
        for (const Batch& b : batches) {
            // The picture's alpha stays out of the target's alpha either way.
            if (b.additive)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            glBindTexture(GL_TEXTURE_2D, texture(*b.image, false));
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
            ++stats_.drawCalls;
            stats_.triangles += static_cast<long long>(b.count / 3);
        }
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }

    // Draws one part with the program chosen for it, relying on the depth, cull and blend state
    // drawCamera() has set. Renderers that are neither a terrain nor a mesh have nothing to draw
    // here and are passed over.
    void drawItem(const Item& it) {
        Renderer& r = *it.r;
        GpuMesh* mesh = nullptr;
        int triangles = 0;
        if (auto* t = dynamic_cast<Terrain*>(&r)) {
            mesh = terrainMesh(*t, triangles);
        } else if (auto* m = dynamic_cast<MeshRenderer*>(&r)) {
            const SharedMesh& shape = m->sharedAtSize(it.pixels);
            // Keyed by the shared mesh's address and uploaded on first sight, so objects of the
            // same shape share one GPU copy. A later change to that mesh's data would not be
            // noticed.
            GpuMesh& gpu = shapes_[&shape];
            if (!gpu.vao) gpu.upload(shape.data);
            mesh = &gpu;
            triangles = gpu.indexCount / 3;
        }
        if (!mesh || mesh->indexCount == 0) return;
        Program& p = useMeshProgram(it.program);
        const Material& mat = r.material;
        float nm[9];
        normalMatrix(it.model, nm);
        glUniformMatrix4fv(p.at("uModel"), 1, GL_FALSE, it.model.data());
        glUniformMatrix3fv(p.at("uNormalMatrix"), 1, GL_FALSE, nm);
        // A part not marked transparent is drawn with alpha 1, whatever its colour says.
        glUniform4f(p.at("uColor"), mat.color.r, mat.color.g, mat.color.b,
                    mat.transparent ? mat.color.a : 1.0f);
        if (const Image* img = mat.texture.get()) {
            glUniform2f(p.at("uTiling"), mat.tiling.x, mat.tiling.y);
            glBindTexture(GL_TEXTURE_2D, texture(*img, true));
        }
        // A mirroring scale turns the triangles' winding over.
        glFrontFace(determinant3(it.model) < 0 ? GL_CCW : GL_CW);
        glBindVertexArray(mesh->vao);
        glDrawElements(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        stats_.triangles += triangles;
    }

    Output output_;
    GlPainter painter_;
    bool live_ = false;
    bool gles_ = false;
    std::string driver_;
    Program skyGradient_, skyCube_, paint_, effect_;
    std::vector<EffectVertex> effectVertices_;
    std::unordered_map<int, Program> meshPrograms_;
    std::unordered_map<int, Program> backPrograms_;  // by edge span (0: stretch)
    std::unordered_map<int, int> programPass_;       // the camera pass each variant last got
    PassUniforms passUniforms_;
    // Counts camera passes across frames, not within one, so values from an earlier frame are
    // never taken for current.
    int pass_ = 0;
    // One upload per shared mesh: those live as long as the program.
    std::unordered_map<const SharedMesh*, GpuMesh> shapes_;
    std::vector<TerrainMesh> terrains_;
    // Keyed by the picture's id and not its address, so an entry stays valid after the Image
    // object is gone, until evictTextures() removes it.
    std::unordered_map<std::uint64_t, Texture> textures_;
    GLuint emptyVao_ = 0, paintVao_ = 0, paintVbo_ = 0, white_ = 0;
    GLuint effectVao_ = 0, effectVbo_ = 0;
    Target screen_;
    int edgeSpan_ = 0;  // this frame's edge smoothing (0: none)
    GLuint copy_ = 0;   // the 3D picture copied out to be drawn back (drawBack)
    int copyW_ = 0, copyH_ = 0;
    int frameW_ = 0, frameH_ = 0, sceneW_ = 0, sceneH_ = 0;
    // -1 differs from frame number 0, so the very first frame is drawn too.
    int sceneFrame_ = -1;
    // A stretch of paintVertices_ drawn with one texture; first and count are in vertices. The
    // runs follow one another without gaps, which lets paint() lengthen the last one by raising
    // its count.
    struct PaintRun {
        GLuint texture;
        size_t first, count;
    };
    std::vector<Vertex2D> paintVertices_;
    std::vector<PaintRun> paintRuns_;
    RenderStats stats_;
};

// Defined down here because it needs the complete GlRenderSystem.
void GlPainter::drawTriangles(const Vertex2D* vertices, std::size_t count, const Image* image) {
    r_.paint(vertices, count, image);
}

}  // namespace

// The GL context must already be current on this thread. Throws std::runtime_error if it is too
// old or a shader fails to build. From here until shutdown() the result also serves as the current
// Painter2D.
std::unique_ptr<RenderSystem> RenderSystem::createGL(Output output) {
    return std::make_unique<GlRenderSystem>(output);
}

}  // namespace eng
