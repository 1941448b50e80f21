#pragma once
// Coarse surfaces of round colliders for the navigation mesh (internal).
#include <cmath>
#include <vector>

#include "engine/core/transform.hpp"
#include "engine/math/mathf.hpp"

namespace eng::tessellate {

// A capsule (or a sphere when `halfLine` is 0) along local Y, emitted in world space
// through `toWorld` (local point -> world). Normals point out.
template <class ToWorld>
void capsule(float radius, float halfLine, ToWorld toWorld, std::vector<Vec3>& verts,
             std::vector<int>& idx) {
    const int slices = 10, halfStacks = 3;
    int base = static_cast<int>(verts.size());
    // Rings from the top pole to the bottom pole; the upper half sits at +halfLine.
    std::vector<std::pair<float, float>> rings;  // (y, ring radius)
    for (int i = 0; i <= halfStacks; ++i) {
        float a = mathf::kPi * 0.5f * static_cast<float>(i) / halfStacks;
        rings.push_back({halfLine + radius * std::cos(a), radius * std::sin(a)});
    }
    for (int i = halfStacks; i >= 0; --i) {
        float a = mathf::kPi * 0.5f * static_cast<float>(i) / halfStacks;
        rings.push_back({-halfLine - radius * std::cos(a), radius * std::sin(a)});
    }
    for (auto [y, r] : rings)
        for (int s = 0; s < slices; ++s) {
            float a = 2 * mathf::kPi * static_cast<float>(s) / slices;
            verts.push_back(toWorld(Vec3{r * std::cos(a), y, r * std::sin(a)}));
        }
    int n = static_cast<int>(rings.size());
    for (int i = 0; i + 1 < n; ++i)
        for (int s = 0; s < slices; ++s) {
            int a = base + i * slices + s, b = base + i * slices + (s + 1) % slices;
            int c = a + slices, d = b + slices;
            // Ring i is above ring i + 1; angles grow from +x towards +z.
            idx.insert(idx.end(), {a, b, c, b, d, c});
        }
}

}  // namespace eng::tessellate
