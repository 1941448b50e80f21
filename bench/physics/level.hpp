#pragma once
// The level the physics benchmarks run in: a 1000 x 1000 terrain of 256 x 256
// cells (131k triangles) with hills, 300 static boxes (rocks, huts) and, when
// asked, 200 kinematic bodies near the middle.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/terrain_collider.hpp"

namespace bench {

inline void buildLevel(bool bodies = true) {
    using namespace eng;
    Engine& e = Engine::get();
    e.clearScene(true);
    Random::seed(7);
    const int res = 257;
    std::vector<float> h(static_cast<size_t>(res * res));
    for (int z = 0; z < res; ++z)
        for (int x = 0; x < res; ++x)
            h[static_cast<size_t>(z * res + x)] =
                12 * std::sin(x * 0.07f) * std::cos(z * 0.05f) + 12;
    GameObject* ground = e.createObject("Ground");
    ground->transform().setPosition({-500, 0, -500});
    ground->addComponent<TerrainCollider>()->size = {1000, 0, 1000};
    ground->getComponent<TerrainCollider>()->setHeights(h, res);
    for (int i = 0; i < 300; ++i) {
        GameObject* rock = e.createObject("Rock" + std::to_string(i));
        rock->transform().setPosition(
            {Random::range(-450.0f, 450.0f), 20, Random::range(-450.0f, 450.0f)});
        rock->addComponent<BoxCollider>()->size = {Random::range(2.0f, 12.0f), 10,
                                                   Random::range(2.0f, 12.0f)};
    }
    for (int i = 0; bodies && i < 200; ++i) {
        GameObject* body = e.createObject("Body" + std::to_string(i));
        body->transform().setPosition(
            {Random::range(-50.0f, 50.0f), 30, Random::range(-50.0f, 50.0f)});
        body->addComponent<Rigidbody>()->isKinematic = true;
        body->addComponent<BoxCollider>()->size = {1, 2, 1};
    }
    e.frame(0.02f);
}

// Bullet's own callbacks, told to look at every object as ours do (by default they
// skip the static filter group).
template <class Callback>
void everything(Callback& cb) {
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = -1;
}

}  // namespace bench
