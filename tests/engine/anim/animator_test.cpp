#include "engine/anim/animator.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "anim_world.hpp"

namespace {

// Receives the animation events of its object.
class StepProbe : public eng::Component {
    ENG_COMPONENT(StepProbe)
    int steps = 0;
    int lastArg = 0;
    void step(int n) {
        ++steps;
        lastArg = n;
    }
};
// The registered name lets the scene text create the probe, and describe offers step under the
// name Step, by which an event can call it.
ENG_REGISTER(StepProbe)
void StepProbe::describe(eng::TypeBuilder<StepProbe>& t) { t.op("Step", &StepProbe::step); }

const char* kDoor = R"({"objects": [{"name": "Door",
  "components": [{"type": "Animator", "controller": "animators/door.json"}, {"type": "StepProbe"}],
  "children": [{"name": "Leaf"}, {"name": "Frame", "children": [{"name": "Light", "position": [0, 1, 0]}]}]}]})";

float yaw(eng::Transform& t) { return t.localEulerAngles().y; }

// Degrees between two rotations.
double turnBetween(eng::Quat a, eng::Quat b) {
    eng::Quat r = eng::Quat::inverse(a) * b.normalized();
    double v = std::sqrt(double(r.x) * r.x + double(r.y) * r.y + double(r.z) * r.z);
    return 2 * std::atan2(v, std::fabs(double(r.w))) * 180 / M_PI;
}

}  // namespace

using AnimatorTest = AnimWorld;

TEST_F(AnimatorTest, TriggerEntersStateWhoseTimeRisesPastOneAndHoldsAtTimeScaleZero) {
    load(kDoor);
    auto& a = comp<eng::Animator>("Door");
    frames(1);
    EXPECT_TRUE(a.currentStateInfo().isName("Closed"));

    // The frame that takes the transition enters Opening at time 0; counting starts with the next
    // frame.
    a.setTrigger("Open");
    frames(1);
    ASSERT_TRUE(a.currentStateInfo().isName("Opening"));
    EXPECT_FLOAT_EQ(a.currentStateInfo().normalizedTime, 0);
    EXPECT_FALSE(a.getBool("Open")) << "the transition takes the trigger";

    std::vector<float> times;
    // Seven frames add 7 x 0.2 = 1.4, which runs past the end at 1 but stays below the exit time
    // of 1.5, so the machine is still in Opening.
    for (int i = 0; i < 7; ++i) {
        frames(1);  // 0.1 s of a 0.5 s state
        times.push_back(a.currentStateInfo().normalizedTime);
        // After two frames the time is 0.4, and 0.4 of the 90 degree swing is 36.
        if (i == 1) {
            EXPECT_NEAR(yaw(part("Door/Leaf")), 36, 0.5) << "the leaf is posed along its keys";
        }
    }
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
    EXPECT_NEAR(times.front(), 0.2, 1e-4);
    EXPECT_NEAR(times.back(), 1.4, 1e-4) << "a state that does not loop keeps counting past 1";
    EXPECT_TRUE(a.currentStateInfo().isName("Opening"));
    EXPECT_NEAR(yaw(part("Door/Leaf")), 90, 0.5) << "and holds its last pose";

    eng::Time::setTimeScale(0);
    frames(5);
    EXPECT_NEAR(a.currentStateInfo().normalizedTime, 1.4, 1e-4);
    EXPECT_TRUE(a.currentStateInfo().isName("Opening"));

    eng::Time::setTimeScale(1);
    frames(1);  // passes the exit time 1.5
    EXPECT_TRUE(a.currentStateInfo().isName("Open"));
}

TEST_F(AnimatorTest, AnyStateTransitionFadesInAndLeavingPutsPartsBack) {
    load(kDoor);
    auto& a = comp<eng::Animator>("Door");
    auto& light = part("Door/Frame/Light");
    a.setBool("IsRun", true);
    a.setFloat("movementX", 1);
    frames(2);
    EXPECT_TRUE(a.currentStateInfo().isName("Closed")) << "every condition must hold";

    a.setFloat("movementX", 2);
    a.setTrigger("Open");  // Closed's own way out holds too
    frames(1);
    EXPECT_TRUE(a.isInTransition());
    EXPECT_TRUE(a.currentStateInfo().isName("Closed"))
        << "the state being left stays current while fading";
    EXPECT_TRUE(a.nextStateInfo().isName("Run")) << "a way out from any state is tried first";
    EXPECT_TRUE(a.getBool("Open")) << "and the trigger it does not use stays set";
    a.resetTrigger("Open");
    frames(1);  // half of the 0.2 s fade: half the rest pose (y 1), half Run at 0.1 s (y 2.4)
    EXPECT_NEAR(light.localPosition().y, 1.7, 1e-3);
    frames(1);
    EXPECT_FALSE(a.isInTransition());
    EXPECT_TRUE(a.currentStateInfo().isName("Run"));
    EXPECT_NEAR(light.localPosition().y, 2.8, 1e-3);
    EXPECT_EQ(comp<StepProbe>("Door").steps, 0);

    a.setBool("IsRun", false);
    frames(1);  // Run passes its event at 0.25 s, then leaves for Closed
    EXPECT_TRUE(a.currentStateInfo().isName("Closed"));
    EXPECT_NEAR(light.localPosition().y, 1, 1e-4)
        << "a part the new state leaves alone goes back to rest";
    EXPECT_EQ(comp<StepProbe>("Door").steps, 1);
    EXPECT_EQ(comp<StepProbe>("Door").lastArg, 3);
}

TEST_F(AnimatorTest, PlayJumpsBySpeedAndDisabledMachineHolds) {
    load(kDoor);
    auto& a = comp<eng::Animator>("Door");
    a.play("Opening");
    // One frame counts as 0.1 x 2 = 0.2 s, which is 0.4 of the 0.5 s state.
    a.speed = 2;
    frames(1);
    EXPECT_NEAR(a.currentStateInfo().normalizedTime, 0.4, 1e-4);
    a.play("Opening");  // already there: keeps its time
    EXPECT_NEAR(a.currentStateInfo().normalizedTime, 0.4, 1e-4);
    a.setEnabled(false);
    frames(3);
    EXPECT_NEAR(a.currentStateInfo().normalizedTime, 0.4, 1e-4);
    a.play("Nowhere");  // warns, changes nothing
    EXPECT_TRUE(a.currentStateInfo().isName("Opening"));
}

TEST(AnimatorControllerFiles, BrokenFilesAreRefusedWithThePlace) {
    namespace fs = std::filesystem;
    fs::path root = fs::path(::testing::TempDir()) / "anim_bad";
    fs::create_directories(root / "animators");
    // This test does not use AnimWorld and points the assets root at its own folder; AnimWorld
    // tests that run later set the root again in SetUp.
    eng::paths::setAssetsRoot(root.string());
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {R"({"states": [)", "malformed JSON"},
        {R"({"states": []})", "states: a controller needs at least one state"},
        {R"({"states": [{"name": "A", "lenght": 1}]})", "states[0].lenght: unknown field"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "hasExitTime": true}]})",
         "transitions[0].to: no state \"B\""},
        {R"({"parameters": [{"name": "Go", "type": "Trigger"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "Go", "mode": "Greater"}]}]})",
         "transitions[0].conditions[0].mode: does not fit"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "Any", "to": "A"}]})",
         "transitions[0]: needs a condition or an exit time"},
        {R"({"states": [{"name": "A", "clip": "animations/none.json"}]})", "states[0].clip"},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string file = "animators/bad" + std::to_string(n++) + ".json";
        // The unnamed stream closes at the end of this statement, so the text is written out
        // before load reads it.
        std::ofstream(root / file) << c.text;
        try {
            eng::AssetCache::load<eng::AnimatorController>(file);
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const eng::LoadError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find(file), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

TEST_F(AnimatorTest, UnscaledMachineRunsOnRealTimeWhileTheGameIsSlowedOrStopped) {
    struct Case {
        float timeScale;
        eng::AnimatorUpdateMode mode;
        float after;  // normalized time of the 0.5 s state after 0.2 s of real frames
    };
    const Case cases[] = {
        {0, eng::AnimatorUpdateMode::Normal, 0},
        {0, eng::AnimatorUpdateMode::UnscaledTime, 0.4f},
        {0.25f, eng::AnimatorUpdateMode::Normal, 0.1f},
        {0.25f, eng::AnimatorUpdateMode::UnscaledTime, 0.4f},
    };
    for (const Case& c : cases) {
        eng::Engine::get().clearScene(true);
        eng::Time::setTimeScale(1);
        load(kDoor);
        auto& a = comp<eng::Animator>("Door");
        a.updateMode = c.mode;
        a.play("Opening");
        eng::Time::setTimeScale(c.timeScale);
        frames(2);
        EXPECT_NEAR(a.currentStateInfo().normalizedTime, c.after, 1e-4)
            << "time scale " << c.timeScale
            << (c.mode == eng::AnimatorUpdateMode::Normal ? " normal" : " unscaled");
    }
}

// Code that sets a parameter every frame names it once; the id finds it again
// when the controller changes (there at another place), and one the controller
// lacks or holds as another kind changes nothing.
TEST_F(AnimatorTest, ParameterIdsFollowTheControllerAndSkipWhatItLacks) {
    load(kDoor);
    auto& a = comp<eng::Animator>("Door");
    eng::AnimatorParameterId speed("movementX"), run("IsRun"), open("Open"), missing("Nope");
    a.setFloat(speed, 1.5f);
    a.setBool(run, true);
    a.setFloat(open, 3);
    a.setBool(missing, true);
    EXPECT_FLOAT_EQ(a.getFloat("movementX"), 1.5f);
    EXPECT_TRUE(a.getBool("IsRun"));
    EXPECT_FALSE(a.getBool("Open")) << "a trigger takes no number";

    a.controller.setPath("animators/gate.json");
    a.setFloat(speed, 2);
    a.setBool(run, true);
    EXPECT_FLOAT_EQ(a.getFloat("movementX"), 2);
    EXPECT_TRUE(a.getBool("IsRun"));
}

// A pose that stays the same is not written again, so the part does not count as
// moved (its hit zones are not set again); a part something else moved meanwhile
// is put back into the pose at once.
TEST_F(AnimatorTest, AHeldPoseLeavesItsPartUntouchedUntilSomethingElseMovesIt) {
    load(kDoor);
    auto& a = comp<eng::Animator>("Door");
    auto& leaf = part("Door/Leaf");
    a.play("Opening");
    frames(6);  // past the end of the 0.5 s state: it holds its last pose
    std::uint64_t held = eng::Transform::changeClock();
    frames(2);
    EXPECT_FALSE(leaf.changedSince(held)) << "the held pose is not written again";
    EXPECT_NEAR(yaw(leaf), 90, 0.5);

    leaf.setLocalEulerAngles({0, 10, 0});
    frames(1);
    EXPECT_NEAR(yaw(leaf), 90, 0.5) << "a part moved by something else is posed again";
    a.play("Closed");
    frames(1);
    EXPECT_NEAR(yaw(leaf), 0, 0.5) << "and goes back to rest when its state leaves it";
}

// A state playing alone (a creature walking) poses its sampled keys, its clip's and
// its own, frame after frame; parts it holds still or leaves at rest
// stay so, and are put back when something else moves them while it plays. A fade
// from it blends from that pose, and two curves on one part are averaged.
TEST_F(AnimatorTest, AStatePlayingAlonePosesItsKeysAndPutsBackWhatElseMoved) {
    load(R"({"objects": [{"name": "Pacer",
      "components": [{"type": "Animator", "controller": "animators/pacer.json"}],
      "children": [{"name": "Body"}, {"name": "Head", "position": [0, 1.5, 0]}, {"name": "Tail"},
                   {"name": "Hat", "position": [0, 0.5, 0]}]}]})");
    auto& a = comp<eng::Animator>("Pacer");
    auto &body = part("Pacer/Body"), &head = part("Pacer/Head"), &tail = part("Pacer/Tail"),
         &hat = part("Pacer/Hat");
    frames(1);
    EXPECT_EQ(hat.localPosition(), (eng::Vec3{0, 3, 0}));

    a.play("Pace");
    const eng::AnimatorState& pace = a.controller->states[1];
    const eng::PartCurve &run = pace.clip->curves[0], &headKeys = pace.curves[0],
                         &tailKeys = pace.curves[1];
    for (int i = 0; i < 14; ++i) {
        frames(1, 0.07f);  // loops past the end of the 0.8 s state
        float f = a.currentStateInfo().normalizedTime;
        f -= std::floor(f);
        eng::Quat q;
        eng::Vec3 p;
        run.sampleRotation(f * pace.clip->length, q);
        EXPECT_LT(turnBetween(body.localRotation(), q), 1e-3) << "frame " << i;
        headKeys.sampleRotation(f * pace.length, q);
        EXPECT_LT(turnBetween(head.localRotation(), q), 1e-3) << "frame " << i;
        tailKeys.samplePosition(f * pace.length, p);
        EXPECT_EQ(tail.localPosition(), p) << "frame " << i;
        EXPECT_EQ(head.localPosition(), (eng::Vec3{0, 2, 0})) << "held still, frame " << i;
        EXPECT_EQ(hat.localPosition(), (eng::Vec3{0, 0.5f, 0})) << "at rest, frame " << i;
        if (i == 6) {
            head.setLocalPosition({9, 9, 9});
            hat.setLocalPosition({9, 9, 9});
        }
    }

    a.crossFade("Stand", 0.2f);
    frames(1);  // half way: half the rest pose (y 0.5), half Stand's (y 3)
    EXPECT_NEAR(hat.localPosition().y, 1.75, 1e-5);
    frames(1);
    EXPECT_FALSE(a.isInTransition());
    EXPECT_EQ(hat.localPosition(), (eng::Vec3{0, 3, 0}));
    EXPECT_EQ(body.localRotation(), eng::Quat::identity()) << "what Stand leaves alone is at rest";
    EXPECT_EQ(head.localPosition(), (eng::Vec3{0, 1.5f, 0}));

    a.play("Twice");
    for (float y : {2.25f, 2.5f}) {
        frames(1, 0.25f);
        EXPECT_NEAR(tail.localPosition().y, y, 1e-5) << "the average of y 1 and y 3 to 5";
    }

    // Parts shot away while it plays, one it moves and one it holds at rest, are
    // left out; the others go on.
    a.play("Pace");
    frames(2, 0.07f);
    eng::destroy(head.gameObject());
    eng::destroy(hat.gameObject());
    frames(3, 0.07f);
    float f = a.currentStateInfo().normalizedTime;
    f -= std::floor(f);
    eng::Vec3 p;
    pace.curves[1].samplePosition(f * pace.length, p);
    EXPECT_EQ(tail.localPosition(), p);
}
