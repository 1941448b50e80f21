/*
 * Supplies the parts of the renderer that do not depend on how the picture is drawn: the headless
 * renderer, screenshots and frame timing. The driver's screenshot step finds the renderer through
 * current() and calls saveScreenshot(), which gets its pixels from the renderer's own
 * readPixels().
 */
#include "engine/render/render_system.hpp"

#include "engine/core/time.hpp"
#include "engine/driver/driver.hpp"
#include "engine/render/painter2d.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/screen_layers.hpp"

namespace eng {

namespace {

class NullRenderSystem : public RenderSystem {
  public:
    bool drawsPictures() const override { return false; }
    Image readPixels() override { return {}; }
    void render() override {
        screen_layers::drawAll();
        frameTimeDisplay();
    }
};

// `screenshot FILE`: writes the last frame (needs a picture renderer).
const bool stepAdded [[maybe_unused]] = [] {
    // Registered during static initialisation, as the initialiser of a constant. The step answers
    // with an empty string on success and a message otherwise.
    Driver::addStep("screenshot", [](const Driver::Args& a, Driver&) -> std::string {
        if (a.size() != 2) return "usage: screenshot FILE";
        RenderSystem* r = RenderSystem::current();
        if (!r || !r->drawsPictures())
            return "no picture is drawn in this run (add --screenshot FILE)";
        std::string err;
        return r->saveScreenshot(a[1], &err) ? std::string() : err;
    });
    return true;
}();

}  // namespace

std::unique_ptr<RenderSystem> RenderSystem::createNull() {
    return std::make_unique<NullRenderSystem>();
}

RenderSystem* RenderSystem::current() { return Engine::get().system<RenderSystem>(); }

bool RenderSystem::saveScreenshot(const std::string& path, std::string* error) {
    Image img = readPixels();
    // Width 0 marks an empty picture, caught here so that it is reported as such and not as a
    // failed write.
    if (img.width == 0) {
        if (error) *error = "nothing was drawn";
        return false;
    }
    if (!img.savePng(path)) {
        if (error) *error = "cannot write the picture " + path;
        return false;
    }
    return true;
}

void RenderSystem::sceneLoaded() { RenderSettings::resetStandIn(); }

void RenderSystem::frameTimeDisplay() {
    // Recorded even while the display is off, so it has past frames when switched on; unscaled
    // time keeps slow motion out of the figures.
    frameTime_.record(Time::unscaledDeltaTime());
    if (showFrameTime_) frameTime_.draw(Painter2D::current());
}

}  // namespace eng
