#include "engine/render/blob_shadow.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.hpp"

namespace eng {

ENG_REGISTER(BlobShadow)

void BlobShadow::describe(TypeBuilder<BlobShadow>& t) {
    t.base<MeshRenderer>().field("radius", &BlobShadow::radius);
}

namespace {

// White, its alpha falling off smoothly from the middle to nothing at the rim.
std::shared_ptr<Image> softDisc() {
    static const std::shared_ptr<Image> disc = [] {
        const int n = 32;
        auto img = std::make_shared<Image>(n, n);
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                float t = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                img->setPixel(x, y, {1, 1, 1, std::min(1.0f, t * t * (3 - 2 * t) * 1.6f)});
            }
        }
        return img;
    }();
    return disc;
}

}  // namespace

BlobShadow::BlobShadow() {
    mesh = MeshShape::Plane;
    material.color = {0, 0, 0, 0.6f};
    material.texture.set(softDisc());
    material.lit = false;
    material.transparent = true;
}

Mat4 BlobShadow::drawMatrix() const {
    // The plane is 10 units across; a little lift keeps it above the ground it lies on.
    const float s = std::max(radius, 0.0f) * 0.2f;
    return Mat4::translate(transform().position() + Vec3{0, 0.04f, 0}) * Mat4::scale({s, 1, s});
}

}  // namespace eng
