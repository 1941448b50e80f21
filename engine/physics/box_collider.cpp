#include "engine/physics/box_collider.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/physics/internal/bullet_convert.hpp"

namespace eng {

ENG_REGISTER(BoxCollider)

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    t.base<Collider>().field("center", &BoxCollider::center).field("size", &BoxCollider::size);
}

std::unique_ptr<NativeShape> BoxCollider::buildShape(Vec3 scale, Vec3& offset) const {
    Vec3 half = Vec3::scale(size, scale) * 0.5f;
    half = {std::max(std::fabs(half.x), 1e-3f), std::max(std::fabs(half.y), 1e-3f),
            std::max(std::fabs(half.z), 1e-3f)};
    offset = Vec3::scale(center, scale);
    auto box = std::make_unique<btBoxShape>(bt::vec(half));
    // Bullet keeps its margin inside the box; thin boxes need a thinner one.
    float smallest = std::min({half.x, half.y, half.z});
    box->setMargin(std::min(0.04f, smallest * 0.5f));
    return bt::own(std::move(box));
}

void BoxCollider::collectTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    const Transform& t = transform();
    int base = static_cast<int>(vertices.size());
    Vec3 h = size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        Vec3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        vertices.push_back(t.transformPoint(center + local));
    }
    // Corner bits: x = 1, y = 2, z = 4. Each face wound so its normal points out.
    static const int faces[12][3] = {
        {2, 6, 3}, {3, 6, 7},  // +y
        {0, 1, 4}, {1, 5, 4},  // -y
        {1, 3, 5}, {3, 7, 5},  // +x
        {0, 4, 2}, {2, 4, 6},  // -x
        {4, 5, 6}, {5, 7, 6},  // +z
        {0, 2, 1}, {1, 2, 3},  // -z
    };
    for (auto& f : faces)
        for (int k : f) indices.push_back(base + k);
}

}  // namespace eng
