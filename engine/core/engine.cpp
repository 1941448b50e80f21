/*
 * Drives objects and components from adoption to freeing, mostly by setting flags first and acting
 * on them at fixed points of the frame. Objects built off-world enter through adopt(), which hands
 * the active trees to activate(); enabling queues a component for runStarts(), and goLive() then
 * puts it in the sorted hook lists that callEach() walks. Disabling and destroying only mark:
 * dropDead() and flushDestroyed() take the marked ones out at the end of the frame, so a hook may
 * do either to any object, its own included. Hooks run inside guarded() and may change the
 * structure being walked, which is why many loops go by index and check flags again after a call.
 */
#include "engine/core/engine.hpp"

#include <algorithm>
#include <unordered_set>

#include "engine/core/event_list.hpp"
#include "engine/core/internal/scheduler.hpp"
#include "engine/core/internal/time_state.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/log.hpp"

namespace eng {

namespace {
// Runs one hook and logs what it throws if that derives from std::exception, so the caller's loop
// goes on with the next component. The flags a caller sets before the call therefore stand even
// when the hook fails halfway.
template <class F>
void guarded(Component& c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& ex) {
        logError(c.type().name + "." + hook + " on '" + c.gameObject().name + "': " + ex.what());
    }
}
}  // namespace

Engine& Engine::get() {
    // Never destroyed at exit: systems and components may use other process-wide
    // state whose destruction order is unknown. The program calls shutdown().
    static Engine* e = new Engine;
    return *e;
}

// The constructor and destructor are defined here because the header only declares Scheduler, and
// a unique_ptr needs the full type to delete it.
Engine::Engine() : scheduler_(std::make_unique<Scheduler>()) {}
Engine::~Engine() = default;

System& Engine::addSystem(std::unique_ptr<System> s) {
    // The returned reference is to the system itself, not to its slot, so it stays good when the
    // vector grows.
    systems_.push_back(std::move(s));
    return *systems_.back();
}

// ---- activation -------------------------------------------------------------

void Engine::structureChanged(const GameObject& under) {
    // The new count is also stamped on the root of the changed hierarchy. With structure_ at 41,
    // both become 42 while other roots keep their older stamps, so a reader can tell which tree
    // moved.
    under.transform().root().gameObject().hierarchyStamp_ = ++structure_;
}

// Brings a tree to life from the top down: each component gets awake and then onEnable before the
// next one is looked at, and an object's own components come before its children. It may run again
// on the same object, since awoken_ and enableCalled_ keep a hook from being repeated.
void Engine::activate(GameObject& obj) {
    structureChanged(obj);
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        if (c.destroyed_) continue;
        if (!c.awoken_) {
            // Set before the call, so that an activation started from inside awake does not run it
            // a second time.
            c.awoken_ = true;
            guarded(c, "awake", [&] { c.awake(); });
        }
        // The awake just run may have switched off or destroyed the object. The components and
        // children not reached yet keep awoken_ false and get their awake at a later activation.
        if (!obj.activeInHierarchy() || obj.destroyPending_) return;
        if (c.enabled_ && !c.enableCalled_ && !c.destroyed_) enableComponent(c);
    }
    auto children = obj.transform_.children();
    for (Transform* t : children) {
        if (!obj.activeInHierarchy()) return;
        GameObject& child = t->gameObject();
        // A child that is off itself keeps its whole subtree asleep. One not in the world yet is
        // left for adopt().
        if (child.activeSelf_ && child.inWorld_ && !child.destroyPending_) activate(child);
    }
}

// Leaves activeSelf_ alone and only ends what was running. Timed calls are stopped for disabled
// components too, because those keep running while a component is merely disabled.
void Engine::deactivate(GameObject& obj) {
    structureChanged(obj);
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        if (c.enableCalled_) disableComponent(c);
        scheduler_->stopAll(c);
    }
    auto children = obj.transform_.children();
    // Children switched off themselves were not active before, so there is nothing to end below
    // them.
    for (Transform* t : children)
        if (t->gameObject().activeSelf_) deactivate(t->gameObject());
}

// Numbers start at 1 and only grow; goLive() sorts by them, so a component enabled late still gets
// its calls in creation order.
void Engine::enlist(Component& c) { c.order_ = ++componentsMade_; }

void Engine::goLive(Component& c) {
    // Called after both onEnable and start, since runs() needs both to have happened: whichever
    // comes last does the listing. listed_ keeps a component from entering a list twice.
    if (c.listed_ || !c.runs()) return;
    c.listed_ = true;
    // Components are made only from their registered type (GameObject::addComponent).
    const unsigned h = c.type().hooks;
    // The order must match the enum kUpdate, kFixedUpdate, kLateUpdate, kOnGUI, because the same
    // index picks the list and its cursor.
    const unsigned bits[kHooks] = {kHookUpdate, kHookFixedUpdate, kHookLateUpdate, kHookOnGUI};
    for (int i = 0; i < kHooks; ++i) {
        if (!(h & bits[i])) continue;
        auto& list = hooked_[i];
        auto at =
            std::upper_bound(list.begin(), list.end(), c.order_,
                             [](std::uint64_t n, const Component* o) { return n < o->order_; });
        const size_t pos = static_cast<size_t>(at - list.begin());
        // Say the list holds orders 2, 5, 9 and the cursor is 1, on 5. Order 3 goes in at 1 and
        // pushes 5 to 2, so the cursor moves to 2 and 9 is next; without that, 5 would be called
        // twice. Order 7 goes in at 2, and the cursor stays and reaches it next.
        list.insert(at, &c);
        // Made live by a call of this very list: before the one being called, it waits
        // for the next round, as it would have been passed over; after it, it is reached.
        if (cursor_[i] != kNoCursor && pos <= cursor_[i]) ++cursor_[i];
    }
}

// Erasing shifts positions without correcting the cursors, so this must not run while a list is
// being walked. frame() calls it after the last hooks.
void Engine::dropDead() {
    if (!anyDisabled_) return;
    anyDisabled_ = false;
    auto dead = [](Component* c) {
        // A component disabled and enabled again within the frame passes this test and keeps its
        // one entry, as goLive() saw listed_ still set. For one that leaves, clearing listed_ lets
        // it be listed again later.
        if (c->runs()) return false;
        c->listed_ = false;
        return true;
    };
    for (auto& list : hooked_) std::erase_if(list, dead);
}

template <class Call>
void Engine::callEach(int hook, const char* name, Call&& call) {
    auto& list = hooked_[hook];
    // The cursor is a member so that goLive() can move it during a call, and the size is read anew
    // each round so that components inserted further on are reached.
    for (cursor_[hook] = 0; cursor_[hook] < list.size(); ++cursor_[hook]) {
        Component* c = list[cursor_[hook]];
        // Components stopped earlier in this frame are still in the list and are passed over here.
        if (c->runs()) guarded(*c, name, [&] { call(*c); });
    }
    cursor_[hook] = kNoCursor;
}

// Does for one component what activate() does for a tree. On an inactive object it only takes its
// number, and awake waits until the object is activated.
void Engine::attach(Component& c) {
    structureChanged(c.gameObject());
    enlist(c);
    GameObject& obj = c.gameObject();
    if (!obj.activeInHierarchy()) return;
    c.awoken_ = true;
    guarded(c, "awake", [&] { c.awake(); });
    if (c.enabled_ && !c.destroyed_ && obj.activeInHierarchy()) enableComponent(c);
}

void Engine::enableComponent(Component& c) {
    structureChanged(c.gameObject());
    // Set before onEnable: if the hook leads to disableComponent(), the flag is cleared again and
    // goLive() below lists nothing.
    c.enableCalled_ = true;
    guarded(c, "onEnable", [&] { c.onEnable(); });
    // The first time, start is still to come, so the component is queued and goLive() does nothing
    // yet. On later enables started_ is set and it goes straight back into the lists.
    if (!c.started_ && !c.queuedForStart_) {
        c.queuedForStart_ = true;
        startQueue_.push_back(&c);
    }
    goLive(c);
}

void Engine::disableComponent(Component& c) {
    structureChanged(c.gameObject());
    // The hook lists are left as they are, since one of them may be in the middle of a walk; this
    // tells dropDead() to clean them up.
    anyDisabled_ = true;
    c.enableCalled_ = false;
    guarded(c, "onDisable", [&] { c.onDisable(); });
}

void Engine::runStarts() {
    // A start may enable further components, which land in the emptied queue and are started by
    // another round, before this frame's updates.
    while (!startQueue_.empty()) {
        std::vector<Component*> batch;
        batch.swap(startQueue_);
        for (Component* c : batch) {
            c->queuedForStart_ = false;
            // One disabled in the meantime loses its place. Since queuedForStart_ is now false,
            // the next enable queues it again.
            if (c->started_ || c->destroyed_ || !c->enableCalled_) continue;
            c->started_ = true;
            guarded(*c, "start", [&] { c->start(); });
            goLive(*c);
        }
    }
}

// ---- the frame -------------------------------------------------------------

void Engine::frame(float realDelta) {
    auto& ts = detail::timeState();
    ts.frameCount++;
    ts.unscaledDeltaTime = realDelta;
    ts.unscaledTime += realDelta;
    // The cap comes before the scale. With a maximum of 0.1 and a time scale of 0.5, a hitch of
    // 0.5 seconds moves game time by 0.05, while the unscaled time gets the full 0.5.
    ts.deltaTime = std::min(realDelta, ts.maximumDeltaTime) * ts.timeScale;
    ts.time += ts.deltaTime;

    // By index: a system may be installed by a hook of another (on first use).
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->beginFrame();

    // Comes before the update calls, so a component gets its start first. One first enabled during
    // update waits in the queue for the next runStarts().
    runStarts();
    callEach(kUpdate, "update", [](Component& c) { c.update(); });
    scheduler_->afterUpdate();

    // Catches up in whole steps and carries the rest over. With steps of 0.02, fixedTime 1.00 and
    // time 1.05 it steps to 1.02 and 1.04 and leaves 0.01 for the next frame. The small tolerance
    // keeps rounding from putting off a step that is just due.
    while (ts.fixedTime + ts.fixedDeltaTime <= ts.time + 1e-7) {
        ts.fixedTime += ts.fixedDeltaTime;
        ts.inFixedStep = true;
        callEach(kFixedUpdate, "fixedUpdate", [](Component& c) { c.fixedUpdate(); });
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->physicsStep(ts.fixedDeltaTime);
        ts.inFixedStep = false;
        scheduler_->afterFixedStep();
    }

    callEach(kLateUpdate, "lateUpdate", [](Component& c) { c.lateUpdate(); });
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->afterLateUpdate();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->render();

    scheduler_->endOfFrame();
    if (!delayedDestroy_.empty()) {
        // Entries still waiting go to the front and due ones to the back. At time 10, one for 10.5
        // stays and one for 9.9 is taken out.
        auto due = std::partition(delayedDestroy_.begin(), delayedDestroy_.end(),
                                  [&](const Delayed& d) { return d.at > ts.time + 1e-6; });
        std::vector<Delayed> now(due, delayedDestroy_.end());
        delayedDestroy_.erase(due, delayedDestroy_.end());
        for (auto& d : now) {
            // The target may have been destroyed by other means during the delay, in which case
            // its Ref is empty.
            if (d.obj) destroy(*d.obj);
            if (d.comp) destroy(*d.comp);
        }
    }
    // Destruction, then the scene switch, then the list clean-up: by now this frame's hook walks
    // are over, so objects can be freed and lists shortened.
    flushDestroyed();
    SceneManager::processPending();
    dropDead();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->endFrame();
}

void Engine::shutdown() {
    // Objects go first because their ending hooks may still use the systems.
    clearScene(true);
    while (!systems_.empty()) systems_.pop_back();
}

void Engine::requestQuit() { Device::quit(); }
bool Engine::quitRequested() const { return Device::quitRequested(); }

void Engine::callOnGUI() {
    callEach(kOnGUI, "onGUI", [](Component& c) { c.onGUI(); });
}

// ---- objects ----------------------------------------------------------------

GameObject* Engine::createObject(std::string name, Transform* parent) {
    auto obj = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = obj.get();
    // Done before adopt(), which asks whether the object is active in its final place in the
    // hierarchy.
    if (parent) raw->transform().setParent(parent, false);
    std::vector<std::unique_ptr<GameObject>> batch;
    batch.push_back(std::move(obj));
    adopt(std::move(batch));
    return raw;
}

// Works in two passes: first the whole batch is numbered, tagged and put in the world, then
// activation starts. An awake can thus find the other objects of its scene or copy, whatever their
// order.
void Engine::adopt(std::vector<std::unique_ptr<GameObject>> objects) {
    for (auto& o : objects) structureChanged(*o);
    std::unordered_set<const GameObject*> batch;
    for (auto& o : objects) batch.insert(o.get());
    std::vector<GameObject*> tops;
    for (auto& o : objects) {
        o->inWorld_ = true;
        o->template_ = false;
        o->order_ = ++created_;
        tagged(*o);
        for (auto& c : o->components_) enlist(*c);
        // A top has no parent in this batch. For a copied Gun with a child Barrel put under a live
        // Player, only Gun is one; activate() reaches Barrel through it.
        Transform* p = o->transform_.parent();
        if (!p || !batch.count(&p->gameObject())) tops.push_back(o.get());
        objects_.push_back(std::move(o));
    }
    for (GameObject* t : tops)
        if (t->activeInHierarchy() && !t->destroyPending_) activate(*t);
}

namespace {
// Each original of a copied tree beside its copy, sorted by the original once the
// copy is made: a flat list, no node allocated per object.
struct ObjectMap {
    std::vector<std::pair<const Object*, Object*>> pairs;

    void add(const Object* from, Object* to) { pairs.emplace_back(from, to); }
    void sort() { std::sort(pairs.begin(), pairs.end()); }
    // Needs sort() first, as it searches by halving. Gives null for an object outside the copied
    // tree.
    Object* find(const Object* from) const {
        auto it = std::lower_bound(pairs.begin(), pairs.end(), from,
                                   [](const auto& p, const Object* k) { return p.first < k; });
        return it != pairs.end() && it->first == from ? it->second : nullptr;
    }
};

// Turns references to originals into references to their copies, going down into records and
// arrays. A null reference, or one to something outside the tree, is left as it was, so a copy
// shares outside targets with its original.
void remapValue(const FieldInfo& f, void* p, const ObjectMap& map) {
    switch (f.kind) {
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef: {
            Object* target = f.getRef(p);
            if (!target) return;
            if (Object* copy = map.find(target)) f.setRef(p, copy);
            return;
        }
        case FieldKind::Events: {
            for (auto& e : static_cast<EventList*>(p)->entries) {
                if (Object* copy = map.find(e.target.get()))
                    e.target = static_cast<GameObject*>(copy);
                if (Object* arg = e.arg.ref.get())
                    if (Object* copy = map.find(arg)) e.arg.ref = copy;
            }
            return;
        }
        case FieldKind::Record:
            for (const FieldInfo* sub : f.type()->referenceFields())
                remapValue(*sub, sub->in(p), map);
            return;
        case FieldKind::Array: {
            size_t n = f.size(p);
            for (size_t i = 0; i < n; ++i) remapValue(*f.element, f.at(p, i), map);
            return;
        }
        default:
            return;
    }
}

// Copies depth first and adds a parent to the list before its children, so the root is always at
// the front. References still point at the originals afterwards, because their targets may not
// have been copied yet.
void copyTree(const GameObject& src, Transform* parent,
              std::vector<std::unique_ptr<GameObject>>& out, ObjectMap& map) {
    auto obj = std::make_unique<GameObject>(src.name);
    GameObject& o = *obj;
    o.setTag(src.tag());
    o.layer = src.layer;
    o.setSourceFile(src);
    o.setActive(src.activeSelf());
    const Transform& st = src.transform();
    o.transform().setLocalPose(st);
    if (parent) o.transform().setParent(parent, false);
    map.add(&src, &o);
    map.add(&src.transform(), &o.transform());
    for (auto& c : src.components()) {
        Component* copy = o.addComponent(c->type());
        copy->setEnabled(c->enabled());
        // Only registered fields are carried over; other members keep what the new component was
        // made with.
        for (const FieldInfo* f : c->type().allFields()) f->assign(f->in(copy), f->in(c.get()));
        map.add(c.get(), copy);
    }
    // `o` stays valid after the move: only the pointer changes hands, not the object.
    out.push_back(std::move(obj));
    for (Transform* child : st.children()) copyTree(child->gameObject(), &o.transform(), out, map);
}
}  // namespace

std::vector<std::unique_ptr<GameObject>> Engine::cloneTree(const GameObject& original) const {
    std::vector<std::unique_ptr<GameObject>> out;
    ObjectMap map;
    copyTree(original, nullptr, out, map);
    map.sort();
    // Runs once the map is complete and sorted, so references up, down and across the tree all
    // find their copies.
    for (auto& o : out)
        for (auto& c : o->components())
            for (const FieldInfo* f : c->type().referenceFields())
                remapValue(*f, f->in(c.get()), map);
    return out;
}

GameObject* Engine::instantiate(const GameObject& original, Transform* parent) {
    auto objs = cloneTree(original);
    // The root is taken before the list is moved into adopt(). Only its name gets the suffix, so
    // copying a copy adds a second one.
    GameObject* root = objs.front().get();
    root->name += "(Clone)";
    if (parent) root->transform().setParent(parent, false);
    adopt(std::move(objs));
    return root;
}

GameObject* Engine::instantiate(const GameObject& original, Vec3 position, Quat rotation,
                                Transform* parent) {
    auto objs = cloneTree(original);
    GameObject* root = objs.front().get();
    root->name += "(Clone)";
    if (parent) root->transform().setParent(parent, false);
    // The pose is set after the parent and before adopt(), so awake and onEnable already see the
    // object where it belongs.
    root->transform().setPositionAndRotation(position, rotation);
    adopt(std::move(objs));
    return root;
}

// Without a delay this only marks the object; its components still get their calls until
// flushDestroyed() ends them. With one, it waits on scaled game time: 2 seconds asked for at time
// 10 fall due at 12. Several waiting requests may exist for one object, and the earliest takes
// effect.
void Engine::destroy(GameObject& obj, float delay) {
    if (!obj.inWorld_) {
        if (obj.template_) logWarning("templates cannot be destroyed: '" + obj.name + "'");
        return;
    }
    if (delay > 0) {
        delayedDestroy_.push_back({&obj, nullptr, detail::timeState().time + delay});
        return;
    }
    obj.destroyPending_ = true;
    anyDestroyed_ = true;
    structureChanged(obj);
}

void Engine::destroy(Component& c, float delay) {
    if (!c.owner_ || !c.owner_->inWorld_) return;
    if (delay > 0) {
        delayedDestroy_.push_back({nullptr, &c, detail::timeState().time + delay});
        return;
    }
    // Makes runs() false at once, so unlike the components of a marked object, this one gets no
    // more per-frame calls in this frame.
    c.destroyed_ = true;
    anyDestroyed_ = true;
    structureChanged(c.gameObject());
}

bool Engine::cancelDestroy(GameObject& obj) {
    // Removes waiting requests only; a mark already set by destroy() is not taken back.
    return std::erase_if(delayedDestroy_, [&](const Delayed& d) { return d.obj == &obj; }) > 0;
}

bool Engine::cancelDestroy(Component& c) {
    return std::erase_if(delayedDestroy_, [&](const Delayed& d) { return d.comp == &c; }) > 0;
}

void Engine::dontDestroyOnLoad(GameObject& obj) {
    // The mark goes on the root because clearScene() asks the root, so the whole tree survives. An
    // object later moved under another root follows that root's mark instead.
    obj.transform().root().gameObject().persistent_ = true;
}

// Runs onDisable if it is owed, then onDestroy if awake ran, once per component: ended_ is set
// first, so a call made from one of these hooks returns at once. The scheduler forgets the
// component last, since the hooks may still use it.
void Engine::endComponent(Component& c) {
    if (c.ended_) return;
    c.ended_ = true;
    c.destroyed_ = true;
    if (c.enableCalled_) disableComponent(c);
    if (c.awoken_) guarded(c, "onDestroy", [&] { c.onDestroy(); });
    scheduler_->forget(c);
}

void Engine::endObject(GameObject& obj) {
    // Marks children too as the recursion reaches them, so flushDestroyed() frees the entire tree
    // although destroy() marked only its top.
    obj.destroyPending_ = true;
    obj.ended_ = true;
    for (size_t i = 0; i < obj.components_.size(); ++i) endComponent(*obj.components_[i]);
    auto children = obj.transform_.children();
    for (Transform* t : children)
        if (!t->gameObject().ended_) endObject(t->gameObject());
}

void Engine::flushDestroyed() {
    if (!anyDestroyed_) return;
    ++structure_;
    // Ending hooks first; they may destroy or create more, so repeat until calm.
    while (anyDestroyed_) {
        // Cleared before the passes, so a destroy() made by an ending hook sets it again and
        // brings another round.
        anyDestroyed_ = false;
        for (size_t i = 0; i < objects_.size(); ++i) {
            GameObject& o = *objects_[i];
            if (o.destroyPending_ && !o.ended_) endObject(o);
        }
        for (size_t i = 0; i < objects_.size(); ++i) {
            GameObject& o = *objects_[i];
            for (size_t k = 0; k < o.components_.size(); ++k)
                if (o.components_[k]->destroyed_ && !o.components_[k]->ended_)
                    endComponent(*o.components_[k]);
        }
    }
    // Then free memory; every Ref to what goes compares as absent from here on.
    auto gone = [](Component* c) { return c->destroyed_ || c->owner_->destroyPending_; };
    // Plain pointers to the dying components and objects are taken out of the hook lists, tag
    // lists and start queue while the flags they are judged by can still be read.
    for (auto& list : hooked_) std::erase_if(list, gone);
    for (TagList& t : tags_)
        std::erase_if(t.objects, [](const GameObject* o) { return o->destroyPending_; });
    std::erase_if(startQueue_, gone);
    for (auto& o : objects_) {
        if (o->destroyPending_) {
            Transform* p = o->transform_.parent();
            // Only a top with a surviving parent is detached here; links inside a dying tree are
            // left to cutLoose().
            if (p && !p->gameObject().destroyPending_) {
                structureChanged(p->gameObject());
                o->transform_.detachFromParent();
            }
        } else if (std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) {
                       return c->destroyed_;
                   }) > 0) {
            structureChanged(*o);
        }
    }
    // Dying objects move to a list of their own, so all of them still exist while each is cut
    // loose. Their memory goes when the list does, at the end of the function.
    std::vector<std::unique_ptr<GameObject>> freed;
    for (auto& o : objects_)
        if (o->destroyPending_) freed.push_back(std::move(o));
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o; });
    for (auto& o : freed) o->transform_.cutLoose();
}

void Engine::clearScene(bool includingSurvivors) {
    for (auto& o : objects_) {
        // The root decides for each object, so a tree is kept or cleared as a whole.
        GameObject& root = o->transform_.root().gameObject();
        if (includingSurvivors || !root.persistent_) o->destroyPending_ = true;
    }
    anyDestroyed_ = true;
    // Drops waiting requests whose target is gone or about to go; the timed destructions of
    // survivors keep running.
    delayedDestroy_.erase(std::remove_if(delayedDestroy_.begin(), delayedDestroy_.end(),
                                         [](const Delayed& d) {
                                             GameObject* g =
                                                 d.obj ? d.obj.get()
                                                       : (d.comp ? &d.comp->gameObject() : nullptr);
                                             return !g || g->destroyPending_;
                                         }),
                          delayedDestroy_.end());
    flushDestroyed();
}

std::vector<GameObject*> Engine::rootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->transform_.parent() && !o->destroyPending_) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Engine::allObjects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_)
        if (!o->destroyPending_) out.push_back(o.get());
    return out;
}

GameObject* Engine::findPath(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // "/Canvas/Panel/Ok" is split into the root name "Canvas" and the rest "Panel/Ok".
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (GameObject* r : rootObjects()) {
        if (r->name != first) continue;
        // Several roots may share a name: if the rest is not found under one, the next is tried.
        if (Transform* t = r->transform().find(rest)) return &t->gameObject();
    }
    return nullptr;
}

GameObject* findObject(std::string_view nameOrPath) {
    Engine& e = Engine::get();
    // A slash means a path from the roots, so "/Player" finds only a root, while "Player" matches
    // at any depth and gives the oldest active one. An inactive object found by path gives null.
    if (nameOrPath.find('/') != std::string_view::npos) {
        GameObject* g = e.findPath(nameOrPath);
        return g && g->activeInHierarchy() ? g : nullptr;
    }
    return e.findLive([&](const GameObject& o) { return o.name == nameOrPath; });
}

// ---- tags ------------------------------------------------------------------

const std::vector<GameObject*>* Engine::withTag(std::string_view tag) const {
    // A list stays when its last object goes, so a tag once used gives an empty list and null
    // means tagged() has not met it.
    for (const TagList& t : tags_)
        if (t.tag == tag) return &t.objects;
    return nullptr;
}

// Needs order_ and tag_ to be set already. An older object given a new tag goes to its place by
// age: order 5 lands between 3 and 8.
void Engine::tagged(GameObject& obj) {
    auto it = std::find_if(tags_.begin(), tags_.end(),
                           [&](const TagList& t) { return t.tag == obj.tag_; });
    if (it == tags_.end()) it = tags_.insert(tags_.end(), TagList{obj.tag_, {}});
    std::vector<GameObject*>& list = it->objects;
    // Usually the newest object: then it goes last.
    auto at = std::upper_bound(list.begin(), list.end(), obj.order_,
                               [](std::uint64_t n, const GameObject* o) { return n < o->order_; });
    list.insert(at, &obj);
}

// Looks the list up by the object's current tag, so it must run before tag_ is changed.
void Engine::untag(GameObject& obj) {
    for (TagList& t : tags_)
        if (t.tag == obj.tag_) std::erase(t.objects, &obj);
}

GameObject* findWithTag(std::string_view tag) {
    GameObject* first = nullptr;
    Engine::get().forEachWithTag(tag, [&](GameObject& o) {
        // The walk does not stop early, so only the first, the oldest active one, is kept.
        if (!first) first = &o;
    });
    return first;
}

std::vector<GameObject*> findObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    Engine::get().forEachWithTag(tag, [&](GameObject& o) { out.push_back(&o); });
    return out;
}

}  // namespace eng
