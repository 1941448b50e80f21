/*
 * Checks the transform hierarchy through the shared engine instance: parenting, world and local
 * poses, searches by name, tag and component, and the change stamps other systems poll. The longer
 * tests walk a table of steps in order on one set of objects, so a step starts from the pose the
 * step before left and can't be moved or dropped alone. Those about stamps read changeClock()
 * first, make the change, then ask what changed since that reading. Poses are compared within a
 * tolerance, except where a test is about exact bits. The last test needs no scene: it counts how
 * often a one-entry cache calls its conversion.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "engine/core/last_result.hpp"
#include "fixture.hpp"
#include "tests/support/asserts.hpp"

using Transforms = World;

namespace {
// A failure in here is reported at these lines and not at the caller's, which is why the
// table-driven tests put a SCOPED_TRACE around their calls.
void near(eng::Vec3 a, eng::Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
// Unlike ==, this tells 0 from -0 and finds a NaN equal to itself. It compares the raw storage, so
// T must have no padding bytes, whose contents could differ between equal values.
template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
}  // namespace

TEST_F(Transforms, ParentingKeepsOrDropsTheWorldPose) {
    auto& e = eng::Engine::get();
    auto* parent = e.createObject("P");
    parent->transform().setPosition({10, 0, 0});
    // A yaw of 90 takes local +Z to world +X and local +X to world -Z, which the expected numbers
    // below rest on.
    parent->transform().setEulerAngles({0, 90, 0});
    parent->transform().setLocalScale({2, 2, 2});
    auto* kept = e.createObject("Kept");
    kept->transform().setPosition({10, 0, 5});
    kept->transform().setParent(&parent->transform());
    near(kept->transform().position(), {10, 0, 5});
    // The world offset from the parent is (0, 0, 5). Undoing the turn gives (-5, 0, 0), and
    // undoing the scale of 2 gives -2.5.
    near(kept->transform().localPosition(), {-2.5f, 0, 0});
    auto* moved = e.createObject("Moved");
    moved->transform().setLocalPosition({0, 0, 1});
    // With false the local pose stays and the world pose follows the parent: local (0, 0, 1)
    // doubles to 2, turns onto +X and lands at 10 + 2 = 12.
    moved->transform().setParent(&parent->transform(), false);
    near(moved->transform().position(), {12, 0, 0});
    near(moved->transform().forward(), {1, 0, 0});
    EXPECT_EQ(parent->transform().child(0), &kept->transform());
    EXPECT_EQ(parent->transform().find("Moved"), &moved->transform());
    // The order of children is the order of attachment until a sibling index is set; index 0 puts
    // Moved ahead of Kept.
    moved->transform().setSiblingIndex(0);
    EXPECT_EQ(parent->transform().child(0), &moved->transform());
}

TEST_F(Transforms, ParentingUnderOwnChildIsAProgrammerError) {
    // The threadsafe style starts the test program afresh for the death check instead of only
    // forking. The fatal call runs in that other process, so the two objects here are still
    // unlinked from any cycle for the second half of the test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto& e = eng::Engine::get();
    auto* parent = e.createObject("P");
    auto* child = e.createObject("C", &parent->transform());
    EXPECT_DEATH(parent->transform().setParent(&child->transform()),
                 "cannot parent 'P' under its own descendant");
    // While this is in scope the failed assertion doesn't end the process, so the same call
    // returns and must have refused the link. A cycle would make any walk up the parents endless.
    ReleaseAsserts release;
    parent->transform().setParent(&child->transform());
    EXPECT_EQ(child->transform().parent(), &parent->transform()) << "nothing changed";
    EXPECT_EQ(parent->transform().parent(), nullptr);
}

TEST_F(Transforms, MovesTurnsAndLooks) {
    auto* g = eng::Engine::get().createObject("G");
    auto& t = g->transform();
    t.setEulerAngles({0, 90, 0});
    t.translate({0, 0, 2});  // own axes: forward is +X now
    near(t.position(), {2, 0, 0});
    t.translate({0, 0, 2}, eng::Space::World);
    near(t.position(), {2, 0, 2});
    // The target is straight along +Z from (2, 0, 2), so the yaw of 90 set earlier is replaced,
    // not added to.
    t.lookAt({2, 0, 10});
    near(t.forward(), {0, 0, 1});
    t.rotate({0, 90, 0});
    near(t.forward(), {1, 0, 0});
    // The offset from the pivot is (2, 0, 0); half a turn about the vertical makes it (-2, 0, 0),
    // so x changes sign and z stays 2.
    t.rotateAround({0, 0, 2}, eng::Vec3::up(), 180);
    near(t.position(), {-2, 0, 2});
    near(t.inverseTransformPoint(t.transformPoint({1, 2, 3})), {1, 2, 3});
}

TEST_F(Transforms, LookUpsAcrossTheHierarchy) {
    // Hidden comes before Arm and holds the same component type as Hand, so a search that forgot
    // to skip inactive objects would return Hidden and fail.
    load(
        R"({"objects": [{"name": "Root", "tag": "Player", "components": [{"type": "LifecycleProbe", "label": "root"}],
      "children": [{"name": "Hidden", "active": false, "components": [{"type": "RefHolder"}]},
                   {"name": "Arm", "children": [{"name": "Hand", "components": [{"type": "RefHolder"}]}]}]}]})");
    auto* root = at("Root");
    EXPECT_EQ(root->getComponentInChildren<probe::RefHolder>(),
              comp<probe::RefHolder>("Root/Arm/Hand"));
    // Passing true lets inactive objects in, and the first match is then Hidden, the earlier
    // child, though Hand is active.
    EXPECT_EQ(root->getComponentInChildren<probe::RefHolder>(true),
              comp<probe::RefHolder>("Root/Hidden"));
    EXPECT_EQ(root->getComponentsInChildren<probe::RefHolder>(true).size(), 2u);
    // The search climbs from Hand past Arm, which has no such component, to Root.
    EXPECT_EQ(at("Root/Arm/Hand")->getComponentInParent<probe::LifecycleProbe>(),
              comp<probe::LifecycleProbe>("Root"));
    EXPECT_EQ(eng::findWithTag("Player"), root);
    EXPECT_EQ(eng::findObject("Hand"), at("Root/Arm/Hand"));
    EXPECT_EQ(eng::findObject("Hidden"), nullptr) << "only active objects are found by name";
    EXPECT_EQ(eng::findObjectsOfType<probe::RefHolder>().size(), 1u);
    EXPECT_EQ(eng::findObjectOfType<probe::RefHolder>(true), comp<probe::RefHolder>("Root/Hidden"));
}

// The tag searches follow every way an object gains or loses a tag or its place:
// copies, retagging a live object, deactivation and destruction; creation order holds.
TEST_F(Transforms, TagSearchesFollowTagsActivationAndDestruction) {
    auto& e = eng::Engine::get();
    // Joins the names in the order found, each followed by a space, so one string comparison
    // checks both membership and order. No match gives an empty string.
    auto names = [](std::string_view tag) {
        std::string out;
        for (eng::GameObject* o : eng::findObjectsWithTag(tag)) out += o->name + " ";
        return out;
    };
    auto* a = e.createObject("A");
    auto* b = e.createObject("B");
    auto* c = e.createObject("C");
    c->setTag("Enemy");
    a->setTag("Enemy");
    EXPECT_EQ(names("Enemy"), "A C ") << "creation order, not tagging order";
    // The copy takes the tag along without a setTag call, and being created last it comes last.
    auto* copy = e.instantiate(*a);
    EXPECT_EQ(names("Enemy"), "A C A(Clone) ");
    // B is tagged after the others but was created second, so it goes between A and the copy.
    // Retagging C must also take it out of the Enemy results.
    b->setTag("Enemy");
    c->setTag("Player");
    EXPECT_EQ(names("Enemy"), "A B A(Clone) ");
    EXPECT_EQ(names("Player"), "C ");
    EXPECT_EQ(eng::findWithTag("Player"), c);
    auto* holder = e.createObject("Holder");
    a->transform().setParent(&holder->transform());
    // A's own active flag isn't touched; its parent's state alone hides it. Switching Holder on
    // again must bring A back to its old place in the order.
    holder->setActive(false);
    EXPECT_EQ(names("Enemy"), "B A(Clone) ") << "inactive above";
    holder->setActive(true);
    e.destroy(*b);
    EXPECT_EQ(names("Enemy"), "A A(Clone) ") << "gone at once, freed at the end of the frame";
    // The frame end frees B. The search must give the same answer before and after, so nothing may
    // still refer to the freed object.
    e.frame(0.01f);
    EXPECT_EQ(names("Enemy"), "A A(Clone) ");
    e.destroy(*copy);
    e.frame(0.01f);
    e.createObject("D")->setTag("Enemy");
    EXPECT_EQ(names("Enemy"), "A D ");
    EXPECT_EQ(names("Nobody"), "");
    EXPECT_EQ(eng::findWithTag("Nobody"), nullptr);
}

// The world pose is worked out once and kept: every change above a part, of any
// kind, reaches what was read of it before.
TEST_F(Transforms, AWorldPoseReadOnceFollowsEveryChangeAbove) {
    auto& e = eng::Engine::get();
    auto* root = e.createObject("Root");
    auto* arm = e.createObject("Arm", &root->transform());
    auto* hand = e.createObject("Hand", &arm->transform());
    auto* other = e.createObject("Other");
    other->transform().setPosition({0, 100, 0});
    arm->transform().setLocalPosition({0, 0, 1});
    hand->transform().setLocalPosition({0, 0, 1});
    // The same transform is read after each step, so a world pose kept from an earlier read would
    // show up as a wrong position.
    eng::Transform& t = hand->transform();
    struct Step {
        const char* what;
        std::function<void()> change;
        eng::Vec3 want;
    } steps[] = {
        {"as built", [] {}, {0, 0, 2}},
        {"root moved",
         [&] {
             root->transform().setPosition({5, 0, 0});
         },
         {5, 0, 2}},
        {"arm turned",
         [&] {
             arm->transform().rotate({0, 90, 0});
         },
         {6, 0, 1}},
        {"root scaled",
         [&] {
             root->transform().setLocalScale({2, 2, 2});
         },
         {7, 0, 2}},
        {"arm moved to another parent",
         [&] { arm->transform().setParent(&other->transform(), false); },
         {1, 100, 1}},
        {"arm set loose", [&] { arm->transform().setParent(nullptr); }, {1, 100, 1}},
        {"arm moved loose",
         [&] {
             arm->transform().translate({0, -100, 0}, eng::Space::World);
         },
         {1, 0, 1}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        near(t.position(), s.want);
        // The position and the matrix must agree after the change, so neither may lag behind the
        // other.
        near(t.position(), t.localToWorldMatrix().transformPoint({0, 0, 0}));
    }
}

// Every transform knows the top of its hierarchy through each change of parent
// (a copy's parts their copy's), and the top hears of every change below it but
// not of its own moves: what the physics sync leaves unlooked-at while nothing
// below a character's root moved.
TEST_F(Transforms, TheRootHearsOfEveryChangeBelowIt) {
    auto& e = eng::Engine::get();
    auto* root = e.createObject("Root");
    auto* arm = e.createObject("Arm", &root->transform());
    auto* hand = e.createObject("Hand", &arm->transform());
    auto* other = e.createObject("Other");
    std::vector<eng::Transform*> all = {&root->transform(), &arm->transform(), &hand->transform(),
                                        &other->transform()};
    eng::Transform& t = hand->transform();
    struct Step {
        const char* what;
        std::function<void()> change;
        eng::Transform* hears;  // the root that hears of a change below it, or none
        bool handChanged;
    } steps[] = {
        {"nothing", [] {}, nullptr, false},
        {"hand moved",
         [&] {
             t.setLocalPosition({0, 0, 1});
         },
         &root->transform(), true},
        {"root moved",
         [&] {
             root->transform().setPosition({5, 0, 0});
         },
         nullptr, true},
        {"other moved",
         [&] {
             other->transform().setPosition({0, 9, 0});
         },
         nullptr, false},
        {"arm moved under another root", [&] { arm->transform().setParent(&other->transform()); },
         &other->transform(), true},
        {"hand moved there",
         [&] {
             t.setLocalPosition({0, 0, 2});
         },
         &other->transform(), true},
        {"arm set loose", [&] { arm->transform().setParent(nullptr); }, nullptr, true},
        {"hand moved loose",
         [&] {
             t.setLocalPosition({0, 0, 3});
         },
         &arm->transform(), true},
        {"arm back under the root", [&] { arm->transform().setParent(&root->transform(), false); },
         &root->transform(), true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const std::uint64_t before = eng::Transform::changeClock();
        s.change();
        for (eng::Transform* x : all) {
            // The top is found again after the change by walking the parents, as a check on root()
            // that doesn't depend on what root() has stored.
            const eng::Transform* top = x;
            while (top->parent()) top = top->parent();
            EXPECT_EQ(&x->root(), top) << x->gameObject().name;
            // The answer is the same for each member of a hierarchy, since it concerns their
            // common root. When hears is null, none of them may report a change.
            EXPECT_EQ(x->belowRootChangedSince(before), top == s.hears) << x->gameObject().name;
        }
        EXPECT_EQ(t.changedSince(before), s.handChanged);
    }
    eng::GameObject* copy = eng::instantiate(*root);
    eng::Transform* copiedHand = copy->transform().find("Arm/Hand");
    ASSERT_NE(copiedHand, nullptr);
    EXPECT_EQ(&copiedHand->root(), &copy->transform());
}

// A pose set to what it already is, bit for bit, is no change: what follows the
// transforms' stamps (physics, animation) is left alone. Any other bits are one,
// a turn of the sign of a zero too.
TEST_F(Transforms, SettingThePoseItHasIsNoChange) {
    auto& e = eng::Engine::get();
    auto* root = e.createObject("Root");
    auto* arm = e.createObject("Arm", &root->transform());
    root->transform().setPosition({1, 2, 3});
    arm->transform().setLocalPosition({0, 0, 1});
    arm->transform().setLocalRotation(eng::Quat::euler(0, 30, 0));
    eng::Transform& t = arm->transform();
    // Both are read while the root is unturned and unscaled, so setting them back works out to the
    // same local bits. The cases using them must stay ahead of those that move the arm or turn the
    // root.
    const eng::Vec3 worldPos = t.position();
    const eng::Quat worldRot = t.rotation();
    struct Case {
        const char* what;
        std::function<void()> set;
        bool change;
    } cases[] = {
        {"same local position", [&] { t.setLocalPosition(t.localPosition()); }, false},
        {"same local rotation", [&] { t.setLocalRotation(t.localRotation()); }, false},
        {"same world position", [&] { t.setPosition(worldPos); }, false},
        {"same world rotation", [&] { t.setRotation(worldRot); }, false},
        {"same root position",
         [&] {
             root->transform().setPosition({1, 2, 3});
         },
         false},
        {"another position",
         [&] {
             t.setLocalPosition({0, 0, 2});
         },
         true},
        {"a zero's sign",
         [&] {
             t.setLocalPosition({-0.0f, 0, 2});
         },
         true},
        {"another rotation", [&] { t.setLocalRotation(eng::Quat::euler(0, 31, 0)); }, true},
        {"same local scale", [&] { t.setLocalScale(t.localScale()); }, false},
        {"root turned", [&] { root->transform().setRotation(eng::Quat::euler(0, 5, 0)); }, true},
        {"another scale",
         [&] {
             t.setLocalScale({2, 2, 2});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t before = eng::Transform::changeClock();
        const std::uint64_t scales = eng::Transform::scaleEpoch();
        c.set();
        EXPECT_EQ(t.changedSince(before), c.change);
        if (!c.change) {
            // The scale epoch is checked only where nothing changed: setting the scale it already
            // has must not move it either.
            EXPECT_EQ(eng::Transform::scaleEpoch(), scales);
        }
    }
    near(t.position(), root->transform().transformPoint({-0.0f, 0, 2}));
    near(t.lossyScale(), {2, 2, 2});
}

// A position and a rotation set together land on the very bits the two setters
// give one after the other, and are one change: the clock moves on once, or not
// at all when neither is new. Loose, and under a parent, whose other children
// hear nothing, while the root and what hangs below follow.
TEST_F(Transforms, PositionAndRotationTogetherAreOneChange) {
    using eng::Quat;
    using eng::Vec3;
    auto& e = eng::Engine::get();
    struct Pose {
        Vec3 p;
        Quat q;
    };
    // The pose is worked out from the transform's current one when the step runs, so "neither new"
    // stays true under each parent. The world flag picks the world or the local setters.
    struct Step {
        const char* what;
        bool world;
        std::function<Pose(const eng::Transform&)> to;
        bool change;
    } steps[] = {
        {"world, neither new", true,
         [](const eng::Transform& t) {
             return Pose{t.position(), t.rotation()};
         },
         false},
        {"world, position new", true,
         [](const eng::Transform& t) {
             return Pose{t.position() + Vec3{1, 0, 0}, t.rotation()};
         },
         true},
        {"world, rotation new", true,
         [](const eng::Transform& t) {
             return Pose{t.position(), Quat::euler(0, -60, 0)};
         },
         true},
        {"world, both new", true,
         [](const eng::Transform&) {
             return Pose{{4, 5, 6}, Quat::euler(5, 0, 15)};
         },
         true},
        {"local, neither new", false,
         [](const eng::Transform& t) {
             return Pose{t.localPosition(), t.localRotation()};
         },
         false},
        {"local, position new", false,
         [](const eng::Transform& t) {
             return Pose{{0, 1, 1}, t.localRotation()};
         },
         true},
        {"local, rotation new", false,
         [](const eng::Transform& t) {
             return Pose{t.localPosition(), Quat::euler(0, 45, 0)};
         },
         true},
        {"local, both new", false,
         [](const eng::Transform&) {
             return Pose{{2, 0, 1}, Quat::euler(10, 20, 30)};
         },
         true},
        {"local, an unnormalized rotation", false,
         [](const eng::Transform&) {
             return Pose{{2, 0, 1}, {0, 0, 2, 2}};
         },
         true},
    };
    struct Parent {
        const char* what;
        bool any;
        Vec3 at;
        Quat turn;
        Vec3 scale;
    } parents[] = {
        {"loose", false, {}, {}, {}},
        {"under a moved root", true, {1, 2, 3}, Quat::identity(), Vec3::one()},
        {"under a turned, scaled root", true, {1, 2, 3}, Quat::euler(0, 37, 0), {2, 2, 2}},
    };
    for (const Parent& pa : parents) {
        SCOPED_TRACE(pa.what);
        // Each parent case starts from an empty scene, since the objects of the previous case are
        // no longer wanted.
        e.clearScene(true);
        eng::Transform* root = pa.any ? &e.createObject("Root")->transform() : nullptr;
        if (root) {
            root->setPosition(pa.at);
            root->setRotation(pa.turn);
            root->setLocalScale(pa.scale);
        }
        // Together gets the combined setter and Apart the two single ones. They start with equal
        // local poses under the same parent, so their bits can be compared after each step. Hand
        // hangs below Together to show what reaches a child.
        eng::Transform& together = e.createObject("Together", root)->transform();
        eng::Transform& apart = e.createObject("Apart", root)->transform();
        eng::Transform& hand = e.createObject("Hand", &together)->transform();
        for (eng::Transform* t : {&together, &apart}) {
            t->setLocalPosition({0, 0, 1});
            t->setLocalRotation(Quat::euler(0, 30, 0));
        }
        hand.setLocalPosition({0, 0, 1});
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            const Pose to = s.to(together);
            (void)hand.position();  // a world pose read before, to be forgotten
            const std::uint64_t before = eng::Transform::changeClock();
            if (s.world)
                together.setPositionAndRotation(to.p, to.q);
            else
                together.setLocalPositionAndRotation(to.p, to.q);
            // These four are read before Apart is touched. Its own setters move the clock and
            // would make the root hear of a change, hiding what the combined call did.
            const std::uint64_t ticks = eng::Transform::changeClock() - before;
            const bool siblingStirred = apart.changedSince(before);
            const bool rootHeard = root && root->belowRootChangedSince(before);
            const bool handChanged = hand.changedSince(before);
            const Vec3 apartPos = apart.localPosition();
            const Quat apartRot = apart.localRotation();
            if (s.world) {
                apart.setPosition(to.p);
                apart.setRotation(to.q);
            } else {
                apart.setLocalPosition(to.p);
                apart.setLocalRotation(to.q);
            }
            // Apart's bits before and after decide whether a change was due, so the expected
            // result comes from the single setters and not from the table.
            const bool apartChanged = !sameBits(apartPos, apart.localPosition()) ||
                                      !sameBits(apartRot, apart.localRotation());
            EXPECT_TRUE(sameBits(together.localPosition(), apart.localPosition()));
            EXPECT_TRUE(sameBits(together.localRotation(), apart.localRotation()));
            EXPECT_FALSE(siblingStirred);
            // Setting both parts apart may be two changes; together they may tick the clock once
            // at most.
            EXPECT_EQ(ticks, apartChanged ? 1u : 0u);
            EXPECT_EQ(together.changedSince(before), apartChanged);
            EXPECT_EQ(handChanged, apartChanged);
            EXPECT_EQ(rootHeard, root && apartChanged);
            // Read back through a turned, scaled parent a world pose need not give
            // its local bits again: there the two ways need only agree.
            if (!s.world || pa.turn == Quat::identity()) {
                EXPECT_EQ(apartChanged, s.change);
            }
            if (root) {
                // Changes below the root mustn't stamp the root itself as changed, even after both
                // children were set.
                EXPECT_FALSE(root->changedSince(before));
            }
            if (s.world) {
                near(together.position(), to.p);
                // q and -q are the same turn, so the dot product may be 1 or -1. The wanted
                // rotation is normalized first because the dot only measures the angle between
                // unit quaternions.
                EXPECT_NEAR(std::fabs(Quat::dot(together.rotation(), to.q.normalized())), 1, 1e-5f);
            }
            near(hand.position(), together.localToWorldMatrix().transformPoint({0, 0, 1}));
        }
    }
}

// A kept angle conversion answers as asking anew would, and is asked again for any
// other bits: a zero's sign turns what follows from it (atan2), a NaN stays a NaN.
TEST(LastResults, AskAgainOnlyForOtherBits) {
    int asked = 0;
    eng::LastResult<eng::Vec3, eng::Quat> turn;
    auto ask = [&](eng::Vec3 e) {
        // The inner function runs only when the kept result can't be used, so the counter gives
        // the number of real conversions.
        return turn(e, [&](eng::Vec3 v) {
            ++asked;
            return eng::Quat::euler(v);
        });
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        eng::Vec3 angles;
        int asked;
    } steps[] = {
        {{0, 30, 0}, 1},    {{0, 30, 0}, 1},  {{0, 31, 0}, 2},  {{0, 0, 0}, 3},
        {{-0.0f, 0, 0}, 4}, {{nan, 0, 0}, 5}, {{nan, 0, 0}, 5}, {{0, 30, 0}, 6},
    };
    for (const auto& s : steps) {
        const eng::Quat got = ask(s.angles);
        EXPECT_EQ(asked, s.asked);
        const eng::Quat anew = eng::Quat::euler(s.angles);
        // Compared as bytes because a NaN result is unequal to itself under ==, and a zero of the
        // wrong sign would pass.
        EXPECT_EQ(std::memcmp(&got, &anew, sizeof got), 0);
    }
}
