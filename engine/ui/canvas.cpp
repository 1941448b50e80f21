#include "engine/ui/canvas.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/game_object.hpp"
#include "engine/platform/screen.hpp"

namespace eng::ui {

ENG_REGISTER(Canvas)

namespace {
std::vector<Canvas*>& registry() {
    // Never destroyed: canvases kept in the template cache are destroyed at exit,
    // after the other statics.
    static auto* v = new std::vector<Canvas*>;
    return *v;
}
}  // namespace

void Canvas::describe(TypeBuilder<Canvas>& t) {
    t.field("sortingOrder", &Canvas::sortingOrder)
        .field("scaleMode", &Canvas::scaleMode)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("scaleFactor", &Canvas::scaleFactor);
}

Canvas::Canvas() { registry().push_back(this); }
Canvas::~Canvas() { std::erase(registry(), this); }
const std::vector<Canvas*>& Canvas::all() { return registry(); }

float Canvas::scaleFactorNow() const {
    if (scaleMode == ScaleMode::ConstantPixelSize)
        return scaleFactor > 0 && std::isfinite(scaleFactor) ? scaleFactor : 1;
    const int sw = Screen::width(), sh = Screen::height();
    // Bit for bit the same figures give the same blend (a NaN field too).
    if (sw == blend_.width && sh == blend_.height &&
        std::memcmp(&referenceResolution, &blend_.reference, sizeof referenceResolution) == 0 &&
        std::memcmp(&matchWidthOrHeight, &blend_.match, sizeof matchWidthOrHeight) == 0)
        return blend_.factor;
    float w = static_cast<float>(std::max(1, sw));
    float h = static_cast<float>(std::max(1, sh));
    float rw = referenceResolution.x > 0 ? referenceResolution.x : 1280;
    float rh = referenceResolution.y > 0 ? referenceResolution.y : 720;
    float m = std::clamp(std::isfinite(matchWidthOrHeight) ? matchWidthOrHeight : 0.0f, 0.0f, 1.0f);
    // A blend in log space, so that half way between twice as wide and half as high is 1.
    float factor = std::exp2(std::log2(w / rw) * (1 - m) + std::log2(h / rh) * m);
    blend_ = {sw, sh, referenceResolution, matchWidthOrHeight, factor};
    return factor;
}

Rect Canvas::screenRect() const {
    return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

bool Canvas::isRoot() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().getComponent<Canvas>()) return false;
    return true;
}

}  // namespace eng::ui
