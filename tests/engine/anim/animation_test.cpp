/*
 * Drives one Animation through a single run of play, queue and cross-fade calls, each step
 * starting from the clips and weights the last one left. Frames here are 0.1 s, so the expected
 * times and weights follow from counting them. Wave turns the child Body, whose angle shows that
 * the pose is applied.
 */
#include "engine/anim/animation.hpp"

#include "anim_world.hpp"

namespace {
const char* kWalker = R"({"objects": [{"name": "Walker",
  "components": [{"type": "Animation", "clip": "animations/Idle.json", "playAutomatically": false,
                  "clips": ["animations/Idle.json", "animations/Wave.json", "animations/Run.json"]}],
  "children": [{"name": "Body"}]}]})";
}

using AnimationTest = AnimWorld;

TEST_F(AnimationTest, PlaysCutsQueuesAndFadesClipsByName) {
    load(kWalker);
    auto& anim = comp<eng::Animation>("Walker");
    auto& body = part("Walker/Body");

    anim.playQueued("Idle");
    EXPECT_TRUE(anim.isPlaying("Idle")) << "with nothing playing a queued clip starts at once";

    anim.play("Wave");
    EXPECT_FALSE(anim.isPlaying("Idle"));
    frames(2);
    EXPECT_NEAR(body.localEulerAngles().z, 56, 0.5);

    anim.playQueued("Run");
    frames(2);
    EXPECT_FALSE(anim.isPlaying("Run")) << "waits for the playing clip to end";
    frames(1);  // Wave reaches its end (0.5 s)
    EXPECT_FALSE(anim.isPlaying("Wave"));
    EXPECT_TRUE(anim.isPlaying("Run"));

    // One 0.1 s frame is half of the 0.2 s fade, so each clip weighs 0.5; the second frame ends
    // the fade and stops Run.
    anim.crossFade("Idle", 0.2f);
    frames(1);
    EXPECT_NEAR(anim.weight("Idle"), 0.5, 1e-4);
    EXPECT_NEAR(anim.weight("Run"), 0.5, 1e-4);
    frames(1);
    EXPECT_FALSE(anim.isPlaying("Run"));
    EXPECT_NEAR(anim.weight("Idle"), 1, 1e-4);

    // Asking again every frame, as a wanderer does, does not restart the clip.
    float before = anim.time("Idle");
    for (int i = 0; i < 3; ++i) {
        anim.crossFade("Idle", 0.3f);
        frames(1);
    }
    EXPECT_NEAR(anim.time("Idle"), before + 0.3f, 1e-4);

    // At scale 0 three more frames add nothing to the clip's time.
    eng::Time::setTimeScale(0);
    frames(3);
    EXPECT_NEAR(anim.time("Idle"), before + 0.3f, 1e-4);
    EXPECT_FALSE(anim.play("Missing"));
}
