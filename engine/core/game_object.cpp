#include "engine/core/game_object.hpp"

#include "engine/core/engine.hpp"

namespace eng {

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::setActive(bool on) {
    if (activeSelf_ == on) return;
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
        if (want ? c->type().derivesFrom(*want) : c->type().name == typeName) return c.get();
    }
    return nullptr;
}

void GameObject::sendMessage(std::string_view op, const OpArg& arg) {
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->callOperation(op, arg);
}

}  // namespace eng
