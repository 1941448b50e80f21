/*
 * Owns the Bullet world and keeps it in step with the engine's colliders, rigid bodies and
 * transforms. Registration merely queues a component; flushPending later attaches colliders, as
 * objects of their own or as children of a body's shape, and rebuilds the bodies this touched. A
 * step pushes changed transforms into Bullet, simulates, writes the results back, then compares
 * the touching pairs with those of the step before and calls the components' hooks. Bullet holds
 * raw pointers to the shapes and bodies, so an object has to leave the world before its shape or
 * body is freed.
 */
#include "engine/physics/internal/physics_system.hpp"

#include <algorithm>
#include <cstring>

#include "engine/physics/collider.hpp"
#include "engine/physics/internal/bullet_convert.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/log.hpp"

namespace eng {

// Bullet lets a pair through only if each side's mask contains the other's group, so the table
// must stay symmetric: kStaticTrigger lists kCharacter and kCharacter lists kStaticTrigger. Static
// against static or kinematic is left out, as neither side could be pushed. An unknown group meets
// nothing.
int physics_group::maskOf(int group) {
    switch (group) {
        case kStatic:
            return kDynamic | kBodyTrigger;
        case kKinematic:
            return kDynamic | kStaticTrigger | kBodyTrigger;
        case kDynamic:
            return kAll;
        case kStaticTrigger:
            return kKinematic | kDynamic | kBodyTrigger | kCharacter;
        case kBodyTrigger:
            return kAll;
        case kCharacter:
            return kDynamic | kStaticTrigger | kBodyTrigger;
        default:
            return 0;
    }
}

namespace {

// Set at the end of the constructor and cleared by the destructor; the pair filter, which has no
// other way to the system, reads the layer matrix through it.
PhysicsSystem* g_system = nullptr;
// Compound shapes of more children than this keep a tree of their boxes.
constexpr int kCompoundTreeFrom = 16;
// How far ahead the walk over the colliders asks for their memory.
constexpr size_t kLookAhead = 8;

// A trigger that rides a body is a Bullet object of its own, so its body is found through the
// collider. Null means the object belongs to no body.
Rigidbody* bodyOf(const btCollisionObject* o) {
    switch (static_cast<PhysicsOwner>(o->getUserIndex())) {
        case PhysicsOwner::Body:
            return static_cast<Rigidbody*>(o->getUserPointer());
        case PhysicsOwner::Collider:
            return static_cast<Collider*>(o->getUserPointer())->attachedRigidbody();
        default:
            return nullptr;
    }
}

// Group and mask as Bullet does, the layer collision matrix, and never a body
// against its own triggers.
struct PairFilter : btOverlapFilterCallback {
    // Bullet asks this when it finds a new overlapping pair, not at every step. Whatever the
    // answer depends on, such as a layer, needs refreshPairs after it changes.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (g_system &&
            !g_system->layersCollide(PhysicsSystem::layerOf(o0), PhysicsSystem::layerOf(o1)))
            return false;
        // Two objects without a body both give null, which must not count as the same body; hence
        // the test of `b0` first.
        Rigidbody* b0 = bodyOf(o0);
        return !b0 || b0 != bodyOf(o1);
    }
};
PairFilter g_filter;

// Gives the same key in either order: ids 2 and 5 always make (2 << 32) | 5. Bullet may swap the
// sides of a contact between steps, and a pair must still be recognized.
std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
    return a < b ? (std::uint64_t(a) << 32) | b : (std::uint64_t(b) << 32) | a;
}

// Calls `f` on every live component of the objects that hear about `self`'s contacts:
// the collider's own object and, when different, its rigid body's object.
template <class F>
void notify(Collider& self, const char* hook, F&& f) {
    GameObject* targets[2] = {&self.gameObject(), nullptr};
    // With the collider on the body's own object, the second target stays null and its components
    // are called once, not twice.
    if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != targets[0])
        targets[1] = &rb->gameObject();
    for (GameObject* obj : targets) {
        if (!obj || !obj->activeInHierarchy()) continue;
        // A hook may destroy components of this very object, so the list is copied into Refs first
        // and each one is looked up again just before its call.
        std::vector<Ref<Component>> comps;
        for (Component* c : obj->getComponents<Component>()) comps.emplace_back(c);
        for (auto& ref : comps) {
            Component* c = ref.get();
            // Checked again for each component, because an earlier hook may have switched the
            // object off.
            if (!c || !c->gameObject().activeInHierarchy()) continue;
            // An exception from one component is logged, and the remaining components still get
            // their call.
            try {
                f(*c);
            } catch (const std::exception& ex) {
                logError(c->type().name + "." + hook + " on '" + c->gameObject().name +
                         "': " + ex.what());
            }
        }
    }
}

}  // namespace

PhysicsSystem& PhysicsSystem::get() {
    if (!g_system) {
        if (auto* existing = Engine::get().system<PhysicsSystem>()) {
            g_system = existing;
        } else {
            // The constructor sets `g_system` itself, so the pointer is ready for the return
            // below.
            std::unique_ptr<PhysicsSystem> s(new PhysicsSystem());
            Engine::get().addSystem(std::move(s));
        }
    }
    return *g_system;
}

// Unlike get(), this never creates the system and may return null.
PhysicsSystem* PhysicsSystem::current() { return g_system; }

PhysicsSystem::PhysicsSystem() {
    // All bits set: every layer meets every layer until told otherwise.
    layerMasks_.fill(~0u);
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    auto broadphase = std::make_unique<btDbvtBroadphase>();
    // Pairs of moved objects found once a step over the whole tree rather than at
    // every move: a frame moves many colliders (every character's limbs), and
    // pairs matter only to the step.
    broadphase->m_deferedcollide = true;
    broadphase_ = std::move(broadphase);
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(&g_filter);
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    // The world keeps raw pointers to the four parts made above, so they have to exist before it
    // and outlive it.
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get());
    world_->setGravity(bt::vec(gravity_));
    // Static colliders sleep; the ones code moves get their boxes updated by hand.
    world_->setForceUpdateAllAabbs(false);
    g_system = this;
}

PhysicsSystem::~PhysicsSystem() {
    // The engine drops its systems before its objects: leave every component
    // unregistered so that their destructors do not reach back here.
    for (Collider* c : colliders_) {
        // Solids of a body have no `object_`; they leave the world with their body in the next
        // loop.
        if (c->inWorld_ && c->object_) world_->removeRigidBody(c->object_.get());
        c->inWorld_ = false;
        c->registered_ = false;
        c->body_ = nullptr;
    }
    for (Rigidbody* b : bodies_) {
        if (b->inWorld_) world_->removeRigidBody(b->body_.get());
        b->inWorld_ = false;
        b->registered_ = false;
        // The lists hold plain pointers to colliders, which may be destroyed before the body is.
        b->solids_.clear();
        b->triggers_.clear();
    }
    // Goes first, ahead of the broadphase, dispatcher and solver it points to.
    world_.reset();
    if (g_system == this) g_system = nullptr;
}

void PhysicsSystem::setGravity(Vec3 g) {
    gravity_ = g;
    world_->setGravity(bt::vec(g));  // bodies without gravity keep theirs (flagged)
    for (Rigidbody* b : bodies_)
        if (b->inWorld_ && !b->builtKinematic_) b->body_->activate(true);
}

// `childIndex` is the index Bullet reports with a hit or contact. For a body of three solids in a
// compound, 2 gives the third solid and -1 the first. Null means the object has no collider to
// name, as with a body without solids.
Collider* PhysicsSystem::colliderOf(const btCollisionObject* o, int childIndex) {
    switch (static_cast<PhysicsOwner>(o->getUserIndex())) {
        case PhysicsOwner::Collider:
            return static_cast<Collider*>(o->getUserPointer());
        case PhysicsOwner::Body: {
            auto* b = static_cast<Rigidbody*>(o->getUserPointer());
            if (b->solids_.empty()) return nullptr;
            // Without a compound the body uses one collider's shape directly, and the index may
            // then be a triangle or nothing at all, so it is ignored.
            if (!b->compound_ || childIndex < 0 ||
                childIndex >= static_cast<int>(b->solids_.size()))
                return b->solids_.front();
            return b->solids_[static_cast<size_t>(childIndex)];
        }
        default:
            return nullptr;
    }
}

// A solid on a body counts with the layer of the body's object here, whereas queries look at the
// layer of the collider's own object.
int PhysicsSystem::layerOf(const btCollisionObject* o) {
    switch (static_cast<PhysicsOwner>(o->getUserIndex())) {
        case PhysicsOwner::Collider:
            return static_cast<Collider*>(o->getUserPointer())->gameObject().layer & 31;
        case PhysicsOwner::Body:
            return static_cast<Rigidbody*>(o->getUserPointer())->gameObject().layer & 31;
        default:
            return 0;
    }
}

// ---- the layer collision matrix -------------------------------------------------

namespace {
bool validLayer(int l) { return l >= 0 && l < 32; }
}  // namespace

// Row `a`, bit `b`. A layer outside 0..31 is treated as meeting everything instead of reading past
// the array.
bool PhysicsSystem::layersCollide(int a, int b) const {
    if (!validLayer(a) || !validLayer(b)) return true;
    return (layerMasks_[static_cast<size_t>(a)] >> b) & 1u;
}

int PhysicsSystem::layerMask(int layer) const {
    return validLayer(layer) ? static_cast<int>(layerMasks_[static_cast<size_t>(layer)]) : ~0;
}

// Changes a copy, so that setMasks can see whether anything differs. Both rows are written because
// the matrix has to stay symmetric.
void PhysicsSystem::setLayersCollide(int a, int b, bool collide) {
    if (!validLayer(a) || !validLayer(b)) return;
    std::array<std::uint32_t, 32> m = layerMasks_;
    auto set = [&](int x, int y) {
        std::uint32_t bit = 1u << y;
        auto& row = m[static_cast<size_t>(x)];
        row = collide ? (row | bit) : (row & ~bit);
    };
    set(a, b);
    set(b, a);
    setMasks(m);
}

// Starts from a full matrix, so earlier settings do not survive. The pair (8, 9) clears bit 9 of
// row 8 and bit 8 of row 9; (8, 8) clears one bit twice, which does no harm.
void PhysicsSystem::setIgnoredPairs(const std::vector<std::pair<int, int>>& pairs) {
    std::array<std::uint32_t, 32> m;
    m.fill(~0u);
    for (auto [a, b] : pairs) {
        if (!validLayer(a) || !validLayer(b)) continue;
        m[static_cast<size_t>(a)] &= ~(1u << b);
        m[static_cast<size_t>(b)] &= ~(1u << a);
    }
    setMasks(m);
}

void PhysicsSystem::resetLayerCollisions() { setIgnoredPairs({}); }

void PhysicsSystem::setMasks(const std::array<std::uint32_t, 32>& masks) {
    // An unchanged matrix skips the refresh of every object in the world, so setting the same
    // rules repeatedly is cheap.
    if (masks == layerMasks_) return;
    layerMasks_ = masks;
    refreshAllPairs();
}

// Gives the object a new broadphase entry with its old group and mask, which drops its cached
// pairs and makes Bullet ask the pair filter anew. An object without a handle is not in the world
// and has no pairs.
void PhysicsSystem::refreshPairs(btCollisionObject* o) {
    if (o->getBroadphaseHandle()) world_->refreshBroadphaseProxy(o);
}

void PhysicsSystem::refreshAllPairs() {
    btCollisionObjectArray& all = world_->getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) refreshPairs(all[i]);
}

// A body without solids carries just a placeholder sphere, which rays and overlaps must not see.
bool PhysicsSystem::isQueryable(const btCollisionObject* o) {
    switch (static_cast<PhysicsOwner>(o->getUserIndex())) {
        case PhysicsOwner::Collider:
            return true;
        case PhysicsOwner::Body:
            return !static_cast<Rigidbody*>(o->getUserPointer())->solids_.empty();
        default:
            return false;
    }
}

// ---- registration ------------------------------------------------------------

void PhysicsSystem::addCollider(Collider& c) {
    // Nothing is built here: the collider is queued, and the next flush attaches it. A second call
    // does nothing.
    if (c.registered_) return;
    c.registered_ = true;
    // Event pairs are keyed by this id, so a collider that registers again counts as a new one.
    c.id_ = nextId_++;
    c.index_ = static_cast<int>(colliders_.size());
    colliders_.push_back(&c);
    c.needsAttach_ = true;
    pendingColliders_.push_back(&c);
    dirty_ = true;
}

void PhysicsSystem::removeCollider(Collider& c) {
    if (!c.registered_) return;
    // Taken out of Bullet first, while the collider still knows its body and its object.
    detach(c);
    // A removed collider gets no exit call later, since its pairs are dropped here.
    forgetPairs(c);
    // Removal without shifting: taking index 1 out of four moves the last entry from 3 to 1. If
    // the collider is itself the last, it is assigned to its own place, which is why its index is
    // reset after this and not before.
    Collider* last = colliders_.back();
    colliders_[static_cast<size_t>(c.index_)] = last;
    last->index_ = c.index_;
    colliders_.pop_back();
    // The queue holds plain pointers, so the collider may not stay in it after it is unregistered.
    std::erase(pendingColliders_, &c);
    c.registered_ = false;
    c.needsAttach_ = false;
    c.index_ = -1;
}

void PhysicsSystem::addBody(Rigidbody& b) {
    if (b.registered_) return;
    b.registered_ = true;
    b.index_ = static_cast<int>(bodies_.size());
    bodies_.push_back(&b);
    pendingBodies_.push_back(&b);
    b.shapeDirty_ = true;
    // Colliders below may belong to this body now.
    for (Collider* c : b.gameObject().getComponentsInChildren<Collider>(true)) {
        // Unregistered colliders look for their body when they register, and those already queued
        // will do so at the next flush.
        if (!c->registered_ || c->needsAttach_) continue;
        c->needsAttach_ = true;
        pendingColliders_.push_back(c);
    }
    dirty_ = true;
}

void PhysicsSystem::removeBody(Rigidbody& b) {
    if (!b.registered_) return;
    removeBodyFromWorld(b);
    // A copy, because detach() erases from the body's own lists during the loop.
    std::vector<Collider*> riders = b.solids_;
    riders.insert(riders.end(), b.triggers_.begin(), b.triggers_.end());
    for (Collider* c : riders) {
        detach(*c);
        // The riders are queued again, so that the next flush finds them another body above or
        // builds them as objects of their own.
        if (!c->needsAttach_) {
            c->needsAttach_ = true;
            pendingColliders_.push_back(c);
        }
    }
    Rigidbody* last = bodies_.back();
    bodies_[static_cast<size_t>(b.index_)] = last;
    last->index_ = b.index_;
    bodies_.pop_back();
    // Has to come after the loop: detaching a solid marks this body dirty and may have put it back
    // in the queue.
    std::erase(pendingBodies_, &b);
    b.registered_ = false;
    b.index_ = -1;
    dirty_ = true;
}

// Makes sure the Bullet body exists and has the current mass, drag and so on, for callers that
// cannot wait for the next sync.
void PhysicsSystem::prepare(Rigidbody& b) {
    flush();
    if (b.body_) applyBodyParameters(b, false);
}

void PhysicsSystem::markBodyDirty(Rigidbody& b) {
    // The flag doubles as "already queued", which keeps a body from being in the list twice.
    if (b.shapeDirty_) return;
    b.shapeDirty_ = true;
    pendingBodies_.push_back(&b);
    dirty_ = true;
}

// Searches upwards from the collider's own object, so the nearest registered body wins.
Rigidbody* PhysicsSystem::findBody(Collider& c) const {
    for (Transform* t = &c.transform(); t; t = t->parent())
        for (Rigidbody* rb : t->gameObject().getComponents<Rigidbody>())
            if (rb->registered_) return rb;
    return nullptr;
}

// ---- building -----------------------------------------------------------------

void PhysicsSystem::flushPending() {
    // Attaching a collider can mark bodies dirty, so the loop runs until a pass leaves nothing
    // new. Colliders go before bodies, so that a body with ten new solids is rebuilt once and not
    // ten times.
    while (dirty_) {
        dirty_ = false;
        std::vector<Collider*> colliders;
        // The queue is swapped out before the walk, so entries added meanwhile land in an empty
        // list and do not disturb the iteration.
        colliders.swap(pendingColliders_);
        for (Collider* c : colliders)
            if (c->registered_ && c->needsAttach_) attach(*c);
        std::vector<Rigidbody*> bodies;
        bodies.swap(pendingBodies_);
        for (Rigidbody* b : bodies)
            if (b->registered_ && b->shapeDirty_) rebuildBody(*b);
    }
}

void PhysicsSystem::attach(Collider& c) {
    c.needsAttach_ = false;
    // Attaching serves for rebuilding too: whatever stood for the collider before is removed
    // first, along with its place in the old body.
    detach(c);
    // A character controller never joins a body, even if one is above it in the hierarchy.
    Rigidbody* rb = c.isCharacter() ? nullptr : findBody(c);
    c.body_ = rb;
    c.builtTrigger_ = c.isTrigger;
    c.rebuildShape();
    if (rb) {
        if (c.isTrigger)
            rb->triggers_.push_back(&c);
        else
            rb->solids_.push_back(&c);
    }
    // A solid becomes part of the body's shape, and the body stays out of the world until
    // rebuildBody puts it back with the new set. A trigger on a body still gets an object of its
    // own, so that it can be left out of collision response.
    if (rb && !c.isTrigger) {
        markBodyDirty(*rb);
        removeBodyFromWorld(*rb);
    } else if (c.shape_) {
        buildStandalone(c);
    }
}

// Takes the collider out of the world and off its body but leaves it registered. It may be called
// on a collider that was never attached.
void PhysicsSystem::detach(Collider& c) {
    removeStandalone(c);
    if (Rigidbody* rb = c.body_) {
        if (std::find(rb->solids_.begin(), rb->solids_.end(), &c) != rb->solids_.end()) {
            // The compound points at this collider's shape: take the body out before the
            // shape can go.
            removeBodyFromWorld(*rb);
            std::erase(rb->solids_, &c);
            // The limbs point at colliders and their transforms, this one possibly among them.
            // rebuildBody fills the list again.
            rb->limbs_.clear();
            markBodyDirty(*rb);
        }
        std::erase(rb->triggers_, &c);
        c.body_ = nullptr;
    }
    c.childIndex_ = -1;
    c.inWorld_ = false;
}

void PhysicsSystem::buildStandalone(Collider& c) {
    // The first match decides: a character stays kCharacter even if its trigger flag is set, and a
    // trigger is kBodyTrigger only when it rides a body.
    int group = c.isCharacter() ? physics_group::kCharacter
                : c.body_       ? physics_group::kBodyTrigger
                : c.isTrigger   ? physics_group::kStaticTrigger
                                : physics_group::kStatic;
    // Mass 0 makes the object immovable for the solver; it moves only when syncStandalone places
    // it.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, c.shape_->bt.get());
    c.object_ = std::make_unique<NativeBody>(info);
    btRigidBody& o = *c.object_;
    Vec3 p;
    Quat q;
    // These remember the transform's pose, not the shape's, because that is what syncStandalone
    // compares against.
    c.lastPos_ = c.transform().position();
    c.lastRot_ = c.transform().rotation();
    c.syncedAt_ = Transform::changeClock();
    c.shapeFrame(p, q);
    o.setWorldTransform(bt::pose(p, q));
    o.setInterpolationWorldTransform(o.getWorldTransform());
    int flags = o.getCollisionFlags();
    // Bullet still finds the contacts, which the trigger events are made from, but pushes nothing
    // apart.
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    bool moving = group == physics_group::kBodyTrigger || group == physics_group::kCharacter;
    if (moving) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    o.setCollisionFlags(flags);
    // colliderOf, layerOf and isQueryable read the pointer according to this index, and the pair
    // filter runs as soon as the object is in the world, so both are set before addRigidBody.
    o.setUserPointer(&c);
    o.setUserIndex(static_cast<int>(PhysicsOwner::Collider));
    c.builtLayer_ = c.gameObject().layer;
    world_->addRigidBody(&o, group, physics_group::maskOf(group));
    // With mass 0 the object also counts as static, and addRigidBody puts static objects to sleep,
    // so the state must be forced after it. Staying awake lets the object find contacts with
    // others that sleep.
    if (moving) o.forceActivationState(DISABLE_DEACTIVATION);
    c.group_ = group;
    c.inWorld_ = true;
    c.onBuilt();
}

void PhysicsSystem::removeStandalone(Collider& c) {
    if (c.object_) {
        // The world holds a raw pointer, so the object leaves it before it is freed.
        if (c.inWorld_) world_->removeRigidBody(c.object_.get());
        c.object_.reset();
    }
    c.inWorld_ = false;
}

// Keeps the Bullet body itself, and with it its velocities, for the next addBodyToWorld.
void PhysicsSystem::removeBodyFromWorld(Rigidbody& b) {
    if (!b.inWorld_) return;
    world_->removeRigidBody(b.body_.get());
    b.inWorld_ = false;
    for (Collider* c : b.solids_) c->inWorld_ = false;
}

void PhysicsSystem::addBodyToWorld(Rigidbody& b) {
    if (b.inWorld_ || !b.body_) return;
    int group = b.builtKinematic_ ? physics_group::kKinematic : physics_group::kDynamic;
    // A body without solids still falls and moves, but with mask 0 its placeholder shape meets
    // nothing.
    int mask = b.solids_.empty() ? 0 : physics_group::maskOf(group);
    b.builtLayer_ = b.gameObject().layer;
    world_->addRigidBody(b.body_.get(), group, mask);
    // Forced after the add, because a kinematic body has mass 0 and is put to sleep by
    // addRigidBody. A dynamic one starts awake and may fall asleep later.
    if (b.builtKinematic_)
        b.body_->forceActivationState(DISABLE_DEACTIVATION);
    else
        b.body_->forceActivationState(ACTIVE_TAG);
    if (!b.builtGravity_ && !b.builtKinematic_) b.body_->setGravity(btVector3(0, 0, 0));
    b.inWorld_ = true;
    for (Collider* c : b.solids_) c->inWorld_ = true;
}

void PhysicsSystem::rebuildBody(Rigidbody& b) {
    b.shapeDirty_ = false;
    // The old compound is freed a few lines below while the Bullet body still points at it, so the
    // body must be out of the world by then.
    removeBodyFromWorld(b);
    Transform& t = b.transform();
    b.lastPos_ = t.position();
    b.lastRot_ = t.rotation();
    b.syncedAt_ = Transform::changeClock();
    btTransform bodyPose = bt::pose(b.lastPos_, b.lastRot_);

    btCollisionShape* shape = nullptr;
    b.compound_.reset();
    b.limbs_.clear();
    b.limbsSyncedAt_ = Transform::changeClock();
    b.uprightLimbs_ = false;
    // Done before the children are added, so that a solid's place in the list equals its child
    // index.
    std::erase_if(b.solids_, [](Collider* c) { return !c->shape_; });
    if (b.solids_.empty()) {
        // Bullet needs some shape to work out inertia: this sphere gives 0.4 * m * 0.5 * 0.5, or
        // 0.1 for a mass of 1.
        if (!b.placeholder_) b.placeholder_ = bt::own(std::make_unique<btSphereShape>(0.5f));
        shape = b.placeholder_->bt.get();
    } else if (b.solids_.size() == 1 && &b.solids_[0]->gameObject() == &b.gameObject() &&
               b.solids_[0]->offset_ == Vec3::zero()) {
        // A single collider on the body's own object with no offset has the body's pose, so its
        // shape is used as it is, without the cost of a compound.
        shape = b.solids_[0]->shape_->bt.get();
        b.solids_[0]->childIndex_ = 0;
    } else {
        // A character's handful of limbs is cheaper to walk than to keep in a tree
        // that must be updated whenever a limb moves.
        const int children = static_cast<int>(b.solids_.size());
        // With 16 children the compound is a plain list; from 17 on it keeps a tree.
        b.compound_ = std::make_unique<NativeCompound>(children > kCompoundTreeFrom, children);
        Vec3 scale = t.lossyScale();
        for (size_t i = 0; i < b.solids_.size(); ++i) {
            Collider* c = b.solids_[i];
            Vec3 p;
            Quat q;
            c->poseIn(t, scale, p, q);
            // Child i is `solids_[i]`; colliderOf turns the index Bullet reports back into a
            // collider on that basis.
            b.compound_->addChildShape(bt::pose(p, q), c->shape_->bt.get());
            c->childIndex_ = static_cast<int>(i);
            // Solids on the body's own object keep their place in the body and need no watching,
            // unless they stay upright while the body turns.
            if (&c->gameObject() != &b.gameObject() || c->upright()) {
                b.limbs_.push_back({c, &c->transform(), Transform::changeClock(), p, q, c->offset_,
                                    c->childIndex_, c->upright()});
                b.uprightLimbs_ = b.uprightLimbs_ || c->upright();
            }
        }
        shape = b.compound_.get();
    }

    if (!b.body_) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape);
        b.body_ = std::make_unique<NativeBody>(info);
        b.body_->setUserPointer(&b);
        b.body_->setUserIndex(static_cast<int>(PhysicsOwner::Body));
        b.builtKinematic_ = false;
    } else {
        // The Bullet body survives a rebuild, so it keeps its velocity when a collider is added or
        // removed.
        b.body_->setCollisionShape(shape);
    }
    b.body_->setWorldTransform(bodyPose);
    b.body_->setInterpolationWorldTransform(bodyPose);
    // Forced, since the inertia depends on the new shape. It runs while the body is out of the
    // world, so addBodyToWorld then picks the group for the mode set here.
    applyBodyParameters(b, true);
    addBodyToWorld(b);
}

void PhysicsSystem::applyBodyParameters(Rigidbody& b, bool force) {
    // The usual case: a comparison of the whole parameter block ends the call when nothing
    // changed.
    if (!b.body_ || (!force && b.parametersAsBuilt())) return;
    std::memcpy(b.builtParameters_.data(), b.parameters(), Rigidbody::kParameterBytes);
    btRigidBody& rb = *b.body_;
    bool kinematic = b.isKinematic;
    // Bullet reads mass 0 as immovable, so a zero or negative mass on a dynamic body is raised to
    // a tiny one.
    float mass = std::max(b.mass, 1e-6f);
    bool kinematicChanged = kinematic != b.builtKinematic_;
    bool massChanged = mass != b.builtMass_;
    if (force || kinematicChanged || massChanged) {
        bool wasIn = b.inWorld_;
        // Kinematic and dynamic bodies are in different collision groups, and a group is fixed
        // when the body is added, so a change of mode takes the body out here and puts it back
        // below.
        if (kinematicChanged && wasIn) removeBodyFromWorld(b);
        int flags = rb.getCollisionFlags();
        if (kinematic) {
            rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            rb.setMassProps(0, btVector3(0, 0, 0));
        } else {
            rb.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            btVector3 inertia(0, 0, 0);
            rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
            rb.setMassProps(mass, inertia);
        }
        rb.updateInertiaTensor();
        if (kinematicChanged) {
            // A body changing mode starts at rest: a kinematic body's motion is not
            // a velocity the solver should carry on with.
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
        }
        b.builtKinematic_ = kinematic;
        b.builtMass_ = mass;
        if (kinematicChanged && wasIn) addBodyToWorld(b);
        // Makes the blocks below run as well. Gravity needs it, because Bullet stores it as a
        // force that depends on the mass.
        force = true;
    }
    if (force || b.useGravity != b.builtGravity_) {
        b.builtGravity_ = b.useGravity;
        int flags = rb.getFlags();
        if (b.useGravity) {
            rb.setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(bt::vec(gravity_));
        } else {
            rb.setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(btVector3(0, 0, 0));
        }
        // A sleeping body would otherwise hang where it is after its gravity was switched on.
        if (!kinematic) rb.activate(true);
    }
    if (force || b.drag != b.builtDrag_ || b.angularDrag != b.builtAngularDrag_) {
        // Drag D slows a body by the factor exp(-D t): Bullet's damping d does
        // (1 - d)^t, so d = 1 - exp(-D). Any D >= 0 fits in d's 0..1.
        b.builtDrag_ = b.drag;
        b.builtAngularDrag_ = b.angularDrag;
        // For drag 1 the damping is 1 - exp(-1) = 0.632; after half a second 0.368^0.5 = 0.607 of
        // the speed is left, which is exp(-0.5). Negative drag counts as 0.
        rb.setDamping(1.0f - std::exp(-std::max(0.0f, b.drag)),
                      1.0f - std::exp(-std::max(0.0f, b.angularDrag)));
    }
    if (force || b.sleepSpeed != b.builtSleepSpeed_) {
        b.builtSleepSpeed_ = b.sleepSpeed;
        // A negative speed counts as 0. A value of 0.4 gives 0.4 for linear and 0.5 for angular
        // motion.
        float v = std::max(b.sleepSpeed, 0.0f);
        rb.setSleepingThresholds(v, v * 1.25f);  // Bullet's own pair is 0.8 and 1.0
    }
    Vec3 lf = b.linearFactor(), af = b.angularFactor();
    if (force || lf != b.builtLinearFactor_ || af != b.builtAngularFactor_) {
        b.builtLinearFactor_ = lf;
        b.builtAngularFactor_ = af;
        rb.setLinearFactor(bt::vec(lf));
        rb.setAngularFactor(bt::vec(af));
        // Bullet's factors only scale what moves a body from now on: a frozen axis
        // also drops the speed the body had along it.
        rb.setLinearVelocity(rb.getLinearVelocity() * bt::vec(lf));
        rb.setAngularVelocity(rb.getAngularVelocity() * bt::vec(af));
    }
}

// ---- the step -----------------------------------------------------------------

void PhysicsSystem::beginFrame() {
    if (colliders_.empty() && bodies_.empty()) return;
    syncTransforms();
}

void PhysicsSystem::syncTransforms() {
    // Builds what is pending first, so that the walk below finds no collider already queued and
    // can queue stale ones without checking.
    flush();
    // One walk over the colliders: those whose shape, scale or trigger flag changed
    // are rebuilt (and put in place as they are built), the others with an object
    // of their own are put in place now. Poses are looked at only where a
    // transform changed since they were last put in place (a change of scale
    // rebuilds the shapes below it, poses and all).
    const size_t count = colliders_.size();
    for (size_t i = 0; i < count; ++i) {
        // The walk waits on memory, one collider after another: ask for those a few
        // places ahead meanwhile (from `isTrigger` on, their shape fields with them).
        if (i + kLookAhead < count) {
            const char* ahead =
                reinterpret_cast<const char*>(&colliders_[i + kLookAhead]->isTrigger);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 48);
            __builtin_prefetch(ahead + 95);
        }
        Collider* c = colliders_[i];
        if (c->shapeStale()) {
            // Just queued here and rebuilt by the flush after the walk, so `colliders_` and the
            // Bullet world are not rearranged during the loop.
            c->needsAttach_ = true;
            pendingColliders_.push_back(c);
            dirty_ = true;
            continue;
        }
        // Solids of a body have no object of their own; syncBody moves them.
        if (!c->object_ || !c->inWorld_) continue;
        if (c->gameObject().layer != c->builtLayer_) {
            c->builtLayer_ = c->gameObject().layer;
            // The pair filter is not asked again for known pairs, so a new layer would go
            // unnoticed without this.
            refreshPairs(c->object_.get());
        }
        syncStandalone(*c);
    }
    // Rebuilds the stale colliders, and the bodies they belong to, before the bodies are placed.
    flush();
    for (Rigidbody* b : bodies_) {
        if (b->inWorld_ && b->gameObject().layer != b->builtLayer_) {
            b->builtLayer_ = b->gameObject().layer;
            refreshPairs(b->body_.get());
        }
        syncBody(*b);
    }
}

void PhysicsSystem::syncBody(Rigidbody& b) {
    if (!b.body_) return;
    // Comes before the check for the world, so parameters stay current on a body that is out of it
    // too.
    applyBodyParameters(b, false);
    if (!b.inWorld_) return;
    btRigidBody& rb = *b.body_;
    Transform& t = b.transform();
    const std::uint64_t now = Transform::changeClock();
    bool moved = false;
    Vec3 p;
    Quat q;
    if (t.changedSince(b.syncedAt_)) {
        b.syncedAt_ = now;
        p = t.position();
        q = t.rotation();
        // The clock tells that something changed, not that the pose differs. Comparing with the
        // last pose avoids waking a body whose transform was set to where it already was.
        moved = p != b.lastPos_ || q != b.lastRot_;
    }
    auto log = [&](Placing::Kind kind, int child = -1, Vec3 at = {}, Quat turn = {}) {
        if (placingLog_) placingLog_->push_back({kind, child, &rb, at, turn, b.objectLifetime()});
    };
    if (moved) {
        b.lastPos_ = p;
        b.lastRot_ = q;
        rb.setWorldTransform(bt::pose(p, q));
        ++calls_.placed;
        log(Placing::Place, -1, p, q);
        // A kinematic body keeps its old interpolation pose: Bullet takes its velocity for the
        // step from the gap between the two poses, and so pushes what it meets. Setting both would
        // make the move look like a standstill.
        if (!b.builtKinematic_) {
            // Moved by code: a teleport, velocity kept.
            rb.setInterpolationWorldTransform(rb.getWorldTransform());
            rb.activate(true);
            ++calls_.interpolated;
            ++calls_.woken;
            log(Placing::Interpolate);
            log(Placing::Wake);
        }
    }
    bool reshaped = false;
    // While nothing below the body's root changed, no limb moved against the body (an
    // upright one waits on the body's turning too): a character standing still or
    // only walking costs no look at its limbs.
    const bool limbsStill = !t.belowRootChangedSince(b.limbsSyncedAt_) &&
                            (!b.uprightLimbs_ || !t.changedSince(b.limbsSyncedAt_));
    if (!b.limbs_.empty() && !limbsStill) {
        b.limbsSyncedAt_ = now;
        // Only limbs that moved against the body: a walking body carries the rest.
        Vec3 scale;
        bool scaled = false;
        for (Rigidbody::Limb& l : b.limbs_) {
            // A limb's pose in the body hangs on the transforms between them; an
            // upright one's on the body's turning too.
            if (!l.transform->changedSince(l.syncedAt, l.upright ? nullptr : &t)) continue;
            l.syncedAt = now;
            // Reading the scale is put off until a limb really changed, and then done once for
            // them all.
            if (!scaled) {
                scale = t.lossyScale();
                scaled = true;
            }
            Vec3 cp;
            Quat cq;
            // poseBelow works from the transforms between limb and body; when it declines, or for
            // an upright limb, the collider computes its own pose.
            if (l.upright || !Collider::poseBelow(*l.transform, l.offset, t, scale, cp, cq))
                l.collider->poseIn(t, scale, cp, cq);
            // A changed transform may still give the same pose in the body, and then the compound
            // stays untouched.
            if (cp == l.position && cq == l.rotation) continue;
            l.position = cp;
            l.rotation = cq;
            // The last argument puts off the compound's own bounding box, which is computed once
            // after the loop instead of once per limb.
            b.compound_->updateChildTransform(l.index, bt::pose(cp, cq), false);
            ++calls_.children;
            log(Placing::Child, l.index, cp, cq);
            reshaped = true;
        }
        if (reshaped) {
            b.compound_->recalculateLocalAabb();
            ++calls_.localAabbs;
            log(Placing::LocalAabb);
            // A sleeping body would not react to its changed shape, for instance a limb now pushed
            // into the ground.
            if (!b.builtKinematic_) {
                rb.activate(true);
                ++calls_.woken;
                log(Placing::Wake);
            }
        }
    }
    if (moved || reshaped) {
        // Rays and overlaps start from the broadphase boxes, so without this a query before the
        // next step would look for the body in its old place.
        world_->updateSingleAabb(&rb);
        ++calls_.aabbs;
        log(Placing::Aabb);
    }
}

// The caller makes sure that the collider has an object and is in the world. Nothing happens when
// the transform did not change, or changed back to the pose last seen.
void PhysicsSystem::syncStandalone(Collider& c) {
    Transform& t = c.transform();
    if (!t.changedSince(c.syncedAt_)) return;
    c.syncedAt_ = Transform::changeClock();
    Vec3 p = t.position();
    Quat q = t.rotation();
    if (p == c.lastPos_ && q == c.lastRot_) return;
    c.lastPos_ = p;
    c.lastRot_ = q;
    Vec3 sp;
    Quat sq;
    c.shapeFrame(sp, sq);
    btRigidBody& o = *c.object_;
    o.setWorldTransform(bt::pose(sp, sq));
    ++calls_.placed;
    // The groups marked kinematic in buildStandalone keep their old interpolation pose, from which
    // Bullet takes their velocity. For static ones a move is a plain jump with no velocity.
    bool interpolate =
        c.group_ != physics_group::kBodyTrigger && c.group_ != physics_group::kCharacter;
    if (interpolate) {
        o.setInterpolationWorldTransform(o.getWorldTransform());
        ++calls_.interpolated;
    }
    world_->updateSingleAabb(&o);
    ++calls_.aabbs;
    if (placingLog_) {
        placingLog_->push_back({Placing::Place, -1, &o, sp, sq, c.objectLifetime()});
        if (interpolate)
            placingLog_->push_back({Placing::Interpolate, -1, &o, {}, {}, c.objectLifetime()});
        placingLog_->push_back({Placing::Aabb, -1, &o, {}, {}, c.objectLifetime()});
    }
}

void PhysicsSystem::physicsStep(float dt) {
    if (colliders_.empty() && bodies_.empty() && triggers_.empty() && collisions_.empty()) return;
    syncTransforms();
    lastDt_ = dt;
    if (placingLog_) placingLog_->push_back({Placing::Step, -1, nullptr, {}, {}, nullptr});
    // The fixed step equals `dt` and one sub-step is allowed, so a call with 0.02 simulates one
    // step of 0.02 and carries no remainder over.
    world_->stepSimulation(dt, 1, dt);
    ++calls_.steps;
    ++steps_;
    // The order matters: transforms are written first, so hooks see the new poses, and the
    // contacts are all read before the first hook runs, since a hook may change the world.
    writeBack();
    collectEvents();
    dispatchEvents();
}

void PhysicsSystem::writeBack() {
    for (Rigidbody* b : bodies_) {
        // Kinematic bodies are moved by code, so their transform is the source, not the result.
        // Sleeping ones have not moved.
        if (!b->inWorld_ || b->builtKinematic_ || !b->body_->isActive()) continue;
        const btTransform& w = b->body_->getWorldTransform();
        Transform& t = b->transform();
        t.setPositionAndRotation(bt::vec(w.getOrigin()), bt::quat(w.getRotation()));
        // Read back from the transform, because going through its parents can round the values.
        // The exact pose Bullet gave could differ, and the next sync would take that for a
        // teleport.
        b->lastPos_ = t.position();
        b->lastRot_ = t.rotation();
        // Stamped after the write, so the system's own change does not count as one made by code.
        b->syncedAt_ = Transform::changeClock();
    }
}

// ---- events -------------------------------------------------------------------

namespace {
bool ridesBody(const Collider& c) { return c.attachedRigidbody() != nullptr; }
}  // namespace

void PhysicsSystem::collectEvents() {
    newTriggers_.clear();
    newCollisions_.clear();
    contacts_.clear();
    int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        // Bullet keeps a manifold while the boxes of two objects overlap, even when the shapes do
        // not touch.
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // The indices name the compound child on each side, so two bodies can yield several
            // collider pairs from one manifold.
            Collider* a = colliderOf(o0, pt.m_index0);
            Collider* b = colliderOf(o1, pt.m_index1);
            if (!a || !b || a == b) continue;
            float d = pt.getDistance();
            if (a->isTrigger || b->isTrigger) {
                // Trigger contacts need something that moves on one side: a body or a
                // character controller.
                bool moving =
                    ridesBody(*a) || ridesBody(*b) || a->isCharacter() || b->isCharacter();
                // Triggers need real overlap. A positive distance is a near miss inside Bullet's
                // margin.
                if (d < 0 && moving) newTriggers_.push_back({pairKey(a->id_, b->id_), a, b});
            } else if (d <= 0.01f) {
                auto dynamic = [](const Collider& c) {
                    Rigidbody* rb = c.attachedRigidbody();
                    return rb && !rb->builtKinematic_;
                };
                // Solid pairs are reported only if at least one side is on a body that is not
                // kinematic.
                if (!dynamic(*a) && !dynamic(*b)) continue;
                std::uint64_t key = pairKey(a->id_, b->id_);
                newCollisions_.push_back({key, a, b});
                Contact ct;
                ct.key = key;
                ct.a = a;
                ct.b = b;
                // The halfway point between the two surfaces, so it does not depend on which
                // collider is asked.
                ct.point =
                    (bt::vec(pt.getPositionWorldOnA()) + bt::vec(pt.getPositionWorldOnB())) * 0.5f;
                // Bullet's normal points from the second object to the first, which is the
                // direction that pushes `a` away. dispatchEvents turns it round for `b`.
                ct.normalOnA = bt::vec(pt.m_normalWorldOnB);
                ct.separation = d;
                ct.impulse = pt.getAppliedImpulse();
                contacts_.push_back(ct);
            }
        }
    }
    // One pair appears once per contact point, so duplicates go. The sorting is needed for the
    // side by side walk in `diff`.
    auto tidy = [](std::vector<Pair>& v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
    };
    tidy(newTriggers_);
    tidy(newCollisions_);

    events_.clear();
    // Walks both sorted lists together. With 3 and 5 before and 5 and 8 now, it reports an exit
    // for 3, a stay for 5 if asked to, and an enter for 8.
    auto diff = [&](const std::vector<Pair>& now, const std::vector<Pair>& before,
                    Event::Kind enter, Event::Kind exit, bool stay) {
        size_t i = 0, j = 0;
        while (i < now.size() || j < before.size()) {
            if (j == before.size() || (i < now.size() && now[i].key < before[j].key)) {
                events_.push_back({enter, now[i].a, now[i].b, now[i].key});
                ++i;
            } else if (i == now.size() || before[j].key < now[i].key) {
                events_.push_back({exit, before[j].a, before[j].b, before[j].key});
                ++j;
            } else {
                if (stay) events_.push_back({Event::TriggerStay, now[i].a, now[i].b, now[i].key});
                ++i;
                ++j;
            }
        }
    };
    diff(newTriggers_, triggers_, Event::TriggerEnter, Event::TriggerExit, true);
    diff(newCollisions_, collisions_, Event::CollisionEnter, Event::CollisionExit, false);
    // The present pairs become those to compare with at the next step; the old vectors are reused
    // as buffers.
    triggers_.swap(newTriggers_);
    collisions_.swap(newCollisions_);
}

// Removes the collider from the remembered pairs and contacts, which point at it. The next
// comparison therefore finds no trace of it and makes no exit event.
void PhysicsSystem::forgetPairs(const Collider& c) {
    auto involves = [&](const Pair& p) { return p.a == &c || p.b == &c; };
    std::erase_if(triggers_, involves);
    std::erase_if(collisions_, involves);
    std::erase_if(contacts_, [&](const Contact& k) { return k.a == &c || k.b == &c; });
}

void PhysicsSystem::dispatchEvents() {
    if (events_.empty()) return;
    std::vector<Event> events;
    // Moved to a local list, so the loop does not depend on `events_` if a hook leads back into
    // this system.
    events.swap(events_);
    for (const Event& e : events) {
        // A hook of an earlier event may have destroyed either collider; the event is then dropped
        // for both sides.
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        // Enter and stay calls only while both are still in play; exits go out
        // for pairs that stopped touching.
        if (e.kind != Event::TriggerExit && e.kind != Event::CollisionExit &&
            (!a->registered_ || !b->registered_))
            continue;
        switch (e.kind) {
            case Event::TriggerEnter:
                notify(*a, "onTriggerEnter", [&](Component& c) { c.onTriggerEnter(*b); });
                notify(*b, "onTriggerEnter", [&](Component& c) { c.onTriggerEnter(*a); });
                break;
            case Event::TriggerStay:
                notify(*a, "onTriggerStay", [&](Component& c) { c.onTriggerStay(*b); });
                notify(*b, "onTriggerStay", [&](Component& c) { c.onTriggerStay(*a); });
                break;
            case Event::TriggerExit:
                notify(*a, "onTriggerExit", [&](Component& c) { c.onTriggerExit(*b); });
                notify(*b, "onTriggerExit", [&](Component& c) { c.onTriggerExit(*a); });
                break;
            case Event::CollisionEnter:
            case Event::CollisionExit: {
                // Builds the collision as `self` sees it, so the two sides get mirrored normals
                // and opposite relative velocities.
                auto describe = [&](Collider& self, Collider& other) {
                    Collision col;
                    col.collider = &other;
                    col.rigidbody = other.attachedRigidbody();
                    col.gameObject = &other.gameObject();
                    col.transform =
                        col.rigidbody ? &col.rigidbody->transform() : &other.transform();
                    Vec3 vs =
                        self.attachedRigidbody() ? self.attachedRigidbody()->velocity() : Vec3{};
                    Vec3 vo = col.rigidbody ? col.rigidbody->velocity() : Vec3{};
                    // With self at (3, 0, 0) and the other at (1, 0, 0) this is (2, 0, 0). A side
                    // without a body counts as standing still. The velocities are those after the
                    // step.
                    col.relativeVelocity = vs - vo;
                    for (const Contact& k : contacts_) {
                        // An exit pair has no contacts in this step, so its list stays empty and
                        // its impulse zero.
                        if (k.key != e.key) continue;
                        ContactPoint cp;
                        cp.point = k.point;
                        cp.normal = k.a == &self ? k.normalOnA : -k.normalOnA;
                        cp.separation = k.separation;
                        cp.thisCollider = &self;
                        cp.otherCollider = &other;
                        // Sums the impulses of the contact points along the normals as seen from
                        // `self`.
                        col.impulse += cp.normal * k.impulse;
                        col.contacts.push_back(cp);
                    }
                    return col;
                };
                // Both views are made before any hook runs, so that what the first side does in
                // its call cannot alter what the second is told.
                Collision forA = describe(*a, *b);
                Collision forB = describe(*b, *a);
                if (e.kind == Event::CollisionEnter) {
                    notify(*a, "onCollisionEnter", [&](Component& c) { c.onCollisionEnter(forA); });
                    notify(*b, "onCollisionEnter", [&](Component& c) { c.onCollisionEnter(forB); });
                } else {
                    notify(*a, "onCollisionExit", [&](Component& c) { c.onCollisionExit(forA); });
                    notify(*b, "onCollisionExit", [&](Component& c) { c.onCollisionExit(forB); });
                }
                break;
            }
        }
    }
}

}  // namespace eng
