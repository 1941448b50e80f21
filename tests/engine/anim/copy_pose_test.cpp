// A dead body takes over the pose of the living model, part by part by name.
#include "engine/anim/copy_pose.hpp"

#include <string>
#include <vector>

#include "anim_world.hpp"
#include "engine/core/game_object.hpp"

namespace {

using eng::Quat;
using eng::Vec3;

class CopyPose : public AnimWorld {};

void expectSamePose(const eng::Transform& a, const eng::Transform& b, const std::string& what) {
    EXPECT_LT(Vec3::distance(a.position(), b.position()), 1e-4f) << what;
    EXPECT_LT(Quat::angle(a.rotation(), b.rotation()), 0.01f) << what;
}

TEST_F(CopyPose, MatchingPartsTakeTheWorldPoseOthersKeepTheirOwn) {
    // The living model, bent; the body's parts are in a rest pose elsewhere, with one
    // part the living model lacks and a leg it has twice (the first one counts).
    load(R"({"objects": [
      {"name": "Soldier", "position": [10, 0, 5], "rotation": [0, 40, 0], "scale": [2, 2, 2], "children": [
        {"name": "Hip", "position": [0, 1, 0], "rotation": [20, 0, 0], "children": [
          {"name": "LegL", "position": [-0.2, -0.5, 0], "rotation": [-35, 0, 10]},
          {"name": "LegL", "position": [9, 9, 9]},
          {"name": "LegR", "position": [0.2, -0.5, 0], "rotation": [30, 0, 0]}]},
        {"name": "Head", "position": [0, 1.7, 0.1], "rotation": [0, 0, 25]}]},
      {"name": "Body", "position": [-3, 0, 0], "children": [
        {"name": "Hip", "position": [0, 1, 0], "children": [
          {"name": "LegL", "position": [-0.2, -0.5, 0]},
          {"name": "Holster", "position": [0.3, 0, 0], "rotation": [0, 0, 90]}]},
        {"name": "Head", "position": [0, 1.7, 0]},
        {"name": "Helmet", "position": [0, 2, 0]}]}
    ]})");
    std::vector<std::string> visited;
    eng::copyPose(part("Soldier"), part("Body"), [&](eng::Transform& from, eng::Transform& to) {
        if (&to != &part("Body")) {
            EXPECT_EQ(from.gameObject().name, to.gameObject().name);
        }
        visited.push_back(to.gameObject().name);
    });
    for (const char* p : {"", "/Hip", "/Hip/LegL", "/Head"})
        expectSamePose(part(std::string("Soldier") + p), part(std::string("Body") + p), p);
    // Unmatched parts ride along with their parent, in their own local pose.
    EXPECT_LT(Vec3::distance(part("Body/Hip/Holster").localPosition(), {0.3f, 0, 0}), 1e-4f);
    EXPECT_LT(Quat::angle(part("Body/Hip/Holster").localRotation(), Quat::euler(0, 0, 90)), 0.01f);
    EXPECT_LT(Vec3::distance(part("Body/Helmet").localPosition(), {0, 2, 0}), 1e-4f);
    // The body keeps its own size.
    EXPECT_EQ(part("Body").localScale(), Vec3::one());
    // Children before their parent, the root last.
    EXPECT_EQ(visited, (std::vector<std::string>{"LegL", "Hip", "Head", "Body"}));
}

}  // namespace
