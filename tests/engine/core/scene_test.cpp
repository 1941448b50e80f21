/*
 * Checks how content becomes live objects: scenes switched by name, templates copied, and scene
 * text that loads whole or not at all. References are the common thread: they are resolved on
 * load, redirected into a copy, read and written by path, and passed as arguments of event
 * entries. The last tests turn to the type registry, to how it answers look-ups and which
 * per-frame hooks it records for a type. A template master is shared by later copies, so the test
 * that changes one sets it back.
 */
#include "engine/assets/field_text.hpp"
#include "engine/core/scene_manager.hpp"
#include "fixture.hpp"
#include "tests/support/asserts.hpp"

using probe::LifecycleProbe;
using probe::RefHolder;

namespace {
// Registers the scenes once the base set-up is done, so that the tests can load them by name.
struct Scenes : World {
    void SetUp() override {
        World::SetUp();
        eng::SceneManager::registerAll();
    }
};
}  // namespace

TEST_F(Scenes, NamesMatchWithoutRegardToLetterCase) {
    for (const char* name : {"Mainmenu", "MainMenu", "MAINMENU"}) {
        std::string err;
        ASSERT_TRUE(eng::SceneManager::loadNow(name, &err)) << err;
        // The active name is the registered spelling, not the one the caller passed in.
        EXPECT_EQ(eng::SceneManager::activeSceneName(), "Mainmenu");
        EXPECT_TRUE(at("Menu"));
    }
    // An unknown name is refused by the return value at once, with no switch left pending.
    EXPECT_FALSE(eng::SceneManager::loadScene("NoSuchScene"));
}

TEST_F(Scenes, SwitchDestroysTheOldSceneButKeepsSurvivors) {
    // Unlike loadScene, loadNow has finished the switch when it returns, so Keeper and Menu can be
    // looked up on the next lines.
    ASSERT_TRUE(eng::SceneManager::loadNow("Mainmenu"));
    eng::dontDestroyOnLoad(*at("Keeper"));
    eng::Ref<eng::GameObject> menu = at("Menu");
    // Only asks for the switch; the old objects stay valid until the frame ends. The lower-case
    // name also has to match here.
    ASSERT_TRUE(eng::SceneManager::loadScene("level"));
    EXPECT_TRUE(menu) << "a synchronous switch completes at the end of the frame";
    frames(1);
    EXPECT_FALSE(menu);
    EXPECT_TRUE(at("Keeper"));
    EXPECT_TRUE(at("Ground"));
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "Level");
}

TEST_F(Scenes, AsynchronousSwitchLetsTheCurrentSceneRunAnotherFrame) {
    ASSERT_TRUE(eng::SceneManager::loadNow("Mainmenu"));
    frames(1);
    auto* menu = comp<LifecycleProbe>("Menu");
    // Menu is a raw pointer into the old scene, so it is read only while that scene stands: here
    // and after the first frame, not after the second.
    int before = menu->updates;
    auto op = eng::SceneManager::loadSceneAsync("Level");
    frames(1);
    // The first frame still belongs to the old scene, which updates once more; the second
    // completes the switch.
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(menu->updates, before + 1);
    frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(at("Ground"));
}

TEST_F(Scenes, BrokenSceneLeavesTheCurrentOneInPlace) {
    ASSERT_TRUE(eng::SceneManager::loadNow("Mainmenu"));
    std::string err;
    EXPECT_FALSE(eng::SceneManager::loadNow("Broken", &err));
    // The message gives the file, the path to the field inside it, the expected type and the value
    // found.
    EXPECT_EQ(err,
              "assets/scenes/Broken.json: objects[0].components[0].pings: expected integer, got "
              "\"many\"");
    // A scene that fails to load does not tear down the one that is running.
    EXPECT_TRUE(at("Menu"));
}

TEST_F(Scenes, TemplateCopyInASceneTakesItsChanges) {
    ASSERT_TRUE(eng::SceneManager::loadNow("Level"));
    auto* gun = at("Gun");
    ASSERT_TRUE(gun);
    // Tag, position and a component field are checked on the placed object, which keeps the plain
    // name "Gun" rather than "Gun(Clone)".
    EXPECT_EQ(gun->tag(), "Weapon");
    EXPECT_EQ(gun->transform().position(), (eng::Vec3{1, 2, 3}));
    EXPECT_EQ(gun->getComponent<RefHolder>()->maxHp, 7);
    // The reference leads to the Muzzle under this scene's own Gun, not to the part inside the
    // template.
    EXPECT_EQ(gun->getComponent<RefHolder>()->target.get(), at("Gun/Barrel/Muzzle"));
}

using Copies = World;

TEST_F(Copies, InternalReferencesPointIntoTheCopy) {
    // The cache hands out the master by reference. It is marked as a template, and work is done on
    // copies of it.
    eng::GameObject& master = eng::TemplateCache::load("templates/Gun");
    EXPECT_TRUE(master.isTemplate());
    eng::GameObject* copy = eng::instantiate(master, {5, 0, 0}, eng::Quat::identity());
    EXPECT_EQ(copy->name, "Gun(Clone)");
    auto* h = copy->getComponent<RefHolder>();
    // The path given to find starts below the copy, so this Muzzle cannot be the master's.
    eng::GameObject* muzzle = &copy->transform().find("Barrel/Muzzle")->gameObject();
    EXPECT_EQ(h->target.get(), muzzle);
    EXPECT_EQ(h->point.get(), copy->transform().find("Barrel"));
    EXPECT_EQ(h->probe.get(), copy->getComponent<LifecycleProbe>());
    ASSERT_EQ(h->list.size(), 2u);
    EXPECT_EQ(h->list[0].get(), copy);
    // References nested in a list of structs are redirected as well, not just direct fields and
    // plain lists.
    EXPECT_EQ(h->route[0].marker.get(), muzzle);
    EXPECT_EQ(h->mood, probe::Mood::Alert);
    EXPECT_NEAR(h->tint.a, 128 / 255.0f, 1e-6f);
    // Calls bound in the template go to the copy's own parts, and so do their
    // object and component arguments.
    h->Fire();
    EXPECT_EQ(muzzle->getComponent<LifecycleProbe>()->total, 5);
    EXPECT_EQ(h->aimed.get(), muzzle);
    EXPECT_EQ(h->paired.get(), muzzle->getComponent<LifecycleProbe>());
    // One of the bound calls switches Barrel off. The master's Barrel staying on shows that the
    // call reached the copy; find still returns the inactive child.
    EXPECT_FALSE(copy->transform().find("Barrel")->gameObject().activeSelf());
    EXPECT_TRUE(master.transform().find("Barrel")->gameObject().activeSelf());
}

TEST_F(Copies, ReferencesOutsideTheOriginalStayAsTheyWere) {
    load(R"({"objects": [
      {"name": "Far"},
      {"name": "Unit", "components": [{"type": "RefHolder", "target": "Far", "point": "Unit/Arm"}],
       "children": [{"name": "Arm"}]}]})");
    eng::GameObject* copy = eng::instantiate(*at("Unit"));
    auto* h = copy->getComponent<RefHolder>();
    // Far lies outside the copied tree, so the copy shares it with the original. Arm lies inside,
    // so the copy gets its own.
    EXPECT_EQ(h->target.get(), at("Far"));
    EXPECT_EQ(h->point.get(), copy->transform().find("Arm"));
}

TEST_F(Copies, ChangesToATemplateReachLaterCopies) {
    eng::GameObject& master = eng::TemplateCache::load("templates/Gun");
    master.getComponent<RefHolder>()->maxHp = 250;
    EXPECT_EQ(eng::instantiate(master)->getComponent<RefHolder>()->maxHp, 250);
    // Restores the value because the master belongs to the cache, not to this test.
    master.getComponent<RefHolder>()->maxHp = 100;
}

using Loading = World;

TEST_F(Loading, EveryClassOfBadFileIsNamedWithItsPlace) {
    // Mutated files that once overflowed the stack: arrays, and children, nested 100,000 deep.
    std::string deepArrays =
        R"({"objects": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    std::string deepChildren = R"({"objects": [)";
    // Each round opens one object and its children array, the next loop closes as many, and the
    // last "]}" closes the outer objects array and the root. The text is balanced, so depth is its
    // only fault.
    for (int i = 0; i < 100000; ++i) deepChildren += R"({"name": "A", "children": [)";
    for (int i = 0; i < 100000; ++i) deepChildren += "]}";
    deepChildren += "]}";
    struct Case {
        std::string text;
        // The start of the expected error, not always the whole of it. 4294967296 is 2 to the 32nd
        // and would wrap to 0 in 32 bits, so the message must refuse it rather than let a 0
        // through.
        std::string message;
    } cases[] = {
        {deepArrays, "test: line 1: nested deeper than 200 levels"},
        {deepChildren, "test: line 1: nested deeper than 200 levels"},
        // Brackets inside names, escaped quotes among them, count for nothing.
        {"{\"objects\": [{\"name\": \"[[\\\"" + std::string(300, '[') + "\"},\n\n" +
             std::string(300, '[') + std::string(300, ']') + "]}",
         "test: line 3: nested deeper than 200 levels"},
        {R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})", "test: malformed JSON: "},
        // Integers that do not fit are refused, never wrapped or cast out of range.
        {R"({"objects": [{"name": "A", "components": [{"type": "RefHolder", "maxHp": 220E50}]}]})",
         "test: objects[0].components[0].maxHp: expected integer"},
        {R"({"objects": [{"name": "A", "components": [{"type": "RefHolder", "maxHp": 4294967296}]}]})",
         "test: objects[0].components[0].maxHp: expected integer"},
        {R"({"objects": [ {"name": "A",, } ]})", "test: malformed JSON: "},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "test: objects[0].components[0].type: unknown component \"Nope\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "RefHolder", "maxHP": 3}]}]})",
         "test: objects[0].components[0].maxHP: unknown field of RefHolder"},
        {R"({"objects": [{"name": "A"}, {"name": "B", "children": [{"components": [{"type": "RefHolder", "maxHp": "abc"}]}]}]})",
         "test: objects[1].children[0].components[0].maxHp: expected integer, got \"abc\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "RefHolder", "target": "Nobody"}]}]})",
         "test: objects[0].components[0].target: dangling reference \"Nobody\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "RefHolder", "route": [{"wait": true}]}]}]})",
         "test: objects[0].components[0].route[0].wait: expected a number, got true"},
        {R"({"objects": [{"name": "A", "components": [{"type": "RefHolder", "mood": "Angry"}]}]})",
         "test: objects[0].components[0].mood: expected one of Calm, Alert, Panic, got \"Angry\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "RefHolder", "spawn": "templates/Nope"}]}]})",
         "test: objects[0].components[0].spawn: assets/templates/Nope.json: cannot read the file"},
        {R"({"objects": [{"name": "A", "components": [{"type": "RefHolder", "onFire": [{"target": "A:RefHolder", "op": "Jump"}]}]}]})",
         "test: objects[0].components[0].onFire[0].op: RefHolder has no operation \"Jump\""},
        {R"({"objects": [{"name": "A", "colour": 1}]})", "test: objects[0].colour: unknown key"},
        // Object and component arguments of event entries.
        {R"({"objects": [{"name": "A", "components": [{"type": "RefHolder", "onFire": [{"target": "A:RefHolder", "op": "Aim", "arg": "Nobody"}]}]}]})",
         "test: objects[0].components[0].onFire[0].arg: dangling reference \"Nobody\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "RefHolder", "onFire": [{"target": "A:RefHolder", "op": "Aim"}]}]}]})",
         "test: objects[0].components[0].onFire[0]: the operation needs an \"arg\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "RefHolder", "onFire": [{"target": "A:RefHolder", "op": "Pair", "arg": "A"}]}]}]})",
         "test: objects[0].components[0].onFire[0].arg: dangling reference \"A\": no "
         "LifecycleProbe there"},
        {R"({"objects": [{"name": "A", "components": [{"type": "RefHolder", "onFire": [{"target": "A:RefHolder", "op": "Pair", "arg": "A:RefHolder"}]}]}]})",
         "test: objects[0].components[0].onFire[0].arg: RefHolder is not a LifecycleProbe"},
        {R"({"objects": [{"name": "A", "components": [{"type": "RefHolder", "onFire": [{"target": "A:LifecycleProbe", "op": "Ping"}]}]}]})",
         "test: objects[0].components[0].onFire[0].target: dangling reference "
         "\"A:LifecycleProbe\": no LifecycleProbe there"},
    };
    for (auto& c : cases) {
        // Cut to 200 characters, since the deeply nested texts run to 200,000 and more.
        SCOPED_TRACE(c.text.substr(0, 200));
        try {
            load(c.text);
            ADD_FAILURE() << "loaded";
        } catch (const eng::LoadError& e) {
            // Compares only as many characters as the case gives, so the malformed JSON cases do
            // not depend on the parser's own wording.
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message) << e.what();
        }
        // Holds even when the fault lies in objects[1] and objects[0] was sound. It also gives the
        // next case an empty world to start from.
        EXPECT_TRUE(eng::Engine::get().allObjects().empty()) << "nothing is loaded half-way";
    }
}

TEST_F(Loading, FieldsReadAndWriteByPathForTheDriver) {
    load(R"({"objects": [{"name": "Root", "children": [{"name": "Unit", "components": [
        {"type": "RefHolder", "route": [{"at": [1, 2, 3]}], "target": "Root"}]}]}]})");
    std::string err;
    // The path reads as object path, colon, component type, dot, field; an index and a nested
    // field may follow, as in route[0].at.
    auto h = eng::resolveField("Root/Unit:RefHolder.route[0].at", &err);
    ASSERT_TRUE(h) << err;
    EXPECT_EQ(eng::fieldToText(*h->info, h->storage), "[1.0,2.0,3.0]");
    auto target = eng::resolveField("Root/Unit:RefHolder.target", &err);
    // A reference is written as the quoted path of its object, the same form that fieldFromText
    // takes.
    EXPECT_EQ(eng::fieldToText(*target->info, target->storage), "\"Root\"");
    // Writes straight into the live component, which is why the next line sees the change through
    // comp.
    ASSERT_TRUE(eng::fieldFromText(*target->info, target->storage, "\"Root/Unit\"", &err)) << err;
    EXPECT_EQ(comp<RefHolder>("Root/Unit")->target.get(), at("Root/Unit"));
    EXPECT_FALSE(eng::fieldFromText(*target->info, target->storage, "\"Ghost\"", &err));
    // The list has one element, so index 4 is refused instead of giving storage past its end.
    EXPECT_FALSE(eng::resolveField("Root/Unit:RefHolder.route[4].at", &err));
    EXPECT_FALSE(eng::resolveField("Root/Unit:RefHolder.nothing", &err));
}

using Events = World;

TEST_F(Events, EntriesAddedInCodeAreCheckedLikeEntriesOfAFile) {
    // In this style each death test runs in a fresh process that repeats the test up to that
    // statement, instead of carrying on from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    load(R"({"objects": [{"name": "Gun", "components": [{"type": "RefHolder"}],
        "children": [{"name": "Muzzle", "components": [{"type": "LifecycleProbe"}]}]}]})");
    auto* h = comp<RefHolder>("Gun");
    eng::GameObject* muzzle = at("Gun/Muzzle");
    auto* probe = muzzle->getComponent<LifecycleProbe>();
    eng::EventList list;
    // Aim takes an object and Pair a component; add checks that the operation exists and that the
    // argument fits before it stores the entry.
    list.add(*h, RefHolder::Op::Aim, eng::OpArg::object(*muzzle));
    list.add(*h, RefHolder::Op::Pair, eng::OpArg::component(*probe));
    list.invoke();
    EXPECT_EQ(h->aimed.get(), muzzle);
    EXPECT_EQ(h->paired.get(), probe);

    // Covers an operation the target lacks, an argument left out, and a component of the wrong
    // type.
    struct Case {
        eng::OpName op;
        eng::OpArg arg;
        const char* message;
    } cases[] = {
        {eng::OpName{"Jump"}, {}, "RefHolder has no operation \"Jump\""},
        {RefHolder::Op::Aim, {}, "RefHolder.Aim: the argument does not fit Aim"},
        {RefHolder::Op::Pair, eng::OpArg::component(*h),
         "RefHolder.Pair: Pair needs a LifecycleProbe"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The death happens in the child process, so the list here is untouched and still holds
        // the two good entries.
        EXPECT_DEATH(list.add(*h, c.op, c.arg), c.message);
        // Lasts to the end of the round. It must come after the death test, because under it the
        // same bad add returns instead of ending the process.
        ReleaseAsserts release;
        list.add(*h, c.op, c.arg);
        EXPECT_EQ(list.entries.size(), 2u) << "release builds add nothing";
    }
    // An entry written by hand is checked when it runs.
    list.entries.push_back({muzzle, "LifecycleProbe", "Jump", {}});
    // Pushing into entries goes round the check in add, so the fault shows only in invoke. The
    // brackets are escaped because the expected text is a regular expression.
    EXPECT_DEATH(list.invoke(), "LifecycleProbe has no operation \"Jump\" \\(event list\\)");
}

TEST_F(Loading, ContentFaultsFoundWhileRunningNameTheFileAndTheObject) {
    load(R"({"objects": [{"name": "Root", "children": [{"name": "Unit", "components": [
        {"type": "RefHolder"}]}]}]})");
    eng::logContent(*comp<RefHolder>("Root/Unit"), "no spawn template; nothing spawns");
    // Text passed to load goes by the name "test", which stands where a file name would; the
    // object's path and component follow.
    EXPECT_TRUE(eng::log::contains("test: Root/Unit:RefHolder: no spawn template; nothing spawns"));
    // A copy of a template names the template's file, where its values live.
    eng::GameObject* copy = eng::instantiate(eng::TemplateCache::load("templates/Gun"));
    // The file comes from the template, but the path from the living object, so it begins with
    // Gun(Clone).
    eng::logContent(
        *copy->transform().find("Barrel/Muzzle")->gameObject().getComponent<LifecycleProbe>(),
        "muzzle has no flash");
    EXPECT_TRUE(eng::log::contains(
        "assets/templates/Gun.json: Gun(Clone)/Barrel/Muzzle:LifecycleProbe: muzzle has no flash"));
}

namespace {
// A plain interface, not a component, so the registry is never told of it.
struct Wheel {
    virtual ~Wheel() = default;
};
class Part : public eng::Component {
    ENG_COMPONENT(Part)
};
void Part::describe(eng::TypeBuilder<Part>&) {}
class Axle : public Part, public Wheel {
    ENG_COMPONENT(Axle)
};
// Names Part as the registered base. Wheel is not mentioned here and still has to be found by a
// look-up.
void Axle::describe(eng::TypeBuilder<Axle>& t) { t.base<Part>(); }
// Derived without saying so to the registry.
class Hub : public eng::Component {
    ENG_COMPONENT(Hub)
};
void Hub::describe(eng::TypeBuilder<Hub>&) {}
// Has no ENG_COMPONENT of its own, so the registry knows only its base, Hub.
class Spoke : public Hub, public Wheel {};
}  // namespace

// Look-ups by type answer as a cast would, for registered bases, for interfaces and
// for classes the registry never heard of, and keep answering right once the pair
// of types is remembered.
TEST_F(World, ComponentLookUpsFindDerivedTypesAndInterfaces) {
    auto& e = eng::Engine::get();
    eng::GameObject* a = e.createObject("A");
    a->addComponent<Part>();
    Axle* axle = a->addComponent<Axle>();
    eng::GameObject* b = e.createObject("B");
    Hub* hub = b->addComponent<Hub>();
    // Made directly rather than through addComponent, so it belongs to no object and is tested
    // with componentAs alone.
    auto spoke = std::make_unique<Spoke>();
    for (int again = 0; again < 2; ++again) {
        EXPECT_EQ(a->getComponent<Axle>(), axle);
        // Two, because an Axle counts as a Part as well.
        EXPECT_EQ(a->getComponents<Part>().size(), 2u);
        // Wheel is the second base, so its address can differ from the Axle's; the cast leads back
        // to the whole object before comparing.
        EXPECT_EQ(dynamic_cast<Axle*>(a->getComponent<Wheel>()), axle);
        EXPECT_EQ(b->getComponent<Part>(), nullptr);
        EXPECT_EQ(b->getComponent<Wheel>(), nullptr) << "a Hub is no Wheel";
        EXPECT_EQ(b->getComponent<Hub>(), hub);
        // The look-up on hub has just answered no for Wheel. That remembered answer must not be
        // reused for a Spoke, even though it is a Hub.
        EXPECT_EQ(eng::componentAs<Wheel>(spoke.get()), spoke.get()) << "a Spoke is one";
        EXPECT_EQ(eng::componentAs<Hub>(spoke.get()), spoke.get());
        EXPECT_EQ(eng::componentAs<Part>(spoke.get()), nullptr);
    }
}

namespace {
class Quiet : public eng::Component {
    ENG_COMPONENT(Quiet)
};
void Quiet::describe(eng::TypeBuilder<Quiet>&) {}
class Ticking : public Quiet {
    ENG_COMPONENT(Ticking)
    int ticks = 0, drawn = 0;
    void update() override { ++ticks; }
    void onGUI() override { ++drawn; }
};
void Ticking::describe(eng::TypeBuilder<Ticking>& t) { t.base<Quiet>(); }
class StillTicking : public Ticking {  // the hooks it inherits still run
    ENG_COMPONENT(StillTicking)
};
void StillTicking::describe(eng::TypeBuilder<StillTicking>& t) { t.base<Ticking>(); }
}  // namespace

// The engine calls a per-frame hook only on types that have it, their own or inherited.
TEST_F(World, PerFrameHooksReachEveryTypeThatHasThem) {
    // The hooks value is a set of bits, one for each per-frame hook the type has; a type that
    // overrides none has 0.
    EXPECT_EQ(eng::TypeInfo::of<Quiet>().hooks, 0u);
    EXPECT_EQ(eng::TypeInfo::of<Ticking>().hooks, eng::kHookUpdate | eng::kHookOnGUI);
    EXPECT_EQ(eng::TypeInfo::of<StillTicking>().hooks, eng::kHookUpdate | eng::kHookOnGUI);
    auto* obj = eng::Engine::get().createObject("Clock");
    obj->addComponent<Quiet>();
    Ticking* a = obj->addComponent<Ticking>();
    // Held as a Ticking pointer because the counters live in that base and the loop below reads
    // both objects alike.
    Ticking* b = obj->addComponent<StillTicking>();
    frames(3);
    // The frames above do not call onGUI; this one call is why drawn is 1 while ticks is 3.
    eng::Engine::get().callOnGUI();
    for (Ticking* t : {a, b}) {
        EXPECT_EQ(t->ticks, 3);
        EXPECT_EQ(t->drawn, 1);
    }
}
