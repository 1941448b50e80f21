/*
 * Builds and draws the triangles of a UI picture, whole or partly filled. draw() passes the
 * laid-out rectangle and the tinted colour to buildMesh(), which fits the picture's proportions,
 * then emits one quad or hands a sweep to radial(). Partial fills crop the texture along with the
 * shape, so the picture is uncovered rather than squeezed.
 */
#include "engine/ui/image.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/math/mathf.hpp"
#include "engine/ui/rect_transform.hpp"

namespace eng::ui {

ENG_REGISTER(Image)

void Image::describe(TypeBuilder<Image>& t) {
    t.base<Graphic>()
        .field("sprite", &Image::sprite)
        .field("imageType", &Image::imageType)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillAmount", &Image::fillAmount)
        .field("fillClockwise", &Image::fillClockwise)
        .field("preserveAspect", &Image::preserveAspect)
        .op("SetFillAmount", &Image::SetFillAmount);
}

// The override wins over the sprite. It is a bare pointer, so whoever sets it must keep the
// picture alive or set null again.
const eng::Image* Image::picture() const { return override_ ? override_ : sprite.get(); }

void Image::setNativeSize() {
    const eng::Image* p = picture();
    auto* rt = getComponent<RectTransform>();
    // Picture pixels become canvas units. This is the final size only when the anchors meet;
    // stretched anchors add their box to it.
    if (p && rt) rt->sizeDelta = {static_cast<float>(p->width), static_cast<float>(p->height)};
}

namespace {

constexpr float kPi = 3.14159265358979f;

Vertex2D vertexAt(Vec2 p, const Rect& r, Color c) {
    Vec2 uv{r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? (p.y - r.y) / r.height : 0};
    return {p, uv, c};
}

// Where the ray from the centre at angle `a` (0 up, growing clockwise on screen) leaves the
// rectangle.
Vec2 edgePoint(const Rect& r, float a) {
    Vec2 c = r.center();
    float dx = std::sin(a), dy = -std::cos(a);
    float hw = r.width * 0.5f, hh = r.height * 0.5f;
    float t = 1e30f;
    // An axis direction has a component near zero, which would divide to a huge or infinite
    // distance; the other axis then decides. In a 200x100 rectangle, a quarter turn leaves through
    // the right edge at t = 100.
    if (std::fabs(dx) > 1e-7f) t = std::min(t, hw / std::fabs(dx));
    if (std::fabs(dy) > 1e-7f) t = std::min(t, hh / std::fabs(dy));
    return {c.x + dx * t, c.y + dy * t};
}

// Fans triangles from the centre over the angles a to b. Corners within the sweep become extra
// points, or the outline would cut straight across them. A square at amount 0.25 from the top,
// clockwise, has the angles 0, 45 and 90 degrees: two triangles covering the top right quarter.
void radial(UiMesh& out, const Rect& r, Color col, float amount, int origin, bool clockwise) {
    static const float startOf[] = {kPi, kPi * 0.5f, 0, kPi * 1.5f};  // bottom, right, top, left
    float start = startOf[std::clamp(origin, 0, 3)];
    float sweep = amount * 2 * kPi;
    // Counterclockwise sweeps end at the start angle instead, so b is always the larger; `a` may
    // be negative, which the turn loop allows for.
    float a = clockwise ? start : start - sweep;
    float b = a + sweep;
    // The angle from straight up to the top right corner: 45 degrees for a square, about 63 for
    // 200x100.
    float k = std::atan2(r.width, r.height);
    const float corners[] = {k, kPi - k, kPi + k, 2 * kPi - k};
    std::vector<float> angles{a};
    // Corners inside the sweep, over as many turns as it spans.
    float base = std::floor(a / (2 * kPi)) * 2 * kPi;
    std::vector<float> inside;
    for (float turn = base; turn < b; turn += 2 * kPi)
        for (float cAng : corners)
            if (turn + cAng > a && turn + cAng < b) inside.push_back(turn + cAng);
    std::sort(inside.begin(), inside.end());
    angles.insert(angles.end(), inside.begin(), inside.end());
    angles.push_back(b);
    Vertex2D centre = vertexAt(r.center(), r, col);
    for (size_t i = 0; i + 1 < angles.size(); ++i)
        out.triangle(centre, vertexAt(edgePoint(r, angles[i]), r, col),
                     vertexAt(edgePoint(r, angles[i + 1]), r, col));
}

}  // namespace

void Image::buildMesh(UiMesh& out, const Rect& rIn, Color c) const {
    Rect r = rIn;
    const eng::Image* p = picture();
    if (preserveAspect && p && p->width > 0 && p->height > 0 && r.width > 0 && r.height > 0) {
        float want = static_cast<float>(p->width) / p->height;
        // A square picture in a 200x100 rectangle becomes 100x100, moved 50 to the right to stay
        // centred.
        if (r.width / r.height > want) {
            float w = r.height * want;
            r = {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
        } else {
            float h = r.width / want;
            r = {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
        }
    }
    if (r.width <= 0 || r.height <= 0) return;
    // A NaN or infinite amount counts as empty, since clamp would let NaN through.
    float f = std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.0f, 1.0f) : 0.0f;
    if (imageType == ImageType::Simple || f >= 1) {
        out.quad(r, {0, 0, 1, 1}, c);
        return;
    }
    if (f <= 0) return;
    switch (fillMethod) {
        case FillMethod::Horizontal:
            if (fillOrigin == 1)
                out.quad({r.x + r.width * (1 - f), r.y, r.width * f, r.height}, {1 - f, 0, f, 1},
                         c);
            else
                out.quad({r.x, r.y, r.width * f, r.height}, {0, 0, f, 1}, c);
            break;
        case FillMethod::Vertical:
            // The texture rectangle is origin and size, v growing downwards: from the bottom at
            // 0.25, the quad covers the lowest quarter with v from 0.75 to 1.
            if (fillOrigin == 1)
                out.quad({r.x, r.y, r.width, r.height * f}, {0, 0, 1, f}, c);
            else
                out.quad({r.x, r.y + r.height * (1 - f), r.width, r.height * f}, {0, 1 - f, 1, f},
                         c);
            break;
        case FillMethod::Radial360:
            radial(out, r, c, f, fillOrigin, fillClockwise);
            break;
    }
}

void Image::draw() {
    UiMesh& mesh = UiMesh::scratch();
    buildMesh(mesh, rect(), drawColor());
    mesh.draw(picture());
}

}  // namespace eng::ui
