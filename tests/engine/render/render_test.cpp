// Pictures drawn with Mesa's software driver and no display, checked pixel by pixel.
#include <unistd.h>

#include <fstream>

#include "engine/core/game_object.hpp"
#include "engine/render/blob_shadow.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/painter2d.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/screen_layers.hpp"
#include "render_world.hpp"

namespace {

using eng::Color;
using render_test::near;
using render_test::RenderTest;

const Color kSky{0.5f, 0.5f, 0.5f};
const Color kFog{0.8f, 0.8f, 0.85f};

Color at(const eng::Image& img, eng::Vec3 screen) {
    return img.pixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
}

eng::Camera& cameraOf(const char* path) {
    return *eng::Engine::get().findPath(path)->getComponent<eng::Camera>();
}

// The red box in front of a grey sky with fog: the box stays red, the sky stays the
// sky colour (fog does not touch it), and a box far beyond the fog's end takes the
// fog colour. At every quality level, whatever size the 3D picture is drawn at.
TEST_F(RenderTest, RedBoxBeforeGreySkyWithFog) {
    for (int quality : {3, 0, 5}) {
        SCOPED_TRACE("quality " + std::to_string(quality));
        ASSERT_TRUE(eng::QualitySettings::setQualityLevel(quality));
        eng::Engine::get().clearScene(true);
        load("FogBox");
        eng::Image img = draw();
        ASSERT_EQ(img.width, 320);
        ASSERT_EQ(img.height, 180);
        EXPECT_TRUE(near(img.pixel(160, 90), Color::red()));
        EXPECT_TRUE(near(img.pixel(0, 0), kSky));
        EXPECT_TRUE(near(img.pixel(319, 179), kSky));
        eng::Vec3 far = cameraOf("Camera").worldToScreenPoint({40, 0, 200});
        EXPECT_TRUE(near(at(img, far), kFog));
    }
}

// A box turned about the view axis has slanted edges against the sky: without edge
// smoothing every pixel is box or sky; with it the edges step through colours in
// between, while the box's middle and the open sky keep their own colours exactly.
TEST_F(RenderTest, EdgeSmoothingSoftensSlantedEdgesOnly) {
    struct Case {
        int quality;
        bool smoothed;
    };
    for (const Case& c : {Case{3, false}, Case{4, true}, Case{5, true}}) {
        SCOPED_TRACE("quality " + std::to_string(c.quality));
        ASSERT_TRUE(eng::QualitySettings::setQualityLevel(c.quality));
        eng::Engine::get().clearScene(true);
        load("FogBox");
        eng::Engine::get().findPath("Red Box")->transform().setLocalEulerAngles({0, 0, 20});
        eng::Image img = draw();
        int between = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                Color p = img.pixel(x, y);
                const float tol = 8.0f / 255;
                if (!near(p, Color::red(), tol) && !near(p, kSky, tol) && !near(p, kFog, tol))
                    ++between;
            }
        EXPECT_TRUE(near(img.pixel(160, 90), Color::red()));
        EXPECT_TRUE(near(img.pixel(5, 5), kSky));
        EXPECT_TRUE(near(img.pixel(314, 174), kSky));
        // The box's outline is about 260 pixels long (the far box, in full fog, has
        // edges of its own).
        if (c.smoothed)
            EXPECT_GT(between, 100);
        else
            EXPECT_LT(between, 5);
    }
}

TEST_F(RenderTest, FogCanBeSwitchedOffAndFollowsItsDistances) {
    load("FogBox");
    auto& look = eng::RenderSettings::active();
    eng::Vec3 far = cameraOf("Camera").worldToScreenPoint({40, 0, 200});
    look.fog = false;
    EXPECT_TRUE(near(at(draw(), far), Color::blue()));
    // Half way through the fog: half the box's colour, half the fog's.
    look.fog = true;
    float d = eng::Vec3(40, 0, 190).magnitude();  // the box's near face
    look.fogStartDistance = d - 100;
    look.fogEndDistance = d + 100;
    EXPECT_TRUE(near(at(draw(), far), Color::lerp(Color::blue(), kFog, 0.5f), 6.0f / 255));
}

// The gun-view camera (depth 1, depth only, gun layer) draws the gun over the main
// view; the main camera leaves the gun's layer out.
TEST_F(RenderTest, GunViewCameraDrawsOverTheMainView) {
    struct Case {
        const char* what;
        void (*change)(eng::Camera& gun);
        Color centre, gunPixel;
    };
    const Case cases[] = {
        {"both layers", [](eng::Camera&) {}, Color::red(), Color::green()},
        {"gun camera off: the main camera does not draw the gun's layer",
         [](eng::Camera& g) { g.setEnabled(false); }, Color::red(), kSky},
        {"gun camera below the main one: the main view's sky covers it",
         [](eng::Camera& g) { g.depth = -1; }, Color::red(), kSky},
        {"gun camera clearing to the sky: it hides the main view",
         [](eng::Camera& g) { g.clearFlags = eng::CameraClearFlags::Skybox; }, kSky,
         Color::green()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Engine::get().clearScene(true);
        load("TwoCameras");
        eng::Camera& gun = cameraOf("Main Camera/Gun Camera");
        c.change(gun);
        eng::Image img = draw();
        EXPECT_TRUE(near(img.pixel(160, 90), c.centre));
        EXPECT_TRUE(near(at(img, gun.worldToScreenPoint({1, -0.6f, 3})), c.gunPixel));
        EXPECT_TRUE(near(img.pixel(2, 2), kSky));
    }
}

TEST_F(RenderTest, CubeSkyShowsTheFaceLookedAt) {
    auto* cam = eng::Engine::get().createObject("Camera");
    cam->addComponent<eng::Camera>();
    auto& sky = eng::RenderSettings::active().skybox;
    sky.kind = eng::SkyKind::Cube;
    sky.right = {1, 0, 0};
    sky.left = {0, 1, 0};
    sky.up = {0, 0, 1};
    sky.down = {1, 1, 0};
    sky.front = {0, 1, 1};
    sky.back = {1, 0, 1};
    struct Look {
        eng::Vec3 euler;
        Color want;
    };
    for (const Look& l :
         {Look{{0, 0, 0}, sky.front}, Look{{0, 90, 0}, sky.right}, Look{{0, -90, 0}, sky.left},
          Look{{0, 180, 0}, sky.back}, Look{{-90, 0, 0}, sky.up}, Look{{90, 0, 0}, sky.down}}) {
        cam->transform().setLocalEulerAngles(l.euler);
        EXPECT_TRUE(near(draw().pixel(160, 90), l.want))
            << "looking at Euler " << l.euler.x << ", " << l.euler.y;
    }
    // The gradient as drawn matches the colour the engine computes for a direction.
    sky.kind = eng::SkyKind::Gradient;
    sky.topColor = {0.1f, 0.2f, 0.9f};
    sky.horizonColor = {0.9f, 0.9f, 0.8f};
    sky.exponent = 0.7f;
    cam->transform().setLocalEulerAngles({-20, 0, 0});
    eng::Image img = draw();
    auto& c = *cam->getComponent<eng::Camera>();
    for (eng::Vec2 p : {eng::Vec2{160, 90}, eng::Vec2{10, 5}, eng::Vec2{300, 170}}) {
        Color want = sky.colorAt(c.screenPointToRay(p).direction);
        EXPECT_TRUE(
            near(img.pixel(static_cast<int>(p.x), static_cast<int>(p.y)), want, 4.0f / 255));
    }
}

// A grey box seen face on, the light shining on that face or from behind it.
TEST_F(RenderTest, DirectionalLightAndAmbient) {
    eng::Engine::get().createObject("Camera")->addComponent<eng::Camera>();
    auto* box = eng::Engine::get().createObject("Box");
    box->transform().setPosition({0, 0, 4});
    box->addComponent<eng::MeshRenderer>()->material.color = {0.5f, 0.5f, 0.5f};
    auto* sun = eng::Engine::get().createObject("Sun");
    auto* light = sun->addComponent<eng::Light>();
    light->intensity = 0.6f;
    eng::RenderSettings::active().ambientColor = {0.2f, 0.2f, 0.2f};

    sun->transform().setLocalEulerAngles({0, 0, 0});  // shining along +Z onto the face we see
    EXPECT_TRUE(near(draw().pixel(160, 90), {0.4f, 0.4f, 0.4f}));
    sun->transform().setLocalEulerAngles({0, 180, 0});  // from behind: ambient only
    EXPECT_TRUE(near(draw().pixel(160, 90), {0.1f, 0.1f, 0.1f}));
    box->getComponent<eng::MeshRenderer>()->material.lit = false;
    EXPECT_TRUE(near(draw().pixel(160, 90), {0.5f, 0.5f, 0.5f}));
}

// A black ball in the dark: the rim light outlines its edge, where the surface turns
// away from the eye, and leaves its middle black; only parts on the rim's layers get it.
TEST_F(RenderTest, RimLightOutlinesPartsOnItsLayers) {
    auto* cam = eng::Engine::get().createObject("Camera")->addComponent<eng::Camera>();
    auto* ball = eng::Engine::get().createObject("Ball");
    ball->transform().setPosition({0, 0, 5});
    ball->transform().setLocalScale({2, 2, 2});
    auto* r = ball->addComponent<eng::MeshRenderer>();
    r->mesh = eng::MeshShape::Sphere;
    r->material.color = Color::black();
    auto& look = eng::RenderSettings::active();
    look.ambientColor = Color::black();
    look.rimColor = Color::white();
    look.rimLayers = 1 << 29;
    eng::Vec3 centre = cam->worldToScreenPoint({0, 0, 4});
    eng::Vec3 edge = cam->worldToScreenPoint({0.9f, 0, 4.6f});  // near the silhouette
    struct Case {
        const char* what;
        int layer;
        bool lit;
        float edgeAtLeast, edgeAtMost;
    };
    const Case cases[] = {
        {"on a rim layer", 29, true, 0.15f, 1},
        {"on another layer", 0, true, 0, 0.02f},
        {"unlit parts take no light", 29, false, 0, 0.02f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ball->layer = c.layer;
        r->material.lit = c.lit;
        eng::Image img = draw();
        EXPECT_TRUE(near(at(img, centre), Color::black(), 3.0f / 255));
        float g = at(img, edge).g;
        EXPECT_GE(g, c.edgeAtLeast);
        EXPECT_LE(g, c.edgeAtMost);
    }
    look.rimColor = Color::black();  // no rim colour: no rim, whatever the layers
    ball->layer = 29;
    EXPECT_TRUE(near(at(draw(), edge), Color::black(), 3.0f / 255));
}

// Seen from above, a blob shadow darkens the white ground under its object, most in
// the middle and not at all past its radius, lying flat even when its object is turned
// on its side.
TEST_F(RenderTest, BlobShadowDarkensTheGroundUnderItsObject) {
    auto* camObj = eng::Engine::get().createObject("Camera");
    camObj->transform().setPosition({0, 10, 0});
    camObj->transform().setLocalEulerAngles({90, 0, 0});  // looking straight down
    auto* cam = camObj->addComponent<eng::Camera>();
    auto* ground = eng::Engine::get().createObject("Ground")->addComponent<eng::MeshRenderer>();
    ground->mesh = eng::MeshShape::Plane;
    ground->material.lit = false;
    auto* body = eng::Engine::get().createObject("Body");
    body->transform().setLocalEulerAngles({0, 0, 90});  // lying on its side
    body->addComponent<eng::BlobShadow>()->radius = 2;
    eng::Image img = draw();
    float middle = at(img, cam->worldToScreenPoint({0, 0, 0})).r;
    float half = at(img, cam->worldToScreenPoint({1, 0, 0})).r;
    float beyond = at(img, cam->worldToScreenPoint({0, 0, 2.3f})).r;
    EXPECT_LT(middle, 0.55f);
    EXPECT_GT(half, middle);
    EXPECT_LT(half, 0.95f);
    EXPECT_NEAR(beyond, 1, 2.0f / 255);
}

// A round part far off, a few pixels tall, is drawn with fewer facets than the same
// part close by; a box is a box at any distance.
TEST_F(RenderTest, FarRoundPartsAreDrawnWithFewerFacets) {
    eng::Engine::get().createObject("Camera")->addComponent<eng::Camera>();
    auto* part = eng::Engine::get().createObject("Part");
    auto* r = part->addComponent<eng::MeshRenderer>();
    auto trianglesAt = [&](float z) {
        part->transform().setPosition({0, 0, z});
        draw();
        return render_test::renderer()->stats().triangles;
    };
    r->mesh = eng::MeshShape::Sphere;
    const long long near = trianglesAt(3), far = trianglesAt(150);
    EXPECT_EQ(near, static_cast<long long>(eng::meshes::sphere().triangleCount()));
    EXPECT_LT(far * 4, near);
    EXPECT_GT(far, 0);
    r->mesh = eng::MeshShape::Box;
    EXPECT_EQ(trianglesAt(3), trianglesAt(150));
}

TEST_F(RenderTest, TransparentPartBlendsOverSolidOnes) {
    load("FogBox");
    auto* glass = eng::Engine::get().createObject("Glass");
    glass->transform().setPosition({0, 0, 2});
    auto& m = glass->addComponent<eng::MeshRenderer>()->material;
    m = {};
    m.color = {1, 1, 1, 0.5f};
    m.lit = false;
    m.transparent = true;
    glass->getComponent<eng::MeshRenderer>()->mesh = eng::MeshShape::Quad;
    EXPECT_TRUE(near(draw().pixel(160, 90), {1, 0.5f, 0.5f}, 3.0f / 255));
    m.transparent = false;  // solid parts ignore alpha
    EXPECT_TRUE(near(draw().pixel(160, 90), Color::white()));
}

// A picture on a quad facing the camera shows upright and unmirrored.
TEST_F(RenderTest, PictureOnAPartIsUpright) {
    auto* cam = eng::Engine::get().createObject("Camera")->addComponent<eng::Camera>();
    auto* quad = eng::Engine::get().createObject("Sign");
    quad->transform().setPosition({0, 0, 2});
    quad->transform().setLocalScale({2, 2, 1});
    auto* r = quad->addComponent<eng::MeshRenderer>();
    r->mesh = eng::MeshShape::Quad;
    r->material.lit = false;
    auto picture = std::make_shared<eng::Image>(2, 2);
    picture->setPixel(0, 0, Color::red());    // top left
    picture->setPixel(1, 0, Color::green());  // top right
    picture->setPixel(0, 1, Color::blue());
    picture->setPixel(1, 1, Color::white());
    r->material.texture.set(picture);
    eng::Image img = draw();
    const float kTexel = 6.0f / 255;  // a pixel off the texel's centre blends a little
    EXPECT_TRUE(near(at(img, cam->worldToScreenPoint({-0.5f, 0.5f, 2})), Color::red(), kTexel));
    EXPECT_TRUE(near(at(img, cam->worldToScreenPoint({0.5f, 0.5f, 2})), Color::green(), kTexel));
    EXPECT_TRUE(near(at(img, cam->worldToScreenPoint({-0.5f, -0.5f, 2})), Color::blue(), kTexel));
    EXPECT_TRUE(near(at(img, cam->worldToScreenPoint({0.5f, -0.5f, 2})), Color::white(), kTexel));
}

// A striped picture far off, a few pixels wide on the screen, shows its average
// (with mipmaps, from quality 3): neither stripe, and no level left black.
TEST_F(RenderTest, FarPictureShowsItsAverage) {
    auto* cam = eng::Engine::get().createObject("Camera")->addComponent<eng::Camera>();
    auto* quad = eng::Engine::get().createObject("Sign");
    quad->transform().setPosition({0, 0, 40});
    auto* r = quad->addComponent<eng::MeshRenderer>();
    r->mesh = eng::MeshShape::Quad;
    r->material.lit = false;
    for (auto [w, h] : {std::pair{64, 64}, std::pair{48, 20}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        auto picture = std::make_shared<eng::Image>(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                picture->setPixel(x, y, x % 2 ? Color::white() : Color::black());
        r->material.texture.set(picture);
        eng::Image img = draw();
        EXPECT_TRUE(near(at(img, cam->worldToScreenPoint({0, 0, 40})), {0.5f, 0.5f, 0.5f}, 0.06f));
    }
}

// ---- the 2D layer ----------------------------------------------------------------

void square(float x, float y, float size, Color c, const eng::Image* img = nullptr) {
    eng::Vertex2D a{{x, y}, {0, 0}, c}, b{{x + size, y}, {1, 0}, c};
    eng::Vertex2D d{{x, y + size}, {0, 1}, c}, e{{x + size, y + size}, {1, 1}, c};
    const eng::Vertex2D v[] = {a, b, e, a, e, d};
    eng::Painter2D::current().drawTriangles(v, 6, img);
}

class GuiSquare : public eng::Component {
    ENG_COMPONENT(GuiSquare)
    Color color = Color::red();
    void onGUI() override { square(20, 20, 40, color); }
};
ENG_REGISTER(GuiSquare)
void GuiSquare::describe(eng::TypeBuilder<GuiSquare>&) {}

TEST_F(RenderTest, PainterDrawsOverThe3DPictureInLayerOrder) {
    load("FogBox");
    eng::Engine::get().createObject("Hud")->addComponent<GuiSquare>();
    // Under onGUI, a blue square on the red one's place and a picture beside it.
    eng::Image picture(2, 1);
    picture.setPixel(0, 0, Color::green());
    picture.setPixel(1, 0, {1, 1, 0});
    int under = eng::screen_layers::add(-1, [&] {
        square(20, 20, 40, Color::blue());
        square(100, 20, 40, Color::white(), &picture);
    });
    int over = eng::screen_layers::add(5, [] { square(200, 20, 20, {0, 0, 0, 0.5f}); });
    eng::Image img = draw();
    eng::screen_layers::remove(under);
    eng::screen_layers::remove(over);

    EXPECT_TRUE(near(img.pixel(40, 40), Color::red()));  // onGUI over the layer below 0
    EXPECT_TRUE(near(img.pixel(105, 40), Color::green()));
    EXPECT_TRUE(near(img.pixel(135, 40), {1, 1, 0}));
    EXPECT_TRUE(
        near(img.pixel(210, 30), {0.25f, 0.25f, 0.25f}, 3.0f / 255));  // half black over the sky
    EXPECT_TRUE(near(img.pixel(160, 90), Color::red()));               // the box under it all
    // A picture changed in place is uploaded again.
    picture.setPixel(0, 0, Color::blue());
    picture.version++;
    under = eng::screen_layers::add(-1, [&] { square(100, 20, 40, Color::white(), &picture); });
    img = draw();
    eng::screen_layers::remove(under);
    EXPECT_TRUE(near(img.pixel(105, 40), Color::blue()));
}

// The painter gathers a frame's triangles into one upload: overlaps still come out in
// call order, plain triangles share the draw call of the pictures around them, and a
// picture that is gone before the frame ends is still drawn.
TEST_F(RenderTest, PainterBatchesAFrameKeepingCallOrder) {
    load("FogBox");
    eng::Image a(1, 1), b(1, 1);
    a.setPixel(0, 0, Color::green());
    b.setPixel(0, 0, Color::blue());
    int layer = eng::screen_layers::add(-1, [&] {
        square(20, 20, 40, Color::white(), &a);  // green
        square(30, 30, 40, Color::red());        // plain red over it
        square(40, 40, 40, Color::white(), &a);  // green over the red: same call
        square(50, 50, 40, Color::white(), &b);  // blue: a second call
        square(60, 60, 40, {1, 1, 0});           // plain yellow over the blue
        eng::Image gone(1, 1);
        gone.setPixel(0, 0, Color::white());
        square(200, 20, 20, {1, 0, 1}, &gone);
    });
    eng::Image img = draw();
    eng::screen_layers::remove(layer);
    EXPECT_TRUE(near(img.pixel(25, 25), Color::green()));
    EXPECT_TRUE(near(img.pixel(35, 35), Color::red()));
    EXPECT_TRUE(near(img.pixel(45, 45), Color::green()));
    EXPECT_TRUE(near(img.pixel(55, 55), Color::blue()));
    EXPECT_TRUE(near(img.pixel(95, 95), {1, 1, 0}));
    EXPECT_TRUE(near(img.pixel(210, 30), {1, 0, 1}));
    EXPECT_EQ(render_test::renderer()->stats().drawCalls2D, 3);
}

}  // namespace

namespace {
long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
}  // namespace

// With no swap to pace them, offscreen frames once queued their memory in the
// driver without bound (megabytes a frame); a thousand frames now stay flat, drawn
// straight into the frame, stretched from a smaller picture or edge-smoothed.
TEST_F(RenderTest, AThousandOffscreenFramesKeepMemoryFlat) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer holds freed memory back, so resident size grows";
#endif
    eng::Screen::setSize(640, 360);
    for (int quality : {3, 0, 5}) {
        SCOPED_TRACE("quality " + std::to_string(quality));
        ASSERT_TRUE(eng::QualitySettings::setQualityLevel(quality));
        eng::Engine::get().clearScene(true);
        load("FogBox");
        for (int i = 0; i < 100; ++i) eng::Engine::get().frame(1.0f / 60);
        long before = residentKiB();
        for (int i = 0; i < 900; ++i) eng::Engine::get().frame(1.0f / 60);
        EXPECT_LT(residentKiB() - before, 32 * 1024) << "KiB grown over 900 frames";
    }
}
