#pragma once
// A scene object: name, tag, layer, active flag, one Transform and its components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"

namespace eng {

class GameObject;
std::vector<std::unique_ptr<GameObject>> loadTemplateFile(const std::string& file);
template <class T>
T* componentAs(Component* c);

class GameObject : public Object {
  public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    std::string name;
    int layer = 0;  // 0..31

    const std::string& tag() const { return tag_; }
    // A live object is refiled under its new tag at once (the tag searches see it).
    void setTag(std::string t);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself and every ancestor active.
    bool activeInHierarchy() const;
    void setActive(bool on);
    bool compareTag(std::string_view t) const { return tag_ == t; }

    // A template object: a master copy that is never run, only copied.
    bool isTemplate() const { return template_; }
    // The scene or template file that describes this object, as messages show it
    // ("assets/scenes/GameplayScene.json"); a copy keeps its original's. Empty for
    // objects made in code. Set by the scene loader.
    const std::string& sourceFile() const { return *sourceFile_; }
    void setSourceFile(const std::string& file);
    // A copy takes its original's file as it is, with no look-up.
    void setSourceFile(const GameObject& original) { sourceFile_ = original.sourceFile_; }
    // Live in the running game (not a template, not being loaded, not destroyed).
    bool inWorld() const { return inWorld_; }
    bool destroyPending() const { return destroyPending_; }

    // Adds a component at run time; its awake/onEnable run at once if the object is active.
    template <class T>
    T* addComponent() {
        return static_cast<T*>(addComponent(TypeInfo::of<T>()));
    }
    Component* addComponent(const TypeInfo& type);

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // First component of the named registered type (or a type derived from it).
    Component* getComponent(std::string_view typeName) const;
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (T* t = componentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (T* t = componentAs<T>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive objects only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (T* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().getComponent<T>()) return c;
        return nullptr;
    }

    // Calls the named operation on every component that has it.
    void sendMessage(std::string_view op, const OpArg& arg = {});

    // On a root: the engine's structure version at the last change of which objects
    // and components are live or active in its hierarchy, or of the hierarchy itself.
    std::uint64_t hierarchyChangedAt() const { return hierarchyStamp_; }

  private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    friend std::vector<std::unique_ptr<GameObject>> loadTemplateFile(const std::string& file);
    friend std::vector<std::unique_ptr<GameObject>> loadTemplateText(const std::string& text,
                                                                     const std::string& shownAs);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : getComponents<T>()) out.push_back(t);
        for (Transform* c : transform_.children())
            c->gameObject().collectInChildren<T>(out, includeInactive);
    }
    // Runs activation or deactivation hooks when the hierarchy state flipped.
    void hierarchyActivityMayHaveChanged(bool wasActive);

    Transform transform_;
    std::string tag_ = "Untagged";
    std::vector<std::unique_ptr<Component>> components_;
    const std::string* sourceFile_;  // one shared copy per file
    bool activeSelf_ = true;
    bool template_ = false;
    bool inWorld_ = false;
    bool destroyPending_ = false;
    bool persistent_ = false;  // survives scene switches
    bool ended_ = false;       // ending hooks ran
    std::uint64_t order_ = 0;  // place in the engine's creation order, once live
    std::uint64_t hierarchyStamp_ = 0;
};

// `c` as a T, or null: a registered component type by the registry's type ids (the
// answer for each pair of types kept), anything else (an interface such as a
// pointer handler) by dynamic_cast.
template <class T>
T* componentAs(Component* c) {
    if constexpr (std::is_base_of_v<Component, T> &&
                  requires(TypeBuilder<T> & b) { T::describe(b); }) {
        return c->type().isA(TypeInfo::of<T>(), [c] { return dynamic_cast<T*>(c) != nullptr; })
                   ? static_cast<T*>(c)
                   : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}

// Path of an object from its scene root: "Canvas/Panel/Button".
std::string objectPath(const GameObject& obj);

template <class T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
    return owner_->getComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::getComponentInParent() const {
    return owner_->getComponentInParent<T>();
}

}  // namespace eng
