/*
 * Keeps a scene object's tag, active flag and component list, and tells the engine of changes only
 * while the object is in the world. Activity is worked out by walking up the parents rather than
 * stored, so changing it means comparing the state before and after. Source file names are shared
 * strings, which objects hold by pointer.
 */
#include "engine/core/game_object.hpp"

#include <set>

#include "engine/core/engine.hpp"

namespace eng {

namespace {
// Set elements never move and none are erased, so the pointer stays valid as more files are added.
const std::string* internFile(const std::string& file) {
    static std::set<std::string, std::less<>> files;
    return &*files.insert(file).first;
}
}  // namespace

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(*this) {
    static const std::string* const none = internFile("");
    sourceFile_ = none;
}

GameObject::~GameObject() = default;

void GameObject::setSourceFile(const std::string& file) { sourceFile_ = internFile(file); }

std::string objectPath(const GameObject& obj) {
    std::string p = obj.name;
    for (const Transform* t = obj.transform().parent(); t; t = t->parent())
        p = t->gameObject().name + "/" + p;
    return p;
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::setTag(std::string t) {
    if (t == tag_) return;
    if (inWorld_ && !ended_) {
        Engine& e = Engine::get();
        // Called while tag_ still holds the old tag; tagged() follows once the new one is in
        // place.
        e.untag(*this);
        tag_ = std::move(t);
        e.tagged(*this);
    } else {
        tag_ = std::move(t);
    }
}

void GameObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    // Must be read before the flag changes. Under an inactive parent both states are false, so no
    // hooks run.
    bool was = activeInHierarchy();
    activeSelf_ = on;
    hierarchyActivityMayHaveChanged(was);
}

void GameObject::hierarchyActivityMayHaveChanged(bool wasActive) {
    if (!inWorld_ || destroyPending_) return;
    bool now = activeInHierarchy();
    if (now == wasActive) return;
    if (now)
        Engine::get().activate(*this);
    else
        Engine::get().deactivate(*this);
}

Component* GameObject::addComponent(const TypeInfo& type) {
    if (!type.isComponent()) return nullptr;
    std::unique_ptr<Component> c = type.create();
    c->owner_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    if (inWorld_) Engine::get().attach(*raw);
    return raw;
}

Component* GameObject::getComponent(std::string_view typeName) const {
    const TypeInfo* want = TypeRegistry::get().find(typeName);
    for (auto& c : components_) {
        if (c->destroyed_) continue;
        // An unregistered name can only match exactly.
        if (want ? c->type().derivesFrom(*want) : c->type().name == typeName) return c.get();
    }
    return nullptr;
}

void GameObject::sendMessage(std::string_view op, const OpArg& arg) {
    // Indexed because an operation may add components and reallocate the vector; those added are
    // called too.
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->callOperation(op, arg);
}

}  // namespace eng
