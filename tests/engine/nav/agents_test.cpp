// Agents walking the navigation mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/nav/nav_mesh_agent.hpp"
#include "nav_scene.hpp"

using namespace eng;
using namespace nav_test;

namespace {

// Each test starts with an emptied bake cache and clears the shared engine afterwards, so neither
// old meshes nor old objects carry over.
class Agents : public ::testing::Test {
  protected:
    void SetUp() override { freshCache(); }
    void TearDown() override { Engine::get().clearScene(true); }
};

TEST_F(Agents, WalksAroundAWallAndStopsWithinItsStoppingDistance) {
    // A wall across the middle from x = -10 to 10; the way round is past one of its ends.
    load(floorAndSurface() + R"(,
      {"name": "Wall", "position": [0, 1.5, 0], "components": [{"type": "BoxCollider", "size": [20, 3, 1]}]},
      {"name": "Walker", "position": [0, 0, -5],
       "components": [{"type": "NavMeshAgent", "speed": 4, "stoppingDistance": 1.5}]})");
    auto& agent = *object("Walker").getComponent<NavMeshAgent>();
    const Vec3 goal{0, 0, 5};
    ASSERT_TRUE(agent.setDestination(goal));
    run(1);
    // Round the end of the wall: 2 x sqrt(10.5^2 + 5^2), less the corner cut.
    EXPECT_GT(agent.remainingDistance(), 20);

    float crossedAtX = 0;
    float lastZ = object("Walker").transform().position().z;
    // 750 frames of 0.02 s are 15 s, enough for 60 units at speed 4, so a walker that is not stuck
    // finishes long before the limit.
    for (int i = 0; i < 750 && !agent.hasArrived(); ++i) {
        run(1);
        Vec3 p = object("Walker").transform().position();
        // Notes x in the frame where the walker passes z = 0, the middle plane of the wall. If it
        // never crosses, the value stays 0 and the wall check below fails.
        if (lastZ < 0 && p.z >= 0) crossedAtX = p.x;
        lastZ = p.z;
    }
    run(50);  // let it come to rest
    Vec3 p = object("Walker").transform().position();
    EXPECT_GT(std::fabs(crossedAtX), 10 + agent.radius - 0.05f) << "went through the wall";
    EXPECT_TRUE(agent.hasArrived());
    // Height is left out, since the agent may stand slightly above or below the floor.
    float left = Vec3::distance(Vec3{p.x, 0, p.z}, goal);
    EXPECT_LE(left, agent.stoppingDistance);
    // Together with the check above, this puts the resting place between 1.0 and 1.5 from the
    // goal.
    EXPECT_GT(left, agent.stoppingDistance - 0.5f)
        << "it should stop at the distance, not walk on to the goal";
    EXPECT_LT(agent.velocity().magnitude(), 0.05f);
    EXPECT_NEAR(p.y, 0, 0.25f);
}

// A standing agent keeps its object where the crowd has it: nudged by code a
// little it is put back, carried far it steps in again there.
TEST_F(Agents, StandingAgentKeepsItsObjectInItsPlace) {
    load(floorAndSurface() + R"(,
      {"name": "Guard", "position": [3, 0, 4], "components": [{"type": "NavMeshAgent"}]})");
    Transform& t = object("Guard").transform();
    run(5);
    const Vec3 place = t.position();
    EXPECT_NEAR(place.x, 3, 0.1f);
    EXPECT_NEAR(place.z, 4, 0.1f);
    run(5);
    EXPECT_EQ(t.position(), place) << "a standing agent drifted";
    t.setPosition(place + Vec3{0.2f, 0, 0});  // within its radius
    run(1);
    EXPECT_NEAR(Vec3::distance(t.position(), place), 0, 1e-4f);
    t.setPosition({-10, 0, -12});  // carried off
    run(2);
    EXPECT_NEAR(t.position().x, -10, 0.1f);
    EXPECT_NEAR(t.position().z, -12, 0.1f);
}

// What code changes on a walking agent takes hold on the way: a slower speed, a
// stop (it stands where it is, its path kept), a resume and the speed given back.
TEST_F(Agents, WalkingAgentHeedsItsFieldsChangedOnTheWay) {
    load(floorAndSurface() + R"(,
      {"name": "Runner", "position": [0, 0, -25], "components": [{"type": "NavMeshAgent", "speed": 4}]})");
    auto& agent = *object("Runner").getComponent<NavMeshAgent>();
    Transform& t = object("Runner").transform();
    ASSERT_TRUE(agent.setDestination({0, 0, 25}));
    run(50);
    EXPECT_GT(agent.velocity().magnitude(), 3.9f);

    agent.speed = 1;
    run(25);
    EXPECT_LT(agent.velocity().magnitude(), 1.01f) << "kept its old speed";

    agent.Stop();
    run(1);
    const Vec3 stoppedAt = t.position();
    run(25);
    EXPECT_LT(Vec3::distance(t.position(), stoppedAt), 0.01f) << "a stopped agent walked on";
    EXPECT_TRUE(agent.hasPath());

    agent.Resume();
    agent.speed = 4;
    run(50);
    EXPECT_GT(agent.velocity().magnitude(), 3.9f) << "its speed given back did not take hold";
    for (int i = 0; i < 750 && !agent.hasArrived(); ++i) run(1);
    EXPECT_TRUE(agent.hasArrived());
    EXPECT_LT(Vec3::distance(t.position(), {0, 0, 25}), 0.2f);
}

TEST_F(Agents, FiftyAgentsReachTheirDestinationsWithoutPassingThroughEachOther) {
    // Two facing rows of 25 trade places, so every agent has to get past the others.
    std::string scene = floorAndSurface();
    const int perRow = 25;
    for (int i = 0; i < perRow * 2; ++i) {
        float x = -12 + static_cast<float>(i % perRow);
        // Agents i and i + 25 share an x from -12 to 12 and start at z = -8 and z = 8. Neighbours
        // stand 1 apart, which leaves a gap of 0.2 between radii of 0.4.
        float z = i < perRow ? -8.0f : 8.0f;
        scene += R"(, {"name": "A)" + std::to_string(i) + R"(", "position": [)" +
                 std::to_string(x) + ", 0, " + std::to_string(z) +
                 R"(], "components": [{"type": "NavMeshAgent", "radius": 0.4, "speed": 3}]})";
    }
    load(scene);
    std::vector<NavMeshAgent*> agents;
    std::vector<Vec3> goals;
    for (int i = 0; i < perRow * 2; ++i) {
        agents.push_back(object("A" + std::to_string(i)).getComponent<NavMeshAgent>());
        Vec3 p = agents.back()->transform().position();
        // Mirroring z sends each agent to the starting place of the one facing it.
        goals.push_back({p.x, 0, -p.z});
        ASSERT_TRUE(agents.back()->setDestination(goals.back()));
    }
    float closest = 1e9f;
    bool allArrived = false;
    // The 16 units take about 5.3 s at speed 3, and 1500 frames give 30 s, which leaves time for
    // jams in the middle.
    for (int frame = 0; frame < 1500 && !allArrived; ++frame) {
        run(1);
        for (size_t i = 0; i < agents.size(); ++i)
            for (size_t k = i + 1; k < agents.size(); ++k) {
                Vec3 a = agents[i]->transform().position(), b = agents[k]->transform().position();
                // Keeps the smallest distance of any pair over the whole run. Two agents meeting
                // head on at speed 3 close in by only 0.12 per frame, so sampling once a frame
                // does not miss a pass.
                closest = std::min(closest, Vec3::distance({a.x, 0, a.z}, {b.x, 0, b.z}));
            }
        // Worked out anew in each frame, so the loop ends only when all agents count as arrived at
        // the same time.
        allArrived = true;
        for (auto* a : agents) allArrived = allArrived && a->hasArrived();
    }
    EXPECT_TRUE(allArrived);
    for (size_t i = 0; i < agents.size(); ++i) {
        Vec3 p = agents[i]->transform().position();
        EXPECT_LT(Vec3::distance({p.x, 0, p.z}, goals[i]), 0.2f) << "agent " << i;
    }
    // Two agents of radius 0.4 touch at 0.8; the crowd may squeeze them a little.
    EXPECT_GT(closest, 0.8f * 0.75f);
}

}  // namespace
