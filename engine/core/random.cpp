#include "engine/core/random.hpp"

#include <cmath>
#include <random>

namespace eng {

namespace {
std::mt19937& engine() {
    static std::mt19937 e(12345u);
    return e;
}
}  // namespace

void Random::seed(std::uint32_t s) { engine().seed(s); }

float Random::value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine()); }

float Random::range(float min, float max) {
    if (max < min) std::swap(min, max);
    return min + (max - min) * value();
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(engine());
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        Vec3 v{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (v.sqrMagnitude() <= 1.0f) return v;
    }
}

Vec2 Random::insideUnitCircle() {
    for (;;) {
        Vec2 v{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (v.sqrMagnitude() <= 1.0f) return v;
    }
}

Vec3 Random::onUnitSphere() {
    for (;;) {
        Vec3 v = insideUnitSphere();
        if (v.sqrMagnitude() > 1e-4f) return v.normalized();
    }
}

}  // namespace eng
