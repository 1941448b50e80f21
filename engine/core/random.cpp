/*
 * Draws every value from one generator with a fixed default seed, so equal call sequences repeat.
 */
#include "engine/core/random.hpp"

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
    // The distribution includes both ends, so range(0, 3) yields 0, 1 or 2.
    return std::uniform_int_distribution<int>(min, max - 1)(engine());
}

}  // namespace eng
